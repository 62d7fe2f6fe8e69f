// The second analytics service's adapter: structured game-data events whose
// body is a nested JSON text built from a list of items, and ad revenue.
//
// The body of [a, b, c] is {"a":{"b":"c"}}; one item is just that item as a
// JSON string; an empty list sends nothing. Items are escaped as JSON strings,
// so a quote or a backslash in one still gives valid JSON.
//
// Revenue: the direct network's micro-units are divided in double precision
// and keep the currency the network reported; the mediation layer reports US
// dollars. The unit id is a secret setting: the record carries it masked.
// Main thread.
#pragma once

#include <string>
#include <vector>

namespace engine {
struct AdPaidValue;
}

// The member name is the event name at the second service.
enum class AnalyticsType {
    Extras = 0,
    GameData = 1,
};
const char* AnalyticsTypeName(AnalyticsType type);

class AppmetricaAnalytics {
public:
    enum class AdFormat { Banner = 0, Collapsible = 1, MREC = 2, Interstitial = 3, Rewarded = 4, AppOpen = 5, NativeAd = 6 };
    static constexpr const char* kDirectNetworkName = "Admob_Native";

    // Sends a structured game-data event (nothing for an empty list).
    static void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data);
    static std::string GetJsonFromParams(const std::vector<std::string>& data);
    // The second service's ad type: "banner", "mrec", "interstitial",
    // "rewarded", "native", else "other" (the app-open ad included).
    static const char* AdTypeName(AdFormat format);

    // Nothing is sent without a value.
    static void ReportRevenue_Admob(const engine::AdPaidValue* admobAd, AdFormat format, const std::string& adUnit,
                                    const std::string& PlacementName);
    static void ReportRevenue_Applovin(const engine::AdPaidValue* maxAd, AdFormat format, const std::string& PlacementName);

private:
    static std::string& Builder();  // the shared body builder (main thread)
};
