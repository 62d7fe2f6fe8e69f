// The alternative input presets a scene may select instead of the
// third-person one: first person, orbit, strategy and role-play views, and
// a preset that code drives through setters. Thin: they fill the slots their
// views need from InputWrapper's axes and buttons.
//
// CustomInput writes nothing by itself (it keeps its slots between frames)
// and its setters write the slot directly, Enabled or not.
#pragma once

#include "engine/math/Vector.h"
#include "game/input/slots/GameInput.h"

namespace Game::CameraInput {

class FPSInput : public GameInput {
public:
    bool AlwaysAim = false;
    InputPreset PresetType() const override { return InputPreset::FPS; }
    void UpdateInput(InputArray& inputs) override;
};

class OrbitInput : public GameInput {
public:
    InputPreset PresetType() const override { return InputPreset::Orbit; }
    void UpdateInput(InputArray& inputs) override;
};

// The strategy and role-play views share their fill.
class PointAndClickInput : public GameInput {
public:
    void UpdateInput(InputArray& inputs) override;
};

class RTSInput : public PointAndClickInput {
public:
    InputPreset PresetType() const override { return InputPreset::RTS; }
};

class RPGInput : public PointAndClickInput {
public:
    InputPreset PresetType() const override { return InputPreset::RPG; }
};

class CustomInput : public GameInput {
public:
    CustomInput() { ResetInputArray = false; }
    InputPreset PresetType() const override { return InputPreset::Custom; }
    void UpdateInput(InputArray&) override {}

    void OnPan(engine::Vec2 v) { Write(InputType::Pan, v); }
    void OnZoom(float v) { Write(InputType::Zoom, v); }
    void OnRotate(engine::Vec2 v) { Write(InputType::Rotate, v); }
    void OnMove(engine::Vec2 v) { Write(InputType::Move, v); }
    void OnAim(bool v) { Write(InputType::Aim, v); }
    void OnFire(bool v) { Write(InputType::Fire, v); }
    void OnCrouch(bool v) { Write(InputType::Crouch, v); }
    void OnWalk(bool v) { Write(InputType::Walk, v); }
    void OnSprint(bool v) { Write(InputType::Sprint, v); }
    void OnJump(bool v) { Write(InputType::Jump, v); }
    void OnDie(bool v) { Write(InputType::Die, v); }
    void OnLaser(bool v) { Write(InputType::Laser, v); }
    void OnFlame(bool v) { Write(InputType::Flame, v); }
    // The point under the pointer; nothing is written when there is none.
    void OnWaypoint(engine::Vec2 screenPoint);

private:
    static void Write(InputType type, InputValue value);
};

}  // namespace Game::CameraInput
