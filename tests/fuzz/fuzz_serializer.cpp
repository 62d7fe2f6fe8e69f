// The tagged serializer: any text read as whatever its "$type" names, and
// what was read written back.
#include "game/foundation/serialization/SerializationErrors.h"
#include "game/foundation/serialization/VelsaSerializier.h"
#include "tests/fuzz/FuzzSupport.h"

using Game::GlobalComponent::JsonParseException;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    try {
        auto value = Game::GlobalComponent::VelsaSerializier::JSONDeserialize(fuzz::Text(data, size));
        (void)Game::GlobalComponent::VelsaSerializier::JSONSerialize(value);
    } catch (const JsonParseException&) {
        // malformed text: the reader's documented refusal
    }
    return 0;
}
