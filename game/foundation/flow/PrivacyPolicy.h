// The start-up scene's consent controller. Every launch stores "gameMode" 2
// and counts "Spins"; until the player has accepted ("PPAccepted" is "Yes")
// it shows the consent panel and waits for a button, otherwise it shows the
// loading display at once. Either answer shows the medium-rectangle advert
// (when the ad manager is there), stores the answer and starts the loading:
// "1%" to "100%", one step every 0.05 s of game time, then the next scene
// (about 5 s). A declining player sees the panel again at the next launch;
// the game runs the same. The stored answer is raised as ConsentAnswered.
//
// The steps are timed from the start of the count, so the next scene loads
// 5 s after the count began whatever the frame rate.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/objects/Component.h"
#include "engine/core/Event.h"
#include "engine/core/objects/GameObject.h"
#include "engine/ui/widgets/Text.h"

class PrivacyPolicy : public engine::Behaviour {
public:
    static constexpr const char* kGameModeKey = "gameMode";
    static constexpr const char* kSpinsKey = "Spins";
    static constexpr const char* kAcceptedKey = "PPAccepted";
    static constexpr const char* kDateKey = "date";
    static constexpr const char* kMissionKey = "fight1Done";
    static constexpr const char* kYes = "Yes";
    static constexpr const char* kNo = "No";
    static constexpr int32_t kGameMode = 2;
    static constexpr int kTargetFrameRate = 60;
    static constexpr int kLoadingSteps = 100;
    static constexpr double kLoadingStep = 0.05;  // s of game time per percent
    // The privacy-policy page, a link in "service-settings.json".
    static constexpr const char* kPrivacyPolicySetting = "links.privacyPolicy";

    engine::Ref<engine::GameObject> ppPanel;              // the consent panel
    engine::Ref<engine::GameObject> switchSceneCutScene;  // the loading display
    std::string scene;                                    // loaded after the count
    engine::Ref<engine::Text> loadingText;
    int32_t mission = 0;
    // Shows the medium-rectangle advert when the ad manager is there (set by
    // the scene, which knows the ad layer); empty: no advert.
    std::function<void()> showMrec;

    void PrivacyPolicyAccepted();
    void PrivacyPolicyDeclined();
    // Opens the privacy-policy page in the system's browser, through the
    // URL opener (its allow-list applies; never a shell).
    void PP();
    void ResetPositionForArena();
    void SetSpecificMission();

    // Raised with "Yes" or "No" once an answer is stored (the services ask
    // for the notification permission and apply the consent then).
    static engine::Event<const std::string&>& ConsentAnswered();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;

private:
    void Answer(const char* answer);
    void StartLoading();
    engine::Routine Loading();

    bool loading_ = false;
};
