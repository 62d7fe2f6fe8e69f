/*
 * Keeps the latest progression events in one process-wide list that callers can read and clear.
 */
#include "game/services/analytics/GameAnalytics.h"

#include "engine/core/Log.h"

namespace {
std::vector<GameAnalytics::Progression>& Reports() {
    static std::vector<GameAnalytics::Progression> reports;
    return reports;
}
}  // namespace

void GameAnalytics::NewProgressionEvent(GAProgressionStatus status, const std::string& name) {
    engine::Log::Debug("Progression event '{}'", name);
    auto& reports = Reports();
    // Dropping the oldest entry before adding keeps the list at 100 at most.
    if (reports.size() >= kRecordLimit) reports.erase(reports.begin());
    reports.push_back({status, name});
}

// This is the live list, not a copy: a later event or clear changes it under the caller.
const std::vector<GameAnalytics::Progression>& GameAnalytics::Reported() { return Reports(); }

void GameAnalytics::ClearReported() { Reports().clear(); }
