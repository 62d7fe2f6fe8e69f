/*
 * Reads text of unspecified type into a box and changes the nesting limit that later reads and
 * writes pick up.
 */
#include "game/foundation/serialization/VelsaSerializier.h"

#include "engine/core/Log.h"

namespace Game::GlobalComponent {

Boxed VelsaSerializier::JSONDeserialize(std::string_view str) { return JSONDeserialize<Boxed>(str); }

Boxed VelsaSerializier::JSONDeserialize(std::string_view str, Serialization::ReadProblems& problems) {
    Boxed result;
    Serialization::ReadJson(Serialization::TypeOf<Boxed>(), &result, str, MaxDepth(), &problems);
    return result;
}

void VelsaSerializier::SetMaxDepth(int levels) {
    // Zero and negative limits leave the stored value as it was; 1 is the smallest accepted.
    if (levels < 1) {
        engine::Log::Warning("VelsaSerializier: ignoring a nesting limit of {}", levels);
        return;
    }
    maxDepth_.store(levels, std::memory_order_relaxed);
}

}  // namespace Game::GlobalComponent
