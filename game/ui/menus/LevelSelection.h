// The menu's level list. So far its unlock by a watched ad: `WatchVideo(n)`
// asks for reward id 15 at "level_unlock" for level n, and the ad layer's
// payout of that ticket unlocks the level the ticket carries.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "game/services/ads/AdPlacements.h"

class LevelSelection : public engine::Behaviour {
public:
    static constexpr int32_t kUnlockRewardId = 15;
    static constexpr const char* kUnlockPlacement = AdPlacements::kLevelUnlock;

    static LevelSelection* Instance();

    int32_t numToUnlockLevel = 0;

    void WatchVideo(int32_t no);
    // The ad unlock of `numToUnlockLevel`: the mode's unlocked count becomes it.
    void OnSuccessWatchVideoLevelUnlock();
    // The payout of a level-unlock ticket: the list's unlock when it is on
    // screen, else the stored count alone.
    static void UnlockByAd(int32_t level);

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void OnDestroy() override;
};
