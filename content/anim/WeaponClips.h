// The weapons' clips and the hero's weapon states. Clips: "Weapon.Shoot" (a
// 1 s loop, the gun arm raised with a kick at its start) and one swing clip
// per melee state the weapon templates use ("Weapon.Swing.<state>", as
// long as the template's swing). The NPC animator (data/anim/Npc.json)
// names them in its "Shoot" and "Swing.<state>" states; the hero's
// controller gets the same states here: "WeaponShoot" while the bool
// "RangedWeaponShoot" holds ("ShootingAssistant", played at the float
// "ShootSpeed"), and each swing from any state when the bool "DoMelee" is
// set and the int "Melee" equals the swing's state ("MeleeHitAssistant",
// played at "MeleeWeaponAttackSpeed"), back to "Grounded" near its end.
#pragma once

#include <cstdint>

namespace engine {
class AnimatorController;
}

namespace content {

struct WeaponSwingClip {
    const char* state;  // the MeleeAttackState's name
    int32_t value;      // its animator value
    float length;       // s
};

// The swings the weapon templates list, with their clips' lengths.
inline constexpr WeaponSwingClip kWeaponSwings[] = {
    {"PunchLeft1", 0, 0.4f},     {"PunchRight1", 3, 0.4f},     {"StabRight1", 20, 0.45f},
    {"StabRight2", 21, 0.45f},   {"DoubleArmHit1", 30, 0.7f},  {"DoubleArmHit2", 31, 0.5f},
    {"DoubleArmHit3", 32, 0.7f}, {"BattleAxeHit1", 40, 0.9f}, {"BattleAxeHit2", 41, 0.9f},
};

void RegisterWeaponClips();
// Adds the shooting and swing states to the hero's controller (before Finish).
void AddHeroWeaponStates(engine::AnimatorController& c);

}  // namespace content
