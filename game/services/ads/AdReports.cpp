/*
 * Fans ad events out to several analytics adapters and triggers the payout of a watched rewarded
 * ad. Shown and rewarded ads are reported by network word and placement; paid values go by format,
 * given as a word for the direct network and as an engine enum for the mediation layer. The
 * functions keep no state of their own, and an adapter whose instance is missing is skipped.
 */
#include "game/services/ads/AdReports.h"

#include <cstring>

#include <nlohmann/json.hpp>

#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/SdkModule.h"
#include "game/services/analytics/AnalyticsManage.h"
#include "game/services/analytics/AppmetricaAnalytics.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/services/analytics/firebasecall.h"

namespace services {

namespace {

void GameAnalyticsAdEvent(const char* type, const char* networkWord, const std::string& placement) {
    engine::SdkModule::Get().analytics().LogEvent(
        engine::AnalyticsService::GameAnalytics, "ad",
        {{"action", "show"}, {"type", type}, {"network", networkWord}, {"placement", placement}});
}

void MainEvent(const std::string& name) {
    if (firebasecall* f = firebasecall::Instance()) f->Event(name);
}

// strcmp compares characters, so the word need not be the same pointer as a literal. "appOpen" has
// no test of its own: it reaches the last return, as does an unlisted word.
AppmetricaAnalytics::AdFormat SecondFormat(const char* word) {
    using F = AppmetricaAnalytics::AdFormat;
    if (!std::strcmp(word, "interstitial")) return F::Interstitial;
    if (!std::strcmp(word, "rewarded")) return F::Rewarded;
    if (!std::strcmp(word, "banner")) return F::Banner;
    if (!std::strcmp(word, "mrec_banner")) return F::MREC;
    if (!std::strcmp(word, "collapsiblebanner")) return F::Collapsible;
    return F::AppOpen;
}

}  // namespace

void ReportInterstitialShown(const char* networkWord, const std::string& placement) {
    MainEvent("inter_" + placement);
    GameAnalyticsAdEvent("interstitial", networkWord, placement);
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::GameData, {networkWord, "interstitial", placement});
}

void PayWatchedReward(const char* networkWord, const std::string& placement) {
    // The payout comes before the reports. The format is "rewarded_video" in the game-analytics
    // event but "rewarded" in the game-data event, so the two calls can't share one word.
    Data_Darnwick::RewardedAdWatched();
    GameAnalyticsAdEvent("rewarded_video", networkWord, placement);
    MainEvent("rv_" + placement);
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::GameData, {networkWord, "rewarded", placement});
}

void ReportAdmobPaid(const engine::AdPaidValue& value, const char* formatWord, const std::string& adUnit,
                     const std::string& placement) {
    // Without an AnalyticsManage only this report is dropped; the second one still goes out.
    if (AnalyticsManage* a = AnalyticsManage::instance()) a->Revenue_ReportAdmob(value, formatWord);
    AppmetricaAnalytics::ReportRevenue_Admob(&value, SecondFormat(formatWord), adUnit, placement);
}

void ReportMaxPaid(engine::AdFormat format, const engine::AdPaidValue& value) {
    AnalyticsManage* a = AnalyticsManage::instance();
    if (!a) return;
    const std::string& unit = value.adUnitIdentifier;
    switch (format) {
        case engine::AdFormat::Banner: a->Revenue_ReportMaxBanner(unit, value); break;
        case engine::AdFormat::Interstitial: a->Revenue_ReportMaxInterstitial(unit, value); break;
        case engine::AdFormat::Rewarded: a->Revenue_ReportMaxRewarded(unit, value); break;
        case engine::AdFormat::MediumRectangle: a->Revenue_ReportMaxMRec(unit, value); break;
        case engine::AdFormat::AppOpen: a->Revenue_ReportMaxAppOpen(unit, value); break;
        // A collapsible banner's paid value has no report on this path.
        case engine::AdFormat::CollapsibleBanner: break;
    }
}

}  // namespace services
