#include "game/ui/menus/LevelSelection.h"

#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "game/foundation/profile/Preferences.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/Data_Darnwick.h"

LevelSelection* LevelSelection::Instance() { return engine::Instance<LevelSelection>::TryGet(); }

void LevelSelection::Awake() { engine::Instance<LevelSelection>::Set(this); }

void LevelSelection::OnDestroy() { engine::Instance<LevelSelection>::Clear(this); }

void LevelSelection::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("WatchVideo", &LevelSelection::WatchVideo);
}

void LevelSelection::WatchVideo(int32_t no) {
    numToUnlockLevel = no;
    Data_Darnwick::currentAdId = kUnlockRewardId;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewarded(kUnlockPlacement);
}

void LevelSelection::OnSuccessWatchVideoLevelUnlock() {
    Preferences::Instance().SetLevelUnlock(numToUnlockLevel);
}

void LevelSelection::UnlockByAd(int32_t level) {
    if (level <= 0) {
        engine::Log::Warning("Level unlock by ad: no level in the request");
        return;
    }
    if (LevelSelection* list = Instance()) {
        list->numToUnlockLevel = level;
        list->OnSuccessWatchVideoLevelUnlock();
        return;
    }
    Preferences::Instance().SetLevelUnlock(level);
}
