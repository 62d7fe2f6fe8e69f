// Saved navigation meshes. The input's checksum is made good first (and the
// caller's hash and settings are taken from the file), so the fuzzer reaches
// the checks behind them: counts, bounds, tile headers and packed tiles. A
// mesh that loads is asked for a path.
#include <zlib.h>

#include <cstring>
#include <string>

#include "engine/nav/detail/NavWorld.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

constexpr size_t kHash = 8, kSettings = 16, kChecksum = 84, kHeader = 88;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::string bytes(reinterpret_cast<const char*>(data), size);
    uint64_t hash = 0;
    engine::NavMeshBuildSettings settings;
    if (bytes.size() >= kHeader) {
        std::memcpy(&hash, bytes.data() + kHash, sizeof hash);
        std::memcpy(&settings, bytes.data() + kSettings, sizeof settings);
        const uint32_t zero = 0;
        std::memcpy(bytes.data() + kChecksum, &zero, sizeof zero);
        const uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
        std::memcpy(bytes.data() + kChecksum, &crc, sizeof crc);
    }
    static engine::detail::NavWorld world;
    std::string why;
    if (world.Deserialize(bytes, hash, settings, why)) {
        dtQueryFilter filter;
        engine::detail::NavWorld::MakeFilter(engine::kAllAreas, filter);
        engine::Vec3 nearest;
        const engine::Vec3 centre = world.bounds().center;
        (void)world.Nearest(centre, {50, 50, 50}, filter, &nearest);
        world.UpdateCache();
    }
    return 0;
}
