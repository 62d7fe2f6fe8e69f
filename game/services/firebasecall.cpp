/*
 * Passes named events to the main analytics service and keeps the first component to wake as the
 * shared instance.
 */
#include "game/services/firebasecall.h"

#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/sdk/Analytics.h"
#include "engine/sdk/SdkModule.h"

firebasecall* firebasecall::Instance() { return engine::Instance<firebasecall>::TryGet(); }

void firebasecall::Awake() {
    // A later component leaves the slot alone and lives on beside the first.
    if (!Instance()) engine::Instance<firebasecall>::Set(this);
}

void firebasecall::OnDestroy() { engine::Instance<firebasecall>::Clear(this); }

void firebasecall::Event(const std::string& name) {
    // Early events are not queued: those sent before the flag is set are lost, with only a debug
    // line.
    if (!firebaseInitialized) {
        engine::Log::Debug("Analytics event '{}' dropped: the service has not initialised", name);
        return;
    }
    engine::SdkModule::Get().analytics().LogEvent(engine::AnalyticsService::Main, name);
}
