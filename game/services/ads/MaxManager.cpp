/*
 * Drives the mediation layer for all ad formats. InitializeMaxAds starts the SDK once, and its
 * completion loads the first ads and creates the banner views. Each show method checks the shared
 * switches in AdsManager, shows a ready ad and loads the next one when it closes; without a ready
 * ad it passes the request to AdmobManager, provided this layer has the priority. SDK callbacks
 * are wrapped to run on the main thread, except the reward callback, which only sets a flag that
 * Update turns into the payout.
 */
#include "game/services/ads/MaxManager.h"

#include <algorithm>
#include <cmath>

#include "engine/core/objects/Instance.h"
#include "engine/device/SettingsFile.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/SdkModule.h"
#include "game/services/ads/AdHandOver.h"
#include "game/services/ads/AdReports.h"
#include "game/services/ads/AdViews.h"
#include "game/services/ads/AdmobManager.h"
#include "game/services/ads/AdsManager.h"

using engine::AdFormat;

namespace {

using Self = MaxManager;
// The shape of the handlers given to OnMainThread: the manager comes in as a reference, followed
// by the SDK's own arguments, so the lambdas need not capture this.
template <class... A>
using MainFn = std::function<void(Self&, A...)>;

constexpr int kBannerWidth = 320, kBannerHeight = 50;  // the mediation layer's standard views
constexpr int kMrecWidth = 300, kMrecHeight = 250;

}  // namespace

const char* BannerPositionMaxName(BannerPositionMax p) {
    switch (p) {
        case BannerPositionMax::TopCenter: return "TopCenter";
        case BannerPositionMax::TopLeft: return "TopLeft";
        case BannerPositionMax::TopRight: return "TopRight";
        case BannerPositionMax::Centered: return "Centered";
        case BannerPositionMax::CenterLeft: return "CenterLeft";
        case BannerPositionMax::CenterRight: return "CenterRight";
        case BannerPositionMax::BottomCenter: return "BottomCenter";
        case BannerPositionMax::BottomLeft: return "BottomLeft";
        case BannerPositionMax::BottomRight: return "BottomRight";
    }
    // Reached only by a value outside the enum, such as a bad number from scene data.
    return "BottomCenter";
}

// Doubles the wait with each failure up to kMaxRetryDelay: attempt 1 gives 2 s, attempt 3 gives 8
// s, unless the cap is lower. The clamp keeps the exponent between 0 and 30, so a long run of
// failures cannot make the power grow without bound.
double MaxManager::RetryDelay(int attempt) {
    return std::min(kMaxRetryDelay, std::pow(2.0, std::clamp(attempt, 0, 30)));
}

MaxManager* MaxManager::instance() { return engine::Instance<MaxManager>::TryGet(); }

engine::AdNetwork& MaxManager::Network() { return engine::SdkModule::Get().mediation(); }

AdsManager* MaxManager::Ads() const { return services::LinkedOr(adsManager, AdsManager::Instance()); }

AdmobManager* MaxManager::Admob() const { return services::LinkedOr(admobManager, AdmobManager::instance()); }

void MaxManager::Awake() {
    engine::Instance<MaxManager>::Set(this);
    // Done at wake because initialising, loading and showing all read the key and the unit ids
    // from these fields.
    services::ReadSecrets({{&sdkKey, "ads.mediation.sdkKey"},
                           {&MaxInterstitialID, "ads.mediation.interstitialUnitId"},
                           {&MaxRewardedID, "ads.mediation.rewardedUnitId"},
                           {&BannerAdUnitId, "ads.mediation.bannerUnitId"},
                           {&MRecAdUnitId, "ads.mediation.mrecUnitId"},
                           {&AppOpenAdUnitId, "ads.mediation.appOpenUnitId"}});
}

void MaxManager::OnDestroy() { engine::Instance<MaxManager>::Clear(this); }

void MaxManager::Update() {
    // Reads and clears the flag in one atomic step, so a reward reported from another thread is
    // paid by one Update only.
    if (giveReward.exchange(false)) PayReward();
}

void MaxManager::PayReward() { services::PayWatchedReward(services::kMaxWord, placementReward); }

// The common precondition of the shows, except the rewarded one, which makes its own checks. It
// says that initialisation was started, not that an ad is loaded; IsReady or a view handle answers
// that.
bool MaxManager::Usable() const {
    return AdsManager::RemoteConfigFetched && AdsManager::MaxInitialized && !AdsManager::LessMemory();
}

void MaxManager::InitializeMaxAds() {
    if (!AdsManager::RemoteConfigFetched || AdsManager::MaxInitialized || AdsManager::LessMemory()) return;
    // Set before the SDK is called, so a second call returns at the guard above while the first
    // initialisation is still running.
    AdsManager::MaxInitialized = true;
    Network().Initialize(sdkKey, services::OnMainThread<Self>(this, MainFn<>([](Self& m) { m.OnInitialized(); })));
}

// The rewarded and app-open ads are loaded regardless of their switches. The interstitial, the
// banner and the medium rectangle follow the switches as they stand now, so the remote
// configuration must have set them before this runs.
void MaxManager::OnInitialized() {
    LoadRewarded();
    if (AdsManager::canShowInterstitial) LoadInterstitial();
    if (AdsManager::canShowBanner) {
        bannerView_ = Network().CreateBanner(
            AdFormat::Banner, BannerAdUnitId.value, BannerPositionMaxName(bannerPositionMax), kBannerWidth, kBannerHeight,
            services::OnMainThread<Self>(this, MainFn<>([](Self& m) {
                // When this layer has the banner priority, its loaded banner takes over and the
                // direct network's banner is hidden, so the two do not overlap.
                m.bannerLoaded_ = true;
                AdsManager* ads = m.Ads();
                if (ads && ads->bannerAdPriority == AdPriority::MaxAds) {
                    if (AdmobManager* admob = m.Admob()) admob->HideBannerAdmob();
                }
            })),
            {},
            services::OnMainThread<Self, const engine::AdPaidValue&>(
                this, MainFn<const engine::AdPaidValue&>(
                          [](Self&, const engine::AdPaidValue& v) { services::ReportMaxPaid(AdFormat::Banner, v); })));
    }
    if (AdsManager::canShowMrec) {
        // Has no load handlers, unlike the banner: no other view has to give way to it.
        mrecView_ = Network().CreateBanner(
            AdFormat::MediumRectangle, MRecAdUnitId.value, BannerPositionMaxName(mRecBannerPositionMax), kMrecWidth,
            kMrecHeight, {}, {},
            services::OnMainThread<Self, const engine::AdPaidValue&>(
                this, MainFn<const engine::AdPaidValue&>([](Self&, const engine::AdPaidValue& v) {
                    services::ReportMaxPaid(AdFormat::MediumRectangle, v);
                })));
    }
    LoadAppOpen();
}

// --- loads and retries ---

void MaxManager::LoadInterstitial() {
    // A success resets the count. The count is raised before it is used, so the first failure
    // waits for RetryDelay(1), the second for RetryDelay(2).
    Network().Load(AdFormat::Interstitial, MaxInterstitialID.value,
                   services::OnMainThread<Self>(this, MainFn<>([](Self& m) { m.interstitialRetryAttempt = 0; })),
                   services::OnMainThread<Self, int>(this, MainFn<int>([](Self& m, int) {
                       m.RetryLater(AdFormat::Interstitial, ++m.interstitialRetryAttempt);
                   })));
}

// Works like the interstitial load with its own counter, and also keeps IsRewardedLoaded in step
// with the result.
void MaxManager::LoadRewarded() {
    Network().Load(AdFormat::Rewarded, MaxRewardedID.value, services::OnMainThread<Self>(this, MainFn<>([](Self& m) {
                                                                m.IsRewardedLoaded = true;
                                                                m.rewardedRetryAttempt = 0;
                                                            })),
                   services::OnMainThread<Self, int>(this, MainFn<int>([](Self& m, int) {
                       m.IsRewardedLoaded = false;
                       m.RetryLater(AdFormat::Rewarded, ++m.rewardedRetryAttempt);
                   })));
}

// Passes no handlers, so the result starts no retry; further loads are requested when an app-open
// ad is displayed or closed.
void MaxManager::LoadAppOpen() { Network().Load(AdFormat::AppOpen, AppOpenAdUnitId.value, {}, {}); }

void MaxManager::RetryLater(AdFormat format, int attempt) { StartRoutine(Retry(format, RetryDelay(attempt))); }

engine::Routine MaxManager::Retry(AdFormat format, double delay) {
    // Waits in real time, so a game paused by its time scale still gets its retry.
    co_await engine::RealSeconds(delay);
    // RetryLater is called for two formats only, so the other branch means rewarded.
    if (format == AdFormat::Interstitial) {
        LoadInterstitial();
    } else {
        LoadRewarded();
    }
}

// --- interstitial and rewarded ---

bool MaxManager::IsMaxInterstitialAvailable() const {
    return Usable() && Network().IsReady(AdFormat::Interstitial, MaxInterstitialID.value);
}

// Returns true when a show was started here or by the other network. A closed gate ends the
// request before any hand-over: with Adfrequancy 30 and a timer of 12 neither network is asked.
bool MaxManager::ShowInterstitialMax(const std::string& placement) {
    AdsManager* ads = Ads();
    if (!ads || !Usable() || !AdsManager::canShowInterstitial || !ads->FrequencyGateOpen()) return false;
    if (Network().IsReady(AdFormat::Interstitial, MaxInterstitialID.value)) {
        // Called before Show, so the frequency timer is already 0 when the ad starts.
        ads->OnFullScreenShown();
        engine::AdShowCallbacks cb;
        cb.closed = services::OnMainThread<Self>(this, MainFn<>([](Self& m) {
            // Set to 0 a second time, so the least time to the next interstitial counts from the
            // close and not from the moment the ad appeared.
            if (AdsManager* a = m.Ads()) a->AdfrequancyTimer = 0.f;
            m.LoadInterstitial();
        }));
        // An ad that could not be displayed is replaced by a fresh load too, but the timer is left
        // alone here.
        cb.failedToDisplay = services::OnMainThread<Self, int>(this, MainFn<int>([](Self& m, int) { m.LoadInterstitial(); }));
        cb.paid = services::OnMainThread<Self, const engine::AdPaidValue&>(
            this, MainFn<const engine::AdPaidValue&>(
                      [](Self&, const engine::AdPaidValue& v) { services::ReportMaxPaid(AdFormat::Interstitial, v); }));
        Network().Show(AdFormat::Interstitial, MaxInterstitialID.value, placement, std::move(cb));
        services::ReportInterstitialShown(services::kMaxWord, placement);
        return true;
    }
    // The hand-over happens only when this layer is the first choice. If the request came from the
    // other network as first choice, it ends here with false, which prevents a loop.
    if (ads->interstitialAdPriority == AdPriority::MaxAds) {
        if (AdmobManager* admob = Admob()) return admob->ShowInterstitialAdmob(placement);
    }
    return false;
}

bool MaxManager::ShowRewardedMax(const std::string& placement) {
    // Cleared before the new placement is stored, so a flag left by an earlier show is not paid
    // under this placement.
    giveReward = false;
    placementReward = placement;
    AdsManager* ads = Ads();
    // The frequency gate is not asked: the player requested this ad. A missing facade does not
    // stop the show either, it only skips the shared bookkeeping.
    if (!AdsManager::LessMemory() && AdsManager::MaxInitialized &&
        Network().IsReady(AdFormat::Rewarded, MaxRewardedID.value)) {
        if (ads) ads->OnFullScreenShown();
        engine::AdShowCallbacks cb;
        // Captures nothing, because the flag is static; the payout itself waits for the next
        // Update on the main thread.
        cb.reward = [] { giveReward = true; };  // any thread: only the flag
        cb.closed = services::OnMainThread<Self>(this, MainFn<>([](Self& m) { m.LoadRewarded(); }));
        cb.failedToDisplay = services::OnMainThread<Self, int>(this, MainFn<int>([](Self& m, int) { m.LoadRewarded(); }));
        cb.paid = services::OnMainThread<Self, const engine::AdPaidValue&>(
            this, MainFn<const engine::AdPaidValue&>(
                      [](Self&, const engine::AdPaidValue& v) { services::ReportMaxPaid(AdFormat::Rewarded, v); }));
        // The held ad is used up by the show; the flag turns true again only when a later load
        // succeeds.
        IsRewardedLoaded = false;
        Network().Show(AdFormat::Rewarded, MaxRewardedID.value, placement, std::move(cb));
        return true;
    }
    if (ads && ads->rewardedAdPriority == AdPriority::MaxAds) {
        if (AdmobManager* admob = Admob()) return admob->ShowRewardedAdmob(placement);
    }
    return false;
}

// --- banner and medium rectangle ---

void MaxManager::ShowBannerMax() {
    // A handle of 0 means the view was not created or was destroyed, so there is nothing to show
    // and bannerShowing keeps its value.
    if (!Usable() || !AdsManager::canShowBanner || !bannerView_) return;
    AdsManager::bannerShowing = true;
    Network().ShowBanner(bannerView_);
}

void MaxManager::HideBannerMax() {
    if (bannerView_) Network().HideBanner(bannerView_);
}

void MaxManager::DestroyBannerMax() {
    if (bannerView_) Network().DestroyBanner(bannerView_);
    // With the handle at 0, later show, hide and destroy calls do nothing, and a second destroy
    // cannot reach the same view.
    bannerView_ = 0;
}

// Follows the banner's rules with its own switch, handle and showing flag.
void MaxManager::ShowMREC() {
    if (!Usable() || !AdsManager::canShowMrec || !mrecView_) return;
    AdsManager::mrecBannerShowing = true;
    Network().ShowBanner(mrecView_);
}

void MaxManager::HideMREC() {
    if (mrecView_) Network().HideBanner(mrecView_);
}

void MaxManager::DestroyMREC() {
    if (mrecView_) Network().DestroyBanner(mrecView_);
    mrecView_ = 0;
}

bool MaxManager::BannerVisible() const { return bannerView_ && Network().BannerVisible(bannerView_); }

bool MaxManager::MrecVisible() const { return mrecView_ && Network().BannerVisible(mrecView_); }

// --- app-open ---

void MaxManager::CoverViews(bool covered) {
    // Pairs each view with its shared showing flag, read at the moment of the call, so a change
    // made while the ad was open counts when it closes.
    services::CoverViews(Network(), {{bannerView_, AdsManager::bannerShowing}, {mrecView_, AdsManager::mrecBannerShowing}},
                         covered);
}

void MaxManager::ShowAppOpenAdMax() {
    AdsManager* ads = Ads();
    // No frequency gate here; toggle is what keeps app-open ads apart.
    if (!ads || !Usable() || !AdsManager::canShowAppOpen || !AdsManager::toggle) return;
    if (Network().IsReady(AdFormat::AppOpen, AppOpenAdUnitId.value)) {
        engine::AdShowCallbacks cb;
        // The views are covered only once the ad is really displayed, and uncovered when it
        // closes.
        cb.displayed = services::OnMainThread<Self>(this, MainFn<>([](Self& m) {
            m.CoverViews(true);
            m.LoadAppOpen();
        }));
        cb.closed = services::OnMainThread<Self>(this, MainFn<>([](Self& m) {
            m.CoverViews(false);
            m.LoadAppOpen();
        }));
        cb.paid = services::OnMainThread<Self, const engine::AdPaidValue&>(
            this, MainFn<const engine::AdPaidValue&>(
                      [](Self&, const engine::AdPaidValue& v) { services::ReportMaxPaid(AdFormat::AppOpen, v); }));
        Network().Show(AdFormat::AppOpen, AppOpenAdUnitId.value, "app_open", std::move(cb));
        // Clears toggle for 1 s of real time, so another request within that second is refused by
        // the check at the top.
        ads->HoldAppOpen();
        return;
    }
    // Same one-way hand-over as for the other formats, but with no result for the caller.
    if (ads->appOpenAdPriority == AdPriority::MaxAds) {
        if (AdmobManager* admob = Admob()) admob->ShowAppOpenAdAdmob();
    }
}
