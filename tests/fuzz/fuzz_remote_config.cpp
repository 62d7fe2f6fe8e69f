// A fetched remote configuration: the document and every typed read of its
// values, as the game's configuration reads them.
#include <nlohmann/json.hpp>

#include "engine/sdk/RemoteConfig.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    const auto doc = nlohmann::json::parse(fuzz::Text(data, size), nullptr, false);
    if (!doc.is_object()) return 0;
    for (const auto& [key, value] : doc.items()) {
        const engine::ConfigValue v{value, engine::ValueSource::Remote, key};
        (void)v.BooleanValue();
        (void)v.DoubleValue();
        (void)v.LongValue();
        (void)v.StringValue();
    }
    return 0;
}
