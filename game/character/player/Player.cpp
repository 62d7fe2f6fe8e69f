/*
 * Runs the player's own layer over Human: stats, landings, collisions, death and resurrection.
 * Initialization loads the stat values into health, defence and stamina costs, then hooks the
 * animation controller, whose jump event and fall callback lead back here to charge stamina or
 * handle a landing. A hard landing or a collision can swap the body for a ragdoll, and the Dead
 * flag decides whether a further death is handled and whether a collision may still make a
 * ragdoll. Resurrect brings body, controller, camera and controls back to a playable state and
 * clears that flag. Most methods test the controller for null first, so the player also works
 * without one.
 */
#include "game/character/player/Player.h"

#include <cmath>

#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/objects/Receivers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/camera/effects/EffectManager.h"
#include "game/camera/PlayerCamera.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/sensors/CharacterSensors.h"
#include "game/character/sensors/DontGoThroughThings.h"
#include "game/character/player/PlayerDieManager.h"
#include "game/character/player/PlayerInteractionsManager.h"
#include "game/character/powers/RobotPowers.h"
#include "game/character/rope/Rope.h"
#include "game/character/rope/Swing.h"
#include "game/combat/EntityManager.h"
#include "game/combat/effects/Explosion.h"
#include "game/combat/weapons/AmmoManager.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/combat/enemy/ragdoll/RagdollWakeUper.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/input/panels/Controls.h"
#include "game/input/slots/InputManager.h"
#include "game/ui/items/PlayerStoreProfile.h"

namespace Game::Character {

using engine::Time;
using engine::Vec3;
using Stats::StatsList;

CharacterController::AnimationController* Player::Controller() const { return animController.get(); }

// ---------------------------------------------------------------------------
// Properties
// ---------------------------------------------------------------------------

bool Player::ToHighToFly() const {
    // MaxHigh is compared with the y position itself, not with the height above the ground below.
    // Without a controller the answer is false.
    const CharacterController::AnimationController* c = Controller();
    return IsFlying() && c && transform().position().y > c->MaxHigh;
}

// Gives the camera's forward direction, but never one pointing behind the body. When the dot
// product d is negative, the vector is mirrored across the plane at right angles to the body's
// forward: with p = (0, 0, 1) and f = (0.6, 0, -0.8), d is -0.8 and the result is (0.6, 0, 0.8).
// The sideways part and the length are kept. Without a camera the body's forward is used.
Vec3 Player::LookVector() const {
    const engine::Transform* camera = cam.get();
    const Vec3 p = transform().forward();
    if (!camera) return p;
    const Vec3 f = camera->forward();
    const float d = Vec3::Dot(f, p);
    return d >= 0.f ? f : f - 2.f * d * p;
}

// ---------------------------------------------------------------------------
// Lifecycle and set-up
// ---------------------------------------------------------------------------

void Player::Start() {
    // A negative number means the layer is not resolved yet; OnCollisionEnter skips its
    // small-object test as long as it stays negative.
    if (smallDynamicLayerNumber < 0) smallDynamicLayerNumber = engine::LayerMask::NameToLayer("SmallDynamic");
    playerInteractionsManager = engine::Ref<PlayerInteractionsManager>(PlayerInteractionsManager::Instance());
}

void Player::OnEnable() {
    HumanEnable();
    PlayerEnableEvent.Invoke();
    if (CharacterController::AnimationController* c = Controller()) c->SetCapsuleToVertical();
}

void Player::OnDisable() { PlayerDisableEvent.Invoke(); }

// Order matters: stats.Init must come before UpdateStats, which copies the stat values into
// health, defence and the controller. The component references are looked up only while still
// empty, so references set beforehand survive and a repeated call is cheap.
void Player::Initialization(bool setUpHealth) {
    Human::Initialization(setUpHealth);
    stats.Init();
    UpdateStats(true);
    const float max = stats.GetPlayerStat(StatsList::Health);
    Health.Setup(max > 0.f ? max : Health.Max, max);
    Health.RegenPerSecond = stats.GetPlayerStat(StatsList::HealthRegeneration);
    Combat::EntityManager::Instance().RegisterPlayer(this);
    velocityFilter.emplace(10, 1.f);
    if (!playerProfile) playerProfile = engine::Ref<engine::Behaviour>(GetComponent<Shop::PlayerStoreProfile>());
    if (!dontGoThroughThings) dontGoThroughThings = engine::Ref<DontGoThroughThings>(GetComponent<DontGoThroughThings>());
    if (!rigidbody) rigidbody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    if (!collider) collider = engine::Ref<engine::Collider>(GetComponent<engine::Collider>());
    if (!CharacterSensor)
        CharacterSensor = engine::Ref<Game::Character::CharacterSensor>(
            GetComponentInChildren<Game::Character::CharacterSensor>(true));
    if (engine::Behaviour* a = agent.get()) a->SetEnabled(false);
    if (PlayerCamera* camera = PlayerCamera::Instance()) cam = engine::Ref<engine::Transform>(&camera->transform());
    inputManager = engine::Ref<CameraInput::InputManager>(CameraInput::InputManager::TryInstance());
    // Installs the landing callback again on each initialisation; it is a plain assignment, so it
    // replaces the former one, unlike the jump listener below, which would pile up.
    UpdateOnFallImpact();
    state = MoveState::Default;
    // Once per controller: a second initialisation does not charge jumps twice.
    if (CharacterController::AnimationController* c = Controller(); c && jumpListenedOn_.get() != c) {
        jumpListenedOn_ = engine::Ref<CharacterController::AnimationController>(c);
        // The listener holds a Ref and asks it for the player at each jump, so it does nothing
        // once the Ref yields null.
        engine::Ref<Player> self(this);
        c->JumpEvent.Listen([self] {
            if (Player* p = self.get()) p->ChangeStaminaForJump();
        });
    }
}

// Copies the current stat values to the places that use them; call it after a stat changes. With
// resetCurrent false the current health is kept and only the maximum moves; with true health is
// set up afresh as well. The event comes last, so its listeners see the new values everywhere.
void Player::UpdateStats(bool resetCurrent) {
    Health.Setup(Health.Current, stats.GetPlayerStat(StatsList::Health));
    if (resetCurrent) Health.Setup();
    Health.RegenPerSecond = stats.GetPlayerStat(StatsList::HealthRegeneration);
    StaminaPerFlySprint = stats.GetPlayerStat(StatsList::SuperFlySprintStaminaCost);
    Defence.SetValue(DamageType::Bullet, stats.GetPlayerStat(StatsList::BulletsDefence));
    Defence.SetValue(DamageType::Energy, stats.GetPlayerStat(StatsList::EnergyDefence));
    Defence.SetValue(DamageType::Explosion, stats.GetPlayerStat(StatsList::ExplosionsDefence));
    stats.UpdateStats(resetCurrent);
    if (CharacterController::AnimationController* c = Controller()) c->UpdatePlayerStats();
    StatsUpdatedEvent.Invoke();
}

void Player::UpdateOnFallImpact() {
    CharacterController::AnimationController* c = Controller();
    if (!c) return;
    engine::Ref<Player> self(this);
    // The landing style is read once, here, and captured by the callback. A later change of
    // useSuperheroLandings has no effect on landings until this method runs again, whereas
    // OnCollisionEnter reads the flag at each contact.
    const bool superhero = c->useSuperheroLandings;
    c->OnFallImpactCallback = [self, superhero](Vec3 velocity) {
        Player* p = self.get();
        if (!p) return;
        if (superhero) p->OnFallImpactSuperhero(velocity);
        else p->OnFallImpact(velocity);
    };
}

// The refill delay is set to the full timeout, not added to, so a series of jumps keeps putting
// the refill off until one timeout after the last jump.
void Player::ChangeStaminaForJump() {
    stats.stamina.SetAmount(-StaminaPerJump);
    StaminaRefillDelay = StaminaRefillDelayTimeout;
}

void Player::ResetMoveState() {
    defMoveState = MoveState::Default;
    if (CharacterController::AnimationController* c = Controller()) c->ResetDrag();
}

void Player::SetStamina() { stats.stamina.SetAmount(kSetStaminaAmount); }

// Also puts the global time scale back to 1, so a slowdown or pause in force ends with the refill;
// HealthRefill does the same.
void Player::StaminaRefill() {
    stats.stamina.Setup();
    Time::SetTimeScale(1.f);
}

void Player::HealthRefill() {
    Health.Setup();
    Time::SetTimeScale(1.f);
}

void Player::AddHealth(float amount) {
    Health.Change(amount);
    if (Health.Current > Health.Max) Health.Setup(Health.Max, Health.Max);
    if (HitEntity* driver = InitiatedDriverStatus.get()) driver->Health.Change(amount);
    if (engine::GameObject* ragdoll = currentRagdoll.get())
        if (auto* status = ragdoll->GetComponentInChildren<HitEntity>(true)) status->Health.Change(amount);
}

// Keeps the heading and drops pitch and roll: Euler angles (20, 135, 5) become (0, 135, 0).
void Player::ResetRotation() {
    const Vec3 euler = transform().eulerAngles();
    transform().SetRotation(engine::Quat::Euler(0.f, euler.y, 0.f));
}

// Makes the root model take the stance of another hierarchy, such as a differently posed copy of
// the same skeleton. The walk follows the model's children and finds each partner in the pose by
// name; a child with no partner is left alone together with all below it. A parent is placed
// before its children, because moving it afterwards would carry them out of place.
void Player::BakeRootModelOnPose(engine::GameObject* pose) {
    engine::GameObject* model = rootModel.get();
    if (!pose || !model) return;
    const std::function<void(engine::Transform&, engine::Transform&)> copy = [&](engine::Transform& from,
                                                                                   engine::Transform& to) {
        to.SetPosition(from.position());
        to.SetRotation(from.rotation());
        for (int i = 0; i < to.childCount(); ++i)
            if (engine::Transform* match = from.Find(to.GetChild(i)->gameObject().name)) copy(*match, *to.GetChild(i));
    };
    copy(pose->transform(), model->transform());
}

void Player::Swim() { IsSwiming = CheckSwiming(); }

void Player::ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& initRagdoll, bool isDrowning) {
    StopSprintShake();
    const CharacterController::AnimationController* c = Controller();
    // The move state is reset before the body is replaced, unless the controller asks to keep
    // flying through a ragdoll. With no controller it is reset too.
    if (!(c && c->KeepFlyingAfterRagdoll)) ResetMoveState();
    Human::ReplaceOnRagdoll(canWakeUp, initRagdoll, isDrowning);
}

void Player::VelocityCheck() {
    const CharacterController::AnimationController* c = Controller();
    if (c && c->NeedSpeedCheckInCurrentState()) SpeedCheck();
}

// ---------------------------------------------------------------------------
// Death and resurrection
// ---------------------------------------------------------------------------

void Player::OnDie(DamageType /*damageType*/) {
    if (!Dead) OnDieAction(false);
}

// Does nothing when notDie is true. Dead is set before the base class and the die manager are
// called, so an OnDie that arrives while they run is ignored.
void Player::OnDieAction(bool notDie) {
    if (notDie) return;
    Dead = true;
    Human::OnDie(LastDamageType);
    if (PlayerDieManager* manager = PlayerDieManager::Instance()) manager->OnPlayerDie();
}

void Player::OnDieSpecific() {
    // Without a ragdoll, one that can't wake up is made; an existing ragdoll is kept and handled
    // through its RagdollWakeUper instead.
    if (!currentRagdoll) {
        ReplaceOnRagdoll(false, IsSwiming);
        return;
    }
    if (auto* wakeUper = currentRagdoll->GetComponentInChildren<Combat::RagdollWakeUper>(true))
        wakeUper->DeInitRagdoll(true, false, false);
}

void Player::ResetRagdoll() {
    engine::GameObject* ragdoll = currentRagdoll.get();
    if (!ragdoll) return;
    if (auto* wakeUper = ragdoll->GetComponentInChildren<Combat::RagdollWakeUper>(true))
        wakeUper->DeInitRagdoll(Dead, false, true);
}

// Undoes what death, a ragdoll, a vehicle or a rope may have left behind. The object is made
// active and its components enabled before the animator and controller are reset, and the
// controller's resets come before the camera and control panel return to walking.
void Player::Resurrect() {
    HitEntity::Resurrect();
    ClearCurrentRagdoll();
    StopAllRoutines();
    MoveToCar = false;
    CarToMove.reset();
    gameObject().SetActive(true);
    transform().SetParent(nullptr);
    if (engine::Collider* c = collider.get()) c->SetEnabled(true);
    // The body is made dynamic before its velocity is cleared, so the player does not go on with
    // the motion it had before.
    if (engine::Rigidbody* rb = rigidbody.get()) {
        rb->SetIsKinematic(false);
        rb->SetVelocity(Vec3::zero());
    }
    if (auto* sensor = CharacterSensor.get()) sensor->SetEnabled(true);
    SetEnabled(true);
    // From here on OnDie is taken again.
    Dead = false;
    Health.Setup();
    stats.stamina.Setup();
    CharacterController::AnimationController* c = Controller();
    // The controller's animator is preferred; the one on this object is the fallback only when
    // there is no controller. Rebind returns the animator to its starting state, so no death pose
    // or parameter lingers.
    if (engine::Animator* animator = c ? c->MainAnimator.get() : GetComponent<engine::Animator>()) {
        animator->SetEnabled(true);
        animator->Rebind();
    }
    if (c) {
        c->SetEnabled(true);
        c->ropeIsActive = false;
        c->swingState = CharacterController::AnimationController::SwingShootState::Default;
        // The rope is put away and a swing let go (its joint and the 1 kg with it).
        if (auto* rope = c->rope.get()) rope->Disable();
        if (auto* swing = c->swing.get()) swing->StopSwing();
        c->Reset();
        c->ClimbEnd();
    }
    if (PlayerCamera* camera = PlayerCamera::Instance()) {
        // CollisionReaction may have aimed the camera at the ragdoll's hips, so it is pointed back
        // at the player.
        camera->target = engine::Ref<engine::Transform>(&transform());
        camera->SwitchState(CameraTransition::Ground);
    }
    ResetMoveState();
    Controls::SetControlsSubPanel(ControlsType::Character, 0);
    if (SurfaceSensor* sensor = c ? c->SurfaceSensor.get() : nullptr) sensor->Reset();
    if (c) c->ResetCollisionNormal();
}

// ---------------------------------------------------------------------------
// Landings and collisions
// ---------------------------------------------------------------------------

void Player::OnFallImpact(Vec3 velocity) {
    const float v = std::abs(velocity.y);
    if (v > FallVelocityTreshhold && !IsInWater) {
        const float mass = rigidbody ? rigidbody->mass() : (MainRigidbody() ? MainRigidbody()->mass() : 1.f);
        const float over = v - FallVelocityTreshhold;
        OnHit(DamageType::Collision, nullptr, over * over * mass / kFallDamageDivisor, transform().position(),
              transform().up(), 0.f);
        // The hit is reported either way; RDCollInvul only holds back the ragdoll.
        if (!RDCollInvul()) ReplaceOnRagdoll(true, false);
    }
    // The effect is played for soft landings too, with the speed passed on, but not just after the
    // level loads.
    if (Time::timeSinceLevelLoad() > kFallEffectAfterLoad)
        if (EffectManager* effects = EffectManager::Instance()) effects->PlayFall(v);
}

void Player::OnFallImpactSuperhero(Vec3 velocity) {
    if (Time::timeSinceLevelLoad() < kSuperLandingAfterLoad) return;
    // Each axis is weighted before the length is taken: velocity (3, -20, 4) with multipliers (0,
    // 1, 0) counts as 20, with (1, 1, 1) as about 20.6. A speed equal to TriggerSpeed is enough.
    const float s = Vec3::Scale(velocity, TriggerSpeedMults).magnitude();
    if (s < TriggerSpeed || IsInWater) return;
    if (EffectManager* effects = EffectManager::Instance()) effects->PlayFall(s);
    LandingExplosion(LandingExplosionPrefab.get());
}

// Makes the blast of a heavy landing, or plays only the robot's landing sound when there is no
// template, explosions are switched off, the animator has its instant snap flag set, or no pool
// exists.
void Player::LandingExplosion(engine::GameObject* explosionTemplate) {
    const CharacterController::AnimationController* c = Controller();
    const engine::Animator* animator = c ? c->MainAnimator.get() : nullptr;
    const bool snapping = animator && animator->isInitialized() && animator->GetBool(c->InstantSnapHash);
    auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find();
    if (explosionTemplate && UseSuperLandingExplosion && !snapping && pools) {
        const SurfaceSensor* sensor = c ? c->SurfaceSensor.get() : nullptr;
        const Vec3 p = transform().position();
        // The height comes from the surface sensor, so the blast sits on the ground even if the
        // body is a little above it; the body's own height is the fallback.
        const float ground = sensor ? sensor->CurrGroundSurfaceHeight() : p.y;
        const Vec3 at(p.x + LandingExplosionOffset.x, ground + LandingExplosionOffset.y, p.z + LandingExplosionOffset.z);
        engine::GameObject* blast = pools->GetFromPool(explosionTemplate, at, engine::Quat::identity());
        if (EffectManager* effects = EffectManager::Instance()) effects->PlayCameraShakeMild();
        if (auto* explosion = blast ? blast->GetComponent<Weapons::Explosion>() : nullptr)
            explosion->Init(this, {&gameObject()});
        return;
    }
    if (RobotPowers* powers = GetComponentInChildren<RobotPowers>(true)) powers->PlayLandingSound();
}

void Player::OnCollisionEnter(const engine::Collision& collision) {
    const engine::GameObject* other = collision.collider ? &collision.collider->gameObject() : nullptr;
    if (!other) return;
    if ((smallDynamicLayerNumber >= 0 && other->layer == smallDynamicLayerNumber) || IsSwiming) return;
    const CharacterController::AnimationController* c = Controller();
    // With superhero landings only contacts with the big dynamic layer can hurt; ground and walls
    // are left to the landing callback.
    if (c && c->useSuperheroLandings && other->layer != bigDynamicLayerNumber) return;
    CollisionDamage(collision);
}

void Player::CollisionReaction(const engine::Collision& /*collision*/) {
    const CharacterController::AnimationController* c = Controller();
    if (IsTransformer || !c || !c->NeedCollisionCheckInCurrentState()) return;
    // A dead player gets no new ragdoll here, yet the camera step below still runs. The ragdoll
    // has to come first, because the camera is then aimed at its hips.
    if (!Dead && !RDCollInvul()) ReplaceOnRagdoll(true, false);
    if (!RDCollInvul())
        if (PlayerCamera* camera = PlayerCamera::Instance()) camera->target = engine::Ref<engine::Transform>(GetRagdollHips());
}

void Player::StopSprintShake() {
    if (EffectManager* effects = EffectManager::Instance()) effects->StopSprintShake();
}

// Binds methods to the names by which messages reach them; a changed string would cut off senders
// that use the old name.
void Player::DeclareReceivers(engine::ReceiverTable& t) {
    Human::DeclareReceivers(t);
    t.Add("Resurrect", &Player::Resurrect);
    t.Add("SetStamina", &Player::SetStamina);
    t.Add("StaminaRefill", &Player::StaminaRefill);
    t.Add("HealthRefill", &Player::HealthRefill);
    t.Add("ResetRotation", &Player::ResetRotation);
    t.Add("AddHealth", &Player::AddHealth);
}

void Player::AddAmmoForCurrentWeapon() {
    // Counted on every call, even when the weapon in hand takes no ammunition.
    ++ammoRefills;
    auto* controller = GetComponent<Weapons::WeaponController>();
    auto* gun = controller ? dynamic_cast<Weapons::RangedWeapon*>(controller->CurrentWeapon()) : nullptr;
    // A gun is found only through a controller, so passing this test also means controller is not
    // null below. Melee weapons fail the cast and end here.
    if (!gun || gun->AmmoType == AmmoTypes::None) return;
    if (AmmoManager* ammo = AmmoManager::Instance()) ammo->AddAmmo(gun->AmmoType);
    controller->UpdateAmmoText(gun);
}

}  // namespace Game::Character
