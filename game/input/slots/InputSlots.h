// The 29 input slots the hero reads in its fixed steps, filled once a frame
// by the input manager's preset from the on-screen controls.
//
// A slot's value is tagged: a flag, a number, a 2D vector or a 3D point, or
// empty until first written. Groups name ranges of slots: CameraMove 0-5,
// Character 6-22, All 0-28 (23-28 belong to All only), None.
#pragma once

#include <array>
#include <variant>

#include "engine/math/Vector.h"

namespace Game::CameraInput {

enum class InputType {
    Pan = 0,
    Zoom = 1,
    Rotate = 2,
    Move = 3,
    Reset = 4,
    Aim = 5,
    Fire = 6,
    Crouch = 7,
    Walk = 8,
    Sprint = 9,
    Jump = 10,
    Die = 11,
    WaypointPos = 12,
    ShootRope = 13,
    Swing = 14,
    InstantSnap = 15,
    Dodge = 16,
    SpecialJump = 17,
    MeleeArm = 18,
    MeleeFoot = 19,
    Fly = 20,
    Action = 21,
    InputLast = 22,
    Laser = 23,
    Flame = 24,
    Webthrow = 25,
    Ballonthrow = 26,
    Bubblethrow = 27,
    JumpFly = 28,
};
inline constexpr int kInputCount = 29;

enum class InputGroup { CameraMove = 0, Character = 1, All = 2, None = 3 };

enum class InputPreset { ThirdPerson = 0, RTS = 1, RPG = 2, Orbit = 3, FPS = 4, Custom = 5 };

using InputValue = std::variant<std::monostate, bool, float, engine::Vec2, engine::Vec3>;

// One slot.
struct Input {
    bool Valid = false;  // written since the last clearing
    InputType Type = InputType::Pan;
    InputValue Value;
    bool Enabled = false;  // writes are accepted
};

using InputArray = std::array<Input, kInputCount>;

// The first and last slot of a group; an empty range (first > last) for None.
struct SlotRange {
    int first;
    int last;
};
constexpr SlotRange SlotsOf(InputGroup group) {
    switch (group) {
        case InputGroup::CameraMove: return {0, 5};
        case InputGroup::Character: return {6, 22};
        case InputGroup::All: return {0, kInputCount - 1};
        default: return {0, -1};
    }
}

}  // namespace Game::CameraInput
