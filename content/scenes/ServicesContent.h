// The ad layer's content: the ads object, the rewarded-ad data and the pack
// counters in the start-up scene (all kept across loads, the first copy
// wins), and the rewarded store's pack buttons in "Menu".
#pragma once

namespace engine {
class RectTransform;
}

namespace content {

inline constexpr const char* kAdsObject = "AdsManager";
inline constexpr const char* kDataDarnwickObject = "Data_Darnwick";
inline constexpr const char* kRewardedCountersObject = "RewardedCounters";
inline constexpr const char* kMainMenuManagerObject = "MainMenuManager";
inline constexpr const char* kMenuPacksPanel = "MenuCanvas/Packs";
// A pack button: kMenuPacksPanel + "/" + the pack's name ("Cash5000"), its
// label the child "Price".

// The start-up scene's services objects.
void AddStartupServices();
// The menu's manager and the eight pack buttons under `canvas`.
void AddMenuPacks(engine::RectTransform& canvas);

}  // namespace content
