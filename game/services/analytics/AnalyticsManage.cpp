/*
 * Fans each paid ad value out to the analytics services. Direct ad revenue goes through
 * Revenue_ReportAdmob, while the mediation methods only add their format and share ReportMax. Both
 * paths send an attribution revenue record and the same pair of impression events, though
 * ReportMax holds the events back for certain networks.
 */
#include "game/services/analytics/AnalyticsManage.h"

#include <nlohmann/json.hpp>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/SdkModule.h"
#include "game/services/analytics/AppmetricaAnalytics.h"

namespace {

using engine::AnalyticsService;
using Format = AppmetricaAnalytics::AdFormat;

constexpr double kMicros = 1'000'000.0;
// Takes the place of the ad unit name in every mediation report, so the ids passed to the methods
// below are not sent from here.
const std::string kMasked = engine::Secret{}.ToString();

engine::Analytics& Sink() { return engine::SdkModule::Get().analytics(); }

// One payload goes out under two event names, so a changed field affects both.
void Impressions(const nlohmann::json& params) {
    Sink().LogEvent(AnalyticsService::Main, "ad_impression", params);
    Sink().LogEvent(AnalyticsService::Main, "paid_ad_impression", params);
}

void ReportMax(Format format, const engine::AdPaidValue& info) {
    // These two reports run before the network check, so they cover every mediation value.
    AppmetricaAnalytics::ReportRevenue_Applovin(&info, format, {});
    Sink().AdRevenue(AnalyticsService::Attribution, {{"source", "applovin_max_sdk"},
                                                     {"revenue", info.revenueUsd},
                                                     {"currency", "USD"},
                                                     {"network", info.networkName},
                                                     {"unit", kMasked}});
    // Leaves out only the impression events. The comparison is exact, so a network name in another
    // spelling or case still sends them.
    if (info.networkName == "AdMob" || info.networkName == "Google Ad Manager Native") return;
    Impressions({{"ad_platform", "AppLovin"},
                 {"ad_source", info.networkName},
                 {"ad_unit_name", kMasked},
                 {"ad_format", info.adFormat},
                 {"value", info.revenueUsd},
                 {"currency", "USD"}});
}

}  // namespace

AnalyticsManage* AnalyticsManage::instance() { return engine::Instance<AnalyticsManage>::TryGet(); }

void AnalyticsManage::Awake() {
    // The newest copy wins: the earlier object is destroyed and this one takes its place, the
    // reverse of RewardedCounters and Analytics.
    if (AnalyticsManage* old = instance(); old && old != this) Destroy(&old->gameObject());
    engine::Instance<AnalyticsManage>::Set(this);
}

void AnalyticsManage::OnDestroy() { engine::Instance<AnalyticsManage>::Clear(this); }

void AnalyticsManage::Revenue_ReportAdmob(const engine::AdPaidValue& admobAd, const std::string& adType) {
    // Micros become whole units of the reported currency, without conversion to dollars: 1,250,000
    // gives 1.25. The same value goes into the impressions and the attribution record.
    const double value = static_cast<double>(admobAd.valueMicros) / kMicros;
    Impressions({{"ad_platform", "Admob"},
                 {"ad_source", "Simple Admob"},
                 {"ad_format", "Admob_" + adType},
                 {"value", value},
                 {"currency", admobAd.currencyCode}});
    Sink().AdRevenue(AnalyticsService::Attribution,
                     {{"source", "admob_sdk"}, {"revenue", value}, {"currency", admobAd.currencyCode}});
}

// The ad unit id is ignored here and in the four methods below; the method called decides the
// format, not the format text inside the value.
void AnalyticsManage::Revenue_ReportMaxBanner(const std::string&, const engine::AdPaidValue& d) { ReportMax(Format::Banner, d); }
void AnalyticsManage::Revenue_ReportMaxInterstitial(const std::string&, const engine::AdPaidValue& d) {
    ReportMax(Format::Interstitial, d);
}
void AnalyticsManage::Revenue_ReportMaxRewarded(const std::string&, const engine::AdPaidValue& d) {
    ReportMax(Format::Rewarded, d);
}
void AnalyticsManage::Revenue_ReportMaxMRec(const std::string&, const engine::AdPaidValue& d) { ReportMax(Format::MREC, d); }
void AnalyticsManage::Revenue_ReportMaxAppOpen(const std::string&, const engine::AdPaidValue& d) {
    ReportMax(Format::AppOpen, d);
}
