/*
 * Carries a vehicle through its life: Init prepares it, Drive parents a pooled controller under
 * it, GetOut starts that controller's delayed release, and DeInit cuts short whatever is still
 * running. exitSerial_ links these steps, since a late exit callback acts only if its number is
 * still current. Meanwhile FixedUpdate reads the water height, drowns drivers, refreshes OnGround
 * and drives the slow clean-up check, while a separate routine decides DeepInWater. Collisions
 * turn the speed along the contact normal into damage, credited to CurrentDriver.
 */
#include "game/vehicles/car/DrivableVehicle.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/objects/Instance.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "engine/math/Random.h"
#include "engine/physics/Physics.h"
#include "engine/physics/WheelCollider.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerInteractionsManager.h"
#include "game/character/player/PlayerManager.h"
#include "game/character/sensors/CharacterSensors.h"
#include "game/combat/enemy/DriverStatus.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/foundation/world/SectorManager.h"
#include "game/missions/GameEventManager.h"
#include "game/vehicles/car/CarTransformer.h"
#include "game/vehicles/car/DummyDriver.h"
#include "game/vehicles/traffic/TrafficDriver.h"
#include "game/vehicles/car/VehicleController.h"
#include "game/vehicles/car/VehicleBits.h"
#include "game/vehicles/car/VehicleStatus.h"

namespace Game::Vehicle {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using GlobalComponent::PoolManager;
using Qwest = GlobalComponent::Qwest::GameEventManager;

namespace {

PoolManager* Pools() { return engine::Instance<PoolManager>::Find(); }

// Back to its pool; an object no pool knows is destroyed.
void ReturnOrDestroy(GameObject& obj) {
    // Having no pool manager counts the same as being unknown to it.
    if (PoolManager* pools = Pools(); !pools || !pools->ReturnToPool(&obj)) engine::Object::Destroy(&obj);
}

// The game events go to the dispatcher when the scene has one.
template <class F>
void RaiseEvent(F&& raise) {
    if (Qwest* events = Qwest::Instance())
        if (events->Event) raise(*events->Event);
}

bool ContainsColored(const std::string& name) {
    std::string lower(name);
    // The lambda takes unsigned char because tolower is undefined for negative char values.
    // Lower-casing makes "Body #Colored" match as well.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower.find("#colored") != std::string::npos;
}

// An empty reference is ignored, so optional template objects need no check at the call.
void SetActive(const Ref<GameObject>& obj, bool on) {
    if (GameObject* o = obj.get()) o->SetActive(on);
}

}  // namespace

// ---------------------------------------------------------------------------
// Wake-up, enable, Init and DeInit

void DrivableVehicle::LookUpLayers() {
    auto look = [](int& number, const char* name) {
        // The numbers are static and shared by all vehicles. Only a 0 is looked up, and a negative
        // result is stored as 0, so a name that was not found is tried again when the next vehicle
        // wakes.
        if (number == 0) number = std::max(0, engine::LayerMask::NameToLayer(name));
    };
    look(terrainLayerNumber, "Terrain");
    look(chatacterLayerNumber, "Character");
    look(staticObjectLayerNumber, "SimpleStaticObject");
    look(smallDynamicLayerNumber, "SmallDynamic");
    look(complexStaticObjectLayerNumber, "ComplexStaticObject");
    look(bigDynamicLayerNumber, "BigDynamic");
    look(defaultLayerNumber, "Default");
}

void DrivableVehicle::Awake() {
    LookUpLayers();
    AnimateGetInOut = true;
    // Links both ways: the source learns its owner, and its box later sizes the navigation
    // obstacle in AddObstacle.
    if (auto* source = GetComponentInChildren<VehicleSource>(true)) {
        vehicleSource = Ref<VehicleSource>(source);
        boxSource = Ref<engine::BoxCollider>(source->SourceCollider());
        source->owner = Ref<DrivableVehicle>(this);
    }
    verySlowUpdateProc = std::make_shared<GlobalComponent::SlowUpdateProc>(
        [self = Ref<DrivableVehicle>(this)] {
            if (DrivableVehicle* v = self.get()) v->VerySlowUpdate();
        },
        kVerySlowUpdatePeriod);
    isTransformer = GetComponent<CarTransformer>() != nullptr;
    // Multiplies the current mass, so it must run once per object: a template mass of 150 becomes
    // 1500, and a second pass would make it 15000. CalculateInertiaTensor uses the raised mass.
    if (engine::Rigidbody* rb = MainRigidbody()) rb->SetMass(rb->mass() * kMassFactor);
}

void DrivableVehicle::OnEnable() {
    StopVehicle();
    StartRoutine(CheckingIsOnWater());
}

void DrivableVehicle::Init() {
    // Makes any exit callback from an earlier use stale; see FinishGetOut.
    ++exitSerial_;
    // Chosen before ChangeBodyColor, which reads it. With no materials the index stays out of
    // range and GetBodyMaterial returns null.
    bodyMaterialIndex = engine::Random::Range(0, static_cast<int>(BodyMaterials.size()));
    // Checked before the status, mass centre and colour are touched, because Drive cannot work
    // without this template.
    if (!VehicleControllerPrefab.get())
        throw engine::GameError(gameObject().name + " DrivableVehicle is missing VehicleControllerPrefab");
    if (VehicleStatus* status = GetVehicleStatus()) status->Initialization(true);
    ApplyCenterOfMass(VehiclePoints.CenterOfMass.get());
    ChangeBodyColor(BodyRenderers);
    if (!WaterSensor.get())
        if (auto* sensor = GetComponentInChildren<Character::WaterSensor>(true))
            WaterSensor = Ref<Character::WaterSensor>(sensor);
    if (Character::WaterSensor* sensor = WaterSensor.get()) sensor->Init();
}

void DrivableVehicle::DeInit() {
    // Bumped before the controllers are released, so an exit callback fired during or after the
    // release no longer matches.
    ++exitSerial_;
    AnimateGetInOut = true;
    // Covers both a controller still finishing its exit and one in use. Each slot is emptied
    // before its controller is released, so code reached from the release finds no controller
    // there.
    for (Ref<VehicleController>* slot : {&oldController, &controller}) {
        VehicleController* c = slot->get();
        slot->reset();
        if (!c) continue;
        c->ReleaseNow();
        ReturnOrDestroy(c->gameObject());
    }
    RemoveObstacle();
    if (Character::WaterSensor* sensor = WaterSensor.get()) sensor->Reset();
}

// ---------------------------------------------------------------------------
// Plain virtual operations

VehicleType DrivableVehicle::GetVehicleType() const { return VehicleType::Car; }
bool DrivableVehicle::HasExitAnimation() const { return true; }
bool DrivableVehicle::HasEnterAnimation() const { return true; }
bool DrivableVehicle::IsControlsPlayerAnimations() const { return false; }
void DrivableVehicle::ApplyStabilization(float /*force*/) {}
void DrivableVehicle::OnDriverStatusDamageEvent(float /*damage*/, Character::HitEntity* /*owner*/) {}
// Assumes ground contact for kinds without their own check; FixedUpdate calls this on every step.
void DrivableVehicle::CheckLocationOnGround() { OnGround = true; }
void DrivableVehicle::ConstraintsSetup(bool /*isin*/) {}
void DrivableVehicle::SteerStabilization(float /*steer*/) {}
void DrivableVehicle::OnCollisionSpecific(const engine::Collision& /*col*/) {}
void DrivableVehicle::OpenVehicleDoor(VehicleDoor /*door*/, bool /*isGettingIn*/) {}
void DrivableVehicle::doorOpenRotation() {}
void DrivableVehicle::doorClosedRotation() {}

void DrivableVehicle::DeclareReceivers(engine::ReceiverTable& t) {
    // Pointers to virtual members still dispatch dynamically, so a subclass override runs when the
    // name is called.
    t.Add("doorOpenRotation", &DrivableVehicle::doorOpenRotation);
    t.Add("doorClosedRotation", &DrivableVehicle::doorClosedRotation);
}

void DrivableVehicle::SetDummyDriver(Vehicle::DummyDriver* driver) {
    if (!driver) return;
    DummyDriver = Ref<Vehicle::DummyDriver>(driver);
    CurrentDriver = driver->DriverStatus;
    if (PoolManager* pools = Pools())
        pools->AddBeforeReturnEvent(driver, [self = Ref<DrivableVehicle>(this)](GameObject*) {
            DrivableVehicle* v = self.get();
            if (!v) return;
            v->DummyDriver.reset();
            auto* interactions = Character::PlayerInteractionsManager::Instance();
            if (interactions && interactions->LastDrivableVehicle.get() == v) return;
            v->CurrentDriver.reset();
            if (VehicleStatus* status = v->GetVehicleStatus()) status->Faction = ::Faction::NoneFaction;
        });
}

bool DrivableVehicle::IsAbleToEnter() const {
    engine::Rigidbody* rb = MainRigidbody();
    const float speed = rb ? rb->velocity().magnitude() : 0.f;
    // The limit is strict: at exactly 20 m/s (72 km/h) entry is refused. A vehicle without a rigid
    // body counts as standing still.
    return speed < MaxSpeedToEnter && !isTransformer;
}

bool DrivableVehicle::PointOnTheLeft(Vec3 point) const {
    engine::Rigidbody* rb = MainRigidbody();
    const Vec3 pos = rb ? rb->position() : transform().position();
    const Vec3 right = (rb ? rb->rotation() : transform().rotation()) * Vec3::right();
    return (point - (pos + right)).magnitude() < (point - (pos - right)).magnitude();
}

Vec3 DrivableVehicle::GetExitPosition(bool toLeft) const {
    const size_t index = toLeft ? kLeftExit : kRightExit;
    const auto& exits = VehiclePoints.EnterFromPositions;
    // A list that is too short and an empty entry are handled alike: a warning, then the vehicle's
    // own position.
    engine::Transform* t = index < exits.size() ? exits[index].get() : nullptr;
    if (!t) {
        engine::Log::Warning("{0}: no exit point {1}", gameObject().name, index);
        return transform().position();
    }
    return t->position();
}

// ---------------------------------------------------------------------------
// Driving

void DrivableVehicle::Drive(Character::Player* driver) {
    // A second call while a controller is in place does nothing, so two controllers are never
    // parented at once.
    if (!VehicleControllerPrefab.get() || controller.get()) return;
    PoolManager* pools = Pools();
    if (!pools) {
        engine::Log::Error("{0}: no pool manager to take a driving controller from", gameObject().name);
        return;
    }
    ChangeSubstrate(false);
    // Must be read before GetVehicleStatus, which fills vehStatus. It tells whether the status is
    // being found only now and so still needs its Initialization.
    const bool known = vehStatus.get() != nullptr;
    VehicleStatus* status = GetVehicleStatus();
    if (status) {
        if (!known) status->Initialization(true);
        status->SetCameraIgnoreCollision();
        status->Faction = driver ? driver->Faction : ::Faction::Player;
    }
    // The drive starts from rest, whatever speed the vehicle had when it was entered.
    if (engine::Rigidbody* rb = MainRigidbody()) rb->SetVelocity(Vec3::zero());

    GameObject* obj = pools->GetFromPool(VehicleControllerPrefab.get());
    VehicleController* c = obj ? obj->GetComponent<VehicleController>() : nullptr;
    if (!c) {
        engine::Log::Error("{0}: the controller template carries no VehicleController", gameObject().name);
        if (obj) pools->ReturnToPool(obj);
        return;
    }
    controller = Ref<VehicleController>(c);
    // Tied to the controller's return, so the simple model reappears whether the return comes from
    // FinishGetOut or from DeInit.
    pools->AddBeforeReturnEvent(obj, [self = Ref<DrivableVehicle>(this)](GameObject*) {
        if (DrivableVehicle* v = self.get()) SetActive(v->SimpleModel, true);
    });
    obj->transform().SetParent(&transform(), false);
    obj->transform().SetLocalPosition(Vec3::zero());
    obj->transform().SetLocalRotation(engine::Quat::identity());
    // Runs after controller is set and the object is parented, so the controller starts with its
    // place under the vehicle settled.
    c->Init(this);
    SetActive(SimpleModel, false);
    // The AI driver leaves only once the player's controller is in place; the early returns above
    // leave it on the vehicle.
    if (auto* traffic = GetComponentInChildren<Traffic::TrafficDriver>()) pools->ReturnToPool(&traffic->gameObject());
    RaiseEvent([this](auto& e) { e.GetIntoVehicleEvent(this); });
    AnimateGetInOut = true;
}

void DrivableVehicle::GetOut() {
    CurrentDriver.reset();
    if (VehicleController* c = controller.get()) {
        // Order matters here. The controller moves to oldController and the serial is taken before
        // DeInit is called, so FinishGetOut finds a consistent state even if the callback comes at
        // once. Clearing controller now also lets Drive take a new one while the old exit is still
        // playing.
        oldController = controller;
        const uint64_t serial = ++exitSerial_;
        controller.reset();
        c->DeInit([self = Ref<DrivableVehicle>(this), serial] {
            if (DrivableVehicle* v = self.get()) v->FinishGetOut(serial);
        });
    }
    // Runs at once, without waiting for the exit, and also when there was no controller. In that
    // case no GetOutVehicleEvent is raised.
    if (VehicleStatus* status = GetVehicleStatus()) {
        status->RemoveCameraIgnoreCollision();
        status->Faction = ::Faction::NoneFaction;
    }
}

void DrivableVehicle::FinishGetOut(uint64_t exitSerial) {
    // Example: GetOut takes serial 5, then DeInit raises the counter to 6; the callback arrives
    // with 5 and stops here, leaving the substrate, the pool and the events alone.
    if (exitSerial != exitSerial_) return;  // pooled (or handed out again) meanwhile
    ChangeSubstrate(true);
    if (VehicleController* old = oldController.get()) {
        // Emptied before the return so that a later DeInit cannot release the same controller
        // again.
        oldController.reset();
        ReturnOrDestroy(old->gameObject());
    }
    RaiseEvent([this](auto& e) { e.GetOutVehicleEvent(this); });
}

void DrivableVehicle::StopVehicle() {
    // Includes wheels on inactive objects, since the wheel holder may be switched off at this
    // point.
    for (engine::WheelCollider* w : gameObject().GetComponentsInChildren<engine::WheelCollider>(true))
        w->SetBrakeTorque(BrakeTorqueOnStart);
}

// ---------------------------------------------------------------------------
// Body: centre of mass, inertia, colour, substrate

engine::Rigidbody* DrivableVehicle::MainRigidbody() const {
    // The lookup repeats until a body is found, then the cached one is used. The cache is mutable
    // so that const queries such as Speed can fill it.
    if (!mainRigidbody_.get())
        if (auto* rb = GetComponent<engine::Rigidbody>()) mainRigidbody_ = Ref<engine::Rigidbody>(rb);
    return mainRigidbody_.get();
}

VehicleStatus* DrivableVehicle::GetVehicleStatus() {
    // Searched again whenever the cached reference is empty, inactive children included. Callers
    // must still handle null.
    if (!vehStatus.get())
        if (auto* s = GetComponentInChildren<VehicleStatus>(true)) vehStatus = Ref<VehicleStatus>(s);
    return vehStatus.get();
}

VehicleSource* DrivableVehicle::GetVehicleSource() const { return vehicleSource.get(); }

bool DrivableVehicle::DriverIsVulnerable() {
    VehicleStatus* s = GetVehicleStatus();
    // A vehicle without a status offers no armour, so its driver counts as vulnerable.
    return !s || !s->IsArmored;
}

float DrivableVehicle::Speed() const {
    engine::Rigidbody* rb = MainRigidbody();
    // The dot product keeps the sign and drops sideways motion: 10 m/s forward gives 36, the same
    // in reverse gives -36, and a pure sideways slide gives 0.
    return rb ? Vec3::Dot(rb->velocity(), transform().forward()) * 3.6f : 0.f;
}

void DrivableVehicle::ResetDriver() {
    CurrentDriver.reset();
    if (VehicleStatus* s = GetVehicleStatus()) s->Faction = ::Faction::NoneFaction;
}

void DrivableVehicle::ApplyCenterOfMass(engine::Transform* newCenterOfMass) {
    engine::Rigidbody* rb = MainRigidbody();
    if (rb && newCenterOfMass)
        rb->SetCenterOfMass(Vec3::Scale(newCenterOfMass->localPosition(), transform().localScale()));
    // Runs even when no centre was applied, so the tensor still follows the current mass and box.
    CalculateInertiaTensor();
}

void DrivableVehicle::CalculateInertiaTensor() {
    engine::Rigidbody* rb = MainRigidbody();
    VehicleStatus* status = GetVehicleStatus();
    engine::Collider* box = status ? status->GetComponent<engine::Collider>() : nullptr;
    if (!rb || !box) return;
    // Bounds are aligned to the world axes and grow when the box is turned: a 2 by 4 m footprint
    // at 45 degrees measures about 4.24 m both ways. The vehicle is therefore set to no rotation
    // for the measurement and turned back at the end.
    const engine::Quat saved = transform().rotation();
    transform().SetRotation(engine::Quat::identity());
    const Vec3 s = box->bounds().size();
    rb->SetInertiaTensorRotation(engine::Quat::identity());
    // Solid-box inertia, where each axis uses the two other sides. With a mass of 1200 and a box
    // of 2 x 1.5 x 4 m the factor is 99.6, giving about 1818 for x, 1992 for y and 622.5 for z.
    rb->SetInertiaTensor(rb->mass() * MagicConstant *
                         Vec3(s.y * s.y + s.z * s.z, s.x * s.x + s.z * s.z, s.x * s.x + s.y * s.y));
    // Any spin is dropped, so calling this on a moving vehicle stops its rotation.
    rb->SetAngularVelocity(Vec3::zero());
    transform().SetRotation(saved);
}

std::shared_ptr<engine::Material> DrivableVehicle::GetBodyMaterial() const {
    // Guards the index as well as the empty list, since BodyMaterials may have changed since Init
    // chose it.
    if (bodyMaterialIndex < 0 || static_cast<size_t>(bodyMaterialIndex) >= BodyMaterials.size()) return nullptr;
    return BodyMaterials[bodyMaterialIndex];
}

void DrivableVehicle::ChangeBodyColor(const std::vector<Ref<engine::Renderer>>& renderers) {
    if (!Tuning) return;
    std::shared_ptr<engine::Material> paint = GetBodyMaterial();
    if (!paint) return;  // no materials to choose from: the body keeps its own
    for (const auto& ref : renderers) {
        engine::Renderer* r = ref.get();
        if (!r) continue;
        std::vector<std::shared_ptr<engine::Material>> list = r->sharedMaterials();
        // Walks from the last slot and stops at the first match, so at most one slot per renderer
        // is painted. With "Glass", "Body #Colored" and "Trim #colored", only the last is
        // replaced.
        for (size_t i = list.size(); i-- > 0;) {
            if (list[i] && ContainsColored(list[i]->name)) {
                list[i] = paint;
                // The change was made in a local list, so it has to be handed back to the
                // renderer. The list is moved away here, and the break keeps the loop from
                // touching it again.
                r->SetSharedMaterials(std::move(list));
                break;
            }
        }
    }
}

void DrivableVehicle::ChangeSubstrate(bool isSubstrate) {
    GameObject* wheels = Wheels.get();
    GameObject* substrate = VehicleSubstrateColider.get();
    // Both objects are needed: switching just one could leave the vehicle with neither its wheels
    // nor its parked collider.
    if (!wheels || !substrate) return;
    wheels->SetActive(!isSubstrate);
    substrate->SetActive(isSubstrate);
}

// ---------------------------------------------------------------------------
// Exits and obstacles

bool DrivableVehicle::IsDoorBlockedOffset(uint32_t blockedLayerMask, engine::Transform* /*driver*/, Vec3& offset,
                                          bool horizontalCheckOnly) {
    using engine::Physics;
    const engine::Transform& t = transform();
    // The side rays start at half this height, so with the 2 m fallback they leave from 1 m above
    // the vehicle's origin.
    const float height = VehicleSpecificPrefab.get() ? VehicleSpecificPrefab.get()->MaxHeight : 2.f;
    const Vec3 a = t.position() + t.up() * height * 0.5f;
    const bool leftHit = Physics::Raycast(a, -t.right(), ExitLeftMinDistance, blockedLayerMask,
                                          engine::QueryTriggers::Ignore);
    bool upFree = true;
    if (!horizontalCheckOnly) {
        Character::Player* player = Character::PlayerInteractionsManager::Player();
        auto* capsule = player ? player->GetComponentInChildren<engine::CapsuleCollider>() : nullptr;
        if (capsule) {
            const engine::Transform& ct = capsule->transform();
            const Vec3 b = ct.position() + capsule->center() + ct.up() * capsule->height() * 0.5f;
            // Starts at the top of the player's capsule and runs down 80 percent of its height.
            // For a 2 m capsule that is 1.6 m, ending 0.4 m above the bottom, so the ground under
            // the feet is not taken for an obstacle.
            upFree = !Physics::Raycast(b, -ct.up(), 0.8f * capsule->height(), blockedLayerMask,
                                       engine::QueryTriggers::Ignore);
        }
    }
    // The left side is preferred. Only this branch returns false; the offset is a world-space
    // vector, not a position.
    if (upFree && !leftHit) {
        offset = -t.right() * ExitLeftMinDistance;
        return false;
    }
    const bool rightHit = Physics::Raycast(a, t.right(), ExitRightMinDistance, blockedLayerMask,
                                           engine::QueryTriggers::Ignore);
    // The result is true here even if the right side is free, because it reports on the left exit.
    // The offset holds the alternative: to the right if that ray is clear, otherwise up by
    // ExitUpMinDistance.
    offset = rightHit ? t.up() * ExitUpMinDistance : t.right() * ExitRightMinDistance;
    return true;
}

bool DrivableVehicle::AddObstacle() {
    // False means that nothing was added, either because an obstacle already exists or because
    // there is no box.
    if (obstacle.get()) return false;
    engine::BoxCollider* box = boxSource.get();
    if (!box) return false;  // nothing to size it by
    auto* o = box->gameObject().AddComponent<engine::NavMeshObstacle>();
    // Size and centre are copied once, so a later change to the box does not reach the obstacle.
    o->size = box->size();
    o->center = box->center();
    o->carving = true;
    obstacle = Ref<engine::NavMeshObstacle>(o);
    return true;
}

void DrivableVehicle::RemoveObstacle() {
    if (engine::NavMeshObstacle* o = obstacle.get()) engine::Object::Destroy(o);
    // Clearing the reference lets AddObstacle create a fresh one when the vehicle is used again.
    obstacle.reset();
}

// ---------------------------------------------------------------------------
// Collisions

void DrivableVehicle::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.contacts.empty()) return;
    const engine::ContactPoint& contact = collision.contacts.front();
    // Only the first contact counts, and only the speed along its normal: scraping a wall at 20
    // m/s with 5 m/s into it stays below the default limit of 7.
    const float impact = Vec3::Dot(collision.relativeVelocity, contact.normal);
    if (std::fabs(impact) < SpeedForImpact) return;
    engine::Collider* other = collision.collider.get();
    GameObject* otherObject = other ? &other->gameObject() : collision.gameObject.get();
    if (!otherObject) return;
    const int layer = otherObject->layer;
    // With the default of 10 per m/s, an impact of 8 m/s amounts to 80 damage.
    const float damage = impact * DamagePerSpeed;
    Character::HitEntity* owner = CurrentDriver.get();
    if (layer == bigDynamicLayerNumber) {
        // The collider that was hit may sit above or below the status in the hierarchy, so
        // children are searched first and then parents.
        VehicleStatus* hit = otherObject->GetComponentInChildren<VehicleStatus>();
        if (!hit) hit = otherObject->GetComponentInParent<VehicleStatus>();
        if (hit) {
            const Vec3 toContact = contact.point - transform().position();
            // A contact almost at the vehicle's origin has no usable direction, and normalising it
            // would divide by nearly zero.
            const Vec3 dir = toContact.magnitude() < 1e-5f ? Vec3::zero() : toContact.normalized();
            hit->OnHit(Character::DamageType::Collision, owner, damage, contact.point, dir, 0.f);
        }
    }
    // World geometry has no status to hurt, so the vehicle takes the damage itself, unless
    // DamagingFromCollision is off.
    if (DamagingFromCollision &&
        (layer == complexStaticObjectLayerNumber || layer == staticObjectLayerNumber || layer == terrainLayerNumber)) {
        if (VehicleStatus* own = GetVehicleStatus())
            own->OnHit(Character::DamageType::Collision, owner, damage, contact.point, contact.normal.normalized(),
                       0.f);
    }
    // Reached only by impacts that passed the checks above, so subclass handlers do not see light
    // touches.
    OnCollisionSpecific(collision);
}

// ---------------------------------------------------------------------------
// Water, the physics step and the clean-up

engine::Routine DrivableVehicle::CheckingIsOnWater() {
    for (;;) {
        // Waits first, so DeepInWater keeps its old value for half a second after enabling and can
        // later lag the water by as much.
        co_await engine::Seconds(kWaterCheckPeriod);
        const engine::Transform& t = transform();
        // waterDepth is compared as a world height, not as a depth. An upright vehicle at height 2
        // is deep once the surface passes 2.8; upside down, up.y is -1 and the limit falls to 1.2.
        // The starting value of -1000 keeps ordinary positions dry until a sensor reports.
        DeepInWater = waterDepth > t.position().y + t.up().y * MaxAcceptableWaterHigh;
    }
}

void DrivableVehicle::FixedUpdate() {
    if (verySlowUpdateProc) verySlowUpdateProc->ProceedOnFixedUpdate();
    Character::WaterSensor* sensor = WaterSensor.get();
    // Without a sensor the last height stays in place. It is refreshed before the drowning calls,
    // which pass it on.
    if (sensor) waterDepth = sensor->CurrWaterSurfaceHeight();
    if (sensor && sensor->InWater() && DeepInWater) {
        if (Character::HitEntity* driver = CurrentDriver.get()) {
            // Repeats on every physics step while the vehicle stays deep and CurrentDriver is set,
            // and the event is raised each time too.
            driver->Drowning(waterDepth, 1.f);
            RaiseEvent([this](auto& e) { e.VehicleDrawingEvent(this); });
        }
    }
    DrowningDummyDriver();
    CheckLocationOnGround();
}

void DrivableVehicle::DrowningDummyDriver() {
    Vehicle::DummyDriver* dummy = DummyDriver.get();
    if (!DeepInWater || !dummy || !dummy->HaveDriver()) return;
    dummy->DropRagdoll(nullptr, Vec3::zero(), false, true, waterDepth);
    // The ragdoll has left the vehicle, so later collisions must no longer be credited to this
    // driver.
    CurrentDriver.reset();
    if (VehicleStatus* s = GetVehicleStatus()) s->Faction = ::Faction::NoneFaction;
}

void DrivableVehicle::VerySlowUpdate() {
    if (!verySlowUpdateStarted_) {  // the first run comes before the active set is known
        verySlowUpdateStarted_ = true;
        return;
    }
    auto* sectors = engine::Instance<GlobalComponent::SectorManager>::TryGet();
    if (!sectors) return;
    const Vec3 at = transform().position();
    // Leaving the active sectors removes the vehicle even while it is driven, whereas the height
    // rule spares one with a controller. At height -120 inside an active sector, a parked car goes
    // and a driven one stays.
    if (!sectors->IsInActiveSector(at) || (at.y < kFellOutOfWorldY && !controller)) DestroyVehicle();
}

void DrivableVehicle::DestroyVehicle() {
    if (auto* traffic = GetComponentInChildren<Traffic::TrafficDriver>()) {
        // A traffic vehicle is removed through its driver, and the return keeps it from being
        // handed to the pool a second time here.
        traffic->DestroyVehicle();
        return;
    }
    ReturnOrDestroy(gameObject());
}

}  // namespace Game::Vehicle
