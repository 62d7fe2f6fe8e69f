// The ad layer's content: the ads object, the rewarded-ad data and the pack
// counters in the start-up scene (all kept across loads, the first copy
// wins), and the rewarded store's pack buttons in "Menu".
#pragma once

namespace engine {
class RectTransform;
}

namespace content {

inline constexpr const char* kAdsObject = "AdsManager";
inline constexpr const char* kServicesObject = "Services";
inline constexpr const char* kAnrObject = "Services/ANROptimizer";
inline constexpr const char* kGadsmeObject = "GadsmeInit";
inline constexpr const char* kDataDarnwickObject = "Data_Darnwick";
inline constexpr const char* kRewardedCountersObject = "RewardedCounters";
inline constexpr const char* kMainMenuManagerObject = "MainMenuManager";
inline constexpr const char* kMenuPacksPanel = "MenuCanvas/Main/Packs";
// A pack button: kMenuPacksPanel + "/" + the pack's name ("Cash5000"), its
// label the child "Price".

// The start-up scene's services objects: the ads object, the rewarded data,
// the pack counters and the services object (start-up analytics, remote
// configuration, the A/B switch, the consent form, the watchdog starter).
void AddStartupServices();
// "Game": the in-world ad start-up on the main camera.
void AddGameServices();
// The menu's manager and the eight pack buttons on the left of the menu's
// main panel (the panel and the packs each report their screen).
void AddMenuPacks(engine::RectTransform& mainPanel);

}  // namespace content
