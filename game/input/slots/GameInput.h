// The input presets: components beside the input manager, one of which fills
// the slots each frame. ThirdPersonInput is the game's; the others are
// alternative set-ups a scene may select (GameInputPresets.h).
//
// SetInput drops a write to a disabled slot. Every slot ThirdPersonInput
// handles is written every frame, true or false, in a fixed order: Rotate,
// Reset, Move (the stick through `padFilter`, so it ramps up and decays over
// ten frames at any frame rate), then the buttons.
#pragma once

#include <utility>

#include "engine/core/objects/Component.h"
#include "engine/math/Vector.h"
#include "game/input/slots/InputFilter.h"
#include "game/input/slots/InputSlots.h"

namespace Game::CameraInput {

class GameInput : public engine::Behaviour {
public:
    InputFilter mouseFilter{10, 0.5f};
    InputFilter padFilter{10, 0.6f};
    float doubleClickTimeout = 0.f;  // s since the last middle click (the pointer presets)
    bool ResetInputArray = true;     // clear every Valid flag before each fill

    virtual InputPreset PresetType() const = 0;
    virtual void UpdateInput(InputArray& inputs) = 0;

    // Stores the value and sets Valid when the slot is Enabled; otherwise
    // the write is dropped.
    static void SetInput(InputArray& inputs, InputType type, InputValue value);

    // A ray from the player camera through the screen point (pixels): the
    // nearest hit whose collider blocks the camera (CollisionClass::Collision),
    // or zero when none does; `first` is whether the ray hit anything.
    static std::pair<bool, engine::Vec3> FindWaypointPosition(engine::Vec2 screenPoint);
};

class ThirdPersonInput : public GameInput {
public:
    InputPreset PresetType() const override { return InputPreset::ThirdPerson; }
    void UpdateInput(InputArray& inputs) override;
};

}  // namespace Game::CameraInput
