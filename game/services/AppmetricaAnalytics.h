// The second analytics service's adapter as the game calls it. For now it
// only records the events; sending comes with the analytics layer.
#pragma once

#include <string>
#include <vector>

enum class AnalyticsType {
    GameData,
};

class AppmetricaAnalytics {
public:
    static constexpr size_t kRecordLimit = 100;  // events remembered

    struct Report {
        AnalyticsType type;
        std::vector<std::string> names;
    };

    // Sends a structured game-data event.
    static void ReportCustomEvent(AnalyticsType type, const std::vector<std::string>& names);

    static const std::vector<Report>& Reported();
    static void ClearReported();
};
