// The direct ad network's wrapper (the stand-in "direct"): interstitial,
// rewarded, banner, medium rectangle, collapsible banner and app-open ads.
// The unit ids are secret settings ("ads.direct.*UnitId" in
// "service-settings.json"), never logged.
//
// Held ads: a loaded ad is held until it is shown or replaced. A request
// while one of that format loads starts no second load, so a readiness check
// never kills a load in flight. Load errors are dropped; the next show or
// readiness check requests again.
//
// The earned-reward callback only sets the atomic `giveReward` (any thread);
// the wrapper's next frame pays it on the main thread. Every other callback
// is handed to the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/Log.h"

namespace engine {
class AdNetwork;
struct AdPaidValue;
}  // namespace engine

class AdsManager;
class MaxManager;

enum class BannerSize { Banner = 0, SmartBanner = 1, MediumRectangle = 2, IABBanner = 3, Leaderboard = 4, Adaptive = 5 };
enum class BannerPosition { Bottom = 0, Top = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };
const char* BannerPositionName(BannerPosition p);

struct AdSize {
    int width = 0;
    int height = 0;
};

class AdmobManager final : public engine::Behaviour {
public:
    static constexpr int64_t kAppOpenMaxAgeTicks = 4LL * 3600 * 10'000'000;  // 4 h in 100 ns ticks
    static constexpr AdSize kMrecCustomSize{200, 240};                       // the medium rectangle's own size

    static AdmobManager* instance();

    // Statics of the wrapper.
    static inline AdSize adSize, collapsibleAdSize, rectMediumAdSize;
    static inline std::string adPosition, collapsibleAdPosition, rectMediumAdPosition;
    static inline std::string placementReward;  // placement of the last rewarded request
    static inline bool IsHuwaieDevice = false;
    static inline std::atomic<bool> giveReward{false};  // set on an SDK thread, paid next frame

    // Scene data.
    engine::Ref<AdsManager> adsManager;
    engine::Ref<MaxManager> maxManager;
    BannerSize bannerSize = BannerSize::Adaptive;
    BannerSize collapsibleBannerSize = BannerSize::Adaptive;
    BannerSize rectMediumBannerSize = BannerSize::MediumRectangle;
    BannerPosition bannerPosition = BannerPosition::Bottom;
    BannerPosition collapsibleBannerPosition = BannerPosition::Bottom;
    BannerPosition rectMediumBannerPosition = BannerPosition::TopLeft;
    bool fixedPosition = true;
    float collapsibleBannerCustomPosition[2] = {0.f, 0.f};  // px, without fixedPosition
    bool CheckForHuwaieDevice = true;

    // Unit ids, read from the settings when the wrapper wakes.
    engine::Secret bannerID, collapsibleBannerID, interstitialID, rewardedAdID, AppOpenID, rectMediumBannerID;

    // Each Show returns whether a show started (here or after the hand-over).
    bool ShowInterstitialAdmob(const std::string& placement);
    bool ShowRewardedAdmob(const std::string& placement);
    void ShowBannerAdmob();
    void HideBannerAdmob();
    void DestroyBannerAdmob();
    void ShowRectangleBannerAdmob();
    void HideRectangleBannerAdmob();
    void DestroyRectangleBannerAdmob();
    void ShowCollapsibleBannerAdmob();
    void HideCollapsibleBannerAdmob();
    void DestroyCollapsibleBannerAdmob();
    void ShowAppOpenAdAdmob();
    bool IsAdmobInterstitialReady();
    bool IsRewardedAvailable();
    void InitializeAdmobAds();

    // The banner-like views on screen now (tests, the app-open cover).
    bool BannerVisible() const;
    bool MrecVisible() const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static engine::AdNetwork& Network();
    // The linked facade and mediation wrapper, else the live ones.
    AdsManager* Ads() const;
    MaxManager* Max() const;
    void ComputeSizes();
    void OnInitialized();
    void RequestInterstitial();
    void RequestRewarded();
    void RequestBanner();
    void RequestMrec();
    void RequestCollapsible();
    void LoadAppOpenAd();
    bool AppOpenAvailable() const;
    void CoverViews(bool covered);  // hides / re-shows the flagged banner-like views
    void PayReward();

    bool interstitialHeld_ = false, interstitialLoading_ = false;
    bool rewardedHeld_ = false, rewardedLoading_ = false;
    bool appOpenHeld_ = false, appOpenLoading_ = false;
    int64_t loadTime_ = 0;  // UTC file time the held app-open ad loaded
    int bannerView_ = 0, rectangleView_ = 0, collapsibleView_ = 0;  // stand-in view ids, 0: none
};
