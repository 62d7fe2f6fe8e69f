// The mediation layer's wrapper (the stand-in "mediation"): interstitial,
// rewarded, banner, medium rectangle and app-open ads. Never used on a device
// below 2500 MB. The SDK key and the unit ids are secret settings
// ("ads.mediation.*"), never logged.
//
// Load failures of interstitials and rewarded ads retry after 2^n s (n the
// failures in a row), at most 64 s; a load resets the count. The earned
// reward only sets the atomic `giveReward`; the next frame pays it on the
// main thread. Every other callback is handed to the main thread.
#pragma once

#include <atomic>
#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/Log.h"

namespace engine {
class AdNetwork;
enum class AdFormat;
}  // namespace engine

class AdsManager;
class AdmobManager;

enum class BannerPositionMax {
    TopCenter = 0, TopLeft = 1, TopRight = 2, Centered = 3, CenterLeft = 4,
    CenterRight = 5, BottomCenter = 6, BottomLeft = 7, BottomRight = 8,
};
const char* BannerPositionMaxName(BannerPositionMax p);

class MaxManager final : public engine::Behaviour {
public:
    static constexpr double kMaxRetryDelay = 64.0;  // s
    // 2^attempt s, capped at kMaxRetryDelay.
    static double RetryDelay(int attempt);

    static MaxManager* instance();
    static inline std::string placementReward;
    static inline std::atomic<bool> giveReward{false};  // set on an SDK thread, paid next frame

    engine::Ref<AdsManager> adsManager;
    engine::Ref<AdmobManager> admobManager;
    BannerPositionMax bannerPositionMax = BannerPositionMax::BottomCenter;
    BannerPositionMax mRecBannerPositionMax = BannerPositionMax::TopLeft;

    // Read from the settings when the wrapper wakes.
    engine::Secret sdkKey, MaxInterstitialID, MaxRewardedID, BannerAdUnitId, MRecAdUnitId, AppOpenAdUnitId;

    bool IsRewardedLoaded = false;
    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;

    // Each Show returns whether a show started (here or after the hand-over).
    bool ShowInterstitialMax(const std::string& placement);
    bool ShowRewardedMax(const std::string& placement);
    void ShowBannerMax();
    void HideBannerMax();
    void DestroyBannerMax();
    void ShowMREC();
    void HideMREC();
    void DestroyMREC();
    void ShowAppOpenAdMax();
    bool IsMaxInterstitialAvailable() const;
    void InitializeMaxAds();

    bool BannerVisible() const;
    bool MrecVisible() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static engine::AdNetwork& Network();
    // The linked facade and direct wrapper, else the live ones.
    AdsManager* Ads() const;
    AdmobManager* Admob() const;
    bool Usable() const;  // configuration applied, initialised, enough memory
    void OnInitialized();
    void LoadInterstitial();
    void LoadRewarded();
    void LoadAppOpen();
    void RetryLater(engine::AdFormat format, int attempt);
    engine::Routine Retry(engine::AdFormat format, double delay);
    void CoverViews(bool covered);
    void PayReward();

    int bannerView_ = 0, mrecView_ = 0;
    bool bannerLoaded_ = false;
};
