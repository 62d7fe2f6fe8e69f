// The ad layer's reports to the analytics adapters, and the payout of a
// watched rewarded ad (main thread, the wrapper's next frame).
#pragma once

#include <string>

namespace engine {
struct AdPaidValue;
enum class AdFormat;
}  // namespace engine

namespace services {

inline constexpr const char* kAdmobWord = "admob";  // the direct network in reports
inline constexpr const char* kMaxWord = "aplovin";  // the mediation layer in reports

// An interstitial was shown: "inter_" + placement, the game-analytics ad
// event and the game-data event (network word, "interstitial", placement).
void ReportInterstitialShown(const char* networkWord, const std::string& placement);
// A watched rewarded ad: its ticket is paid (Data_Darnwick), then "rv_" +
// placement, the game-analytics ad event and the game-data event.
void PayWatchedReward(const char* networkWord, const std::string& placement);
// Paid values: the direct network's (format word "interstitial", "rewarded",
// "banner", "mrec_banner", "collapsiblebanner", "appOpen"; a placement only
// for rewarded ads) and the mediation layer's.
void ReportAdmobPaid(const engine::AdPaidValue& value, const char* formatWord, const std::string& adUnit,
                     const std::string& placement);
void ReportMaxPaid(engine::AdFormat format, const engine::AdPaidValue& value);

}  // namespace services
