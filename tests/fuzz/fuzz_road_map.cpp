// Road-point maps from their text.
#include "game/foundation/serialization/SerializationErrors.h"
#include "game/vehicles/roads/RoadPoint.h"
#include "tests/fuzz/FuzzSupport.h"

using Game::GlobalComponent::JsonParseException;

// Reads a road-point map and writes back whatever was accepted; the two exception types caught
// here count as ordinary refusals, and any other exception escapes and stops the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    try {
        auto points = Game::Traffic::ReadRoadPointMap(fuzz::Text(data, size));
        (void)Game::Traffic::WriteRoadPointMap(points);
    } catch (const Game::Traffic::RoadMapException&) {
    } catch (const JsonParseException&) {
    }
    return 0;
}
