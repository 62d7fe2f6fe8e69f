/*
 * Routes the game's ad requests to one of two network wrappers, by a priority set per format, and
 * holds the state both share: remote-config switches, showing flags, the interstitial timer and
 * the pending reward ticket. The first object to wake resets that state and survives scene
 * changes; later ones destroy themselves. Start initializes the wrappers, then an app-open ad is
 * tried after a delay and again on each resume that no full-screen ad has claimed. The wrappers
 * call back through OnFullScreenShown and HoldAppOpen.
 */
#include "game/services/ads/AdsManager.h"

#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Scene.h"
#include "engine/device/SystemInfo.h"
#include "engine/sdk/AppServices.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/SdkModule.h"
#include "engine/storage/StoredSettings.h"
#include "engine/time/Time.h"
#include "game/foundation/flow/PrivacyPolicy.h"
#include "game/services/ads/AdHandOver.h"
#include "game/services/ads/AdmobManager.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/services/ads/MaxManager.h"
#include "game/services/ads/RepeatingIntersitial.h"
#include "game/ui/menus/LevelSelection.h"

namespace {

constexpr double kToggleHold = 1.0;  // s of real time between two app-open attempts

// Keeps the latest requests only: at the limit the oldest entry is dropped before the new one is
// added.
void Remember(std::vector<std::string>& list, const std::string& placement) {
    if (list.size() >= AdsManager::kRecordLimit) list.erase(list.begin());
    list.push_back(placement);
}

// The texts start with a space because the log call joins them directly to the permission's name.
const char* PermissionAnswerText(engine::PermissionResult r) {
    switch (r) {
        case engine::PermissionResult::Granted: return " PermissionCallbacks_PermissionGranted";
        case engine::PermissionResult::Denied: return " PermissionCallbacks_PermissionDenied";
        case engine::PermissionResult::DeniedAndDontAskAgain: return " PermissionDeniedAndDontAskAgain";
    }
    return "";
}

}  // namespace

AdsManager* AdsManager::Instance() { return engine::Instance<AdsManager>::TryGet(); }

AdmobManager* AdsManager::Admob() const { return services::LinkedOr(admobManager, AdmobManager::instance()); }

MaxManager* AdsManager::Max() const { return services::LinkedOr(maxManager, MaxManager::instance()); }

// On such devices the mediation wrapper is neither initialized nor used as a fallback by
// AdmobManager. A device with exactly kLessMemoryMB does not count as low on memory.
bool AdsManager::LessMemory() { return engine::SystemInfo::systemMemorySize() < kLessMemoryMB; }

void AdsManager::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    // Callers find the method through this string, so renaming the method must not change the
    // string.
    t.Add("ShowAppOpenAd", &AdsManager::ShowAppOpenAd);
}

// Statics outlive the scene objects, so a new ads object would start with the old one's switches
// and flags. Both reward flags are cleared with the ticket, so that a leftover reward is not paid
// in the new run.
void AdsManager::ResetRunState() {
    RemoteConfigFetched = AdmobInitialized = MaxInitialized = false;
    canShowBanner = canShowInterstitial = canShowMrec = canShowCollapsible = canShowAppOpen = canShowGpAd = false;
    bannerShowing = mrecBannerShowing = collapsibleShowing = false;
    repeatingAdTime = 90;
    newPlacement = false;
    CutSceneTest = 2;
    toggle = true;
    doNotShowAppOpen = false;
    ticket_.reset();
    AdmobManager::giveReward = false;
    MaxManager::giveReward = false;
}

void AdsManager::Awake() {
    // This test has to come before ResetRunState, or a duplicate would wipe the live object's
    // state.
    if (AdsManager* existing = Instance(); existing && existing != this) {
        Destroy(&gameObject());  // the first ads object stays
        return;
    }
    ResetRunState();
    engine::Instance<AdsManager>::Set(this);
    engine::DontDestroyOnLoad(&gameObject());
    engine::SdkModule::Get().analytics().StartGameAnalytics();
    MaxInitialized = false;
    AdmobInitialized = false;
    // The permission is asked for at once if the privacy policy was accepted earlier; otherwise
    // the question waits for the consent answer.
    if (engine::StoredSettings::Current().HasKey(PrivacyPolicy::kAcceptedKey)) {
        AskNotificationPermission();
    } else {
        consentAnswered_ = PrivacyPolicy::ConsentAnswered().Subscribe(this, [this](const std::string&) {
            AskNotificationPermission();
        });
    }
}

void AdsManager::AskNotificationPermission() {
    // The question is asked once per object, whichever path leads here. The subscription has then
    // done its work and is released.
    if (permissionAsked_) return;
    permissionAsked_ = true;
    consentAnswered_.Reset();
    engine::NotificationPermission& permissions = engine::SdkModule::Get().notifications();
    if (permissions.HasPermission(kNotificationPermission)) {
        engine::Log::Info("permission granted!!");
        return;
    }
    // The answer is only logged; no ad logic depends on it.
    permissions.Request(kNotificationPermission, [](engine::PermissionResult r) {
        engine::Log::Info("{}{}", kNotificationPermission, PermissionAnswerText(r));
    });
}

void AdsManager::Start() {
    // Awake has already marked a duplicate for destruction; the test keeps it from initializing
    // the networks again.
    if (Instance() == this) InitializeAds();
}

void AdsManager::Update() {
    if (Instance() != this) return;
    // Unscaled time, so the gap between interstitials keeps counting while the game's time scale
    // is zero.
    AdfrequancyTimer += engine::Time::unscaledDeltaTime();
}

void AdsManager::OnDestroy() {
    // Only the live object drops the ticket, and the test must run before Clear removes the
    // instance it compares with.
    if (Instance() == this) ticket_.reset();
    engine::Instance<AdsManager>::Clear(this);
}

void AdsManager::OnApplicationPause(bool paused) {
    if (paused || Instance() != this) return;
    // One full-screen ad uses up one resume: the return from an interstitial clears the flag, and
    // the next resume tries an app-open ad again.
    if (doNotShowAppOpen) {
        doNotShowAppOpen = false;
        return;
    }
    ShowAppOpenAd();
}

void AdsManager::InitializeAds() {
    if (AdmobManager* admob = Admob()) admob->InitializeAdmobAds();
    if (!LessMemory()) {
        if (MaxManager* max = Max()) max->InitializeMaxAds();
    }
    StartRoutine(AppOpenLater());
}

engine::Routine AdsManager::AppOpenLater() {
    co_await engine::Seconds(kAppOpenDelay);
    ShowAppOpenAd();
}

void AdsManager::SetAdsPriorities() {
    // Devices with enough memory keep their configured priorities. On the others the mediation
    // wrapper is never initialized, so every format has to point to the direct network.
    if (!LessMemory()) return;
    bannerAdPriority = interstitialAdPriority = rewardedAdPriority = mRecAdPriority = appOpenAdPriority =
        AdPriority::AdmobAds;
}

void AdsManager::ShowInterstitial(const std::string& placement) {
    // Recorded even if no ad appears. There is no fallback at this level; the chosen wrapper
    // decides about a hand-over.
    Remember(interstitialRequests, placement);
    if (interstitialAdPriority == AdPriority::AdmobAds) {
        if (AdmobManager* admob = Admob()) admob->ShowInterstitialAdmob(placement);
    } else if (MaxManager* max = Max()) {
        max->ShowInterstitialMax(placement);
    }
}

void AdsManager::ShowRewarded(const std::string& placement) {
    engine::Log::Debug("Rewarded ad asked for at '{}'", placement);
    Remember(rewardedRequests, placement);
    // A snapshot taken at the request, so changes to the current ad id or reward type during the
    // ad don't alter the payout. The level stays 0 without a LevelSelection.
    RewardTicket ticket{Data_Darnwick::currentAdId, placement, GlobalConstant::RewardType, 0};
    if (LevelSelection* levels = LevelSelection::Instance()) ticket.level = levels->numToUnlockLevel;
    ticket_.reset();  // a newer request replaces the older one
    bool shown = false;
    if (rewardedAdPriority == AdPriority::AdmobAds) {
        if (AdmobManager* admob = Admob()) shown = admob->ShowRewardedAdmob(placement);
    } else if (MaxManager* max = Max()) {
        shown = max->ShowRewardedMax(placement);
    }
    // Stored only if a show started. AdmobManager pays from its Update and not inside the show
    // call, so its payout finds the ticket in place.
    if (shown) ticket_ = std::move(ticket);
}

std::optional<RewardTicket> AdsManager::TakeRewardTicket() {
    std::optional<RewardTicket> taken = std::move(ticket_);
    // Moving from an optional leaves it holding a moved-from value; the reset is what empties it,
    // so that a ticket can be taken only once.
    ticket_.reset();
    return taken;
}

bool AdsManager::IsInterstitialReady() {
    MaxManager* max = Max();
    AdmobManager* admob = Admob();
    // Evaluation stops at the first yes, so the direct wrapper's check, which can start a load,
    // runs only when the others have nothing.
    return interstitialReady || (max && max->IsMaxInterstitialAvailable()) || (admob && admob->IsAdmobInterstitialReady());
}

bool AdsManager::IsRewardedReady() {
    MaxManager* max = Max();
    AdmobManager* admob = Admob();
    return rewardedReady || (max && max->IsRewardedLoaded) || (admob && admob->IsRewardedAvailable());
}

void AdsManager::ShowBanner() {
    ++bannerRequests;
    if (bannerAdPriority == AdPriority::AdmobAds) {
        if (AdmobManager* admob = Admob()) admob->ShowBannerAdmob();
    } else if (MaxManager* max = Max()) {
        max->ShowBannerMax();
    }
}

void AdsManager::ShowMrec() {
    ++mrecRequests;
    if (mRecAdPriority == AdPriority::AdmobAds) {
        if (AdmobManager* admob = Admob()) admob->ShowRectangleBannerAdmob();
    } else if (MaxManager* max = Max()) {
        max->ShowMREC();
    }
}

void AdsManager::ShowAppOpenAd() {
    if (appOpenAdPriority == AdPriority::AdmobAds) {
        if (AdmobManager* admob = Admob()) admob->ShowAppOpenAdAdmob();
    } else if (MaxManager* max = Max()) {
        max->ShowAppOpenAdMax();
    }
}

void AdsManager::HideBanner() {
    // Both wrappers are told, whatever the priority, since it may have changed after the banner
    // was shown.
    if (AdmobManager* admob = Admob()) admob->HideBannerAdmob();
    if (MaxManager* max = Max()) max->HideBannerMax();
    // Otherwise the end of an app-open ad would show the banner again.
    bannerShowing = false;
}

void AdsManager::HideMrec() {
    if (AdmobManager* admob = Admob()) admob->HideRectangleBannerAdmob();
    if (MaxManager* max = Max()) max->HideMREC();
    mrecBannerShowing = false;
}

void AdsManager::DestroyBanner() {
    if (AdmobManager* admob = Admob()) admob->DestroyBannerAdmob();
    if (MaxManager* max = Max()) max->DestroyBannerMax();
    bannerShowing = false;
}

void AdsManager::DestroyMrec() {
    if (AdmobManager* admob = Admob()) admob->DestroyRectangleBannerAdmob();
    if (MaxManager* max = Max()) max->DestroyMREC();
    mrecBannerShowing = false;
}

void AdsManager::ShowCollapsibleBanner() {
    // Collapsible banners exist only on the direct network, so no priority is consulted, and the
    // wrapper keeps the showing flag.
    if (AdmobManager* admob = Admob()) admob->ShowCollapsibleBannerAdmob();
}

void AdsManager::HideCollapsibleBanner() {
    if (AdmobManager* admob = Admob()) admob->HideCollapsibleBannerAdmob();
}

void AdsManager::DestroyCollapsibleBanner() {
    if (AdmobManager* admob = Admob()) admob->DestroyCollapsibleBannerAdmob();
}

void AdsManager::OnFullScreenShown() {
    if (RepeatingIntersitial* repeating = RepeatingIntersitial::instance()) {
        repeating->StartShowingAd(false);
        repeating->StartShowingAd(true);
    }
    // The wrappers call this just before a show: the wait for the next interstitial starts over,
    // and the resume that follows the ad is kept free of an app-open ad.
    AdfrequancyTimer = 0.f;
    doNotShowAppOpen = true;
}

void AdsManager::HoldAppOpen() {
    toggle = false;
    StartRoutine(ToggleLater());
}

engine::Routine AdsManager::ToggleLater() {
    // Real time, so the hold also ends while the game's time is stopped.
    co_await engine::RealSeconds(kToggleHold);
    toggle = true;
}

