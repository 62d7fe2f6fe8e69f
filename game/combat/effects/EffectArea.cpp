/*
 * Tracks what stands inside a trigger volume while an area effect is active, and in the damage
 * variant hits it at intervals. Activation enables the trigger and queries its shape for colliders
 * already inside; enter and exit events then keep the list current until Deactivate empties it.
 * The growing variant resizes a sphere trigger on each active step. The damage variant maps
 * colliders to entities and keeps two parallel lists, the entities and the colliders each has
 * inside, which must be changed together.
 */
#include "game/combat/effects/EffectArea.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/combat/enemy/BodyPartDamageReciever.h"

using engine::Collider;
using engine::Ref;
using engine::Vec3;
using Game::Character::HitEntity;

namespace {

// An expired reference compares equal to a null item, so callers must rule out null before asking.
template <class T>
bool Holds(const std::vector<Ref<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<T>& r) { return r.get() == item; });
}

float MaxAbs(Vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

}  // namespace

// ---- EffectArea ----

void EffectArea::Awake() {
    // A trigger set beforehand wins over the object's own collider.
    if (!TriggerCollider) TriggerCollider = Ref<Collider>(GetComponent<Collider>());
    if (Collider* trigger = TriggerCollider.get()) {
        trigger->SetIsTrigger(true);
        // The trigger stays off until Activate, so it reports nothing while the area is idle.
        trigger->SetEnabled(false);
    } else {
        engine::Log::Warning("{}: an effect area without a trigger collider", gameObject().name);
    }
    if (Game::Combat::BaseFX* fx = VisualEffects.get()) {
        // The duration must be copied before the start, because the visual works out its stop time
        // from it there.
        fx->EffectDuration = EffectDuration;
        fx->StartEffect();
    }
}

void EffectArea::OnEnable() {
    // Areas at or above kEndlessDuration ignore enabling and disabling, and need explicit calls to
    // switch them.
    if (EffectDuration < kEndlessDuration) Activate();
}

void EffectArea::OnDisable() {
    if (EffectDuration < kEndlessDuration) Deactivate();
}

void EffectArea::FixedUpdate() {
    // A duration of 0 never runs out.
    if (effectIsActive && EffectDuration != 0.f && engine::Time::time() - activationTime >= EffectDuration)
        Deactivate();
}

void EffectArea::Activate() {
    // A repeated call does not restart the timer of a running area.
    if (effectIsActive) return;
    effectIsActive = true;
    activationTime = engine::Time::time();
    Collider* trigger = TriggerCollider.get();
    if (trigger) {
        trigger->SetEnabled(true);
        // The query lists colliders already inside at once; a later enter event for the same one
        // is dropped as a duplicate.
        UpdateAffectedColliders(CheckTrigger(trigger), false);
    }
    StartEffect();
    if (Game::Combat::BaseFX* fx = VisualEffects.get()) fx->StartEffect();
}

void EffectArea::Activate(HitEntity* initiator) {
    // The initiator is replaced even when the area is already running, since the guard comes only
    // in the call below.
    areaInitiator = Ref<HitEntity>(initiator);
    Activate();
}

void EffectArea::Deactivate() {
    if (!effectIsActive) return;
    if (Collider* trigger = TriggerCollider.get()) trigger->SetEnabled(false);
    affectedColliders.clear();
    effectIsActive = false;
    StopEffect();
    if (Game::Combat::BaseFX* fx = VisualEffects.get()) fx->StopEffect();
}

void EffectArea::StartEffect() {
    if (DebugLog) engine::Log::Info("{}: effect started", gameObject().name);
}

void EffectArea::StopEffect() {
    if (DebugLog) engine::Log::Info("{}: effect stopped", gameObject().name);
}

std::vector<Collider*> EffectArea::CheckTrigger(Collider* sensor) {
    std::vector<Collider*> found;
    if (!sensor) return found;
    const engine::Transform& t = sensor->transform();
    const Vec3 scale = t.lossyScale();
    if (auto* sphere = dynamic_cast<engine::SphereCollider*>(sensor)) {
        found = engine::Physics::OverlapSphere(t.TransformPoint(sphere->center()), sphere->radius() * MaxAbs(scale),
                                               AffectedLayers);
    } else if (auto* box = dynamic_cast<engine::BoxCollider*>(sensor)) {
        // Mirrored axes count by size: a box of (2, 4, 2) at scale (1, -2, 1) has half extents (1,
        // 4, 1).
        const Vec3 half = Vec3::Scale(box->size(), Vec3(std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z))) * 0.5f;
        found = engine::Physics::OverlapBox(t.TransformPoint(box->center()), half, t.rotation(), AffectedLayers);
    } else if (auto* capsule = dynamic_cast<engine::CapsuleCollider*>(sensor)) {
        Vec3 axis = capsule->direction() == 0 ? Vec3::right() : capsule->direction() == 2 ? Vec3::forward() : Vec3::up();
        const float radius = capsule->radius();
        // Distance from the centre to each cap's centre: height 2 and radius 0.5 give 0.5. A
        // capsule no taller than its two caps gives 0 and is queried as a sphere.
        const float half = std::max(0.f, capsule->height() * 0.5f - radius);
        const Vec3 centre = t.TransformPoint(capsule->center());
        const Vec3 along = t.TransformVector(axis * half);
        found = engine::Physics::OverlapCapsule(centre - along, centre + along, radius * MaxAbs(scale), AffectedLayers);
    } else {
        // Any other collider shape is approximated by a sphere of radius 1 at the area's own
        // position.
        found = engine::Physics::OverlapSphere(transform().position(), 1.f, AffectedLayers);
    }
    // The sensor may lie on an affected layer and find itself.
    std::erase(found, sensor);
    return found;
}

void EffectArea::SetIgnorable(const std::vector<Collider*>& colliders) {
    ignoreColliders.clear();
    for (Collider* c : colliders)
        if (c) ignoreColliders.emplace_back(c);
}

void EffectArea::UpdateAffectedColliders(const std::vector<Collider*>& incColliders, bool remove) {
    for (Collider* c : incColliders) UpdateAffectedColliders(c, remove);
}

void EffectArea::UpdateAffectedColliders(Collider* c, bool remove) {
    if (!c) return;
    if (remove) {
        // Removal also sweeps out references whose collider is gone.
        std::erase_if(affectedColliders, [&](const Ref<Collider>& r) { return !r || r.get() == c; });
        return;
    }
    if (Holds(ignoreColliders, c) || Holds(affectedColliders, c)) return;
    affectedColliders.emplace_back(c);
}

bool EffectArea::IsListed(const Collider* c) const { return c && Holds(affectedColliders, c); }

void EffectArea::OnTriggerEnter(Collider& other) {
    if (engine::LayerMask::Contains(AffectedLayers, other.gameObject().layer)) UpdateAffectedColliders(&other, false);
}

void EffectArea::OnTriggerExit(Collider& other) {
    if (engine::LayerMask::Contains(AffectedLayers, other.gameObject().layer)) UpdateAffectedColliders(&other, true);
}

// ---- EffectGrowingArea ----

void EffectGrowingArea::Awake() {
    EffectArea::Awake();
    defaultRadius = StartFromMin ? MinRadius : MaxRadius;
    // This needs the trigger chosen by the base Awake. It is null for any other shape, and then
    // only currRadius changes, not the trigger.
    sphereTriggerCollider = Ref<engine::SphereCollider>(dynamic_cast<engine::SphereCollider*>(TriggerCollider.get()));
    SetAreaRadius(defaultRadius);
}

void EffectGrowingArea::FixedUpdate() {
    EffectArea::FixedUpdate();
    // The base step may have ended the area, so the flag is read again.
    if (effectIsActive) AutoChangeSize();
}

void EffectGrowingArea::Activate() {
    // The radius is reset before the base activation, whose query for colliders inside reads the
    // trigger's size.
    if (!effectIsActive) SetAreaRadius(defaultRadius);
    EffectArea::Activate();
}

void EffectGrowingArea::SetAreaRadius(float radius) {
    currRadius = radius;
    if (engine::SphereCollider* sphere = sphereTriggerCollider.get()) sphere->SetRadius(radius);
}

void EffectGrowingArea::AutoChangeSize() {
    // A negative rate shrinks the area. One step may carry the radius past a bound, after which it
    // stays there until the next activation resets it.
    if (GrowPerSecond == 0.f || currRadius < MinRadius || currRadius > MaxRadius) return;
    SetAreaRadius(currRadius + GrowPerSecond * engine::Time::deltaTime());
}

// ---- DamageOverTimeArea ----

HitEntity* DamageOverTimeArea::EntityOf(Collider& c) {
    HitEntity* e = c.GetComponent<HitEntity>();
    if (!e) {
        // The entity may sit on the rigidbody's object rather than on the collider's own.
        if (engine::Rigidbody* body = c.attachedRigidbody()) e = body->GetComponent<HitEntity>();
    }
    // A body part stands for the entity it reroutes to, so several parts count as one member. A
    // part pointing to itself or to nothing yields none.
    if (auto* part = dynamic_cast<Game::Enemy::BodyPartDamageReciever*>(e)) {
        e = part->RerouteEntity.get();
        if (e == part) e = nullptr;
    }
    return e;
}

void DamageOverTimeArea::Activate() {
    if (effectIsActive) return;
    // Backdating by one period makes the first hit due at once: activated at 10 with a period of
    // 0.5, the last tick counts as 9.5.
    lastTicTime = engine::Time::time() - TicPeriod;
    // The base call must come first, as it fills the collider list from which the entities are
    // then drawn.
    EffectGrowingArea::Activate();
    UpdateAffectedHitEntities();
}

void DamageOverTimeArea::Deactivate() {
    if (!effectIsActive) return;
    EffectGrowingArea::Deactivate();
    affectedHitEntities.clear();
    memberColliders_.clear();
}

void DamageOverTimeArea::StartEffect() {
    if (DebugLog_DoTArea) engine::Log::Info("{}: damage area started", gameObject().name);
}

void DamageOverTimeArea::FixedUpdate() {
    EffectGrowingArea::FixedUpdate();
    if (!effectIsActive) return;
    const float now = engine::Time::time();
    if (now - lastTicTime >= TicPeriod) {
        HitThemAll();
        // Counting from now gives at most one round of hits per step; time lost to a long step is
        // not caught up.
        lastTicTime = now;
    }
}

void DamageOverTimeArea::PruneMembers(bool dropDead) {
    // Going backwards keeps the indexes still to be visited valid after an erase.
    for (size_t i = affectedHitEntities.size(); i-- > 0;) {
        HitEntity* e = affectedHitEntities[i].get();
        std::vector<Ref<Collider>>& inside = memberColliders_[i];
        // Entities added directly never had a collider, so an empty list alone must not drop them;
        // only losing the last one does.
        const bool hadColliders = !inside.empty();
        // A collider switched off or pooled before the engine paired it hears no exit.
        std::erase_if(inside, [](const Ref<Collider>& r) { return !r || !r->isActiveAndEnabled(); });
        if (!e || (hadColliders && inside.empty()) || (dropDead && e->IsDead())) {
            affectedHitEntities.erase(affectedHitEntities.begin() + long(i));
            memberColliders_.erase(memberColliders_.begin() + long(i));
        }
    }
}

void DamageOverTimeArea::HitThemAll() {
    PruneMembers(false);
    const std::vector<Ref<HitEntity>> listed = affectedHitEntities;  // hits may change the list
    for (const Ref<HitEntity>& ref : listed) {
        HitEntity* e = ref.get();
        // An earlier hit in this round may have destroyed or disabled a later entity.
        if (!e || !e->isActiveAndEnabled()) continue;
        e->OnHit(DamageType, areaInitiator.get(), DamagePerTic, Vec3::zero(), Vec3::zero(), 0.f);
    }
    // Those killed by this round leave now, before the next tick.
    PruneMembers(true);
}

void DamageOverTimeArea::SetIgnorable(const std::vector<HitEntity*>& entities) {
    ignoreHitEntities.clear();
    for (HitEntity* e : entities)
        if (e) ignoreHitEntities.emplace_back(e);
}

void DamageOverTimeArea::UpdateAffectedHitEntities() {
    for (const Ref<Collider>& ref : affectedColliders)
        if (Collider* c = ref.get())
            if (HitEntity* e = EntityOf(*c)) AddMember(e, c);
}

void DamageOverTimeArea::UpdateAffectedHitEntities(const std::vector<HitEntity*>& entities, bool remove) {
    for (HitEntity* e : entities) UpdateAffectedHitEntities(e, remove);
}

void DamageOverTimeArea::UpdateAffectedHitEntities(HitEntity* e, bool remove) {
    if (!e) return;
    // Body parts are resolved as in EntityOf, so adding and removing act on the same entity.
    if (auto* part = dynamic_cast<Game::Enemy::BodyPartDamageReciever*>(e)) {
        e = part->RerouteEntity.get();
        if (!e || e == part) return;
    }
    if (!remove) {
        // No collider is recorded, so the entity stays until it is removed, dies or the area
        // stops, unless a collider of its own later enters and leaves.
        AddMember(e, nullptr);
        return;
    }
    for (size_t i = 0; i < affectedHitEntities.size(); ++i) {
        if (affectedHitEntities[i].get() != e) continue;
        affectedHitEntities.erase(affectedHitEntities.begin() + long(i));
        memberColliders_.erase(memberColliders_.begin() + long(i));
        return;
    }
}

bool DamageOverTimeArea::IsListed(const HitEntity* e) const { return e && Holds(affectedHitEntities, e); }

void DamageOverTimeArea::AddMember(HitEntity* e, Collider* via) {
    if (e->IsDead() || Holds(ignoreHitEntities, e)) return;
    size_t i = 0;
    while (i < affectedHitEntities.size() && affectedHitEntities[i].get() != e) ++i;
    if (i == affectedHitEntities.size()) {
        affectedHitEntities.emplace_back(e);
        // The empty collider list keeps both vectors the same length, with equal indexes for one
        // entity.
        memberColliders_.emplace_back();
    }
    std::vector<Ref<Collider>>& inside = memberColliders_[i];
    // Each collider is noted once, so an entity with two inside remains a member until both have
    // left.
    if (via && !Holds(inside, via)) inside.emplace_back(via);
}

void DamageOverTimeArea::RemoveMember(HitEntity* e, Collider* via) {
    for (size_t i = 0; i < affectedHitEntities.size(); ++i) {
        if (affectedHitEntities[i].get() != e) continue;
        std::vector<Ref<Collider>>& inside = memberColliders_[i];
        const size_t before = inside.size();
        std::erase_if(inside, [&](const Ref<Collider>& r) { return !r || r.get() == via; });
        // The earlier size tells a member that just lost its last collider from one that never had
        // any, which stays.
        if (inside.empty() && before > 0) {
            affectedHitEntities.erase(affectedHitEntities.begin() + long(i));
            memberColliders_.erase(memberColliders_.begin() + long(i));
        }
        return;
    }
}

void DamageOverTimeArea::OnTriggerEnter(Collider& other) {
    EffectArea::OnTriggerEnter(other);
    // Entities join by touch only while the area is active.
    if (!effectIsActive) return;
    if (HitEntity* e = EntityOf(other)) AddMember(e, &other);
}

void DamageOverTimeArea::OnTriggerExit(Collider& other) {
    EffectArea::OnTriggerExit(other);
    if (HitEntity* e = EntityOf(other)) RemoveMember(e, &other);
}
