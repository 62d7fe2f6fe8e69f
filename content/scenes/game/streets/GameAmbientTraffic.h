// "Game"'s second traffic layer on the waterfront quay: the manager
// (kAmbientTrafficObject, limits 8 cars and 8 walkers, the templates listed
// as often as the limits so the pools are as big), its pool parent, and the
// spawner on an object following the hero (kAmbientSpawnerObject). The
// quality manager's memory gate switches both (GameQuality.cpp).
#pragma once

#include <string>
#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class AIContoller;
class CreateAI;

namespace content {

inline constexpr const char* kAmbientTrafficObject = "AmbientTraffic";
inline constexpr const char* kAmbientSpawnerObject = "AmbientSpawner";
inline constexpr int kAmbientMaxVehicles = 8;
inline constexpr int kAmbientMaxHumans = 8;

struct AmbientTraffic {
    AIContoller* manager = nullptr;
    CreateAI* spawner = nullptr;
};

// `count` template names cycling through `names`.
std::vector<std::string> CycledTemplates(const std::vector<std::string>& names, int count);

// Builds the layer for the hero `player` (may be null: then no distance
// rule runs and nothing despawns).
AmbientTraffic AddGameAmbientTraffic(engine::Transform* player, int maxVehicles = kAmbientMaxVehicles,
                                     int maxHumans = kAmbientMaxHumans);

}  // namespace content
