/*
 * Loads, shows and reports the direct network's ads. InitializeAdmobAds computes sizes and starts
 * the network once the remote config has arrived; its callback then requests the formats that are
 * switched on. Interstitial, rewarded and app-open ads each keep a held and a loading flag: a
 * request sets loading, the load callback turns it into held, and a show uses the held ad up.
 * Banner-like formats keep a view id instead, where 0 means no view. Switches, showing flags and
 * the frequency gate live in AdsManager, and a full-screen show that finds no ad may be handed to
 * MaxManager.
 */
#include "game/services/ads/AdmobManager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Scene.h"
#include "engine/device/SettingsFile.h"
#include "engine/device/SystemInfo.h"
#include "engine/render/Screen.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/SdkModule.h"
#include "engine/time/WallClock.h"
#include "game/services/ads/AdHandOver.h"
#include "game/services/ads/AdReports.h"
#include "game/services/ads/AdViews.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/MaxManager.h"

using engine::AdFormat;

namespace {

constexpr float kBaseDpi = 160.f;  // device scale 1

// Sizes are in density-independent units, not pixels. Only SmartBanner and Adaptive use fullWidth;
// the others are fixed. Adaptive breaks out to the return below the switch: a width of 360 gives
// 360 / 6 = 60 high, 240 gives 40 and is raised to 50, and 600 gives 100 and is cut to 90.
AdSize StandardSize(BannerSize s, int fullWidth) {
    switch (s) {
        case BannerSize::Banner: return {320, 50};
        case BannerSize::SmartBanner: return {fullWidth, 50};
        case BannerSize::MediumRectangle: return {300, 250};
        case BannerSize::IABBanner: return {468, 60};
        case BannerSize::Leaderboard: return {728, 90};
        case BannerSize::Adaptive: break;
    }
    // the anchored adaptive banner: the given width, about a sixth of it high (50..90)
    return {fullWidth, std::clamp(fullWidth / 6, 50, 90)};
}

// Pixels per density-independent unit: 480 dpi gives 480 / 160 = 3. A dpi of zero or less counts
// as scale 1, so callers never divide by zero.
float DeviceScale() {
    const float dpi = engine::Screen::dpi();
    return dpi > 0.f ? dpi / kBaseDpi : 1.f;
}

// Takes the model by value because it lowercases the copy in place. The unsigned char parameter
// matters: tolower is undefined for negative char values, which non-ASCII bytes can produce. The
// brand may stand anywhere in the string.
bool IsHuaweiModel(std::string model) {
    std::transform(model.begin(), model.end(), model.begin(), [](unsigned char c) { return std::tolower(c); });
    return model.find("huawei") != std::string::npos || model.find("honor") != std::string::npos;
}

using Self = AdmobManager;
// Handlers of this type get the wrapper as their first argument, so the lambdas below capture no
// pointer to it.
template <class... A>
using MainFn = std::function<void(Self&, A...)>;

}  // namespace

const char* BannerPositionName(BannerPosition p) {
    switch (p) {
        case BannerPosition::Bottom: return "Bottom";
        case BannerPosition::Top: return "Top";
        case BannerPosition::TopLeft: return "TopLeft";
        case BannerPosition::TopRight: return "TopRight";
        case BannerPosition::BottomLeft: return "BottomLeft";
        case BannerPosition::BottomRight: return "BottomRight";
        case BannerPosition::Center: return "Center";
    }
    // Reached only by a number outside the enum, for example a bad value in scene data.
    return "Bottom";
}

AdmobManager* AdmobManager::instance() { return engine::Instance<AdmobManager>::TryGet(); }

engine::AdNetwork& AdmobManager::Network() { return engine::SdkModule::Get().direct(); }

AdsManager* AdmobManager::Ads() const { return services::LinkedOr(adsManager, AdsManager::Instance()); }

MaxManager* AdmobManager::Max() const { return services::LinkedOr(maxManager, MaxManager::instance()); }

// The unit ids must be in place before InitializeAdmobAds, since the requests and readiness checks
// pass them to the network.
void AdmobManager::Awake() {
    engine::Instance<AdmobManager>::Set(this);
    services::ReadSecrets({{&bannerID, "ads.direct.bannerUnitId"},
                           {&collapsibleBannerID, "ads.direct.collapsibleBannerUnitId"},
                           {&interstitialID, "ads.direct.interstitialUnitId"},
                           {&rewardedAdID, "ads.direct.rewardedUnitId"},
                           {&AppOpenID, "ads.direct.appOpenUnitId"},
                           {&rectMediumBannerID, "ads.direct.mrecUnitId"}});
}

void AdmobManager::OnDestroy() { engine::Instance<AdmobManager>::Clear(this); }

void AdmobManager::Update() {
    // exchange reads and clears the flag in one atomic step, so a set flag pays once, and a reward
    // arriving from another thread just after it stays set for the next frame.
    if (giveReward.exchange(false)) PayReward();
}

// The reward callback carries no placement, so the payout uses the one that the last
// ShowRewardedAdmob stored.
void AdmobManager::PayReward() { services::PayWatchedReward(services::kAdmobWord, placementReward); }

// Turns the scene's size and position choices into the values the view requests use, so it has to
// run before the first of them. A screen 1080 pixels wide at 480 dpi has scale 3 and a full width
// of 360, which makes an adaptive banner 360 x 60.
void AdmobManager::ComputeSizes() {
    const int fullWidth = static_cast<int>(engine::Screen::width() / DeviceScale());
    adSize = StandardSize(bannerSize, fullWidth);
    collapsibleAdSize = StandardSize(collapsibleBannerSize, fullWidth);
    // The default choice takes the wrapper's own 200 x 240 instead of the standard 300 x 250.
    if (rectMediumBannerSize == BannerSize::MediumRectangle) {
        rectMediumAdSize = kMrecCustomSize;
    } else {
        // Other sizes measure the width inside the safe area; if that reports no width, the whole
        // screen's width is used.
        const engine::Rect safe = engine::Screen::safeArea();
        const float width = safe.width > 0.f ? safe.width : static_cast<float>(engine::Screen::width());
        rectMediumAdSize = StandardSize(rectMediumBannerSize, static_cast<int>(width / DeviceScale()));
    }
    adPosition = BannerPositionName(bannerPosition);
    collapsibleAdPosition = BannerPositionName(collapsibleBannerPosition);
    rectMediumAdPosition = BannerPositionName(rectMediumBannerPosition);
}

void AdmobManager::InitializeAdmobAds() {
    if (CheckForHuwaieDevice) IsHuwaieDevice = IsHuaweiModel(engine::SystemInfo::deviceModel());
    ComputeSizes();
    // Sizes and the device check are refreshed on every call, but the network starts only after
    // the remote config is there, and only once. A call that comes too early changes no flag, so
    // it can be repeated later.
    if (!AdsManager::RemoteConfigFetched || AdsManager::AdmobInitialized) return;
    // Set before the network answers, so a second call during start-up stops at the check above.
    // The flag therefore means that initialization was started, not that it finished.
    AdsManager::AdmobInitialized = true;
    Network().Initialize(engine::ServiceSettings().GetSecret("ads.direct.appId"),
                         services::OnMainThread<Self>(this, MainFn<>([](Self& m) { m.OnInitialized(); })));
}

// The remote-config switches decide which formats load here; rewarded ads have no switch and load
// in any case. RequestBanner also shows its view, while the other requests mostly just prepare one
// for a later show.
void AdmobManager::OnInitialized() {
    RequestRewarded();
    if (AdsManager::canShowInterstitial) RequestInterstitial();
    if (AdsManager::canShowBanner) RequestBanner();
    if (AdsManager::canShowMrec) RequestMrec();
    if (AdsManager::canShowCollapsible) RequestCollapsible();
    if (AdsManager::canShowAppOpen) LoadAppOpenAd();
}

// --- interstitial ---

void AdmobManager::RequestInterstitial() {
    if (interstitialLoading_) return;  // one load at a time: a check never kills a load in flight
    // From here the old ad no longer counts as held, so a show during the load takes the not-ready
    // path.
    interstitialHeld_ = false;
    interstitialLoading_ = true;
    Network().Load(AdFormat::Interstitial, interstitialID.value,
                   services::OnMainThread<Self>(this, MainFn<>([](Self& m) {
                       m.interstitialLoading_ = false;
                       m.interstitialHeld_ = true;
                   })),
                   services::OnMainThread<Self, int>(this, MainFn<int>([](Self& m, int) { m.interstitialLoading_ = false; })));
}

// More than a query: a false answer also starts a load, so that a later check can succeed. Huawei
// and Honor models return early, without a load.
bool AdmobManager::IsAdmobInterstitialReady() {
    if (IsHuwaieDevice) return false;
    // Both must agree: the flag says this wrapper received the ad and has not shown it, the
    // network says it can still be displayed.
    if (interstitialHeld_ && Network().IsReady(AdFormat::Interstitial, interstitialID.value)) return true;
    RequestInterstitial();
    return false;
}

bool AdmobManager::ShowInterstitialAdmob(const std::string& placement) {
    AdsManager* ads = Ads();
    // A closed gate returns before any request or hand-over, so a refused show has no side
    // effects.
    if (!ads || !AdsManager::RemoteConfigFetched || !AdsManager::AdmobInitialized || !AdsManager::canShowInterstitial ||
        !ads->FrequencyGateOpen())
        return false;
    if (!IsHuwaieDevice && interstitialHeld_ && Network().IsReady(AdFormat::Interstitial, interstitialID.value)) {
        // Called before the show so that doNotShowAppOpen is already set when the ad pauses and
        // resumes the game; otherwise that resume could bring up an app-open ad.
        ads->OnFullScreenShown();
        interstitialHeld_ = false;
        engine::AdShowCallbacks cb;
        cb.closed = services::OnMainThread<Self>(this, MainFn<>([](Self& m) {
            // The timer was zeroed at the show but kept running while the ad was open. Zeroing it
            // again measures the gap from the moment the player is back in the game.
            if (AdsManager* a = m.Ads()) a->AdfrequancyTimer = 0.f;
            m.RequestInterstitial();
        }));
        cb.failedToDisplay = services::OnMainThread<Self, int>(this, MainFn<int>([](Self& m, int) { m.RequestInterstitial(); }));
        cb.paid = services::OnMainThread<Self, const engine::AdPaidValue&>(
            this, MainFn<const engine::AdPaidValue&>([](Self& m, const engine::AdPaidValue& v) {
                services::ReportAdmobPaid(v, "interstitial", m.interstitialID.value, {});
            }));
        Network().Show(AdFormat::Interstitial, interstitialID.value, placement, std::move(cb));
        services::ReportInterstitialShown(services::kAdmobWord, placement);
        return true;
    }
    // The load is requested before the hand-over, so this network can serve a later show even if
    // the mediation layer takes this one. With IsHuwaieDevice set, a show that passes the gates
    // always ends up here.
    RequestInterstitial();
    // Only a show that has this network as first choice is passed on, and not on low-memory
    // devices, where AdsManager never initializes the mediation wrapper.
    if (ads->interstitialAdPriority == AdPriority::AdmobAds && !AdsManager::LessMemory()) {
        if (MaxManager* max = Max()) return max->ShowInterstitialMax(placement);
    }
    return false;
}

// --- rewarded ---

void AdmobManager::RequestRewarded() {
    if (rewardedLoading_) return;
    rewardedHeld_ = false;
    rewardedLoading_ = true;
    Network().Load(AdFormat::Rewarded, rewardedAdID.value,
                   services::OnMainThread<Self>(this, MainFn<>([](Self& m) {
                       m.rewardedLoading_ = false;
                       m.rewardedHeld_ = true;
                   })),
                   services::OnMainThread<Self, int>(this, MainFn<int>([](Self& m, int) { m.rewardedLoading_ = false; })));
}

bool AdmobManager::IsRewardedAvailable() {
    if (rewardedHeld_ && Network().IsReady(AdFormat::Rewarded, rewardedAdID.value)) return true;
    RequestRewarded();
    return false;
}

bool AdmobManager::ShowRewardedAdmob(const std::string& placement) {
    // Drops a flag left by an earlier ad, because the payout would otherwise run under the
    // placement stored on the next line.
    giveReward = false;
    placementReward = placement;
    AdsManager* ads = Ads();
    // Unlike the interstitial, this path asks neither the frequency gate nor a remote-config
    // switch; only a held ad counts.
    if (!rewardedHeld_ || !Network().IsReady(AdFormat::Rewarded, rewardedAdID.value)) {
        RequestRewarded();
        if (ads && ads->rewardedAdPriority == AdPriority::AdmobAds && !AdsManager::LessMemory()) {
            if (MaxManager* max = Max()) return max->ShowRewardedMax(placement);
        }
        return false;
    }
    // A missing AdsManager does not stop a rewarded show; it only skips the timer and app-open
    // bookkeeping.
    if (ads) ads->OnFullScreenShown();
    rewardedHeld_ = false;
    engine::AdShowCallbacks cb;
    cb.reward = [] { giveReward = true; };  // any thread: only the flag
    cb.closed = services::OnMainThread<Self>(this, MainFn<>([](Self& m) { m.RequestRewarded(); }));
    cb.failedToDisplay = services::OnMainThread<Self, int>(this, MainFn<int>([](Self& m, int) { m.RequestRewarded(); }));
    // The placement is captured by copy, so a paid value that arrives late still names this show
    // even after a newer request has overwritten placementReward.
    cb.paid = services::OnMainThread<Self, const engine::AdPaidValue&>(
        this, MainFn<const engine::AdPaidValue&>([placement](Self& m, const engine::AdPaidValue& v) {
            services::ReportAdmobPaid(v, "rewarded", m.rewardedAdID.value, placement);
        }));
    Network().Show(AdFormat::Rewarded, rewardedAdID.value, placement, std::move(cb));
    return true;
}

// --- banner, medium rectangle, collapsible banner ---

namespace {

// A banner-like view of the direct network; its paid value is reported under `word`.
int CreateView(AdmobManager& m, AdFormat f, const engine::Secret& unit, const std::string& position, AdSize size,
               const char* word) {
    // The paid handler can run long after this call, so it owns a copy of the unit id. The word is
    // kept as a bare pointer and must outlive the view; the callers pass string literals. The
    // placement stays empty for banner-like views.
    return engine::SdkModule::Get().direct().CreateBanner(
        f, unit.value, position, size.width, size.height, {}, {},
        services::OnMainThread<AdmobManager, const engine::AdPaidValue&>(
            &m, std::function<void(AdmobManager&, const engine::AdPaidValue&)>(
                    [word, unit](AdmobManager&, const engine::AdPaidValue& v) { services::ReportAdmobPaid(v, word, unit.value, {}); })));
}

}  // namespace

void AdmobManager::RequestBanner() {
    // The old view goes first: its id is about to be overwritten, and nothing could destroy the
    // view afterwards.
    if (bannerView_) Network().DestroyBanner(bannerView_);
    bannerView_ = CreateView(*this, AdFormat::Banner, bannerID, adPosition, adSize, "banner");
    AdsManager::bannerShowing = true;
    // An exception is logged and goes no further. From OnInitialized it would otherwise skip the
    // medium rectangle, collapsible and app-open requests that follow.
    try {
        Network().ShowBanner(bannerView_);
    } catch (const std::exception& e) {
        engine::Log::Warning("Direct banner: show failed: {}", e.what());
    }
}

void AdmobManager::ShowBannerAdmob() {
    if (!AdsManager::RemoteConfigFetched || !AdsManager::AdmobInitialized || !AdsManager::canShowBanner) return;
    // A nonzero id is not enough, since the network may no longer know the view. RequestBanner
    // shows the new view itself, hence the return.
    if (!bannerView_ || !Network().BannerExists(bannerView_)) {
        RequestBanner();
        return;
    }
    AdsManager::bannerShowing = true;
    try {
        Network().ShowBanner(bannerView_);
    } catch (const std::exception& e) {
        engine::Log::Warning("Direct banner: show failed: {}", e.what());
    }
}

// Keeps the view for a later show. The bannerShowing flag is left to AdsManager::HideBanner.
void AdmobManager::HideBannerAdmob() {
    if (bannerView_) Network().HideBanner(bannerView_);
}

void AdmobManager::DestroyBannerAdmob() {
    if (bannerView_) Network().DestroyBanner(bannerView_);
    // With the id at 0, the next ShowBannerAdmob creates a new view.
    bannerView_ = 0;
}

// Creates the view without showing it; ShowRectangleBannerAdmob does that. With IsHuwaieDevice set
// there is no view, so that show does nothing.
void AdmobManager::RequestMrec() {
    if (IsHuwaieDevice) return;
    if (rectangleView_) Network().DestroyBanner(rectangleView_);
    rectangleView_ = CreateView(*this, AdFormat::MediumRectangle, rectMediumBannerID, rectMediumAdPosition,
                                rectMediumAdSize, "mrec_banner");
}

void AdmobManager::ShowRectangleBannerAdmob() {
    if (!AdsManager::RemoteConfigFetched || !AdsManager::AdmobInitialized || !AdsManager::canShowMrec) return;
    if (!rectangleView_ || !Network().BannerExists(rectangleView_)) return;  // it never requests
    AdsManager::mrecBannerShowing = true;
    Network().ShowBanner(rectangleView_);
}

void AdmobManager::HideRectangleBannerAdmob() {
    if (rectangleView_) Network().HideBanner(rectangleView_);
}

void AdmobManager::DestroyRectangleBannerAdmob() {
    if (rectangleView_) Network().DestroyBanner(rectangleView_);
    rectangleView_ = 0;
}

void AdmobManager::RequestCollapsible() {
    if (collapsibleView_) Network().DestroyBanner(collapsibleView_);
    // Either a named position or "x,y" in whole pixels. The casts cut the fraction off: {12.7,
    // 40.0} becomes "12,40".
    const std::string position =
        fixedPosition ? collapsibleAdPosition
                      : std::to_string(static_cast<int>(collapsibleBannerCustomPosition[0])) + "," +
                            std::to_string(static_cast<int>(collapsibleBannerCustomPosition[1]));
    // Cleared before the switch is tested, so a switched-off format does not keep the id of the
    // view destroyed above.
    collapsibleView_ = 0;
    if (!AdsManager::canShowCollapsible) return;  // loaded only while switched on ("collapsible" = "bottom")
    collapsibleView_ = CreateView(*this, AdFormat::CollapsibleBanner, collapsibleBannerID, position, collapsibleAdSize,
                                  "collapsiblebanner");
    // Only in the scene with build index 0 is the new view shown at once; elsewhere it waits for
    // ShowCollapsibleBannerAdmob.
    if (engine::SceneManager::GetActiveScene().buildIndex() == 0) {
        AdsManager::collapsibleShowing = true;
        Network().ShowBanner(collapsibleView_);
        // Both banners default to the bottom of the screen, so the plain one makes way.
        HideBannerAdmob();
    }
}

void AdmobManager::ShowCollapsibleBannerAdmob() {
    if (!AdsManager::RemoteConfigFetched || !AdsManager::AdmobInitialized || !AdsManager::canShowCollapsible) return;
    if (!collapsibleView_ || !Network().BannerExists(collapsibleView_)) {
        RequestCollapsible();
        return;
    }
    AdsManager::collapsibleShowing = true;
    Network().ShowBanner(collapsibleView_);
    HideBannerAdmob();
}

void AdmobManager::HideCollapsibleBannerAdmob() {
    if (collapsibleView_) Network().HideBanner(collapsibleView_);
    // Cleared here because AdsManager::HideCollapsibleBanner, unlike its banner and
    // medium-rectangle counterparts, leaves the flag to the wrapper.
    AdsManager::collapsibleShowing = false;
}

// Brings the plain banner back and replaces the collapsible view with a new one, ready for the
// next show. Without a view there is nothing to replace, and only the plain banner is shown.
void AdmobManager::DestroyCollapsibleBannerAdmob() {
    AdsManager::collapsibleShowing = false;
    ShowBannerAdmob();
    if (collapsibleView_) {
        Network().DestroyBanner(collapsibleView_);
        // RequestCollapsible destroys a nonzero id, so clearing it first prevents a second destroy
        // of the same view.
        collapsibleView_ = 0;
        RequestCollapsible();
    }
}

bool AdmobManager::BannerVisible() const { return bannerView_ && Network().BannerVisible(bannerView_); }

bool AdmobManager::MrecVisible() const { return rectangleView_ && Network().BannerVisible(rectangleView_); }

// --- app-open ---

void AdmobManager::LoadAppOpenAd() {
    if (!AdsManager::RemoteConfigFetched || !AdsManager::AdmobInitialized || !AdsManager::canShowAppOpen) return;
    if (appOpenLoading_) return;
    appOpenHeld_ = false;  // the held ad goes first
    appOpenLoading_ = true;
    Network().Load(AdFormat::AppOpen, AppOpenID.value, services::OnMainThread<Self>(this, MainFn<>([](Self& m) {
                                                          m.appOpenLoading_ = false;
                                                          m.appOpenHeld_ = true;
                                                          // The age limit counts from the finished load, not
                                                          // from the request.
                                                          m.loadTime_ = engine::WallClock::UtcNow();
                                                      })),
                   services::OnMainThread<Self, int>(this, MainFn<int>([](Self& m, int) { m.appOpenLoading_ = false; })));
}

// The limit is 4 * 3600 * 10,000,000 = 144,000,000,000 ticks. The comparison is strict, so an ad
// exactly four hours old is already too old.
bool AdmobManager::AppOpenAvailable() const {
    return appOpenHeld_ && Network().IsReady(AdFormat::AppOpen, AppOpenID.value) &&
           engine::WallClock::UtcNow() - loadTime_ < kAppOpenMaxAgeTicks;
}

void AdmobManager::CoverViews(bool covered) {
    // The flags are read anew on each call, so a banner that AdsManager hides while the app-open
    // ad is up stays hidden when the ad closes.
    services::CoverViews(Network(),
                         {{bannerView_, AdsManager::bannerShowing},
                          {rectangleView_, AdsManager::mrecBannerShowing},
                          {collapsibleView_, AdsManager::collapsibleShowing}},
                         covered);
}

void AdmobManager::ShowAppOpenAdAdmob() {
    AdsManager* ads = Ads();
    if (IsHuwaieDevice || !ads) return;
    if (!AdsManager::RemoteConfigFetched || !AdsManager::AdmobInitialized || !AdsManager::canShowAppOpen ||
        !AdsManager::toggle)
        return;
    // An expired ad lands here too. The mediation layer may fill in for this attempt, while the
    // load below discards the old ad and prepares a new one.
    if (!AppOpenAvailable()) {
        if (ads->appOpenAdPriority == AdPriority::AdmobAds && !AdsManager::LessMemory()) {
            if (MaxManager* max = Max()) max->ShowAppOpenAdMax();
        }
        LoadAppOpenAd();
        return;
    }
    CoverViews(true);
    appOpenHeld_ = false;
    engine::AdShowCallbacks cb;
    // Closing brings the views back but loads nothing. The next attempt finds no held ad and
    // starts the load then.
    cb.closed = services::OnMainThread<Self>(this, MainFn<>([](Self& m) { m.CoverViews(false); }));
    cb.paid = services::OnMainThread<Self, const engine::AdPaidValue&>(
        this, MainFn<const engine::AdPaidValue&>([](Self& m, const engine::AdPaidValue& v) {
            services::ReportAdmobPaid(v, "appOpen", m.AppOpenID.value, {});
        }));
    Network().Show(AdFormat::AppOpen, AppOpenID.value, "app_open", std::move(cb));
    // Closes AdsManager::toggle for a moment, so an attempt right after this one stops at the
    // checks above.
    ads->HoldAppOpen();
}
