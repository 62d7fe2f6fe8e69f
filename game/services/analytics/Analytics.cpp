#include "game/services/analytics/Analytics.h"

#include "engine/sdk/MeasurementClient.h"
#include "engine/sdk/SdkModule.h"
#include "engine/storage/StoredSettings.h"

void Analytics::setPlayerPref_disableAnalyticsByUserOptOut(bool disabled) {
    engine::MeasurementClient& client = engine::SdkModule::Get().measurement();
    if (client.initialized()) client.SetAnalyticsDisabled(disabled);
    engine::StoredSettings& settings = engine::StoredSettings::Current();
    settings.SetInt(disableAnalyticsByUserOptOutPrefKey, disabled ? 1 : 0);
    settings.Save();
}
