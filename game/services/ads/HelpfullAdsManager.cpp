/*
 * Records help offers and brings the ad's result back to the requester on the main thread.
 */
#include "game/services/ads/HelpfullAdsManager.h"

#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "game/foundation/MainThreadExecuter.h"

HelpfullAdsManager* HelpfullAdsManager::Instance() { return engine::Instance<HelpfullAdsManager>::TryGet(); }

void HelpfullAdsManager::Awake() { engine::Instance<HelpfullAdsManager>::Set(this); }

void HelpfullAdsManager::OnDestroy() { engine::Instance<HelpfullAdsManager>::Clear(this); }

void HelpfullAdsManager::OfferAssistance(HelpfullAdsType helpType, HelpCallback callback) {
    if (offers.size() >= kRecordLimit) offers.erase(offers.begin());
    offers.push_back(helpType);
    // One callback waits at a time: a newer offer replaces the earlier one.
    pending_ = std::move(callback);
}

void HelpfullAdsManager::Callback(bool result) {
    // nothing of the game is touched here: this may be the ad network's thread
    engine::Ref<HelpfullAdsManager> self(this);
    // The reference is checked when the queued task runs, so a manager destroyed in between is
    // skipped.
    Game::GlobalComponent::MainThreadExecuter::Run([self, result] {
        if (HelpfullAdsManager* m = self.get()) m->HandleResult(result);
    });
}

void HelpfullAdsManager::HandleResult(bool result) {
    if (results.size() >= kRecordLimit) results.erase(results.begin());
    results.push_back(result);
    // Emptied before the call, so a callback may make a new offer without losing its own callback.
    HelpCallback callback = std::move(pending_);
    pending_ = nullptr;
    if (callback) callback(result);
}
