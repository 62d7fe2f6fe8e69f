// The melee fight of the "Game" scene: the hero's melee pieces (its
// CombatScript with the probe, impulse source, limbs and trail, impact burst
// and fight sounds), the arena enemy and crate templates, the HUD's hit
// counter, damage popups, blood screen and melee buttons, the last-hit
// camera, and a ring on the east square with three enemies and a crate that
// wakes while the hero stands in it.
#pragma once

#include "engine/math/Vector.h"

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kArenaEnemyTemplate = "ArenaEnemy";
inline constexpr const char* kArenaCrateTemplate = "ArenaCrate";
inline constexpr const char* kMeleeRingObject = "MeleeRing";
inline constexpr const char* kMeleeGroupObject = "MeleeRing/Enemies";
inline constexpr const char* kLastHitCameraObject = "LastHitCamera";
inline constexpr const char* kMeleeHudObject = "UI/Canvas/Game/Hud/Melee";
inline constexpr const char* kMeleeAttackButton = "UI/Canvas/Game/Hud/Melee/Attack";
inline constexpr const char* kMeleeCounterButton = "UI/Canvas/Game/Hud/Melee/Counter";
inline constexpr const char* kMeleeDashButton = "UI/Canvas/Game/Hud/Melee/Dash";
inline constexpr const char* kHitCounterObject = "UI/Canvas/Game/Hud/HitCounter";
inline constexpr const char* kDamagePopup1Object = "UI/Canvas/Game/Hud/DamagePopup1";
inline constexpr const char* kDamagePopup2Object = "UI/Canvas/Game/Hud/DamagePopup2";
// The middle of the east square, clear of its two jump ramps; the ring's
// trigger reaches kMeleeRingRadius round it.
inline constexpr engine::Vec3 kMeleeRingCentre{450.f, 2.f, 52.f};
inline constexpr float kMeleeRingRadius = 9.f;  // m
inline constexpr int kArenaCrateHealth = 3;

// The hero template's melee pieces (called by the hero's builder).
void AddHeroMelee(engine::GameObject& hero);
void RegisterMeleeTemplates();
// The scene's side, after the hero and the HUD are built.
void AddGameMelee();

}  // namespace content
