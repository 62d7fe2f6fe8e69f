// The consent stand-in: asks whether the player must give ad consent and
// shows a form while it is required. Status, form availability and the
// errors of each step are set per test or from "sdk-standins.json"
// ("consent": {"status": "Required", "formAvailable": true, "updateError": "",
// "loadError": "", "showError": "", "statusAfterShow": "Obtained"}). With a
// presenter (manual play) the form is a small in-game panel the player
// closes; otherwise it closes by itself. Callbacks come on the main thread.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class SdkModule;

enum class ConsentStatus { Unknown = 0, Required = 1, NotRequired = 2, Obtained = 3 };
ConsentStatus ConsentStatusFromName(const std::string& name);

enum class DebugGeography { Disabled = 0, EEA = 1, NotEEA = 2 };

struct ConsentRequest {
    bool tagForUnderAgeOfConsent = false;
    DebugGeography debugGeography = DebugGeography::Disabled;
    std::vector<std::string> testDeviceIds;
};

// An empty text means no error.
using ConsentCallback = std::function<void(const std::string& error)>;

class Consent {
public:
    explicit Consent(SdkModule& sdk);
    void Configure(const nlohmann::json& section);

    void Update(const ConsentRequest& request, ConsentCallback done);
    bool IsFormAvailable() const { return updated_ && formAvailable; }
    void LoadForm(ConsentCallback done);
    bool formLoaded() const { return formLoaded_; }
    void Show(ConsentCallback done);
    ConsentStatus status() const { return updated_ ? status_ : ConsentStatus::Unknown; }
    const ConsentRequest& lastRequest() const { return lastRequest_; }
    int timesShown() const { return shown_; }

    // Scripting.
    bool formAvailable = true;
    std::string updateError, loadError, showError;
    ConsentStatus statusAfterShow = ConsentStatus::Obtained;
    void SetStatus(ConsentStatus s) { status_ = s; }

private:
    void Later(const char* what, ConsentCallback done, std::string error);

    SdkModule& sdk_;
    ConsentStatus status_ = ConsentStatus::NotRequired;
    bool updated_ = false;
    bool formLoaded_ = false;
    int shown_ = 0;
    double latency_ = 0.0;
    ConsentRequest lastRequest_;
};

}  // namespace engine
