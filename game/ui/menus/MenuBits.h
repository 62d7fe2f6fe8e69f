// The menu's small helpers.
//
// MenuPreSetter: when it wakes the time scale is 1, and when the game asked
// for the level list (MApplication::MenuState Levels) its panel manager opens
// `LevelsPanel` first; the request is then cleared, so the next visit opens
// the main menu.
// MainMenu: `BackToMenu` hides the mode panel.
// DummyPowerMainMenuAnim: `PlayeClip`, an animation event of the menu hero,
// plays the object's own sound source when it has one.
// VehicleSelected: when enabled, stores `selected` under "VehicleSelected" +
// `vehicleCategory` unless the key exists; when disabled, stores it again
// when the key exists.
// WaitingPanelController: `StartWaiting(callback)` sets `timer` to the frame
// number + 10 and, while the panel is active, runs `callback` after two
// end-of-frame waits; after each frame that reached `timer`, `timer` is 0.
// ShownWithPanel: on a panel, shows `companions` (objects built elsewhere,
// such as settings on canvases of their own) whenever the panel is enabled
// and hides them whenever it is disabled.
// MenuBalance: the main menu's money and gems, the player info's balances
// (never the plain mirrors), written into their texts whenever they differ
// from what is shown.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/ui/widgets/Text.h"
#include "game/ui/menus/MenuPanelManager.h"

class MenuPreSetter : public engine::Behaviour {
public:
    engine::Ref<MenuPanelManager> menuPanelManager;
    engine::Ref<engine::Animator> LevelsPanel;

protected:
    void Awake() override;
};

class MainMenu : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> ModeSelection;
    void BackToMenu();
    static void DeclareReceivers(engine::ReceiverTable& t);
};

class DummyPowerMainMenuAnim : public engine::Behaviour {
public:
    void PlayeClip();
    static void DeclareReceivers(engine::ReceiverTable& t);
};

class VehicleSelected : public engine::Behaviour {
public:
    static constexpr const char* kKeyPrefix = "VehicleSelected";
    std::string vehicleCategory;
    std::string selected = "selected";

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class WaitingPanelController : public engine::Behaviour {
public:
    static constexpr int kFrames = 10;
    float timer = 0.f;  // a frame number

    // The scene's controller, found on first use; null when there is none.
    static WaitingPanelController* Instance() { return engine::Instance<WaitingPanelController>::Find(); }
    void StartWaiting(std::function<void()> callback);

protected:
    void Awake() override { engine::Instance<WaitingPanelController>::Set(this); }
    void OnDestroy() override { engine::Instance<WaitingPanelController>::Clear(this); }
    void LateUpdate() override;

private:
    engine::Routine Wait(std::function<void()> callback);
};

class MenuBalance : public engine::Behaviour {
public:
    engine::Ref<engine::Text> MoneyText, GemsText;

protected:
    void OnEnable() override { Show(); }
    void Update() override { Show(); }

private:
    void Show();
};

class ShownWithPanel : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> companions;

protected:
    void OnEnable() override { Show(true); }
    void OnDisable() override { Show(false); }

private:
    void Show(bool shown);
};
