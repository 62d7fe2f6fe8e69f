// The result panels. So far the success banner a resolved quest asks for,
// remembered by header, and what the HUD reads of the last result; the
// banner's view comes with the result panels.
#pragma once

#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"
#include "game/missions/LevelObjective.h"
#include "game/missions/Qwest.h"

namespace Game::GlobalComponent::Qwest {

class QwestCompletePanel : public engine::Behaviour {
public:
    static QwestCompletePanel* Instance() { return engine::Instance<QwestCompletePanel>::Find(); }

    void ShowCompletedQwestInfo(const std::string& header, const UniversalReward& reward) {
        shown.push_back(header);
        lastReward = reward;
        Moneyreward = reward.MoneyReward;
    }
    // --- rewarded-ad payouts (recorded until the result panels land) ---
    void GiveDoubleReward() { ++doubleRewards; }  // reward id 17
    void RetryArena() { ++arenaRetries; }         // reward id 29
    int doubleRewards = 0, arenaRetries = 0;

    std::vector<std::string> shown;
    UniversalReward lastReward;

    // What the HUD's double reward and hero panels read and call.
    int32_t Moneyreward = 0;  // money of the last success's reward
    bool RewardInGems() const { return lastReward.RewardInGems; }
    engine::Ref<ModesAndLevelsManager> CurrentBombMission;  // the bomb mission's level
    engine::Ref<ModesAndLevelsManager> CurrentActiveMissionModesAndLevelsManager;  // the running mission's level, or none
    void SetCharacterUnlockArena() { ++characterUnlockArenaCalls; }
    int32_t characterUnlockArenaCalls = 0;

    // What the player's death and the hero set-up call (recorded in `calls`
    // until the result panels land).
    engine::Ref<ModesAndLevelsManager> CurrentActiveMission;  // the running world mission's level
    engine::Ref<ModesAndLevelsManager> CurrentArenaMission;   // the running arena's level
    int32_t arenaWave = 0;
    void ShowMissionCompleteArena(engine::Behaviour* waveManager, int32_t kills, bool complete, bool dead) {
        calls.push_back("ShowMissionCompleteArena " + std::to_string(kills) + (complete ? " complete" : " failed") +
                        (dead ? " dead" : ""));
        arenaPanelWaves = engine::Ref<engine::Behaviour>(waveManager);
    }
    void ShowMissionFailWorld(const std::vector<std::string>& tasks, const std::string& missionName, bool restart) {
        calls.push_back("ShowMissionFailWorld " + missionName + (restart ? " restart" : ""));
        failedTasks = tasks;
    }
    void ShowMissionFailNow() { calls.push_back("ShowMissionFailNow"); }
    void ShowMissionFailArena() { calls.push_back("ShowMissionFailArena"); }
    void HandleMissionLevels() { calls.push_back("HandleMissionLevels"); }
    std::vector<std::string> calls;
    std::vector<std::string> failedTasks;
    engine::Ref<engine::Behaviour> arenaPanelWaves;

protected:
    void Awake() override { engine::Instance<QwestCompletePanel>::Set(this); }
    void OnDestroy() override { engine::Instance<QwestCompletePanel>::Clear(this); }
};

}  // namespace Game::GlobalComponent::Qwest
