/*
 * Arms an NPC from a pooled weapon kit and stands between its weapons and the rest of the game.
 * Init takes the kit, whose own Init fills the list, and then puts one weapon in hand; InitWeapon
 * hooks the weapon's events to the handlers at the end, which play sound and flash and pass damage
 * on. An attack comes in two parts: Attack records the victim, and AttackWithWeapon later reads
 * it. Teardown runs the other way round: the weapon in hand is unhooked before the kit goes back
 * to the pool.
 */
#include "game/combat/weapons/SmartHumanoidWeaponController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "game/character/body/HitEntity.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/combat/enemy/smart/WeaponForSmartHumanoidNPC.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponManager.h"
#include "game/foundation/pools/PoolManager.h"

namespace Game::Weapons {

// UpdateAttackState converts between these twin enums through int, so their numbering has to
// agree; if either value here shifts on one side alone, the build stops.
static_assert(int(Character::RangedWeaponType::FireEyes) == int(RangedWeaponType::FireEyes));
static_assert(int(Character::MeleeWeaponType::BattleAxe) == int(MeleeWeapon::MeleeWeaponType::BattleAxe));

void SmartHumanoidWeaponController::TakeKit(Enemy::BaseNPC* npc) {
    usingWeapons = npc ? npc->SpecificNpcLinks.UsingWeapons : engine::Ref<engine::GameObject>();
    engine::GameObject* prefab = usingWeapons.get();
    // The kind is the NPC object's name and becomes part of the log key below, so each kind gets
    // its own single message.
    const std::string kind = npc ? npc->gameObject().name : std::string("(no NPC)");
    if (!prefab || !prefab->GetComponent<Enemy::WeaponForSmartHumanoidNPC>()) {
        engine::Log::Once("SmartHumanoidWeaponController.NoKit." + kind,
                          "NPC '{}' names no weapon kit; it holds no weapon", kind);
        return;
    }
    auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find();
    if (!pools) {
        engine::Log::Once("SmartHumanoidWeaponController.NoPools", "No pool manager: NPCs get no weapon kits");
        return;
    }
    engine::GameObject* copy = pools->GetFromPool(prefab);
    auto* kit = copy ? copy->GetComponent<Enemy::WeaponForSmartHumanoidNPC>() : nullptr;
    if (!kit) return;
    // A pooled copy can still carry the pose of its last use, so it is attached without keeping
    // its world pose and then zeroed locally.
    copy->transform().SetParent(&transform(), false);
    copy->transform().SetLocalPosition(engine::Vec3::zero());
    copy->transform().SetLocalRotation(engine::Quat::identity());
    // Recorded before the kit's Init runs, because that call is handed this controller and works
    // on it.
    currentInitedWeapons = engine::Ref<Enemy::WeaponForSmartHumanoidNPC>(kit);
    kit->Init(npc, this);
}

// Takes the kit's pointer first and then clears the reference and the list, so both end up empty
// even when there was no kit. The weapon in hand must already be put away, as both callers do
// through DeInitWeapon.
void SmartHumanoidWeaponController::ReturnKit() {
    Enemy::WeaponForSmartHumanoidNPC* kit = currentInitedWeapons.get();
    currentInitedWeapons.reset();
    Weapons.clear();
    if (!kit) return;
    kit->DeInit();
    auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find();
    // With no pool manager, or when ReturnToPool answers false, the kit is at least switched off
    // so that it doesn't stay visible on the NPC.
    if (!pools || !pools->ReturnToPool(&kit->gameObject())) kit->gameObject().SetActive(false);
}

void SmartHumanoidWeaponController::Init(Enemy::BaseNPC* npc) {
    controllerOwner = engine::Ref<Character::HitEntity>(npc ? npc->StatusNpc.get() : nullptr);
    if (currentInitedWeapons) {  // initialised twice: the old kit goes back first
        DeInitWeapon();
        ReturnKit();
    }
    Weapons.clear();
    // Reset before a weapon is chosen, since InitWeapon reads it to decide whether the weapon's
    // object is shown.
    weaponHidden = false;
    TakeKit(npc);
    // A lone weapon is taken directly because ActivateWeaponByType refuses to switch when the list
    // holds one entry or none.
    if (Weapons.size() == 1) {
        // Otherwise a gun with rounds is tried first and melee second; if neither is found, the
        // hand stays empty.
        ChangeWeapon(Weapons.front().get());
    } else if (!ActivateWeaponByType(WeaponArchetype::Ranged)) {
        ActivateWeaponByType(WeaponArchetype::Melee);
    }
}

void SmartHumanoidWeaponController::DeInit() {
    controllerOwner.reset();
    // Comes before ReturnKit so that the events are unhooked and the weapon's DeInit runs while
    // the kit is still in this controller's hands.
    DeInitWeapon();
    ReturnKit();
    attackTargetParameters = {};
    attackState.ResetToIdle();
    weaponHidden = false;
}

WeaponArchetype SmartHumanoidWeaponController::CurrentArchetype() const {
    const Weapon* w = currentWeapon.get();
    return w ? w->Archetype : WeaponArchetype::Melee;
}

// Only records the request; nothing is struck until AttackWithWeapon runs. A later call replaces
// the victim.
void SmartHumanoidWeaponController::Attack(Character::HitEntity* entity) {
    attackTargetParameters.AttackMethod = AttackMethod::AttackEntity;
    attackTargetParameters.Victim = engine::Ref<Character::HitEntity>(entity);
}

void SmartHumanoidWeaponController::AttackWithWeapon() {
    Weapon* w = currentWeapon.get();
    if (!w) return;
    w->Attack(controllerOwner.get(), attackTargetParameters.Victim.get());
}

void SmartHumanoidWeaponController::MeleeWeaponAttack(int32_t attackState) {
    if (auto* melee = dynamic_cast<MeleeWeapon*>(currentWeapon.get())) melee->MeleeAttack(attackState);
}

// Answers whether a weapon of the archetype is in hand afterwards. The current weapon is tested
// before the list size, so a lone gun still answers true for Ranged and false for Melee.
bool SmartHumanoidWeaponController::ActivateWeaponByType(WeaponArchetype archetype) {
    if (const Weapon* w = currentWeapon.get(); w && w->Archetype == archetype) return true;
    if (Weapons.size() <= 1) return false;
    for (const engine::Ref<Weapon>& ref : Weapons) {
        Weapon* w = ref.get();
        if (!w || w->Archetype != archetype) continue;
        // The count covers reserve and cartridge together: a gun with 0 loaded and 12 in reserve
        // can still be chosen, since it can reload.
        if (auto* gun = dynamic_cast<RangedWeapon*>(w); gun && gun->AmmoCount() <= 0) continue;
        ChangeWeapon(w);
        return true;
    }
    return false;
}

bool SmartHumanoidWeaponController::CheckCurrentWeaponAmmoExist() const {
    const auto* gun = dynamic_cast<const RangedWeapon*>(currentWeapon.get());
    // A melee weapon or an empty hand needs no ammunition and so answers true.
    return !gun || gun->AmmoCount() > 0;
}

// Rebuilds the shared attackState from idle on each call and returns it, so nothing from the
// previous step lingers.
Character::AttackState SmartHumanoidWeaponController::UpdateAttackState(bool attack) {
    attackState.ResetToIdle();
    Weapon* w = currentWeapon.get();
    auto* gun = dynamic_cast<RangedWeapon*>(w);
    // Set before the early return, so the gun's type is reported even while the NPC isn't
    // attacking.
    if (gun) attackState.RangedWeaponType = Character::RangedWeaponType(int(gun->RangedType));
    if (!attack || !w) return attackState;
    if (gun) {
        attackState.Aim = true;
        // This question has a side effect: it starts the reload when the cartridge is empty. It is
        // asked only while attacking.
        attackState.RangedAttackState = gun->GetRangedAttackState();
        attackState.CanAttack = attackState.RangedAttackState == Character::RangedAttackState::Shoot;
    } else if (auto* melee = dynamic_cast<MeleeWeapon*>(w)) {
        attackState.MeleeWeaponType = Character::MeleeWeaponType(int(melee->MeleeType));
        attackState.Aim = false;
        // Tested first because GetMeleeAttackState picks a swing, which must not happen until the
        // delay since the last blow has passed.
        if (melee->IsOnCooldown()) {
            attackState.MeleeAttackState = Character::MeleeAttackState::Idle;
        } else {
            attackState.MeleeAttackState = melee->GetMeleeAttackState();
            attackState.CanAttack = attackState.MeleeAttackState != Character::MeleeAttackState::Idle &&
                                    attackState.MeleeAttackState != Character::MeleeAttackState::None;
        }
    }
    return attackState;
}

void SmartHumanoidWeaponController::HideWeapon() {
    // The flag outlives the weapon in hand: one changed while hidden is set up inactive and
    // appears with ShowWeapon.
    weaponHidden = true;
    if (Weapon* w = currentWeapon.get()) w->gameObject().SetActive(false);
}

void SmartHumanoidWeaponController::ShowWeapon() {
    weaponHidden = false;
    if (Weapon* w = currentWeapon.get()) w->gameObject().SetActive(true);
}

void SmartHumanoidWeaponController::ChangeWeapon(Weapon* w) {
    // Choosing the same weapon again must do nothing, because DeInit would unload a gun's
    // cartridge into its reserve.
    if (w == currentWeapon.get()) return;
    DeInitWeapon();
    InitWeapon(w);
}

void SmartHumanoidWeaponController::InitWeapon(Weapon* w) {
    currentWeapon = engine::Ref<Weapon>(w);
    if (!w) return;
    w->gameObject().SetActive(!weaponHidden);
    w->Init();
    // These handlers capture this controller, so DeInitWeapon has to clear them before the weapon
    // passes to another user.
    w->PerformAttackEvent.Replace([this](Weapon* x) { OnPerformAttack(x); });
    w->InflictDamageEvent.Replace([this](Weapon* x, Character::HitEntity* owner, Character::HitEntity* victim,
                                         engine::Vec3 pos, engine::Vec3 vec, float reduction) {
        OnInflictDamage(x, owner, victim, pos, vec, reduction);
    });
    if (auto* gun = dynamic_cast<RangedWeapon*>(w)) gun->RechargeStartedEvent.Replace([this](Weapon* x) { OnRechargeStarted(x); });
}

void SmartHumanoidWeaponController::DeInitWeapon() {
    Weapon* w = currentWeapon.get();
    if (!w) return;
    // Cleared before DeInit, so an attack or hit event raised in there no longer reaches this
    // controller.
    w->PerformAttackEvent.Clear();
    w->InflictDamageEvent.Clear();
    w->DeInit();
    if (auto* gun = dynamic_cast<RangedWeapon*>(w)) gun->RechargeStartedEvent.Clear();
    w->gameObject().SetActive(false);
    currentWeapon.reset();
}

void SmartHumanoidWeaponController::CheckReloadOnWakeUp() {
    auto* gun = dynamic_cast<RangedWeapon*>(currentWeapon.get());
    // A running reload dies when the gun's object is deactivated, so an empty cartridge is filled
    // directly here instead of waiting for a routine that may be gone.
    if (gun && gun->AmmoInCartridgeCount() == 0) gun->RechargeFinish();
}

void SmartHumanoidWeaponController::OnPerformAttack(Weapon* weapon) {
    if (!weapon) return;
    weapon->PlayAttackSound(WeaponAudio.get());
    auto* gun = dynamic_cast<RangedWeapon*>(weapon);
    if (!gun) return;
    WeaponManager* shots = WeaponManager::Instance();
    // The flash needs both the manager and a muzzle; without either, the shot still has its sound.
    if (shots && gun->Muzzle.get()) shots->StartShootSFX(gun->Muzzle.get(), gun->ShotSfx);
}

void SmartHumanoidWeaponController::OnInflictDamage(Weapon* weapon, Character::HitEntity* owner,
                                                    Character::HitEntity* victim, engine::Vec3 hitPos,
                                                    engine::Vec3 hitVector, float defenceReduction) {
    if (!weapon || !victim) return;
    // The last argument is the weapon's DefenceIgnorence, passed along by Weapon::Inflict, which
    // has already run the CanHit test.
    victim->OnHit(weapon->WeaponDamageType, owner, weapon->Damage, hitPos, hitVector, defenceReduction);
}

void SmartHumanoidWeaponController::OnRechargeStarted(Weapon* weapon) {
    if (auto* gun = dynamic_cast<RangedWeapon*>(weapon)) gun->PlayRechargeSound(WeaponAudio.get());
}

}  // namespace Game::Weapons
