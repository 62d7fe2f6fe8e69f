/*
 * Runs a humanoid body's fixed step, damage and death. The step drives the slow speed check,
 * refreshes the water flag and clears a ragdoll whose deadline has passed. A counted collision
 * goes from CollisionDamage through OnHit to CollisionReaction; that path and the speed check both
 * end in ReplaceOnRagdoll unless collision protection is held. Death drops pickups first, then
 * hands over to a ragdoll and returns the body to its pool. HumanAwake has to create the slow
 * check before a step can use it, and the surface sensor is reached through the controller that
 * either initialization method finds.
 */
#include "game/character/body/Human.h"

#include <cmath>

#include "engine/anim/animator/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/HumanoidBones.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/sensors/CharacterSensors.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/EntityManager.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/foundation/sound/SoundManager.h"
#include "game/ui/items/PickUpManager.h"

namespace Game::Character {

using engine::Time;
using engine::Vec3;

// ---------------------------------------------------------------------------
// Invulnerability counters
// ---------------------------------------------------------------------------

namespace {

// Two requests bring the count to 2; one release leaves 1 and the flag still true, the second
// clears it. A surplus release stays at 0, so it cannot cancel a later request.
void Count(int& counter, bool& flag, bool value) {
    if (value) ++counter;
    else if (counter > 0) --counter;
    flag = counter > 0;
}

}  // namespace

void Human::SetRDCollInvul(bool value) { Count(rdCollInvulCount, rdCollInvul, value); }
void Human::SetRDExpInvul(bool value) { Count(rdExpInvulCount, rdExpInvul, value); }
void Human::SetRDFullInvul(bool value) {
    SetRDCollInvul(value);
    SetRDExpInvul(value);
}

// ---------------------------------------------------------------------------
// Set-up and lifecycle
// ---------------------------------------------------------------------------

void Human::Awake() { HumanAwake(); }

void Human::HumanAwake() {
    // The callback goes through the virtual VelocityCheck, so a derived body can replace the check
    // without building its own timer.
    slowUpdateProc = std::make_shared<GlobalComponent::SlowUpdateProc>([this] { VelocityCheck(); }, kSpeedCheckPeriod);
    lastPosition = transform().position();
    // The layer numbers are static and shared by every body; the lookup is repeated only while a
    // number is still negative.
    if (chatacterLayerNumber < 0) chatacterLayerNumber = engine::LayerMask::NameToLayer("Character");
    if (bigDynamicLayerNumber < 0) bigDynamicLayerNumber = engine::LayerMask::NameToLayer("BigDynamic");
    if (engine::GameObject* wakeUper = RagdollWakeUper.get())
        if (auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find())
            pools->InitPoolingPrefab(wakeUper, kWakeUperPoolSize);
}

void Human::OnEnable() { HumanEnable(); }

// Restarting position and grace together keeps a move made while the body was disabled from being
// judged as running speed.
void Human::HumanEnable() {
    lastPosition = transform().position();
    checkSpeedTimer = CheckSpeedTime;
}

void Human::Initialization(bool setUpHealth) {
    HitEntity::Initialization(setUpHealth);
    // A root model that is already set wins. Otherwise the last animator found that is not the
    // body's own is taken: with own, B and C in the list, C's object becomes the model.
    if (!rootModel) {
        const engine::Animator* own = GetComponent<engine::Animator>();
        engine::Animator* last = nullptr;
        for (engine::Animator* a : gameObject().GetComponentsInChildren<engine::Animator>(true))
            if (a != own) last = a;
        if (last) rootModel = engine::Ref<engine::GameObject>(&last->gameObject());
    }
    animController = engine::Ref<CharacterController::AnimationController>(
        GetComponentInChildren<CharacterController::AnimationController>(true));
    AudioInitialize();
}

// Finds the controller again but leaves health, root model and audio as they are.
void Human::InitializationWithoutHPAndAnimator() {
    animController = engine::Ref<CharacterController::AnimationController>(
        GetComponentInChildren<CharacterController::AnimationController>(true));
}

// Repeated calls change nothing once a source is held. A body without one gets a new component,
// which PlayFootStep then plays through.
void Human::AudioInitialize() {
    if (AudioSource) return;
    engine::AudioSource* own = GetComponent<engine::AudioSource>();
    if (!own) own = gameObject().AddComponent<engine::AudioSource>();
    AudioSource = engine::Ref<engine::AudioSource>(own);
}

// Resets what the previous life left behind before registering, so the entity manager receives a
// body that is already alive and has its health set up.
void Human::Init() {
    Health.Setup();
    Dead = false;
    DiedEvent.Clear();
    Combat::EntityManager::Instance().Register(this);
}

void Human::DeInit() { ClearCurrentRagdoll(); }

// Cached on first use. ReplaceOnRagdoll drops the cached reference on purpose to force a new
// lookup; a body without the component gets null and is searched again on the next call.
engine::Rigidbody* Human::MainRigidbody() {
    if (!mainRigidbody) mainRigidbody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    return mainRigidbody.get();
}

bool Human::IsPlayerBody() const { return dynamic_cast<const Player*>(this) != nullptr; }

// The search starts at the parent, so a body at the top of the scene does not count as pooled.
bool Human::IsInPool() const {
    const engine::Transform* parent = transform().parent();
    return parent && parent->gameObject().GetComponentInParent<GlobalComponent::PoolManager>() != nullptr;
}

// ---------------------------------------------------------------------------
// The step
// ---------------------------------------------------------------------------

void Human::FixedUpdate() { HumanFixedStep(); }

void Human::HumanFixedStep() {
    if (slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
    CharacterController::AnimationController* controller = animController.get();
    // Without a controller or sensor the flag keeps its last value rather than falling back to
    // false.
    if (SurfaceSensor* sensor = controller ? controller->SurfaceSensor.get() : nullptr) IsInWater = sensor->InWater();
    if (DestroyRagdollTime > 0.f && Time::time() >= DestroyRagdollTime) {
        ClearCurrentRagdoll();
        DestroyRagdollTime = 0.f;
    }
}

void Human::VelocityCheck() { SpeedCheck(); }

// Height is left out, so falling straight down never counts as speed. Over 1 s, 15 m along x and
// 15 m along z give about 21.2 m/s and pass; 30 m along x gives 30 and knocks the body down.
void Human::SpeedCheck() {
    const Vec3 now = transform().position();
    const float distance = Vec3(now.x - lastPosition.x, 0.f, now.z - lastPosition.z).magnitude();
    lastPosition = now;
    const float elapsed = slowUpdateProc ? slowUpdateProc->DeltaTime() : kSpeedCheckPeriod;
    // With checks 1 s apart the 2 s grace uses up two of them (2 to 1, 1 to 0), and the third is
    // the first that can cause a fall. The position was already stored above, so that check
    // measures only its own interval.
    if (checkSpeedTimer > 0.f) {
        checkSpeedTimer -= elapsed;
        return;
    }
    if (elapsed > 0.f && distance / elapsed > MinVelocityToFall && !RDCollInvul()) ReplaceOnRagdoll(true, false);
}

// ---------------------------------------------------------------------------
// Damage
// ---------------------------------------------------------------------------

void Human::OnHit(DamageType damageType, HitEntity* owner, float damage, Vec3 hitPos, Vec3 hitVector,
                  float defenceReduction) {
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    // Drowning passes no owner, and neither do collisions while FindCollisionDriver returns null,
    // so those hits raise no alarm.
    if (owner) Combat::EntityManager::Instance().OverallAlarm(owner, this, transform().position(), AlarmShoutRange);
}

void Human::Drowning(float /*waterHeight*/, float drowningDamageMult) {
    if (Dead) return;
    // Scaling by the frame time makes the damage a rate: 10 per second at multiplier 1 and a 0.02
    // s step is 0.2 per call.
    OnHit(DamageType::Water, nullptr, DamagePerDrow * drowningDamageMult * Time::deltaTime(), Vec3(), Vec3(), 0.f);
}

void Human::Swim() {
    CharacterController::AnimationController* controller = animController.get();
    SurfaceSensor* sensor = controller ? controller->SurfaceSensor.get() : nullptr;
    if (!sensor) return;
    Vec3 p = transform().position();
    // At 0.02 s the factor is 5 * 0.02 = 0.1, a tenth of the remaining gap: with water at 10 the
    // target is 8.4, and a body at 7.4 moves to 7.5. The clamp makes steps of 0.2 s or longer land
    // on the target instead of overshooting.
    const float t = engine::Mathf::Clamp01(SwimLerpMult * Time::deltaTime());
    p.y += (sensor->CurrWaterSurfaceHeight() + SwimOffset - p.y) * t;
    transform().SetPosition(p);
}

void Human::PlayFootStep() {
    engine::AudioSource* source = AudioSource.get();
    if (!source || footsteps.empty() || !footsteps.front()) return;
    source->SetVolume(Managers::SoundManager::instance().GetSoundValue() / 3.f);
    source->PlayOneShot(footsteps.front());
}

// The reference is to the body's own state, which the next call resets, so a caller must copy what
// it wants to keep.
AttackState& Human::UpdateAttackState(int /*attack*/) {
    attackState->ResetToIdle();
    return *attackState;
}

float Human::CollisionValue(const engine::Collision& collision) const {
    if (collision.contacts.empty()) return 0.f;
    const Vec3 v = collision.relativeVelocity;
    float b = Vec3::Dot(v, collision.contacts.front().normal);
    const engine::GameObject* other = collision.collider ? &collision.collider->gameObject() : nullptr;
    // The test for a negative number keeps an unresolved layer from matching anything.
    if (other && bigDynamicLayerNumber >= 0 && other->layer == bigDynamicLayerNumber && !IsPlayerBody())
        b *= OnBigDynamicCollisionForceCounter;
    // The relative velocity points the way the other body travels, so agreeing with our forward
    // means it came from behind; 0.2 allows about 78 degrees to either side. A vehicle at 6 m/s
    // from behind gives 6 * 3 * 2 = 36.
    if (Vec3::Dot(transform().forward(), v.normalized()) > kBehindDot) b *= OnBackCollisionRelativeForceCouter;
    return b;
}

void Human::OnCollisionEnter(const engine::Collision& collision) { CollisionDamage(collision); }

void Human::CollisionDamage(const engine::Collision& collision) {
    if (!RagdollWakeUper || IsInWater || collision.contacts.empty()) return;
    const float value = CollisionValue(collision);
    // The threshold applies after the factors: at 10, a plain 4 m/s bump is ignored, while the
    // same bump from a vehicle gives 12 and counts.
    if (std::abs(value) < collisionKnockingThreshold) return;
    const engine::ContactPoint& contact = collision.contacts.front();
    // Damage comes before the reaction because CollisionReaction reads Dead: a body this hit has
    // marked dead must not also get a fall it can wake from.
    OnHit(DamageType::Collision, FindCollisionDriver(collision), std::abs(value), contact.point,
          contact.normal.normalized(), 0.f);
    CollisionReaction(collision);
}

void Human::CollisionReaction(const engine::Collision& /*collision*/) {
    if (!Dead && !RDCollInvul()) ReplaceOnRagdoll(true, false);
}

HitEntity* Human::FindCollisionDriver(const engine::Collision& /*collision*/) {
    // The vehicles' status component names its driver; until it lands no
    // vehicle has one.
    return nullptr;
}

void Human::OnDie(DamageType damageType) {
    HitEntity::OnDie(damageType);
    if (IsInPool()) return;
    // Pickups are placed from the body's transform, so they must be dropped before OnDieSpecific
    // returns the body to the pool.
    DropPickup();
    OnDieSpecific();
}

void Human::OnDieSpecific() {
    // A body killed while already lying as a ragdoll keeps that one.
    if (!currentRagdoll) ReplaceOnRagdoll(false, IsInWater);
    if (auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find()) pools->ReturnToPool(&gameObject());
}

void Human::DropPickup() {
    UI::PickUpManager* pickups = UI::PickUpManager::Instance();
    if (!pickups) return;
    const engine::Transform& t = transform();
    pickups->GenerateMoneyOnPoint(t.position() - t.forward());
    PlayerManager* players = PlayerManager::TryInstance();
    const Player* player = players ? players->Player.get() : nullptr;
    // The health tested is the player's, not the dying body's; exactly 50 still earns a pack.
    // Money lands behind the body and the pack in front, so the two do not overlap.
    if (player && player->Health.Current <= MinPlayerHealthToHealthPack)
        pickups->GenerateHealthPackOnPoint(t.position() + t.forward(), UI::PickUpManager::HealthPackType::Random);
}

// ---------------------------------------------------------------------------
// Bones
// ---------------------------------------------------------------------------

engine::Transform* Human::GetHips() {
    // A found bone is kept for later calls; a miss is searched again next time.
    if (!hips) hips = engine::Ref<engine::Transform>(GetHipsTransform(rootModel.get()));
    return hips.get();
}

engine::Transform* Human::GetHipsTransform(engine::GameObject* model) {
    return model ? model->transform().Find(engine::kRigHipsPath) : nullptr;
}

engine::Transform* Human::GetMetarig() {
    if (!metarig && rootModel) metarig = engine::Ref<engine::Transform>(rootModel->transform().Find(engine::kRigRootName));
    return metarig.get();
}

// Looked up on every call because the current ragdoll changes from one fall to the next.
engine::Transform* Human::GetRagdollHips() const { return GetHipsTransform(currentRagdoll.get()); }

void Human::DeclareReceivers(engine::ReceiverTable& t) {
    HitEntity::DeclareReceivers(t);
    // The strings are the keys for calls by name, so renaming a method here does not rename its
    // receiver. Footsteps is virtual, and its entry reaches a derived override.
    t.Add("PlayFootStep", &Human::PlayFootStep);
    t.Add("Footsteps", &Human::Footsteps);
    t.Add("CheckReloadOnWakeUp", &Human::CheckReloadOnWakeUp);
}

}  // namespace Game::Character
