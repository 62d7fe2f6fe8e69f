/*
 * Asks for consent when no "Yes" is stored, then counts to 100% and loads the next scene. Awake
 * either waits at the panel or goes straight to StartLoading; the two answer buttons meet in
 * Answer, which ends in StartLoading too. The loading_ flag, set there, makes the count start once
 * per answer however often a button is pressed.
 */
#include "game/foundation/flow/PrivacyPolicy.h"

#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Scene.h"
#include "engine/device/Application.h"
#include "engine/device/SettingsFile.h"
#include "engine/storage/StoredSettings.h"
#include "engine/time/Time.h"

namespace {

constexpr double kTimeSlack = 1e-6;  // s: a step due now is not put off a frame by rounding

engine::StoredSettings& Settings() { return engine::StoredSettings::Current(); }

void SetShown(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* go = object.get()) go->SetActive(shown);
}

}  // namespace

void PrivacyPolicy::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("PrivacyPolicyAccepted", &PrivacyPolicy::PrivacyPolicyAccepted);
    t.Add("PrivacyPolicyDeclined", &PrivacyPolicy::PrivacyPolicyDeclined);
    t.Add("PP", &PrivacyPolicy::PP);
    t.Add("ResetPositionForArena", &PrivacyPolicy::ResetPositionForArena);
    t.Add("SetSpecificMission", &PrivacyPolicy::SetSpecificMission);
}

void PrivacyPolicy::Awake() {
    engine::Application::SetTargetFrameRate(kTargetFrameRate);
    engine::StoredSettings& settings = Settings();
    settings.SetInt(kGameModeKey, kGameMode);
    // Counted and saved before the consent check, so a launch abandoned at the panel still counts;
    // the first one stores 0 + 1 = 1.
    settings.SetInt(kSpinsKey, settings.GetInt(kSpinsKey, 0) + 1);
    settings.Save();
    // A missing key reads as "No", so a first launch and an earlier refusal both show the panel.
    if (settings.GetString(kAcceptedKey, kNo) == kNo) {
        SetShown(ppPanel, true);
        SetShown(switchSceneCutScene, false);
        return;  // waits for a button
    }
    SetShown(ppPanel, false);
    SetShown(switchSceneCutScene, true);
    StartLoading();
}

engine::Event<const std::string&>& PrivacyPolicy::ConsentAnswered() {
    // One event for the whole program, built on the first call, so listeners can subscribe before
    // a controller exists.
    static engine::Event<const std::string&> answered;
    return answered;
}

void PrivacyPolicy::PrivacyPolicyAccepted() { Answer(kYes); }

void PrivacyPolicy::PrivacyPolicyDeclined() { Answer(kNo); }

void PrivacyPolicy::Answer(const char* answer) {
    if (loading_) return;  // answered already
    if (showMrec) showMrec();
    SetShown(ppPanel, false);
    SetShown(switchSceneCutScene, true);
    Settings().SetString(kAcceptedKey, answer);
    Settings().Save();
    // Raised after the save, so a listener that reads the settings finds the new answer.
    ConsentAnswered().Invoke(answer);
    StartLoading();
}

void PrivacyPolicy::PP() {
    const std::string url = engine::ServiceSettings().String(kPrivacyPolicySetting);
    if (url.empty()) {
        engine::Log::Warning("PrivacyPolicy: no privacy-policy address is set ({})", kPrivacyPolicySetting);
        return;
    }
    engine::Application::OpenURL(url);
}

void PrivacyPolicy::ResetPositionForArena() { Settings().SetString(kDateKey, " "); }

void PrivacyPolicy::SetSpecificMission() { Settings().SetInt(kMissionKey, mission); }

void PrivacyPolicy::StartLoading() {
    loading_ = true;
    StartRoutine(Loading());
}

engine::Routine PrivacyPolicy::Loading() {
    const double start = engine::Time::timeAsDouble();
    for (int i = 1; i <= kLoadingSteps; ++i) {
        if (engine::Text* text = loadingText.get()) text->text = std::to_string(i) + "%";
        // Due times count from start, so a late frame does not add up: if step 1 ends at 0.06 s
        // instead of 0.05 s, step 2 waits about 0.04 s to reach 0.10 s.
        const double due = start + i * kLoadingStep;
        co_await engine::Seconds(due - engine::Time::timeAsDouble() - kTimeSlack);
    }
    engine::SceneManager::LoadScene(scene);
}
