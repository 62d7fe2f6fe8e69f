// The hero's weapons as templates: the fists, a bat, a pistol, a shotgun, an
// assault rifle, a minigun and a laser gun, each with its tuning, a model and
// a HUD picture; the guns carry a "Muzzle", their shot and reload sounds
// (data/Audio), and the laser gun its beam, drawn with the laser-line template.
#pragma once

#include <memory>

namespace engine {
struct UiSprite;
}

namespace content {

inline constexpr const char* kFistsTemplate = "Fists";
inline constexpr const char* kBatTemplate = "Bat";
inline constexpr const char* kPistolTemplate = "Pistol";
inline constexpr const char* kShotgunTemplate = "Shotgun";
inline constexpr const char* kAssaultRifleTemplate = "AssaultRifle";
inline constexpr const char* kMinigunTemplate = "Minigun";
inline constexpr const char* kLasergunTemplate = "Lasergun";
inline constexpr const char* kLaserLineTemplate = "LaserLine";
inline constexpr const char* kMuzzleObject = "Muzzle";

void RegisterWeaponTemplates();

}  // namespace content
