/*
 * Carries a vehicle from a hit to its wreck and back to a fresh state. OnHit lets HitEntity take
 * the damage, then derives the smoke state from the health left, and Critical smoke starts a fire
 * whose routine feeds further hits into OnHit. Death runs through OnDieAction, which deals with
 * the driver, places the wreck and the blast, and ends in DeInitOnExplosion. That returns the root
 * object to its pool, where the event registered in OnEnable calls OnRootReturn to revive the
 * status. Several methods read rootObject directly, so RootVehicle must have filled it first.
 */
#include "game/vehicles/car/VehicleStatus.h"

#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerInteractionsManager.h"
#include "game/combat/enemy/DriverStatus.h"
#include "game/combat/EntityManager.h"
#include "game/combat/effects/Explosion.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/combat/effects/HitEffects.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/vehicles/car/DestroyedCar.h"
#include "game/vehicles/car/DrivableVehicle.h"
#include "game/vehicles/car/VehicleController.h"
#include "game/vehicles/car/VehicleBits.h"

namespace Game::Vehicle {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using GlobalComponent::PoolManager;
using PoolEvent = GlobalComponent::PoolEventProcessor::PoolEvent;

namespace {

PoolManager* Pools() { return engine::Instance<PoolManager>::Find(); }

// A null entity gives false, since dynamic_cast of a null pointer is null; fire damage, which has
// no owner, relies on this.
bool IsPlayer(const Character::HitEntity* e) { return dynamic_cast<const Character::Player*>(e) != nullptr; }

}  // namespace

void VehicleStatus::Start() { Initialization(false); }

// RootVehicle is called for its side effect of filling rootObject. The revive is registered just
// for a root the pool has in use.
void VehicleStatus::OnEnable() {
    RootVehicle();
    GameObject* root = rootObject.get();
    PoolManager* pools = Pools();
    if (root && pools && pools->IsInUse(root))
        pools->AddBeforeReturnEvent(root, PoolEvent(this, &VehicleStatus::OnRootReturn));
}

void VehicleStatus::OnRootReturn(GameObject* /*root*/) {
    Dead = false;
    burned = false;
    // Health is refilled before the smoke update, because the smoke state is worked out from it.
    Health.Setup();
    Combat::EntityManager::Instance().Register(this);
    UpdateSmokeState();
}

DrivableVehicle* VehicleStatus::RootVehicle() {
    if (!rootDrivableVehicle.get()) {
        if (auto* v = GetComponentInParent<DrivableVehicle>()) {
            rootDrivableVehicle = Ref<DrivableVehicle>(v);
            rootObject = Ref<GameObject>(&v->gameObject());
        }
    }
    return rootDrivableVehicle.get();
}

void VehicleStatus::Initialization(bool setUpHealth) {
    HitEntity::Initialization(setUpHealth);
    if (setUpHealth) {
        Health.Setup();
        UpdateSmokeState();
    }
    Dead = false;
    if (!MainCollider.get())
        if (auto* c = GetComponent<engine::Collider>()) MainCollider = Ref<engine::Collider>(c);
}

// ---------------------------------------------------------------------------
// Smoke

float VehicleStatus::HealthProcent() const {
    if (Health.Max == 0.f) return 0.f;
    // The rounding decides where the smoke changes: 4 of 100 health gives 0.4, which rounds to 0,
    // so a vehicle with a little health left can already read 0.
    return engine::Mathf::Round(Health.Current / Health.Max * 10.f) / 10.f;
}

// The first threshold strictly below the reading wins, so SmokeRates must stay in falling order. A
// reading of 0.5 is not above 0.5 and falls through to 0.25, giving Medium; a reading of 0 matches
// no entry and keeps the present state.
VehicleStatus::SmokeState VehicleStatus::CalculateSmokeState(float currentHpProcent) const {
    for (const auto& [threshold, state] : SmokeRates)
        if (threshold < currentHpProcent) return state;
    return currentSmokeState;
}

GameObject* VehicleStatus::GetCurrentSmoke(SmokeState newSmokeState) const {
    for (const Smoke& s : CarSmokes)
        if (s.SmokeState == newSmokeState) return s.SmokeParticle.get();
    return nullptr;
}

void VehicleStatus::ReturnSmoke() {
    for (const auto& ref : currentSmokeParticleSystems)
        if (engine::ParticleSystem* ps = ref.get()) ps->Stop();
    currentSmokeParticleSystems.clear();
    if (GameObject* smoke = currentSmoke.get()) {
        currentSmoke.reset();
        // If there is no pool or it refuses the object, the smoke is destroyed so that it does not
        // stay on the vehicle.
        if (PoolManager* pools = Pools(); !pools || !pools->ReturnToPool(smoke)) engine::Object::Destroy(smoke);
    }
}

void VehicleStatus::UpdateSmokeState() {
    GameObject* point = SmokePoint.get();
    // Without a smoke point the state stays as it is, so such a vehicle does not reach Critical
    // here and OnHit does not set it on fire.
    if (!point) return;
    const SmokeState next = CalculateSmokeState(HealthProcent());
    if (next == currentSmokeState) return;
    // Stored before the template is looked up, so a state without a smoke template still counts,
    // and Critical still starts the fire.
    currentSmokeState = next;
    ReturnSmoke();
    GameObject* smokeTemplate = GetCurrentSmoke(next);
    PoolManager* pools = Pools();
    if (!smokeTemplate || !pools) return;
    GameObject* smoke = pools->GetFromPool(smokeTemplate);
    smoke->transform().SetParent(&point->transform(), false);
    smoke->transform().SetLocalPosition(Vec3::zero());
    smoke->transform().SetLocalRotation(engine::Quat::identity());
    currentSmoke = Ref<GameObject>(smoke);
    for (engine::ParticleSystem* ps : smoke->GetComponentsInChildren<engine::ParticleSystem>()) {
        ps->Play();
        currentSmokeParticleSystems.emplace_back(ps);
    }
}

// ---------------------------------------------------------------------------
// Damage

Character::HitEntity* VehicleStatus::GetVehicleDriver() {
    DrivableVehicle* v = RootVehicle();
    return v ? v->CurrentDriver.get() : nullptr;
}

void VehicleStatus::OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage, Vec3 hitPos,
                          Vec3 hitVector, float defenceReduction) {
    auto* interactions = Character::PlayerInteractionsManager::Instance();
    DrivableVehicle* root = RootVehicle();
    // Worked out before the damage is applied, because a deadly hit makes the player get out and
    // the answer could differ afterwards.
    const bool playersVehicle =
        interactions && interactions->inVehicle && root && interactions->LastDrivableVehicle.get() == root;
    // Held across the hit: a deadly one sends this object back to its pool.
    const bool ownerIsPlayer = IsPlayer(owner);
    HitEntity::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
    if (!playersVehicle) {
        // Must come before the Critical check, which reads the state this call stores.
        UpdateSmokeState();
        if (currentSmokeState == SmokeState::Critical) IgniteCar();
        if (ownerIsPlayer) WorsenRelations();
        return;
    }
    const Character::Player* player = Character::PlayerInteractionsManager::Player();
    if (player && player->IsTransformer) return;
    UpdateSmokeState();
    if (currentSmokeState == SmokeState::Critical) IgniteCar();
}

void VehicleStatus::SpecifficEffect(Vec3 hitPos) {
    if (Combat::SparksHitEffect* sparks = Combat::SparksHitEffect::Instance()) sparks->Emit(hitPos);
}

void VehicleStatus::WorsenRelations() {
    Character::HitEntity* driver = GetVehicleDriver();
    if (!driver) return;
    if (auto* factions = engine::Instance<FactionsManager>::Find())
        factions->PlayerAttackHuman(driver);
    else
        engine::Log::Warning("{}: no factions manager to tell of the attack", gameObject().name);
}

// ---------------------------------------------------------------------------
// Fire and repair

void VehicleStatus::SetEngine(bool on) {
    GameObject* root = rootObject.get();
    auto* controller = root ? root->GetComponentInChildren<VehicleController>() : nullptr;
    if (!controller) return;
    if (on)
        controller->EnableEngine();
    else
        controller->DisableEngine();
}

void VehicleStatus::IgniteCar() {
    if (!gameObject().activeInHierarchy() || burned) return;
    // Set before the routine starts: each fire hit goes through OnHit, which calls IgniteCar again
    // while the smoke is Critical, and this flag keeps a second fire from starting.
    burned = true;
    SetEngine(false);
    StartRoutine(CarBurned());
}

engine::Routine VehicleStatus::CarBurned() {
    for (;;) {
        // The null owner keeps the fire from counting as the player's attack. From 20 health, the
        // first hit leaves 10 and the one a second later leaves 0.
        OnHit(Character::DamageType::Instant, nullptr, kFireDamage, transform().position(), transform().up(), 0.f);
        co_await engine::Seconds(kFirePeriod);
    }
}

// Any amount puts the fire out, even if the smoke is still Critical; in that case the next hit can
// light it again, since burned is false.
void VehicleStatus::Repair(float amount) {
    Health.Change(amount);
    UpdateSmokeState();
    if (!burned) return;
    SetEngine(true);
    // Stops all routines of this object, not just the fire, so a routine added to this class later
    // would end here too.
    StopAllRoutines();
    burned = false;
}

// ---------------------------------------------------------------------------
// Destruction

void VehicleStatus::OnDie(Character::DamageType /*damageType*/) { OnDieAction(false); }

// Dead keeps a second deadly hit from leaving another wreck. The owner of the last hit is read at
// the start because the driver's death and the blast both need it.
void VehicleStatus::OnDieAction(bool notDie) {
    if (notDie || Dead) return;
    Character::HitEntity* lastHitOwner = LastHitOwner.get();
    if (Character::HitEntity* driver = GetVehicleDriver()) {
        // The driver gets the vehicle's last attacker before dying, so both deaths name the same
        // one.
        driver->LastHitOwner = LastHitOwner;
        if (IsPlayer(lastHitOwner)) {
            if (auto* factions = engine::Instance<FactionsManager>::Find()) factions->CommitedACrime();
        }
        driver->Die(lastHitOwner);
    }
    HitEntity::OnDie(Character::DamageType::Energy);

    GameObject* wreckTemplate = DestroyReplace.get();
    GameObject* explosionTemplate = Explosion.get();
    GameObject* root = rootObject.get();
    PoolManager* pools = Pools();
    if (!wreckTemplate || !explosionTemplate || !root) return;
    if (!pools) {
        engine::Log::Error("{}: no pool manager for the wreck and the explosion", gameObject().name);
        return;
    }
    const Vec3 at = root->transform().position();
    GameObject* wreck = pools->GetFromPool(wreckTemplate, at + DestroyOffset, root->transform().rotation());
    if (auto* rb = wreck->GetComponent<engine::Rigidbody>()) {
        rb->AddForce(Vec3::up() * DeadVelocity);
        rb->AddForce(LastHitVector * LastDamage);
        auto spin = [] { return engine::Random::Range(-DeadVelocity, DeadVelocity); };
        // Drawn in separate steps because C++ leaves the order of evaluating function arguments
        // open; this fixes which draw goes to which axis.
        const float x = spin(), y = spin(), z = spin();
        rb->AddTorque(Vec3(x, y, z));
    }
    destroyedObject = Ref<GameObject>(wreck);
    // A DestroyedCar times its own removal; a wreck without one is handed to the pool with the
    // same delay.
    if (auto* destroyed = wreck->GetComponent<DestroyedCar>()) {
        destroyed->Init();
        destroyed->DeInitWithDelay(ReplacementDestroyTime);
    } else {
        pools->ReturnToPoolWithDelay(wreck, ReplacementDestroyTime);
    }

    GameObject* blast = pools->GetFromPool(explosionTemplate, at, engine::Quat::identity());
    if (auto* explosion = blast->GetComponent<Weapons::Explosion>())
        explosion->Init(lastHitOwner, {wreck, &gameObject()});
    // Comes last because it gives the root back to the pool, which revives this status and clears
    // Dead.
    DeInitOnExplosion();
}

void VehicleStatus::DeInitOnExplosion() {
    DrivableVehicle* root = RootVehicle();
    GameObject* rootGo = rootObject.get();
    if (!root || !rootGo) return;
    root->GetOut();
    root->DeInit();
    PoolManager* pools = Pools();
    // A car part still under the root goes back on its own first, so it does not travel into the
    // pool inside the vehicle.
    if (auto* part = rootGo->GetComponentInChildren<CarSpecific>(); part && pools) pools->ReturnToPool(&part->gameObject());
    ReturnSmoke();
    // Matches the None that full health gives, so the smoke update in OnRootReturn ends early.
    currentSmokeState = SmokeState::None;

    if (auto* player = rootGo->GetComponentInChildren<Character::Player>(true)) {
        engine::Transform& rootT = rootGo->transform();
        // Detached before the root is returned, or the player would go into the pool with it.
        player->transform().SetParent(nullptr);
        // Moves the player one unit to the vehicle's left: with right at (1, 0, 0), x goes from 5
        // to 4. The ragdoll is pushed the same way.
        player->transform().SetPosition(player->transform().position() - rootT.right());
        player->Die();
        if (!player->IsTransformer) {
            if (GameObject* ragdoll = player->CurrentRagdoll())
                for (engine::Rigidbody* rb : ragdoll->GetComponentsInChildren<engine::Rigidbody>(true))
                    rb->AddForce(rootT.right() * -CorpseVelocityPower);
        }
        if (auto* interactions = Character::PlayerInteractionsManager::Instance()) interactions->ResetGetInOutButtons();
    }
    if (!pools || !pools->ReturnToPool(rootGo)) engine::Object::Destroy(rootGo);
}

// ---------------------------------------------------------------------------
// Camera

void VehicleStatus::SetCameraIgnoreCollision() {
    if (!ignoreCollisionsInstance.empty()) return;  // marked already
    auto mark = [this](GameObject& obj) {
        // An object that already has the component is left out of the list, so
        // RemoveCameraIgnoreCollision destroys just the ones added here.
        if (obj.GetComponent<IgnoreCollision>()) return;
        ignoreCollisionsInstance.emplace_back(obj.AddComponent<IgnoreCollision>());
    };
    mark(gameObject());
    for (const auto& ref : AdditionalColliders)
        if (engine::Collider* c = ref.get()) mark(c->gameObject());
    GameObject* root = rootObject.get();
    if (PoolManager* pools = Pools(); root && pools)
        pools->AddBeforeReturnEvent(root, PoolEvent(this, &VehicleStatus::OnRootReturnRemoveIgnores));
}

void VehicleStatus::OnRootReturnRemoveIgnores(GameObject* /*root*/) { RemoveCameraIgnoreCollision(); }

void VehicleStatus::RemoveCameraIgnoreCollision() {
    for (const auto& ref : ignoreCollisionsInstance)
        if (IgnoreCollision* c = ref.get()) engine::Object::Destroy(c);
    // The list must end up empty, since SetCameraIgnoreCollision takes a filled one to mean the
    // marks are in place.
    ignoreCollisionsInstance.clear();
}

}  // namespace Game::Vehicle
