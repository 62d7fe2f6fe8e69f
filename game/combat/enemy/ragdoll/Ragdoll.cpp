/*
 * Makes the rigidbodies of a ragdoll take hits and keeps the ragdoll's health while it stands in
 * for the living body. Init puts a RagdollDamageReciever on each hit bone; the bones pass weapon
 * hits and collisions to RagdollStatus::OnHit, which reports the lost health to the wakeUper, and
 * a death goes on to the original HitEntity. CheckWakeUpAbility polls the bones' speed until the
 * body is calm enough to rise. Init appends to damageRecievers, so DeInit has to come before the
 * next Init.
 */
#include "game/combat/enemy/ragdoll/Ragdoll.h"

#include <cmath>

#include "engine/core/HumanoidBones.h"
#include "engine/core/Layers.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "game/character/sensors/CharacterSensors.h"
#include "game/combat/EntityManager.h"
#include "game/combat/enemy/ragdoll/RagdollWakeUper.h"
#include "game/foundation/pools/PoolManager.h"

namespace Game::Enemy {

using engine::Vec3;

namespace {
// Looked up on each call and possibly null, so the callers test it.
GlobalComponent::PoolManager* Pools() { return engine::Instance<GlobalComponent::PoolManager>::Find(); }

// -2 marks a layer not looked up yet. A negative answer for an unknown name is tested for in
// OnStaticLayer, so it cannot match an object's layer.
int StaticLayer(int& cache, const char* name) {
    if (cache == -2) cache = engine::LayerMask::NameToLayer(name);
    return cache;
}
int terrainLayer = -2, simpleStaticLayer = -2, complexStaticLayer = -2, waterLayer = -2;

bool OnStaticLayer(int layer) {
    for (auto [cache, name] : {std::pair{&terrainLayer, "Terrain"}, std::pair{&simpleStaticLayer, "SimpleStaticObject"},
                               std::pair{&complexStaticLayer, "ComplexStaticObject"}, std::pair{&waterLayer, "Water"}}) {
        const int l = StaticLayer(*cache, name);
        if (l >= 0 && l == layer) return true;
    }
    return false;
}
}  // namespace

// --- the hit bones ---

float RagdollDamageReciever::Magnitude() const {
    // A bone whose body is gone counts as still, so it cannot hold up the waking.
    const engine::Rigidbody* body = rigidBody.get();
    return body ? body->velocity().magnitude() : 0.f;
}

void RagdollDamageReciever::OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage,
                                  Vec3 hitPos, Vec3 hitVector, float defenceReduction) {
    RagdollStatus* status = RdStatus.get();
    if (!status) return;
    // The bone scales the damage before the status sees it: 10 on a bone with multiplier 2 arrives
    // as 20.
    status->OnHit(damageType, owner, damage * DamageMultiplier, hitPos, hitVector, defenceReduction);
    SpecifficEffect(hitPos);
}

void RagdollDamageReciever::OnCollisionEnter(const engine::Collision& collision) {
    RagdollStatus* status = RdStatus.get();
    if (!status || status->Dead || collision.contacts.empty() || !collision.collider) return;
    const engine::GameObject& other = collision.collider->gameObject();
    // Parts of the same body knock against each other all the time; those contacts are not hits.
    if (const engine::GameObject* root = rootParent.get(); root && other.transform().IsChildOf(root->transform())) return;
    const Combat::RagdollWakeUper* wakeUper = status->wakeUper.get();
    // Ground and fixed objects hurt only a body that is fully ragdolled; in other states touching
    // them is ordinary contact.
    if (OnStaticLayer(other.layer) && (!wakeUper || wakeUper->CurrentState != Combat::RagdollState::Ragdolled)) return;
    // Only the speed along the contact normal is compared, so sliding along a surface hardly
    // counts. A relative velocity of (3, -8, 0) on the normal (0, 1, 0) gives -8, and its size 8
    // is held against the threshold.
    const float d = Vec3::Dot(collision.relativeVelocity, collision.contacts.front().normal);
    if (std::abs(d) < kKnockThreshold) return;
    if (wakeUper && wakeUper->IsPlayer() && other.layer == kPlayerIgnoredLayer) return;
    const engine::ContactPoint& contact = collision.contacts.front();
    // Collisions have no owner, and unlike the hits above they skip the bone's DamageMultiplier.
    status->OnHit(Character::DamageType::Collision, nullptr, d, contact.point, contact.normal.normalized(), 0.f);
}

// --- the ragdoll's status ---

void RagdollStatus::Init(float maxHp, float currentHp, const Character::Defence& newDefence,
                         engine::GameObject* rootObject, ::Faction newFaction) {
    mainRootObject = engine::Ref<engine::GameObject>(rootObject);
    Combat::EntityManager::Instance().RegisterLivingRagdoll(this);
    if (!wakeUper) wakeUper = engine::Ref<Combat::RagdollWakeUper>(GetComponent<Combat::RagdollWakeUper>());
    Health.Max = maxHp;
    Health.Current = currentHp;
    Defence.Set(newDefence);
    Faction = newFaction;
    Dead = false;
    const Combat::RagdollWakeUper* w = wakeUper.get();
    // The speed limit for waking differs between the player and the others, and BonesTooFast holds
    // every bone to it.
    canNotWakeUpSpeed = w && w->IsPlayer() ? CanNotWakeUpSpeedPlayer : CanNotWakeUpSpeedNpc;
    // A list that is already filled is kept. DeInit empties it, so the next Init collects the
    // bodies again, inactive ones included.
    if (rigidbodies.empty() && rootObject)
        for (engine::Rigidbody* body : rootObject->GetComponentsInChildren<engine::Rigidbody>(true))
            rigidbodies.emplace_back(body);
    if (Character::CharacterWaterSensor* water = WaterSensor.get()) water->Init(this);
    for (const engine::Ref<engine::Rigidbody>& ref : rigidbodies) {
        engine::Rigidbody* body = ref.get();
        if (!body) continue;
        const std::string& name = body->gameObject().name;
        bool sourced = false;
        for (engine::HumanBone bone : engine::kHitBones) sourced = sourced || name == engine::HumanBoneName(bone);
        // Bones are recognised by the name of their object. The others get no receiver but stay in
        // rigidbodies, so ApplyForce still pushes them.
        if (!sourced) continue;
        auto* reciever = body->gameObject().GetComponent<RagdollDamageReciever>();
        // A receiver already on the bone is reused, so that no bone passes the same hit on twice.
        if (!reciever) reciever = body->gameObject().AddComponent<RagdollDamageReciever>();
        damageRecievers.emplace_back(reciever);
        reciever->RdStatus = engine::Ref<RagdollStatus>(this);
        reciever->rigidBody = ref;
        reciever->Faction = newFaction;
        reciever->SetNPCShootVectorOffset(Vec3::zero());
        reciever->rootParent = mainRootObject;
        reciever->DamageMultiplier = name == engine::HumanBoneName(engine::HumanBone::Head) ? HeadDamageMultiplier
                                                                                               : DefaultDamageMultiplier;
        // The chest alone carries the sensor, and only if BoneSource is set and the pool can
        // supply one.
        if (name == engine::HumanBoneName(engine::HumanBone::Chest) && BoneSource)
            if (GlobalComponent::PoolManager* pools = Pools())
                if (engine::GameObject* sensor = pools->GetFromPool(BoneSource.get())) {
                    sensor->transform().SetParent(&body->transform());
                    // Set after the parent, since the zero offset is meant relative to the bone.
                    sensor->transform().SetLocalPosition(Vec3::zero());
                    sensor->transform().SetLocalRotation(engine::Quat::identity());
                    reciever->RecieverSensor = engine::Ref<engine::GameObject>(sensor);
                }
    }
}

// Undoes Init: the wake-up check ends first, because it reads the receivers that are removed here.
void RagdollStatus::DeInit() {
    if (checkRoutine_) StopRoutine(checkRoutine_);
    checkRoutine_ = {};
    for (const engine::Ref<RagdollDamageReciever>& ref : damageRecievers) {
        RagdollDamageReciever* reciever = ref.get();
        if (!reciever) continue;
        if (engine::GameObject* sensor = reciever->RecieverSensor.get())
            if (GlobalComponent::PoolManager* pools = Pools(); !pools || !pools->ReturnToPool(sensor))
                engine::Object::Destroy(sensor);
        engine::Object::Destroy(reciever);
    }
    damageRecievers.clear();
    rigidbodies.clear();
    Combat::EntityManager::Instance().UnregisterRagdoll(this);
}

// One fast bone is enough to say yes; without receivers the answer is no and the body may rise.
bool RagdollStatus::BonesTooFast() const {
    for (const engine::Ref<RagdollDamageReciever>& ref : damageRecievers)
        if (const RagdollDamageReciever* r = ref.get(); r && r->Magnitude() > canNotWakeUpSpeed) return true;
    return false;
}

void RagdollStatus::CheckWakeUpAbility() {
    // A new request replaces the running check, so there is one loop at a time and the first delay
    // starts over.
    if (checkRoutine_) StopRoutine(checkRoutine_);
    checkRoutine_ = StartRoutine(WakeUpCheck());
}

engine::Routine RagdollStatus::WakeUpCheck() {
    co_await engine::Seconds(kFirstWakeUpCheck);
    while (true) {
        // Read again on each round, because the wakeUper may have gone during the wait.
        Combat::RagdollWakeUper* w = wakeUper.get();
        if (!w) co_return;
        if (!BonesTooFast()) {
            // The handle is cleared before the call, so that a DeInit or a new check reached from
            // it would not stop the routine that is making it.
            checkRoutine_ = {};
            w->SetRagdollWakeUpStatus(true);
            co_return;
        }
        w->TryWakeup();
        co_await engine::Seconds(CheckWakeUpAbilityPeriod);
    }
}

void RagdollStatus::ApplyForce(engine::Rigidbody* appliedBodyPart, Vec3 force) {
    // VelocityChange ignores mass, so light and heavy parts gain the same speed, apart from the
    // struck one with its own factor. With a null part, all get the plain force.
    for (const engine::Ref<engine::Rigidbody>& ref : rigidbodies)
        if (engine::Rigidbody* body = ref.get())
            body->AddForce(body == appliedBodyPart ? force * ToSpecificBodyForceCounter : force,
                           engine::ForceMode::VelocityChange);
}

void RagdollStatus::OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage, Vec3 hitPos,
                          Vec3 hitVector, float defenceReduction) {
    const Combat::RagdollWakeUper* w = wakeUper.get();
    // Copied before the damage is applied, so the original body already knows the cause if this
    // hit kills.
    if (Character::HitEntity* main = w ? w->OriginHitEntity() : nullptr) main->KilledByAbillity = KilledByAbillity;
    const float before = Health.Current;
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    // Reports what was really lost, not the damage asked for: if Current drops from 50 to 35, 15
    // is passed. The reference is read again because the hit may have ended the ragdoll.
    if (Combat::RagdollWakeUper* wake = wakeUper.get()) wake->OnHealthChange(before - Health.Current);
}

// The body it stands for dies; the ragdoll itself keeps out of the kill
// bookkeeping (the body's death does it once).
void RagdollStatus::OnDie(Character::DamageType /*damageType*/) {
    // Raised first and even without a wakeUper, since the collision and drowning code test it.
    Dead = true;
    Combat::RagdollWakeUper* w = wakeUper.get();
    if (!w) return;
    if (Character::HitEntity* main = w->OriginHitEntity()) {
        main->KilledByAbillity = KilledByAbillity;
        main->Die(LastHitOwner.get());
    }
    // The player's ragdoll is not taken down here.
    if (!w->IsPlayer()) w->DeInitRagdoll(true, true, false);
}

void RagdollStatus::Drowning(float waterDepth, float /*drowningDamageCounter*/) {
    if (Combat::RagdollWakeUper* w = wakeUper.get()) w->Drowning(waterDepth);
    // The depth is still reported for a dead body, but the steps below run once, because OnDie
    // raises Dead.
    if (Dead) return;
    // OnDie ignores the damage type, so the value given here has no effect on the death.
    OnDie(Character::DamageType::Bullet);
    for (const engine::Ref<engine::Rigidbody>& ref : rigidbodies)
        if (engine::Rigidbody* body = ref.get()) {
            // Stops the bodies, so the drowned one does not carry on with the speed it fell in
            // with.
            body->SetVelocity(Vec3::zero());
            body->SetAngularVelocity(Vec3::zero());
        }
}

}  // namespace Game::Enemy
