// The hero's weapons as templates: the fists, a bat and a pistol, each with
// its tuning, a model and a HUD picture; the pistol carries a "Muzzle".
#pragma once

#include <memory>

namespace engine {
struct UiSprite;
}

namespace content {

inline constexpr const char* kFistsTemplate = "Fists";
inline constexpr const char* kBatTemplate = "Bat";
inline constexpr const char* kPistolTemplate = "Pistol";
inline constexpr const char* kMuzzleObject = "Muzzle";

void RegisterWeaponTemplates();

}  // namespace content
