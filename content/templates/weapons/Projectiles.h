// Launchers and what they throw, as templates: a rocket launcher firing
// rockets (a fiery blast that throws bodies and pushes cars), a grenade
// launcher firing area shells (a smaller blast that leaves a burning patch
// for 5 s), homing missiles, the blasts with their pooled visuals, and the
// burning patch (an Energy damage area, 100 every second, 5 s) that city
// sectors may also carry. Blasts reach characters, the hero, ragdolls, props
// and vehicles; the terrain and the big static objects block them. Beam and
// flame throwers deal their damage every frame: their content is tuned for
// 60 frames a second.
#pragma once

#include <vector>

#include "engine/math/Vector.h"

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kRocketLauncherTemplate = "RocketLauncher";
inline constexpr const char* kGrenadeLauncherTemplate = "GrenadeLauncher";
inline constexpr const char* kRocketTemplate = "Rocket";
inline constexpr const char* kAreaShellTemplate = "AreaShell";
inline constexpr const char* kHomingMissileTemplate = "HomingMissile";
inline constexpr const char* kRocketExplosionTemplate = "RocketExplosion";
inline constexpr const char* kShellExplosionTemplate = "ShellExplosion";
inline constexpr const char* kBlastVisualTemplate = "BlastVisual";
inline constexpr const char* kRocketSmokeTemplate = "RocketSmoke";
inline constexpr const char* kBurningPatchTemplate = "BurningPatch";
// A city fire: the burning patch without an end, burning while it is enabled
// (the stash switches it with its sector).
inline constexpr const char* kCityFireTemplate = "CityFire";

inline constexpr float kRocketBlastRange = 6.f, kRocketBlastDamage = 150.f, kRocketBlastForce = 1500.f;
inline constexpr float kShellBlastRange = 3.f, kShellBlastDamage = 60.f;
inline constexpr float kPatchRadius = 2.5f, kPatchDuration = 5.f;

void RegisterProjectileTemplates();

// City fires at `points` (on the ground) under `parent`.
void PlaceCityFires(const std::vector<engine::Vec3>& points, engine::GameObject& parent);

}  // namespace content
