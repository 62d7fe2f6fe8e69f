// The hero in the "Game" scene: the player manager with the hero standing on
// a pavement (the manager makes its one ragdoll), the death manager, the
// player camera following the hero and the reset buttons bound to the
// manager's current hero. GameHeroSetUp.h holds the rest of the hero set-up.
#pragma once

namespace content {

namespace city {
struct Area;
}

inline constexpr const char* kPlayerManagerObject = "PlayerManager";
inline constexpr const char* kHeroObject = "Hero";

// Puts the hero near the west end of `pavement`, facing along it, and binds
// the on-screen reset buttons to it (call it after the controls are built).
void AddGameHero(const city::Area& pavement);

}  // namespace content
