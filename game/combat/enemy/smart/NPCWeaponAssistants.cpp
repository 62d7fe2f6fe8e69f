/*
 * Turns animator state callbacks into weapon calls for NPCs. Both assistants ask their own
 * NPCWeaponControllerLink for the controller at the moment they need it, and a flag keeps the
 * following updates from repeating the attack. The link caches what it finds and relies on the
 * pool manager to tell it when the NPC's object is returned.
 */
#include "game/combat/enemy/smart/NPCWeaponAssistants.h"

#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"
#include "game/combat/weapons/SmartHumanoidWeaponController.h"
#include "game/foundation/pools/PoolManager.h"

namespace Game::Enemy {

using Weapons::SmartHumanoidWeaponController;

SmartHumanoidWeaponController* NPCWeaponControllerLink::Get(engine::Animator& animator) {
    if (SmartHumanoidWeaponController* known = slot_->get()) return known;
    auto* npc = animator.gameObject().GetComponent<BaseNPC>();
    auto* smart = npc ? dynamic_cast<SmartHumanoidController*>(npc->CurrentController()) : nullptr;
    SmartHumanoidWeaponController* found = smart ? smart->WeaponController.get() : nullptr;
    // A miss isn't stored, so the next call searches again, for instance after the NPC has changed
    // to a SmartHumanoidController.
    if (!found) return nullptr;
    *slot_ = engine::Ref<SmartHumanoidWeaponController>(found);
    auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find();
    if (pools && pools->IsInUse(&smart->gameObject())) {
        // The callback may outlive this link, so it holds the slot weakly and does nothing once
        // the slot is gone.
        std::weak_ptr<engine::Ref<SmartHumanoidWeaponController>> weak = slot_;
        pools->AddBeforeReturnEvent(&smart->gameObject(), [weak](engine::GameObject*) {
            if (auto slot = weak.lock()) slot->reset();
        });
    }
    return found;
}

void NPCShootingAssistant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    shooted = false;
    SmartHumanoidWeaponController* c = weaponController.Get(animator);
    const Weapons::Weapon* w = c ? c->CurrentWeapon() : nullptr;
    // A delay of 0.5 s gives a speed of 2. The test for a positive delay also keeps out a division
    // by zero.
    if (w && w->AttackDelay > 0.f) animator.SetFloat("ShootSpeed", 1.f / w->AttackDelay);
}

void NPCShootingAssistant::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info, int) {
    if (!shooted) {
        if (SmartHumanoidWeaponController* c = weaponController.Get(animator)) c->InvokedAttack();
        shooted = true;
    }
    if (info.normalizedTime > 0.9f) shooted = false;
}

void NPCMeleeHitAssistant::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    // Read once on entry, so a later change of the parameter doesn't alter the swing already under
    // way.
    meleeAttackState = animator.GetInteger("Melee");
    hitted = false;
}

void NPCMeleeHitAssistant::OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    if (hitted) return;
    hitted = true;
    if (SmartHumanoidWeaponController* c = weaponController.Get(animator)) c->MeleeWeaponAttack(meleeAttackState);
}

void RegisterNPCWeaponAssistants() {
    // The check by name makes repeated calls harmless.
    if (!engine::StateMachineBehaviours::Has(NPCShootingAssistant::kName))
        engine::StateMachineBehaviours::Register<NPCShootingAssistant>(NPCShootingAssistant::kName);
    if (!engine::StateMachineBehaviours::Has(NPCMeleeHitAssistant::kName))
        engine::StateMachineBehaviours::Register<NPCMeleeHitAssistant>(NPCMeleeHitAssistant::kName);
}

}  // namespace Game::Enemy
