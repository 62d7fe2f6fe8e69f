// Saved navigation meshes are outside input: a file whose own bytes, settings,
// counts or tiles do not hold up is baked again with one line, and nothing the
// file claims reaches Detour before it is checked.
#include <gtest/gtest.h>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourCommon.h>
#include <zlib.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/storage/TextAssets.h"
#include "tests/support/Headless.h"
#include "tests/support/TempFolder.h"

using namespace engine;

namespace {

// Where the saved header keeps its fields (the file is the header, then for
// each packed tile its size and bytes, then the count of built mesh tiles
// and for each its size and bytes).
constexpr size_t kCellSize = 32, kMaxObstacles = 44, kBoundsMinX = 48, kTilesX = 72, kTileCount = 80,
                 kChecksum = 84, kFirstTile = 88;

template <class T>
void Poke(std::string& b, size_t at, T v) {
    std::memcpy(b.data() + at, &v, sizeof v);
}

// Sets the checksum the file would carry had it been saved like this.
void Reseal(std::string& b) {
    Poke<uint32_t>(b, kChecksum, 0);
    Poke<uint32_t>(b, kChecksum, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(b.data()), uInt(b.size()))));
}

template <class T>
T Peek(const std::string& b, size_t at) {
    T v;
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}

// Where the built mesh tiles' count sits: past every packed tile.
size_t BuiltCountAt(const std::string& b) {
    size_t at = kFirstTile;
    for (int i = 0; i < Peek<int32_t>(b, kTileCount); ++i) at += sizeof(int32_t) + size_t(Peek<int32_t>(b, at));
    return at;
}
// The first built tile's bytes (its header first).
size_t FirstMeshTileAt(const std::string& b) { return BuiltCountAt(b) + 2 * sizeof(int32_t); }
size_t FirstPolygonAt(const std::string& b) {
    const size_t tile = FirstMeshTileAt(b);
    const auto header = Peek<dtMeshHeader>(b, tile);
    return tile + size_t(dtAlign4(int(sizeof(dtMeshHeader)))) + size_t(dtAlign4(int(sizeof(float) * 3 * header.vertCount)));
}

struct Damage {
    const char* name;
    std::function<void(std::string&)> apply;
    const char* logged;
};

class SavedMeshTest : public test::HeadlessTest {
protected:
    // A 20 x 20 m floor of two triangles.
    std::vector<NavMeshBuildSource> Sources() const {
        NavMeshBuildSource floor;
        floor.vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
        floor.triangles = {0, 2, 1, 0, 3, 2};
        return {floor};
    }
    NavMeshBuildSettings settings;
};

TEST_F(SavedMeshTest, AFileThatDoesNotHoldUpIsBakedAgainWithOneLine) {
    settings.tileSize = 16;
    const auto sources = Sources();
    ASSERT_TRUE(NavMesh::Bake(settings, sources, {}));
    const auto dir = folder() / "data";
    std::filesystem::create_directories(dir / "nav");
    ASSERT_TRUE(NavMesh::Save(dir / "nav" / "Floor.nav"));
    const std::string good = test::ReadFileBytes(dir / "nav" / "Floor.nav");
    ASSERT_GT(good.size(), kFirstTile + 8);
    TextAssets::SetFolder(dir);

    const Damage damages[] = {
        // the file's own bytes changed: previously loaded as if whole
        {"a moved tile bound", [](std::string& b) { Poke<float>(b, kBoundsMinX, -100.f); }, "checksum does not match"},
        {"a NaN cell size", [](std::string& b) { Poke<float>(b, kCellSize, std::nanf("")); }, "checksum does not match"},
        {"one flipped bit", [](std::string& b) { b[b.size() / 2] = char(b[b.size() / 2] ^ 1); }, "checksum does not match"},
        // sealed again, so only the checks behind the checksum stand in the way
        {"two billion obstacles", [](std::string& b) { Poke<int32_t>(b, kMaxObstacles, 2'000'000'000); Reseal(b); },
         "baked with other settings"},
        {"a NaN cell size, sealed", [](std::string& b) { Poke<float>(b, kCellSize, std::nanf("")); Reseal(b); },
         "baked with other settings"},
        {"a moved tile bound, sealed", [](std::string& b) { Poke<float>(b, kBoundsMinX, -1e30f); Reseal(b); },
         "damaged header"},
        {"more tiles across than the bounds hold", [](std::string& b) { Poke<int32_t>(b, kTilesX, 60000); Reseal(b); },
         "damaged header"},
        {"two billion tiles", [](std::string& b) { Poke<int32_t>(b, kTileCount, 2'000'000'000); Reseal(b); },
         "damaged header"},
        {"a tile past the file", [](std::string& b) { Poke<int32_t>(b, kFirstTile, 1 << 30); Reseal(b); },
         "damaged tile 0"},
        {"a damaged tile stream", [](std::string& b) {
             const size_t end = kFirstTile + sizeof(int32_t) + size_t(Peek<int32_t>(b, kFirstTile));
             for (size_t i = end - 8; i < end; ++i) b[i] = char(b[i] ^ 0x5A);
             Reseal(b);
         }, "damaged tile"},
        // the built mesh tiles behind the packed ones
        {"two billion built tiles", [](std::string& b) { Poke<int32_t>(b, BuiltCountAt(b), 2'000'000'000); Reseal(b); },
         "damaged header"},
        {"a built tile claiming one polygon more than its bytes hold", [](std::string& b) {
             const size_t at = FirstMeshTileAt(b) + offsetof(dtMeshHeader, polyCount);
             Poke<int>(b, at, Peek<int>(b, at) + 1);
             Reseal(b);
         }, "damaged mesh tile 0"},
        {"a built tile outside the grid", [](std::string& b) {
             Poke<int>(b, FirstMeshTileAt(b) + offsetof(dtMeshHeader, x), 1000);
             Reseal(b);
         }, "damaged mesh tile 0"},
        {"a polygon's corner past the tile's vertices", [](std::string& b) {
             Poke<unsigned short>(b, FirstPolygonAt(b) + offsetof(dtPoly, verts), 0xFFFF);
             Reseal(b);
         }, "damaged mesh tile 0"},
        {"a polygon's neighbour past the tile's polygons", [](std::string& b) {
             Poke<unsigned short>(b, FirstPolygonAt(b) + offsetof(dtPoly, neis), 0x7FFF);
             Reseal(b);
         }, "damaged mesh tile 0"},
    };
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.name);
        std::string bytes = good;
        d.apply(bytes);
        test::WriteFileBytes(dir / "nav" / "Floor.nav", bytes);
        TextAssets::ClearCache();
        Log::ClearCapture();
        EXPECT_EQ(NavMesh::LoadOrBake("nav/Floor.nav", settings, sources, {}), NavMesh::LoadResult::Rebaked);
        EXPECT_EQ(Log::CountContaining("", LogLevel::Warning), 1);
        EXPECT_EQ(Log::CountContaining(d.logged, LogLevel::Warning), 1);
        NavMeshHit hit;
        EXPECT_TRUE(NavMesh::SamplePosition({0, 0, 0}, 1.f, kAllAreas, hit)) << "the fresh bake serves";
    }
    // The untouched file loads.
    test::WriteFileBytes(dir / "nav" / "Floor.nav", good);
    TextAssets::ClearCache();
    EXPECT_EQ(NavMesh::LoadOrBake("nav/Floor.nav", settings, sources, {}), NavMesh::LoadResult::Loaded);
    TextAssets::SetFolder({});
}

}  // namespace
