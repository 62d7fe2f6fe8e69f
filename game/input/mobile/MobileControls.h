// The drawn touch-controls layer the input presets can read instead of the
// platform input (through InputWrapper while its Mobile flag is set). It
// lives under the camera root as "MobileControls"; its controls are
// components on its child objects. Each frame it updates its touch records
// from the platform touches, then steps its controls by priority (higher
// first, child order among equals), and in the GUI pass draws their outlines
// unless a control's HideGUI is set.
//
// Layouts: LoadLayout reads only the built-in text asset
// "Config/MobileLayouts/<layout name>" and builds the controls from the array
// under "Layout" (each entry with "Type" and the control's keys). A text that
// does not parse, or an entry of an unknown type, is logged and leaves the
// controls as they were. The game ships no layout and nothing loads one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/input/Touch.h"
#include "game/input/mobile/BaseControl.h"
#include "game/input/mobile/TouchProcessor.h"

namespace Game::CameraInput {

class ButtonControl;
class ZoomControl;
class RotateControl;
class PanControl;

class MobileControls : public engine::Behaviour {
public:
    enum class Layout { Empty = 0, FPS = 1, Orbit = 2, RPG = 3, RTS = 4, ThirdPerson = 5 };
    static constexpr const char* kLayoutDir = "Config/MobileLayouts/";

    // The scene's layer, found or created under the camera root.
    static MobileControls& Instance();
    static std::string_view LayoutName(Layout layout);

    int controlPriority = 0;  // the priority the next created control gets
    int LeftPanelIndex = -1, RightPanelIndex = -1;  // child index of each side's master control
    TouchProcessor touchProcessor;
    bool isPanning = false;

    float GetAxis(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    float GetZoom(std::string_view name) const;
    float GetRotation(std::string_view name) const;
    float GetPan(std::string_view name) const;

    bool LoadLayout(Layout layout);
    std::string Serialize() const;
    // Replaces the controls with those of the text; false (controls kept)
    // when it does not parse.
    bool Deserialize(std::string_view text);

    ButtonControl& CreateButton(engine::Vec2 position, engine::Vec2 size, const std::string& key);
    ZoomControl& CreateZoom(engine::Vec2 position, engine::Vec2 size, const std::string& key);
    RotateControl& CreateRotation(engine::Vec2 position, engine::Vec2 size, const std::string& key);
    PanControl& CreatePan(engine::Vec2 position, engine::Vec2 size, const std::string& key0, const std::string& key1);
    // A camera panel or stick for one half of the screen, replacing that
    // side's previous one; null for other types.
    BaseControl* CreateMasterControl(const std::string& axis0, const std::string& axis1, ControlType type,
                                     ControlSide side);
    void RemoveControl(BaseControl* control);
    void RemoveMasterControl(ControlSide side);
    // The controls on the child objects, by priority (higher first).
    std::vector<BaseControl*> GetControls() const;

    // One frame of the layer over these touches (what Update does with the
    // platform's).
    void UpdateControls(const std::vector<engine::Touch>& touches, float dt, engine::Vec2 screen);

protected:
    void Update() override;
    void OnGUI() override;

private:
    template <class T>
    T& AddControl(const std::string& name);
    BaseControl* AddControlOfType(ControlType type, const std::string& name);
    void NoteMasterIndices();

    engine::Ref<BaseControl> leftMaster_, rightMaster_;
};

}  // namespace Game::CameraInput
