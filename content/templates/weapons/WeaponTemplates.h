// The weapons as templates: the fists, a bat, a knife, an axe, blades, a
// pistol, a shotgun, an assault rifle, a minigun and a laser gun, each with
// its tuning, a model and a HUD picture; the guns carry a "Muzzle", their
// shot and reload sounds (data/Audio), and the laser gun its beam, drawn with
// the laser-line template. Each melee weapon lists its swings: an animator
// melee state, a trigger box in front of the weapon and the swing's length
// (the animators' swing states play the same lengths, content/anim).
// Registering them registers the launchers too (Projectiles.h).
#pragma once

#include <memory>

namespace engine {
struct UiSprite;
}

namespace content {

inline constexpr const char* kFistsTemplate = "Fists";
inline constexpr const char* kBatTemplate = "Bat";
inline constexpr const char* kKnifeTemplate = "Knife";
inline constexpr const char* kAxeTemplate = "Axe";
inline constexpr const char* kBladesTemplate = "Blades";
inline constexpr const char* kPistolTemplate = "Pistol";
inline constexpr const char* kShotgunTemplate = "Shotgun";
inline constexpr const char* kAssaultRifleTemplate = "AssaultRifle";
inline constexpr const char* kMinigunTemplate = "Minigun";
inline constexpr const char* kLasergunTemplate = "Lasergun";
inline constexpr const char* kLaserLineTemplate = "LaserLine";
inline constexpr const char* kMuzzleObject = "Muzzle";

// The swings' lengths in seconds at attack speed 1 (the clips match them).
inline constexpr float kFistsSwing = 0.4f, kBatSwing = 0.7f, kKnifeSwing = 0.45f, kAxeSwing = 0.9f, kBladesSwing = 0.5f;

void RegisterWeaponTemplates();

}  // namespace content
