// The hero's wall climbing and super flight set-up: the wall sensors with
// their two points, the static layers the sensors and the vault look for,
// the fly buttons shown and hidden together, and both powers on.
#pragma once

#include <cstdint>

#include "engine/math/Vector.h"

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kClimbingSensorsObject = "ClimbingSensors";
// The sensors' ray origins on the hero, in its own frame (m): the upper one
// at head height, the lower one at the knees, both a little ahead.
inline constexpr engine::Vec3 kClimbTopPoint{0.f, 1.7f, 0.25f};
inline constexpr engine::Vec3 kClimbBottomPoint{0.f, 0.5f, 0.25f};

// The layers buildings, walls and blocks are on.
uint32_t StaticLayersMask();

// Adds the sensors under `hero` (which carries the humanoid body and its
// Player), switches flight and climbing on and, when the game's controls
// exist, takes their "Fly" buttons as the fly buttons. The body's animator
// runs in the fixed step, so the flight's gravity switch holds in the step
// that simulates it.
void AddHeroClimbingAndFlight(engine::GameObject& hero);

}  // namespace content
