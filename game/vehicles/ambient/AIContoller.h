// The second traffic layer's manager: its limits, templates and live counts,
// and the player every distance rule of the layer measures from. The static
// `manager` is the instance that woke last (empty once it is destroyed).
//
// Rules:
// - The level reload on R exists only in development builds: it is compiled
//   out of release builds, so a stray key there never throws away unsaved
//   progress.
// - The memory gate is the quality manager's: on a device below
//   kMinMemoryMb it deactivates this manager's object and disables the
//   spawner (its aiController and createAI).
#pragma once

#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"

class AIContoller : public engine::Behaviour {
public:
    static constexpr int kMinMemoryMb = 2500;  // the layer runs on devices with this much memory or more
    static constexpr int kRandomSeed = 90;     // the layer's own stream restarts here when a manager wakes

    static inline engine::Ref<AIContoller> manager;

    int maxVehicles = 8;
    int maxHumans = 8;
    std::vector<std::string> vehiclesPrefabs;  // car template names
    std::vector<std::string> humansPrefabs;    // walker template names
    int currentVehicles = 0;
    int currentHumans = 0;
    engine::Ref<engine::Transform> player;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;  // the R reload, in development builds only
};
