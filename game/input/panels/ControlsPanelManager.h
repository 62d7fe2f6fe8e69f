// Owns the control panels below its object ("UI/Canvas/Game/Controls") and
// shows one at a time through the menu panel switcher on the same object.
//
// Set-up (when created): every ControlPanel below, active or not, except
// sub-panels, is listed by its type. When the scene set `activePanel`, it is
// replaced by the panel the switcher opens first (following a first-open
// panel that is itself a switcher down to a ControlPanel; one carrying
// neither raises "Can't find ControlPanel component or MenuPanelManager"),
// which is then opened.
//
// Decisions on bad scene data: a second panel of one type is left out with
// an error (the first keeps its place and the others stay listed); switching
// to a type without a panel logs and keeps the open panel, as it is called
// from the middle of a vehicle get-in.
#pragma once

#include <map>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "game/input/panels/ControlPanel.h"

class MenuPanelManager;

class ControlsPanelManager : public engine::Behaviour {
public:
    static constexpr const char* kObjectPath = "UI/Canvas/Game/Controls";
    static constexpr const char* kNoFirstPanel = "Can't find ControlPanel component or MenuPanelManager";

    // The manager; when unset, looked up on kObjectPath. Raises
    // "ControlsPanelManager is not initialized" when there is none.
    static ControlsPanelManager& Instance();
    static ControlsPanelManager* TryInstance();

    engine::Ref<ControlPanel> activePanel;
    std::map<ControlsType, engine::Ref<ControlPanel>> panels;

    // OnClose on the open panel, the switcher hides it and shows the new
    // one, OnOpen on the new one. Nothing when it is already open.
    void SwitchPanel(ControlsType type);
    // SwitchPanel, then the sub-panel `index` when the open panel has them.
    void SwitchSubPanel(ControlsType type, int index);
    // The panel's transform after listing the panels again (null: none).
    engine::Transform* GetControlPanel(ControlsType type);
    // The menu panel switcher on this object, looked up on first use.
    MenuPanelManager* panelManager();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // `report`: log a second panel of one type (the set-up does; later lookups stay quiet).
    void CollectPanels(bool report);
    ControlPanel* FirstOpenPanel();

    engine::Ref<MenuPanelManager> panelManager_;
};
