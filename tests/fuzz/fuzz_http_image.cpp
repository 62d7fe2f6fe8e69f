// Images received over HTTP, decoded as the icon downloads are.
#include "engine/net/Http.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    engine::HttpResult r;
    r.ok = true;
    r.status = 200;
    r.body.assign(reinterpret_cast<const char*>(data), size);
    const engine::HttpImageResult image = engine::Http::DecodeImage(std::move(r));
    if (image.http.ok && image.rgba.size() != size_t(image.width) * size_t(image.height) * 4) __builtin_trap();
    return 0;
}
