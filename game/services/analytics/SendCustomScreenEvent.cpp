/*
 * Announces one screen name to three analytics services whenever the component is enabled, each
 * with its own prefix.
 */
#include "game/services/analytics/SendCustomScreenEvent.h"

#include "engine/core/objects/GameObject.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/SdkModule.h"
#include "game/services/analytics/AppmetricaAnalytics.h"
#include "game/services/analytics/firebasecall.h"

std::string SendCustomScreenEvent::ScreenName() const { return customName.empty() ? gameObject().name : customName; }

void SendCustomScreenEvent::OnEnable() {
    const std::string name = ScreenName();
    engine::SdkModule::Get().analytics().LogEvent(engine::AnalyticsService::GameAnalytics, "progression",
                                                  {{"status", "Start"}, {"name", "UI_Panal " + name}});
    // With no adapter awake this report is skipped, and one that has not initialised drops it; the
    // other two reports go out regardless.
    if (firebasecall* f = firebasecall::Instance()) f->Event("Screen_" + name);
    AppmetricaAnalytics::ReportCustomEvent(AnalyticsType::GameData, {"UI_Panal" + name});
}
