/*
 * Stores reported events in one process-wide list that outlives any scene, readable and clearable
 * through the static calls.
 */
#include "game/services/AppmetricaAnalytics.h"

#include "engine/core/Log.h"

namespace {
std::vector<AppmetricaAnalytics::Report>& Reports() {
    static std::vector<AppmetricaAnalytics::Report> reports;
    return reports;
}
}  // namespace

void AppmetricaAnalytics::ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& names) {
    engine::Log::Debug("Game-data event of {} names", names.size());
    auto& reports = Reports();
    // Drops the oldest event at the limit, so the newest kRecordLimit remain in order.
    if (reports.size() >= kRecordLimit) reports.erase(reports.begin());
    reports.push_back({type, names});
}

const std::vector<AppmetricaAnalytics::Report>& AppmetricaAnalytics::Reported() { return Reports(); }

void AppmetricaAnalytics::ClearReported() { Reports().clear(); }
