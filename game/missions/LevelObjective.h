// One entry point of a mission level, and the level's manager that holds its
// objectives. So far what the HUD facade calls, each call counted, until the
// levels and objectives land.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "game/missions/Qwest.h"

namespace engine {
class Text;
}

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

// The kinds of levels; 6 is the arena.
enum class LevelType : int32_t { Coins = 0, Enemies = 1, PickAndDrop = 2, Points = 3, Training = 4, Portal = 5, Arena = 6 };

// A level: its objectives, the first of which starts it, and whether it has
// ended (the props that go with a level's end read it).
class ModesAndLevelsManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<LevelObjective>> Objectives;
    bool gameEnd = false;  // the level has ended
    LevelType Type = LevelType::Coins;
    // The score of a points level (robot kills add to it) and its HUD counter.
    int32_t currentMode = 0;
    int32_t currentPoints = 0;
    int32_t currentTargetPoints = 0;
    engine::Ref<engine::Text> counterText;
    Game::GlobalComponent::Qwest::UniversalReward reward;  // handed on unchanged
    // The scene objects the level waits for (enemies, targets to break).
    std::vector<engine::Ref<engine::GameObject>> assignObjectives;

    // An objective is gone: it leaves the list when listed. (The wave manager
    // that it is also handed to comes with the arena missions.)
    void RemoveAssignObjective(engine::GameObject* objective) {
        ++removedObjectives;
        std::erase_if(assignObjectives, [objective](const engine::Ref<engine::GameObject>& o) {
            return !o.get() || o.get() == objective;
        });
    }
    int32_t removedObjectives = 0;  // calls, for the levels' counters

    // What a failed mission shows: its time counter (hidden), its wave
    // manager (arena levels), its task lines and its name.
    engine::Ref<engine::GameObject> TimeCounterPanel;
    engine::Ref<engine::Behaviour> waveManager;
    std::vector<std::string> levelCompleteTasks;
    std::string missionName;
};
