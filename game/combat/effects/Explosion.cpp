/*
 * Runs a whole radial blast inside one Init call: the other overloads end in the one taking damage
 * and range, which stores the parameters, emits the visual, walks the colliders in range and hands
 * the object back to its pool. For each collider the walk writes target point, direction, force
 * and damage into the shared current fields, and the entity, prop, ragdoll and push helpers read
 * them from there. Those helpers therefore give correct results only when called during a visit.
 */
#include "game/combat/effects/Explosion.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Instance.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "game/combat/effects/ExplosionSFX.h"
#include "game/combat/enemy/BodyPartDamageReciever.h"
#include "game/combat/enemy/HumanoidStatusNPC.h"
#include "game/combat/enemy/ragdoll/Ragdoll.h"
#include "game/combat/enemy/robots/HealthController.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/foundation/world/PseudoDynamicObject.h"
#include "game/vehicles/car/DrivableVehicle.h"
#include "game/vehicles/car/VehicleStatus.h"

namespace Game::Weapons {

using Character::HitEntity;
using engine::Collider;
using engine::Ref;
using engine::Vec3;

void Explosion::Init(HitEntity* initiator, const std::vector<engine::GameObject*>& ignoredObjects) {
    Init(initiator, MaxDamage, ExplosionRange, ignoredObjects);
}

void Explosion::Init(HitEntity* initiator, float maxDamage, float explosionRange, float explosionForce,
                     const std::vector<engine::GameObject*>& ignoredObjects) {
    // Set before forwarding, because the forwarded call carries out the blast at once and would
    // otherwise push with the previous force.
    MaxForce = explosionForce;
    Init(initiator, maxDamage, explosionRange, ignoredObjects);
}

void Explosion::Init(HitEntity* initiator, float maxDamage, float explosionRange,
                     const std::vector<engine::GameObject*>& ignoredObjects) {
    explosionInitiator = Ref<HitEntity>(initiator);
    // MaxDamage is overwritten as well, since the overload without numbers passes it back in on a
    // later blast.
    currentMaxDamage = MaxDamage = maxDamage;
    // Emptied first, so a reused blast does not go on skipping the objects of its previous use.
    ignored.clear();
    for (engine::GameObject* o : ignoredObjects)
        if (o) ignored.emplace_back(o);
    ++initCount;
    const Vec3 at = transform().position();
    if (ExplosionSFX* sfx = ExplosionSFX::Instance()) sfx->Emit(at, ExplosionFxPrefab.get());
    // Written as a negation so that NaN, which fails every ordered comparison, is refused along
    // with zero and negative values; the walk divides by this range.
    if (!(explosionRange > 0.f)) {
        engine::Log::Error("{}: an explosion range of {} is refused", gameObject().name, explosionRange);
    } else {
        ExplosionRange = explosionRange;
        ExplosionProcess();
    }
    oldLayersList.clear();
    Finish();
}

void Explosion::Finish() {
    // The burst of a blast carrying its own particles and sound, then back to the pool.
    for (engine::ParticleSystem* ps : gameObject().GetComponentsInChildren<engine::ParticleSystem>()) ps->Play();
    for (engine::AudioSource* source : gameObject().GetComponentsInChildren<engine::AudioSource>()) source->Play();
    if (auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find()) {
        if (BurstTime > 0.f)
            pools->ReturnToPoolWithDelay(&gameObject(), BurstTime);
        else
            pools->ReturnToPool(&gameObject());
    }
}

// The first component found decides, so the order matters: a collider carrying both a receiver and
// a HitEntity counts as a body part and its damage goes to the RerouteEntity.
ExplodableTypes Explosion::GetExplodableType(const Collider& c) {
    if (c.GetComponent<GlobalComponent::PseudoDynamicObject>()) return ExplodableTypes::PDO;
    if (c.GetComponent<Enemy::BodyPartDamageReciever>()) return ExplodableTypes::BodyPartDMGReceiver;
    if (c.GetComponent<HitEntity>()) return ExplodableTypes::HitEntity;
    if (c.GetComponent<Enemy::RagdollMark>()) return ExplodableTypes::Ragdoll;
    return ExplodableTypes::None;
}

bool Explosion::TargetIsBlocked(Vec3 target) const {
    // An empty mask means nothing can block, so the line query is skipped.
    if (ExplosionBlockerLayerMask == 0) return false;
    return engine::Physics::Linecast(transform().position(), target, ExplosionBlockerLayerMask,
                                     engine::QueryTriggers::Ignore);
}

bool Explosion::IsIgnored(const Collider& c) const {
    const engine::Transform& t = c.transform();
    return std::any_of(ignored.begin(), ignored.end(),
                       [&](const Ref<engine::GameObject>& o) { return o && t.IsChildOf(o->transform()); });
}

void Explosion::ExplosionProcess() {
    explodedEntities.clear();
    explodedEntities.reserve(kExplodedCapacity);
    const Vec3 at = transform().position();
    // Held weakly: a hit may pool or destroy what comes later in the list.
    std::vector<Ref<Collider>> found;
    for (Collider* c : engine::Physics::OverlapSphere(at, ExplosionRange, AffectedLayerMask)) found.emplace_back(c);
    for (const Ref<Collider>& ref : found) {
        Collider* c = ref.get();
        if (!c || c->IsPendingDestroy() || !c->isActiveAndEnabled() || IsIgnored(*c)) continue;
        currentTargetPos = c->ClosestPointOnBounds(at);
        const Vec3 d = currentTargetPos - at;
        currentDistance = d.magnitude();
        // At practically zero distance the division has no usable result; the zero direction
        // leaves damage at full strength but cancels every push that is multiplied by it.
        currentDirection = currentDistance <= 0.00001f ? Vec3::zero() : d / currentDistance;
        // Linear falloff: with a range of 10 and a target point 4 m away f is 0.6, so 100 damage
        // becomes 60 and a force of 1000 becomes 600. The clamp keeps a target point measured
        // beyond the range from giving negative damage or a pull.
        const float f = std::max(0.f, 1.f - currentDistance / ExplosionRange);
        currentForce = MaxForce * f;
        currentDamage = currentMaxDamage * f;
        switch (GetExplodableType(*c)) {
            case ExplodableTypes::HitEntity:
                ExplodeEntity(c->GetComponent<HitEntity>(), *c);
                break;
            case ExplodableTypes::BodyPartDMGReceiver:
                ExplodeEntity(c->GetComponent<Enemy::BodyPartDamageReciever>()->RerouteEntity.get(), *c);
                break;
            case ExplodableTypes::PDO:
                ExplodeProp(*c);
                break;
            case ExplodableTypes::Ragdoll:
                ExplodeRagdollPart(*c);
                break;
            default:
                break;
        }
        c = ref.get();  // the hit may have taken it away
        if (!c) continue;
        // Runs for every collider type, after the normal hit, and uses neither falloff nor the
        // blocker test. The IsDead check stops a robot found through several colliders from losing
        // its health again once it counts as dead.
        if (auto* robot = Enemy::HealthController::Of(*c); robot && !robot->IsDead())
            robot->SubtractHealth(int(robot->MaxHealth));
    }
    explodedEntities.clear();
}

// The blocker test comes before the entity is recorded, so a collider behind a wall does not use
// up the entity's single hit and a later one with a clear line can still deliver it. The first
// unblocked collider in overlap order sets the damage, even if another collider of the same entity
// is nearer.
void Explosion::ExplodeEntity(HitEntity* entity, Collider& c) {
    if (!entity || !entity->isActiveAndEnabled()) return;
    if (std::any_of(explodedEntities.begin(), explodedEntities.end(),
                    [&](const Ref<HitEntity>& e) { return e.get() == entity; }))
        return;
    if (TargetIsBlocked(currentTargetPos)) return;
    // A weak handle, because OnHit may destroy the entity; it is tested again before the body is
    // thrown.
    const Ref<HitEntity> held(entity);
    entity->OnHit(DamageType, explosionInitiator.get(), currentDamage, currentTargetPos, currentDirection, 0.f);
    explodedEntities.push_back(held);
    if (ChangeHumanOnRagdoll && held) ThrowBody(held.get(), c);
}

// Chooses the reaction by the entity's run-time class. It is called after OnHit, so the IsDead
// checks see the result of this blast's damage, and a human or NPC already counted as dead by then
// is not replaced here.
void Explosion::ThrowBody(HitEntity* entity, Collider& c) {
    // The added up vector is not scaled by force, so a body at the very centre, where the
    // direction is zero, still gets a small lift.
    const Vec3 throwForce = currentDirection * currentForce * ForceMultipliers.human + Vec3::up();
    if (auto* human = dynamic_cast<Character::Human*>(entity)) {
        if (!human->IsDead() && !human->RDExpInvul()) human->ReplaceOnRagdoll(true, throwForce, false);
    } else if (auto* npc = dynamic_cast<Enemy::HumanoidStatusNPC*>(entity)) {
        if (!npc->IsDead() && npc->Ragdollable) npc->ReplaceOnRagdoll(true, throwForce, Character::DamageType::Bullet);
    } else if (dynamic_cast<Enemy::RagdollStatus*>(entity)) {
        engine::Rigidbody* body = c.attachedRigidbody();
        PushRigidbody(body, currentDirection * currentForce * ForceMultipliers.ragdoll, Vec3::zero());
    } else if (auto* vehicle = dynamic_cast<Vehicle::VehicleStatus*>(entity)) {
        Vehicle::DrivableVehicle* root = vehicle->RootVehicle();
        engine::Rigidbody* body = root ? root->GetComponent<engine::Rigidbody>() : nullptr;
        if (!body) return;
        const bool heavy = root->GetVehicleType() == Vehicle::VehicleType::Tank;
        const float m = heavy ? ForceMultipliers.hevyVehicle : ForceMultipliers.car;
        // Random lift mixed into the push: with a direction of (1, 0, 0) and r = 0.5 the vehicle
        // is driven along (1, 0.5, 0) before scaling.
        const float r = engine::Random::Range(0.3f, 1.f);
        const Vec3 force = (currentDirection + Vec3::up() * r) * (m * currentForce);
        const float s = currentDirection.y < 0.f ? 1.f : -1.f;
        // The axis is horizontal and at right angles to the blast direction, so the vehicle tips
        // instead of spinning flat; a vertical direction gives no torque. Torque is scaled by the
        // body's mass but the push is not, so a heavier vehicle gains less speed from the same
        // blast.
        const Vec3 torque = Vec3::Cross(currentDirection, Vec3::up()) * (s * currentForce * m * body->mass());
        PushRigidbody(body, force, torque);
    }
}

void Explosion::PushRigidbody(engine::Rigidbody* body, Vec3 force, Vec3 torque) {
    // The line is tested here because ragdoll parts arrive without an earlier test; for entities
    // it repeats the one made before the hit.
    if (!body || TargetIsBlocked(currentTargetPos) || body->mass() < MinMassToBeExploded) return;
    body->AddForce(force, engine::ForceMode::Impulse);
    // Callers that want no spin pass a zero torque, which this squared-length test filters out.
    if (torque.sqrMagnitude() >= 1e-10f) body->AddTorque(torque, engine::ForceMode::Impulse);
}

void Explosion::ExplodeProp(Collider& c) {
    // Tested before the replacement, so a prop behind a blocker stays fixed in place and is not
    // merely spared the push.
    if (TargetIsBlocked(currentTargetPos)) return;
    if (auto* prop = c.GetComponent<GlobalComponent::PseudoDynamicObject>())
        prop->ReplaceOnDynamic(currentDirection * currentForce * ForceMultipliers.PDO, Vec3::zero());
}

void Explosion::ExplodeRagdollPart(Collider& c) {
    engine::Rigidbody* body = c.attachedRigidbody();
    // Falls back to a body on the collider's own object; if there is none either, PushRigidbody
    // accepts the null and does nothing.
    if (!body) body = c.GetComponent<engine::Rigidbody>();
    PushRigidbody(body, currentDirection * currentForce * ForceMultipliers.ragdoll, Vec3::zero());
}

}  // namespace Game::Weapons
