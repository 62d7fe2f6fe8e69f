/*
 * Sends a fixed set of sample events through AppmetricaAnalytics in one go, with bodies from two
 * to six items long.
 */
#include "game/services/analytics/AppmetricaUsage.h"

#include <string>

#include "engine/device/SystemInfo.h"
#include "game/services/analytics/AppmetricaAnalytics.h"

void AppmetricaUsage::Start() {
    const std::string level = "Level_" + std::to_string(4);
    // The first body is {"Level_4":"Start"}.
    for (const char* step : {"Start", "Fail", "Complete"}) AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::GameData, {level, step});
    // Items are texts, so the count arrives as a quoted string, not a JSON number.
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::Extras, {"DeviceInfo", "ProcessorCount",
                                                                  std::to_string(engine::SystemInfo::processorCount())});
    // Five items nest four objects deep, the six below five deep.
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::GameData, {"event_1", "event_2", "event_3", "event_4", "event_5"});
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::GameData,
                                           {"event_1", "event_2", "event_3", "event_4", "event_5", "event_6"});
}
