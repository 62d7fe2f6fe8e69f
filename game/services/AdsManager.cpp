/*
 * Keeps the live manager reachable from Awake to OnDestroy and records ad requests: banners and
 * mrecs as counts, placements as bounded lists.
 */
#include "game/services/AdsManager.h"

#include "engine/core/Instance.h"
#include "engine/core/Log.h"

AdsManager* AdsManager::Instance() { return engine::Instance<AdsManager>::TryGet(); }

void AdsManager::Awake() { engine::Instance<AdsManager>::Set(this); }

void AdsManager::OnDestroy() { engine::Instance<AdsManager>::Clear(this); }

void AdsManager::ShowBanner() { ++bannerRequests; }

void AdsManager::ShowMrec() { ++mrecRequests; }

void AdsManager::ShowRewarded(const std::string& placement) {
    engine::Log::Debug("Rewarded ad asked for at '{}'", placement);
    // Makes room before adding: with 100 entries held, the oldest goes and the size stays at 100.
    if (rewardedRequests.size() >= kRecordLimit) rewardedRequests.erase(rewardedRequests.begin());
    rewardedRequests.push_back(placement);
}

void AdsManager::ShowInterstitial(const std::string& placement) {
    if (interstitialRequests.size() >= kRecordLimit) interstitialRequests.erase(interstitialRequests.begin());
    interstitialRequests.push_back(placement);
}
