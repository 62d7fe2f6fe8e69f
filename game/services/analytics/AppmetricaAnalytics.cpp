/*
 * Turns lists of texts into nested JSON bodies and ad payments into flat JSON records, and hands
 * both to the second analytics service. ReportCustomEvent gets its body from GetJsonFromParams.
 * The two revenue entry points each reduce a paid value to an amount, a currency, a network and a
 * unit id, then meet in SendRevenue. The body is assembled in one shared string without a lock, so
 * calls must not overlap.
 */
#include "game/services/analytics/AppmetricaAnalytics.h"

#include <algorithm>
#include <cctype>

#include <nlohmann/json.hpp>

#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/SdkModule.h"

namespace {

constexpr double kMicros = 1'000'000.0;

// dump() adds the surrounding quotes as well as the escapes, and throws on text that is not valid
// UTF-8.
std::string Quoted(const std::string& item) { return nlohmann::json(item).dump(); }

// The unsigned char parameter matters: std::tolower is undefined for negative values, which bytes
// above 127 can be as plain char.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

void SendRevenue(double revenue, const std::string& currency, AppmetricaAnalytics::AdFormat format,
                 const std::string& network, const std::string& unit, const std::string& placement) {
    nlohmann::json record = {{"revenue", revenue},
                             {"currency", currency},
                             {"adType", AppmetricaAnalytics::AdTypeName(format)},
                             {"adNetwork", network},
                             {"adUnitId", engine::Secret{unit}.ToString()}};  // unit ids are secrets
    // A placement is recorded only for these two formats; for the others it is dropped even when
    // given.
    const bool placed = format == AppmetricaAnalytics::AdFormat::Interstitial ||
                        format == AppmetricaAnalytics::AdFormat::Rewarded;
    if (!placement.empty() && placed) record["adPlacementName"] = Lower(placement);
    engine::SdkModule::Get().analytics().AdRevenue(engine::AnalyticsService::Second, record);
}

}  // namespace

const char* AnalyticsTypeName(AnalyticsType type) { return type == AnalyticsType::Extras ? "Extras" : "GameData"; }

std::string& AppmetricaAnalytics::Builder() {
    static std::string builder;
    return builder;
}

std::string AppmetricaAnalytics::GetJsonFromParams(const std::vector<std::string>& data) {
    std::string& b = Builder();
    b.clear();
    if (data.empty()) return b;
    // For [a, b, c] the loop writes {"a":{"b": and leaves the last item to follow as the innermost
    // value, then two braces close it. The early return for an empty list keeps size() - 1 from
    // wrapping round.
    for (size_t i = 0; i + 1 < data.size(); ++i) b += "{" + Quoted(data[i]) + ":";
    b += Quoted(data.back());
    b.append(data.size() - 1, '}');
    return b;
}

void AppmetricaAnalytics::ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& data) {
    if (data.empty()) return;
    engine::SdkModule::Get().analytics().LogBody(engine::AnalyticsService::Second, AnalyticsTypeName(type),
                                                  GetJsonFromParams(data));
}

const char* AppmetricaAnalytics::AdTypeName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::MREC: return "mrec";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::NativeAd: return "native";
        case AdFormat::Collapsible:
        case AdFormat::AppOpen: break;
    }
    return "other";
}

void AppmetricaAnalytics::ReportRevenue_Admob(const engine::AdPaidValue* admobAd, AdFormat format,
                                              const std::string& adUnit, const std::string& PlacementName) {
    if (!admobAd) return;
    // A value of 2,500 micro-units goes out as 0.0025.
    SendRevenue(static_cast<double>(admobAd->valueMicros) / kMicros, admobAd->currencyCode, format, kDirectNetworkName,
                adUnit, PlacementName);
}

void AppmetricaAnalytics::ReportRevenue_Applovin(const engine::AdPaidValue* maxAd, AdFormat format,
                                                 const std::string& PlacementName) {
    if (!maxAd) return;
    // This amount is already in whole dollars, so it is not divided; network and unit id come from
    // the value itself.
    SendRevenue(maxAd->revenueUsd, "USD", format, maxAd->networkName, maxAd->adUnitIdentifier, PlacementName);
}
