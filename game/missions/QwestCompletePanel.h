// The result panels. So far the success banner a resolved quest asks for,
// remembered by header; the banner's view comes with the result panels.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Instance.h"
#include "game/missions/Qwest.h"

namespace Game::GlobalComponent::Qwest {

class QwestCompletePanel : public engine::Behaviour {
public:
    static QwestCompletePanel* Instance() { return engine::Instance<QwestCompletePanel>::Find(); }

    void ShowCompletedQwestInfo(const std::string& header, const UniversalReward& reward) {
        shown.push_back(header);
        lastReward = reward;
    }
    // --- rewarded-ad payouts (recorded until the result panels land) ---
    void GiveDoubleReward() { ++doubleRewards; }  // reward id 17
    void RetryArena() { ++arenaRetries; }         // reward id 29
    int doubleRewards = 0, arenaRetries = 0;

    std::vector<std::string> shown;
    UniversalReward lastReward;

protected:
    void Awake() override { engine::Instance<QwestCompletePanel>::Set(this); }
    void OnDestroy() override { engine::Instance<QwestCompletePanel>::Clear(this); }
};

}  // namespace Game::GlobalComponent::Qwest
