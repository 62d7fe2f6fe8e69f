/*
 * Pays out or prepares the bonuses of a weapon combo. The experience and health effects act at
 * once in StartEffect, using the combo multiplier passed in with each call. The others read the
 * current values of the weapon, player or animation controller in Start, so these must hold their
 * unboosted values by then.
 */
#include "game/combat/effects/ComboEffects.h"

#include <algorithm>

#include "engine/core/Log.h"

#include "game/character/body/HitEntity.h"
#include "game/character/info/LevelManager.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerInteractionsManager.h"
#include "game/combat/effects/SpecialWeaponComboController.h"
#include "game/combat/weapons/Weapon.h"

namespace Game::Combat {

namespace {
engine::Ref<Character::Player> ScenePlayer() {
    return engine::Ref<Character::Player>(Character::PlayerInteractionsManager::Player());
}
}  // namespace

void ExperienceBurstCombo::Start() {
    BaseComboEffect::Start();
    player = ScenePlayer();
}

void ExperienceBurstCombo::StartEffect(const ComboInfo& comboInfo) {
    Character::HitEntity* victim = comboInfo.LastVictim.get();
    if (!victim) return;
    LevelManager* levels = LevelManager::Instance();
    if (!levels) {
        engine::Log::Warning("ExperienceBurstCombo: no level manager; no experience paid");
        return;
    }
    // With the default 0.05 per kill and cap of 1, a multiplier of 10 gives 0.5, so a victim worth
    // 25 pays 12 after truncation; from 20 on, the full value is paid.
    const float mult = std::min(PerKillExpMult * float(comboInfo.ComboMultiplier), MaxAdditionalExpMult);
    levels->AddExperience(int32_t(mult * victim->ExperienceForAKill), false);
}

void HPRegenCombo::Start() {
    BaseComboEffect::Start();
    player = ScenePlayer();
}

void HPRegenCombo::StartEffect(const ComboInfo& comboInfo) {
    // The player may not have existed when Start ran, so the lookup is repeated until one is
    // found.
    if (!player) player = ScenePlayer();
    Character::Player* p = player.get();
    if (!p) return;
    // At the defaults a multiplier of 4 restores a fifth of maximum health, and from 10 on it
    // stays at half.
    const float share = std::min(PerKillHPRegen * float(comboInfo.ComboMultiplier), MaxAdditionalHPRegen);
    p->Health.Current += share * p->Health.Max;
}

void DamageBurstCombo::Start() {
    BaseComboEffect::Start();
    // Without a controller above it, a weapon already set in linkedWeapon is kept.
    if (auto* controller = GetComponentInParent<SpecialWeaponComboController>()) linkedWeapon = controller->LinkedWeapon;
    if (Weapons::Weapon* weapon = linkedWeapon.get()) originalDamage = weapon->Damage;
}

void DefenceBurstCombo::Start() {
    BaseComboEffect::Start();
    player = ScenePlayer();
    if (Character::Player* p = player.get()) originalDefence = p->Defence;
}

void SpeedBurstCombo::Start() {
    BaseComboEffect::Start();
    Character::Player* p = Character::PlayerInteractionsManager::Player();
    if (!p) return;
    animationController = engine::Ref<Character::CharacterController::AnimationController>(
        p->GetComponent<Character::CharacterController::AnimationController>());
    // Without an animation controller the remembered speeds keep their defaults of 1, 0 and 0.
    if (auto* ac = animationController.get()) {
        originalSpeedMults = ac->advancedSettings.DefaultSpeedMult;
        originalAirSpeed = ac->airSpeed;
        originalClimbeSpeed = ac->ClimbingSpeed;
    }
}

void ImuneToFallCombo::Start() {
    BaseComboEffect::Start();
    player = ScenePlayer();
    if (Character::Player* p = player.get()) {
        originalCollisionInvul = p->RDCollInvul();
        originalExplosionInvul = p->RDExpInvul();
    }
}

}  // namespace Game::Combat
