// One entry point of a mission level, and the level's manager that holds its
// objectives. So far what the HUD facade calls, each call counted, until the
// levels and objectives land.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/objects/Component.h"

class LevelObjective : public engine::Behaviour {
public:
    // Progress value at which the objective's cut-scene plays; -1 always, -2 never.
    int32_t cutSceneShowValue = -2;

    // Enters the objective (the arena button, the hero panels, the rotation).
    void SetupMission() { ++setupCalls; }
    // Ends the objective's cut-scene (its end, or the skip).
    void EndCutScene() { ++endCutSceneCalls; }

    int32_t setupCalls = 0;
    int32_t endCutSceneCalls = 0;
};

// A level: its objectives, the first of which starts it, and whether it has
// ended (the props that go with a level's end read it).
class ModesAndLevelsManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<LevelObjective>> Objectives;
    bool gameEnd = false;  // the level has ended
};
