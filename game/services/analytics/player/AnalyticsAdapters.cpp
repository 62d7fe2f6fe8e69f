/*
 * Translates the manager's three event shapes (text value, number, bare name) into calls on two
 * services. The measurement side looks up its client on every send and stays silent without one.
 * The engine side has no value fields, so it folds everything into the event name.
 */
#include "game/services/analytics/player/AnalyticsAdapters.h"

#include "engine/sdk/Analytics.h"
#include "engine/sdk/MeasurementClient.h"
#include "engine/sdk/SdkModule.h"
#include "game/services/analytics/Analytics.h"

namespace Common::Analytics {
namespace {
// Null while no driver exists or the client is uninitialised. The leading :: is needed, since
// inside this namespace plain Analytics means Common::Analytics.
engine::MeasurementClient* Client() {
    if (!::Analytics::Instance()) return nullptr;
    engine::MeasurementClient& c = engine::SdkModule::Get().measurement();
    return c.initialized() ? &c : nullptr;
}
void Engine(const std::string& name) {
    engine::SdkModule::Get().analytics().LogEvent(engine::AnalyticsService::Engine, name);
}
}  // namespace

void GoogleAnalyticsAdapter::SendEvent(const std::string& eventName, const std::string& valueName,
                                       const std::string& value) {
    // Value name "SkipTrain" with text "2" gives the label "SkipTrain.2".
    if (engine::MeasurementClient* c = Client()) c->SendEventHit(kCategory, eventName, valueName + "." + value);
}
void GoogleAnalyticsAdapter::SendEvent(const std::string& eventName, const std::string& valueName, int value) {
    if (engine::MeasurementClient* c = Client()) c->SendEventHit(kCategory, eventName, valueName, value);
}
void GoogleAnalyticsAdapter::SendEvent(const std::string& eventName) {
    if (engine::MeasurementClient* c = Client()) c->SendEventHit(kCategory, eventName);
}

void UnityAnalyticsAdapter::SendEvent(const std::string& eventName, const std::string& valueName,
                                      const std::string& value) {
    Engine(eventName + Separator + valueName + Separator + value);
}
void UnityAnalyticsAdapter::SendEvent(const std::string& eventName, const std::string& valueName, int value) {
    // The number 2 and the text "2" therefore produce the same event name, ending in
    // "_SkipTrain_2" for that value name.
    Engine(eventName + Separator + valueName + Separator + std::to_string(value));
}
void UnityAnalyticsAdapter::SendEvent(const std::string& eventName) { Engine(eventName); }

}  // namespace Common::Analytics
