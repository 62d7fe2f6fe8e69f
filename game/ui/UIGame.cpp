/*
 * Registers the HUD as the scene's instance and starts the rewarded ad behind the cash button.
 */
#include "game/ui/UIGame.h"

#include "engine/core/Instance.h"
#include "engine/core/Receivers.h"
#include "game/services/AdPlacements.h"
#include "game/services/AdsManager.h"
#include "game/services/Data_Darnwick.h"

namespace Game::UI {

UIGame* UIGame::Instance() { return engine::Instance<UIGame>::TryGet(); }

void UIGame::Awake() { engine::Instance<UIGame>::Set(this); }

void UIGame::OnDestroy() { engine::Instance<UIGame>::Clear(this); }

void UIGame::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("GameCashReward", &UIGame::GameCashReward);
}

void UIGame::GameCashReward() {
    // Set before the ad is asked for, so the id is in place by the time a reward is paid.
    Data_Darnwick::currentAdId = Data_Darnwick::kCashReward;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewarded(AdPlacements::kGameplayCash);
}

}  // namespace Game::UI
