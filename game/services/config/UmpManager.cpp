/*
 * Walks the consent form through update, load and show, each step started from the callback of the
 * one before. An empty error string means success. An error at any step is logged and ends the
 * chain, since nothing starts the next step.
 */
#include "game/services/config/UmpManager.h"

#include "engine/core/Log.h"
#include "engine/device/SettingsFile.h"
#include "engine/sdk/Consent.h"
#include "engine/sdk/SdkModule.h"
#include "game/services/ads/AdHandOver.h"

namespace {

using Self = UmpManager;
using Done = std::function<void(Self&, const std::string&)>;

engine::Consent& Service() { return engine::SdkModule::Get().consent(); }

void Quietly(const char* step, const std::string& error) {
    engine::Log::Info("Consent form: {} failed ({}); not retried this run", step, engine::ForLog(error));
}

}  // namespace

void UmpManager::Start() {
    engine::ConsentRequest request;
    request.tagForUnderAgeOfConsent = false;
    request.debugGeography = engine::DebugGeography::Disabled;
    const engine::Secret testDevice = engine::ServiceSettings().GetSecret(kTestDeviceSetting);
    // An empty setting adds no entry, so the request never lists a blank device id.
    if (!testDevice.value.empty()) request.testDeviceIds.push_back(testDevice.value);
    Service().Update(request, services::OnMainThread<Self, const std::string&>(this, Done([](Self& m, const std::string& e) {
                         if (!e.empty()) return Quietly("the update", e);
                         // Without an available form the flow ends here, with no log line.
                         if (Service().IsFormAvailable()) m.LoadForm();
                     })));
}

void UmpManager::LoadForm() {
    Service().LoadForm(services::OnMainThread<Self, const std::string&>(this, Done([](Self& m, const std::string& e) {
        if (!e.empty()) return Quietly("loading", e);
        // Set before the status test, so it is true even for a form that was loaded but not shown.
        m._consentForm = true;
        if (Service().status() != engine::ConsentStatus::Required || m.shownThisLaunch) return;
        // Set before Show, so a showing that fails also uses up the one attempt.
        m.shownThisLaunch = true;
        Service().Show(services::OnMainThread<Self, const std::string&>(&m, Done([](Self&, const std::string& err) {
            if (!err.empty()) Quietly("showing", err);
        })));
    })));
}
