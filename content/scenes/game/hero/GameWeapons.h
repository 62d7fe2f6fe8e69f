// The game scene's weapons and factions: the shot-effect hub with its muzzle
// and tracer emitters, the explosions' visual and sound (ExplosionSFX), the factions manager with our relation tables, and
// the HUD's weapon corner (ammo text, weapon picture, switch button). The
// hero gets its weapon set with ArmHero.
#pragma once

#include <memory>

#include "engine/math/Vector.h"

class RelationManager;

namespace engine {
class GameObject;
class Scene;
class Transform;
}  // namespace engine

namespace content {

inline constexpr const char* kWeaponManagerObject = "WeaponManager";
inline constexpr const char* kFactionsManagerObject = "FactionsManager";
inline constexpr const char* kWeaponHudObject = "WeaponHud";
inline constexpr const char* kAmmoTextObject = "AmmoText";
inline constexpr const char* kWeaponImageObject = "WeaponImage";
inline constexpr const char* kSwitchWeaponButton = "SwitchWeaponButton";
inline constexpr const char* kWeaponPlaceholderObject = "WeaponPlaceholder";
inline constexpr const char* kExplosionSfxObject = "ExplosionSFX";

// Our relation tables: every player standing at 0; the police stand by each
// other and by civilians (so hurting either is a crime); gangs oppose the
// police and the mafia.
std::shared_ptr<RelationManager> GameRelations();

void AddGameWeapons(engine::Scene& scene);

// The hero's weapon set: the fists in a None slot under `hand`, the bat in
// slot 1, the pistol in slot 2, then the shotgun, the assault rifle, the
// minigun, the laser gun and the rocket launcher, listed in that order with the fists to start; the HUD's ammo text, picture and switch button bound to it. The set
// is made and the controller initialised at the first step after the hero's
// own initialisation.
void ArmHero(engine::GameObject& hero, engine::Transform& hand);

// ArmHero on a humanoid hero: the weapons hang from a placeholder in its
// right hand bone. False (logged) for a body without that bone.
bool ArmHumanoidHero(engine::GameObject& hero);

// Arms the scene's hero (kHeroObject) when there is one.
void ArmGameHero();

}  // namespace content
