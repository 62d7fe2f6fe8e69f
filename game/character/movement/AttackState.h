// The per-step attack request of a humanoid: what its melee and ranged
// attacks are doing, carried to the body controller each step. One per
// Human, created with it; its idle values are the defaults below. The
// weapon kinds carry the weapon model's values (Game::Weapons'
// RangedWeaponType and MeleeWeapon::MeleeWeaponType), which the animators'
// ints "RangedWeaponType" and "MeleeWeaponType" read.
#pragma once

#include <memory>

namespace Game::Character {

enum class MeleeAttackState {
    None = -2,
    Idle = -1,
    PunchLeft1 = 0,
    PunchLeft2 = 1,
    PunchLeft3 = 2,
    PunchRight1 = 3,
    PunchRight2 = 4,
    PunchRight3 = 5,
    PunchRight4 = 6,
    StabRight1 = 20,
    StabRight2 = 21,
    StabRight3 = 22,
    DoubleArmHit1 = 30,
    DoubleArmHit2 = 31,
    DoubleArmHit3 = 32,
    BattleAxeHit1 = 40,
    BattleAxeHit2 = 41,
    LowKickLeft1 = 100,
    LowKickRight1 = 101,
    HighKickLeft1 = 102,
    HighKickRight1 = 103,
    HighKickRight2 = 104,
    HighKick360Right1 = 105,
    GroundSmash = 125,
};

enum class RangedAttackState { None = -1, Idle = 0, Shoot = 1, Recharge = 2, ShootInFriendly = 3 };

// The kinds of weapon in hand, by their animator values.
enum class RangedWeaponType {
    None = -1,
    Pistol = 0,
    Revolver = 1,
    Shotgun = 2,
    SemiRiffle = 3,
    AssaultRifle = 4,
    Launcher = 5,
    Lasergun = 6,
    RocketLauncher = 7,
    Minigun = 8,
    FireEyes = 9,
};
enum class MeleeWeaponType { Hand = 0, Knife = 1, DoubleHand = 2, BattleAxe = 3 };

class AttackState {
public:
    Game::Character::MeleeAttackState MeleeAttackState = Game::Character::MeleeAttackState::None;
    Game::Character::RangedAttackState RangedAttackState = Game::Character::RangedAttackState::None;
    Game::Character::RangedWeaponType RangedWeaponType = Game::Character::RangedWeaponType::None;
    Game::Character::MeleeWeaponType MeleeWeaponType = Game::Character::MeleeWeaponType::Hand;
    bool Aim = false;
    bool CanAttack = false;

    // Back to the idle values.
    void ResetToIdle() { *this = AttackState{}; }
};

// The attack state a body owns, shared with the input records it hands to
// its controller; a copied body (a template's instance) gets its own.
class OwnedAttackState {
public:
    OwnedAttackState() : state(std::make_shared<AttackState>()) {}
    OwnedAttackState(const OwnedAttackState& o) : state(std::make_shared<AttackState>(*o.state)) {}
    OwnedAttackState& operator=(const OwnedAttackState& o) {
        *state = *o.state;
        return *this;
    }
    AttackState* operator->() const { return state.get(); }
    AttackState& operator*() const { return *state; }
    const std::shared_ptr<AttackState>& shared() const { return state; }

private:
    std::shared_ptr<AttackState> state;
};

}  // namespace Game::Character
