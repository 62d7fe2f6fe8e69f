// A weapon held for hitting: fists, a bat, a knife, an axe, blades. It owns
// a list of swings, each an animator melee state with its own damage
// trigger volume on the weapon and its length in seconds. The character's
// controller asks GetMeleeAttackState for a random swing, the animator plays
// it, and the swing state's MeleeHitAssistant reports it through the
// controller's MeleeWeaponAttack; the weapon then opens that swing's
// trigger from a fifth of the length to its end. Every victim the open
// trigger touches is hit once per swing through InflictDamageEvent (the
// equipping controller applies the damage); MeleeDamageRobot beside a
// trigger wears down the robots' HealthController.
//
// Rules:
// - The three Attack operations do nothing: a melee weapon hits only
//   through its swings.
// - Every player swing raises the alarm (5 m around the weapon), hit or
//   miss, also for a state that matches no swing.
// - A new matching swing stops the timed routines of the previous one and
//   closes its triggers first, so an old close never shuts the new swing's
//   trigger and the new opening starts a fresh victim list.
// - The player's MeleeWeaponAttackSpeed stat divides the delay and the swing
//   lengths, always from the stored base values, and only a higher stat is
//   applied while the weapon lives. A stat of 0 or less (no stat row) reads
//   1, logged once.
// - The trigger's owner is the nearest HitEntity among its object and
//   parents; a body piece there stands for its RerouteEntity (as for the
//   weapon's owner). A victim body piece stands for its RerouteEntity, a
//   ragdoll bone for its RdStatus; the owner, a victim already hit this
//   swing and one Friendly with the owner are refused (the last not
//   recorded). The hit vector is the unit vector from the trigger to the
//   victim's aim point, zero when the two coincide.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/loop/Routine.h"
#include "game/character/movement/AttackState.h"
#include "game/combat/weapons/Weapon.h"

namespace engine {
class Collider;
}
namespace Game::Character {
class Player;
}
namespace Game::Enemy {
class HealthController;
}

namespace Game::Weapons {

class MeleeWeapon;

class MeleeDamageTrigger : public engine::Behaviour {
public:
    using HitEntity = Character::HitEntity;

    bool DebugLog = false;
    engine::Ref<engine::Collider> DamageTrigger;  // its own collider when not set
    float Damage = 0.f;
    engine::Ref<HitEntity> owner;
    engine::Ref<MeleeWeapon> parentWeapon;
    std::vector<engine::Ref<HitEntity>> hitedObjectsList;  // the victims of this swing
    // The robots worn down this swing (MeleeDamageRobot), cleared with the victims.
    std::vector<engine::Ref<Enemy::HealthController>> hitedRobotsList;

    void Init(MeleeWeapon* weapon);
    // Enables or disables the collider; opening empties the victim lists.
    void SetAttackStatus(bool status);
    bool IsOpen() const;

    // The robot's record for this swing: true the first time only.
    bool RecordRobot(Enemy::HealthController* robot);

protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

struct MeleeAnim {
    Character::MeleeAttackState AnimationState = Character::MeleeAttackState::PunchLeft1;
    engine::Ref<MeleeDamageTrigger> DamageTrigger;
    float AnimationLength = 1.f;  // s at attack speed 1
};

class MeleeWeapon : public Weapon {
public:
    enum class MeleeWeaponType : int32_t { Hand = 0, Knife = 1, DoubleHand = 2, BattleAxe = 3 };
    static constexpr float AlarmRange = 5.f;  // m

    MeleeWeapon() { WeaponDamageType = Character::DamageType::Bullet; }

    MeleeWeaponType MeleeType = MeleeWeaponType::Hand;
    std::vector<MeleeAnim> MeleeAnimations;
    int32_t animationRandom = 0;
    float fistPlayerAttackSpeed = 1.f;
    float meleeWeaponPlayerAttackSpeed = 1.f;  // the multiplier last applied
    float baseDelay = 0.f;
    std::vector<float> animationsLength;  // base swing lengths
    engine::Ref<Character::Player> player;

    void InitUpgrades();
    void UpdateDelay(float speed);
    void UpdateStats(Character::Player* player);
    Character::MeleeAttackState GetMeleeAttackState();
    void Init() override;
    void DeInit() override;
    void DamageTriggerActivator(bool activate);
    // The swing the animator started (see the header comment).
    void MeleeAttack(int32_t attackState);
    void HitAlarm();
    void SetDamage(float newDamage);

    void Attack(HitEntity*) override {}
    void Attack(HitEntity*, engine::Vec3) override {}
    void Attack(HitEntity*, HitEntity*) override {}

    // Raised by a trigger for a victim it accepts.
    void InflictFromTrigger(MeleeDamageTrigger& trigger, HitEntity* victim);

protected:
    void Start() override;

private:
    float PlayerAttackSpeed(const Character::Player& p) const;
    engine::Routine OpenTrigger(engine::Ref<MeleeDamageTrigger> trigger, float delay);
    engine::Routine CloseTrigger(engine::Ref<MeleeDamageTrigger> trigger, float delay);
    void StopSwing();

    std::vector<engine::RoutineHandle> swingRoutines_;
    std::vector<engine::Ref<MeleeDamageTrigger>> swingTriggers_;
};

// Beside a MeleeDamageTrigger: the trigger also wears down robots, once per
// robot per swing, by the trigger's Damage truncated. The robot is the
// HealthController on the entering collider's own object, else on the
// object of the body that collider is attached to (a robot's colliders sit
// on child pieces of its one body); the trigger's list of robots hit this
// swing is emptied when the trigger opens.
class MeleeDamageRobot : public engine::Behaviour {
protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace Game::Weapons
