// The ad layer's manager as the rest of the game calls it. For now it only
// records what was asked; the ad networks' side comes with the ad layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

class AdsManager final : public engine::Behaviour {
public:
    static constexpr size_t kRecordLimit = 100;  // requests remembered

    // The HUD's repeating-ad object is shown while this is set.
    static inline bool canShowGpAd = false;
    // Remote switch of the newer placements ("skip_cutscene" among them).
    static inline bool newPlacement = false;

    // The live manager, or null.
    static AdsManager* Instance();

    void ShowBanner();
    void ShowMrec();
    // Asks for a rewarded ad and returns at once; the reward is paid later,
    // only when the ad was watched.
    void ShowRewarded(const std::string& placement);
    // The HUD's calls; recorded until the ad layer lands.
    void ShowInterstitial(const std::string& placement);
    void HideMrec() { ++mrecHides; }
    // Either network holds an interstitial it can show.
    bool IsInterstitialReady() const { return interstitialReady; }

    // What was asked so far (latest kRecordLimit placements).
    int32_t bannerRequests = 0;
    int32_t mrecRequests = 0;
    std::vector<std::string> rewardedRequests;
    std::vector<std::string> interstitialRequests;
    int32_t mrecHides = 0;
    bool interstitialReady = false;

protected:
    void Awake() override;
    void OnDestroy() override;
};
