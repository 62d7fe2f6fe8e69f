// A weapon held for hitting: fists, a bat, a knife. So far the core the
// weapon controller uses: a swing hits every entity within reach in front of
// the owner once, refusing friends; the stats hand-over is recorded. The
// swing's timing by animation state and the weapon's effects come with the
// melee weapons' own work.
#pragma once

#include <cstdint>

#include "game/combat/weapons/Weapon.h"

namespace Game::Character {
class Player;
}

namespace Game::Weapons {

class MeleeWeapon : public Weapon {
public:
    enum class MeleeWeaponType : int32_t { Hand = 0, Knife = 1, DoubleHand = 2, BattleAxe = 3 };

    MeleeWeaponType MeleeType = MeleeWeaponType::Hand;
    float HitRadius = 0.6f;  // m of the swing's sphere, at the end of its reach

    // The swing of the animator's attack state: every entity in reach once.
    void MeleeAttack(int32_t attackState);
    // The player's stats as they bear on this weapon (recorded so far).
    void UpdateStats(Character::Player* player);
    int32_t statsUpdates = 0;  // UpdateStats calls, for tests
    int32_t lastAttackState = -1;

    void Attack(HitEntity* owner) override;
    void Attack(HitEntity* owner, engine::Vec3 direction) override;
    void Attack(HitEntity* owner, HitEntity* victim) override;

protected:
    void Start() override;

private:
    void Swing(HitEntity* owner, engine::Vec3 direction);
};

}  // namespace Game::Weapons
