/*
 * Takes the game through ad consent in a fixed order: update, load a form, show it. A successful
 * update makes the status and the form visible, a load arms a single show, and closing the form
 * sets the new status. Errors are scripted texts, and each step reports its own through one
 * delayed main-thread delivery.
 */
#include "engine/sdk/Consent.h"

#include "engine/core/Log.h"
#include "engine/sdk/SdkModule.h"

namespace engine {

ConsentStatus ConsentStatusFromName(const std::string& name) {
    if (name == "Required") return ConsentStatus::Required;
    if (name == "NotRequired") return ConsentStatus::NotRequired;
    if (name == "Obtained") return ConsentStatus::Obtained;
    return ConsentStatus::Unknown;
}

Consent::Consent(SdkModule& sdk) : sdk_(sdk) {}

void Consent::Configure(const nlohmann::json& j) {
    if (!j.is_object()) return;
    auto text = [&](const char* key, std::string fallback) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : fallback;
    };
    // The text settings fall back to these defaults when missing, while `formAvailable` and the
    // latency keep their current values.
    status_ = ConsentStatusFromName(text("status", "NotRequired"));
    statusAfterShow = ConsentStatusFromName(text("statusAfterShow", "Obtained"));
    updateError = text("updateError", "");
    loadError = text("loadError", "");
    showError = text("showError", "");
    if (auto it = j.find("formAvailable"); it != j.end() && it->is_boolean()) formAvailable = it->get<bool>();
    if (auto it = j.find("latency"); it != j.end() && it->is_number()) latency_ = it->get<double>();
}

void Consent::Later(const char* what, ConsentCallback done, std::string error) {
    sdk_.dispatcher().Deliver(CallbackThread::Main, latency_, std::string("consent.") + what,
                              [done = std::move(done), error = std::move(error)] {
                                  if (done) done(error);
                              });
}

void Consent::Update(const ConsentRequest& request, ConsentCallback done) {
    lastRequest_ = request;
    // Nothing clears this flag again, so an update that fails later leaves the status from the
    // earlier success readable.
    if (updateError.empty()) updated_ = true;
    Later("update", std::move(done), updateError);
}

void Consent::LoadForm(ConsentCallback done) {
    // Availability is checked first, so `loadError` shows only after a successful update. A failed
    // load also drops a form loaded before.
    std::string error = !IsFormAvailable() ? "no form available" : loadError;
    formLoaded_ = error.empty();
    Later("loadForm", std::move(done), error);
}

void Consent::Show(ConsentCallback done) {
    if (!formLoaded_ || !showError.empty()) {
        // A scripted show error leaves the form loaded, so Show can be tried again without another
        // LoadForm.
        Later("show", std::move(done), formLoaded_ ? showError : "no form loaded");
        return;
    }
    formLoaded_ = false;  // a form shows once; load it again for the next time
    ++shown_;
    auto close = [this, done = std::move(done)] {
        // The status changes before `done` is queued, so the callback already reads the new one.
        status_ = statusAfterShow;
        Later("show", done, "");
    };
    if (sdk_.presenter) {
        sdk_.presenter("Consent: this game shows ads. Close to agree.", close);
    } else {
        close();
    }
}

}  // namespace engine
