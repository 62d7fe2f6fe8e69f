// The main menu's buttons: a new game (after a yes/no question), quitting,
// rating, more games, the privacy page and the three cross-promotion links,
// and the click sound. When it wakes it hides the medium-rectangle ad (when
// the ad manager is there) and builds the achievements list; when it starts
// it switches the background music's source on and shows the banner.
//
// A new game keeps the system settings (volumes, "PerformanceDetected") and
// much progress: it clears what the profile's new-game reset clears, then
// sets the gems to 0 and "CharacterSelected" to 0, and writes the "Money"
// and "Gems" mirrors from the player info, so a stale mirror never brings
// old money back. Pages are "links" settings (MenuLinks.h).
#pragma once

#include "engine/anim/animator/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Component.h"
#include "game/foundation/flow/LoadSceneController.h"
#include "game/missions/AchievmentsViewController.h"
#include "game/ui/menus/MenuPanelManager.h"

namespace Game::UI {

class UIMenu : public engine::Behaviour {
public:
    static constexpr const char* kNewGameHeader = "START A NEW GAME?";
    static constexpr const char* kNewGameMessage = "All progress will be lost.";
    static constexpr const char* kExitHeader = "EXIT GAME";
    static constexpr const char* kExitMessage = "Are you sure?";
    static constexpr const char* kCharacterSelectedKey = "CharacterSelected";

    engine::Ref<MenuPanelManager> PanelManager;
    engine::Ref<LoadSceneController> SceneController;
    engine::Ref<engine::Animator> LoadingPanel;
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipPtr buttonClick;
    engine::Ref<AchievmentsViewController> achievmentsView;

    void StartNewGame();
    void CloseApplication();
    void MoreGames();
    void Rateus();
    void PrivacyPolicy();
    void CrossPromotion1();
    void CrossPromotion2();
    void CrossPromotion3();
    void ButtonClickSound();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void Start() override;

private:
    void NewGame();
};

}  // namespace Game::UI
