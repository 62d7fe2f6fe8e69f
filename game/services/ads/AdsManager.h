// The one entry through which the game shows ads. A caller asks for a format
// at a named placement; the facade routes it by the format's priority to the
// direct network (AdmobManager) or the mediation layer (MaxManager), both on
// the same ads object. A network with no ad ready hands the request once to
// the other, and only when the priority names itself first, so a request
// never bounces back.
//
// Nothing but rewarded ads is loaded or shown before a remote configuration
// was applied (RemoteConfigFetched); the networks are initialised only after
// it. A device below 2500 MB never touches the mediation layer.
//
// Rewarded ads carry a ticket: ShowRewarded binds the reward id the caller
// stored in Data_Darnwick::currentAdId, the placement, the pack of
// GlobalConstant::RewardType and the level to unlock. A newer request
// replaces it; a request that starts no show keeps none. The payout (next
// frame, main thread) takes the ticket once, so a reward never pays a stale
// id and a second reward pays nothing.
//
// The frequency gate counts unscaled time: an interstitial is shown only when
// Adfrequancy <= AdfrequancyTimer; every full-screen show sets the timer to 0.
//
// The notification permission is asked once the consent answer is stored
// (at wake when it is, else when the consent panel is answered).
//
// The statics belong to the run: the first ads object of an engine resets
// them, so each run (and test) starts with every format switched off.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/Event.h"
#include "game/services/ads/AdPlacements.h"
#include "game/services/config/GlobalConstant.h"

class AdmobManager;
class MaxManager;

enum class AdPriority { MaxAds = 0, AdmobAds = 1 };

// What a watched rewarded ad pays, bound when it was asked for.
struct RewardTicket {
    int32_t adId = 0;
    std::string placement;
    RewardedType pack = RewardedType::Gems100;  // GlobalConstant::RewardType at the request
    int32_t level = 0;                          // LevelSelection's level to unlock at the request
};

class AdsManager final : public engine::Behaviour {
public:
    static constexpr int kLessMemoryMB = 2500;
    static constexpr float kAppOpenDelay = 5.f;  // s after InitializeAds
    static constexpr const char* kLevelUnlockPlacement = AdPlacements::kLevelUnlock;
    static constexpr const char* kNotificationPermission = "android.permission.POST_NOTIFICATIONS";
    static constexpr size_t kRecordLimit = 100;  // requests remembered

    // Shared state of the ad layer (see the header comment).
    static inline bool RemoteConfigFetched = false;
    static inline bool AdmobInitialized = false;
    static inline bool MaxInitialized = false;
    static inline bool canShowBanner = false;
    static inline bool canShowInterstitial = false;
    static inline bool canShowMrec = false;
    static inline bool canShowCollapsible = false;
    static inline bool canShowAppOpen = false;
    static inline bool canShowGpAd = false;  // the HUD's ad button
    static inline bool bannerShowing = false;
    static inline bool mrecBannerShowing = false;
    static inline bool collapsibleShowing = false;
    static inline int32_t repeatingAdTime = 90;  // s
    static inline bool newPlacement = false;
    static inline int32_t CutSceneTest = 2;
    static inline bool toggle = true;             // an app-open ad may be shown
    static inline bool doNotShowAppOpen = false;  // the next resume shows none

    // The facade, or null (callers that find none do nothing).
    static AdsManager* Instance();
    // Memory below 2500 MB: the mediation layer is never used.
    static bool LessMemory();

    engine::Ref<AdmobManager> admobManager;  // the wrappers; unset: the live ones
    engine::Ref<MaxManager> maxManager;
    AdmobManager* Admob() const;
    MaxManager* Max() const;
    AdPriority bannerAdPriority = AdPriority::MaxAds;
    AdPriority interstitialAdPriority = AdPriority::MaxAds;
    AdPriority rewardedAdPriority = AdPriority::MaxAds;
    AdPriority mRecAdPriority = AdPriority::MaxAds;
    AdPriority appOpenAdPriority = AdPriority::MaxAds;
    float Adfrequancy = 0.f;       // s, least time between two interstitials
    float AdfrequancyTimer = 0.f;  // s of unscaled time since the last full-screen ad

    void ShowInterstitial(const std::string& placement);
    // Asks for a rewarded ad and returns at once; the reward is paid later,
    // only when the ad was watched (see the ticket above).
    void ShowRewarded(const std::string& placement);
    void ShowBanner();
    void ShowMrec();
    void ShowAppOpenAd();
    void HideBanner();
    void HideMrec();
    void DestroyBanner();
    void DestroyMrec();
    void ShowCollapsibleBanner();
    void HideCollapsibleBanner();
    void DestroyCollapsibleBanner();
    void InitializeAds();
    void SetAdsPriorities();
    // Either network holds an interstitial it can show (a direct check with
    // none held requests one).
    bool IsInterstitialReady();
    // Either network holds a loaded rewarded ad.
    bool IsRewardedReady();

    // The wrappers' shared steps.
    bool FrequencyGateOpen() const { return Adfrequancy <= AdfrequancyTimer; }
    // A full-screen ad is shown: the repeating countdown restarts, the timer
    // is 0 and the next resume shows no app-open ad.
    void OnFullScreenShown();
    // toggle is cleared now and set again after 1 s of real time.
    void HoldAppOpen();

    // The ticket of the last rewarded request that started a show.
    static const std::optional<RewardTicket>& rewardTicket() { return ticket_; }
    // Takes the ticket (the payout runs it once).
    static std::optional<RewardTicket> TakeRewardTicket();

    // What was asked so far (latest kRecordLimit placements).
    int32_t bannerRequests = 0;
    int32_t mrecRequests = 0;
    std::vector<std::string> rewardedRequests;
    std::vector<std::string> interstitialRequests;
    int32_t mrecHides = 0;
    bool interstitialReady = false;  // a stand-in for a held interstitial (the HUD's tests set it)
    bool rewardedReady = false;      // a stand-in for a loaded rewarded ad

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    static void ResetRunState();
    void AskNotificationPermission();
    engine::Routine AppOpenLater();
    engine::Routine ToggleLater();

    static inline std::optional<RewardTicket> ticket_;
    engine::Subscription consentAnswered_;
    bool permissionAsked_ = false;
};
