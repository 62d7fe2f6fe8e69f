// The panel switcher: one animated panel open at a time. Opening shows the
// panel's object and sets its animator's "Open"; closing clears "Open" and
// hides the object. The game scene's control panels and HUD panels switch
// through it as well as the menu.
//
// In "Menu" it is also the menu's flow: main menu -> mode -> sky, then the
// city (open world, through the loading panel and `sceneLoader`), the level
// list (career) or the robot shop (mission world), whose equip button starts
// the game. `SwitchPanal` is the menu's plain switch between its six panel
// objects; `SelectMode` stores the game mode, `SelectSky` the sky.
//
// Decisions: the animator flag is written only when the animator is
// initialised (it has a controller and was bound), so a plain panel object
// without a controller switches by visibility alone. The click of
// OpenPanel/SwitchPanel is the manager's own sound source (when it has an
// active, enabled one); SwitchPanal plays `buttonClickClip`. Analytics events
// go out only when the analytics adapter exists and ads only when the ad
// manager does; no panel switch depends on either. `SwitchPanal` keeps the
// open panel in step with what it shows (the shown object's animator, none
// for a plain object), so a later OpenPanel of a panel it hid opens it. Every page the menu opens
// is a "links" setting (MenuLinks.h); the four store links are
// "links.menuStores.game1" .. "game4". A sky choice without the rewarded-ad
// data object is logged and kept nowhere else.
#pragma once

#include <cstdint>
#include <string>

#include "engine/anim/animator/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"

class AsyncSceneLoader;

class MenuPanelManager : public engine::Behaviour {
public:
    static constexpr const char* AnimKey = "Open";
    static constexpr int32_t kCashRewardId = 1, kDiamondRewardId = 3;
    static constexpr const char* kCashPlacement = "menu_cash";
    static constexpr const char* kDiamondPlacement = "menu_diamond";

    std::string sceneToLoad;  // the open world's scene
    engine::Ref<engine::GameObject> MainMenuPanal, ModeSelectionPanal, SkySelectionPanal, LevelSelectionPanal,
        ShopPanal, LoadingPanal, ComingSoonModeSelectionPanal;
    engine::Ref<engine::GameObject> MainMenuAnimations, GarageAnimations;
    engine::Ref<engine::AudioSource> buttonClickClip;
    engine::Ref<AsyncSceneLoader> sceneLoader;

    engine::Ref<engine::Animator> FirstOpen;             // the panel opened first
    engine::Ref<engine::Animator> currentPanelAnimator;  // the panel open now

    // Nothing when `panel` is already open; else closes the open panel and
    // opens `panel` with "Open" set.
    void OpenPanel(engine::Animator* panel);
    // `panel` open already: closes it and goes back to FirstOpen, shown with
    // "Open" cleared. Otherwise closes the open panel and shows `panel` with
    // "Open" cleared.
    void SwitchPanel(engine::Animator* panel);
    engine::Animator* GetCurrentPanel() const { return currentPanelAnimator.get(); }

    // Hides the six menu panels and shows `panel`; the menu animations show
    // exactly with the main panel, the garage exactly with the shop. A
    // panel object with an animator fades: "Open" false as it hides, true as
    // it shows, and the shown panel's animator becomes the open panel.
    void SwitchPanal(engine::GameObject* panel);
    // 0 open world, 1 career, 2 mission world (stored whatever the value).
    void SelectMode(int32_t mode);
    // 0 day, 1 snow, 2 mountain, 3 night; then on by the stored mode.
    void SelectSky(int32_t sky);
    // From the shop back to the sky panel (mode 2) or the level list (mode 1).
    void ShopBack();
    void ResetSaves();
    void ExitApplication();
    void PrivacyPolicy();
    void FreeCashWatchVedio();
    void FreeDiamondWatchVedio();
    void StoreLink1();
    void StoreLink2();
    void StoreLink3();
    void StoreLink4();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    // Opens FirstOpen when no panel is open yet, else the current one again.
    void Start() override;

private:
    void CloseCurrent();
    void ShowPanal(engine::GameObject& panel);
    void PlayClick();
    static void SetOpen(engine::Animator& panel, bool open);
};
