// The on-screen controls of the "Game" scene, under "UI/Canvas/Game/Controls":
// one control panel per way of moving the game reaches (the character with
// its on-foot and flight sub-panels, car, motorbike, bicycle, tank,
// helicopter, mech), the menu panel switcher that fades them, the panel
// manager and the power-button set-up.
#pragma once

#include "engine/math/Vector.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace content {

inline constexpr const char* kGameControlsObject = "UI/Canvas/Game/Controls";
inline constexpr const char* kCharacterPanelObject = "UI/Canvas/Game/Controls/CharacterPanel";
inline constexpr const char* kOnFootPanelObject = "UI/Canvas/Game/Controls/CharacterPanel/OnFoot";
inline constexpr const char* kFlightPanelObject = "UI/Canvas/Game/Controls/CharacterPanel/Flight";

// The rotate pad's "Mouse X"/"Mouse Y" per screen width dragged: the camera
// turns 200 × 0.02 = 4 degrees per axis unit, so 60 turns it 240 degrees
// for a swipe across the whole screen.
inline constexpr float kRotatePadSensitivity = 60.f;

// Where the move sticks sit, in reference pixels (1920 x 1080) from the
// bottom-left corner, and the square their touches start in.
inline constexpr engine::Vec2 kMoveStickCentre{280.f, 280.f};
inline constexpr engine::Vec2 kMoveStickZone{440.f, 440.f};

// Builds the hierarchy (reusing "UI", "UI/Canvas" and "UI/Canvas/Game" when
// the scene has them) and returns the "Controls" object.
engine::GameObject& BuildGameControls();
// "UI/Canvas/Game", made when missing (the controls' canvas and their parent).
engine::GameObject& GameUiRoot();

}  // namespace content
