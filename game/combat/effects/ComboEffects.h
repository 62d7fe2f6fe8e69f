// The effects a special weapon's combo starts. The experience and health
// bursts pay out once per counted kill, growing with the combo multiplier up
// to a cap; they keep no stacks and no visual effect. The damage, defence,
// speed and fall-immunity bursts only remember the values they would change
// (taken on their first run) and act as plain timed combo effects, as does
// the enrage.
#pragma once

#include "game/combat/ComboManager.h"
#include "game/character/stats/Defence.h"

namespace Game::Character {
class Player;
namespace CharacterController {
class AnimationController;
}
}  // namespace Game::Character
namespace Game::Weapons {
class Weapon;
}

namespace Game::Combat {

class ExperienceBurstCombo : public ComboManager::BaseComboEffect {
public:
    float PerKillExpMult = 0.05f;
    float MaxAdditionalExpMult = 1.f;
    engine::Ref<Character::Player> player;

    using BaseComboEffect::StartEffect;
    using BaseComboEffect::StopEffect;
    // min(PerKillExpMult x multiplier, MaxAdditionalExpMult) of the victim's
    // experience, truncated, without the VIP bonus.
    void StartEffect(const ComboInfo& comboInfo) override;
    void StopEffect(const ComboInfo&) override {}

protected:
    void Start() override;
};

class HPRegenCombo : public ComboManager::BaseComboEffect {
public:
    float PerKillHPRegen = 0.05f;
    float MaxAdditionalHPRegen = 0.5f;
    engine::Ref<Character::Player> player;

    using BaseComboEffect::StartEffect;
    using BaseComboEffect::StopEffect;
    // Adds min(PerKillHPRegen x multiplier, MaxAdditionalHPRegen) of the
    // player's maximum health; the health stat clamps it in its own step.
    void StartEffect(const ComboInfo& comboInfo) override;
    void StopEffect(const ComboInfo&) override {}

protected:
    void Start() override;
};

class DamageBurstCombo : public ComboManager::BaseComboEffect {
public:
    float DamagePercentPerStack = 10.f;
    engine::Ref<Weapons::Weapon> linkedWeapon;
    float originalDamage = 0.f;

protected:
    void Start() override;
};

class DefenceBurstCombo : public ComboManager::BaseComboEffect {
public:
    float DefencePerStack = 0.f;
    Character::Defence originalDefence;
    engine::Ref<Character::Player> player;

protected:
    void Start() override;
};

class SpeedBurstCombo : public ComboManager::BaseComboEffect {
public:
    float SpeedPercentPerStack = 10.f;
    engine::Ref<Character::CharacterController::AnimationController> animationController;
    float originalSpeedMults = 1.f;  // the default speed multiplier
    float originalAirSpeed = 0.f;
    float originalClimbeSpeed = 0.f;

protected:
    void Start() override;
};

class ImuneToFallCombo : public ComboManager::BaseComboEffect {
public:
    bool CollisionInvul = false;
    bool ExplosionInvul = false;
    engine::Ref<Character::Player> player;
    bool originalCollisionInvul = false;
    bool originalExplosionInvul = false;

protected:
    void Start() override;
};

class EnrageCombo : public ComboManager::BaseComboEffect {};

}  // namespace Game::Combat
