/*
 * Seats a pooled driver model in a vehicle and later swaps it for a full NPC, through a timed
 * climb-out or an immediate rag doll. InitDriver takes the model and the hit target from the pools
 * and poses the model; both exits get their NPC from TakeNPC and end by giving back the traffic
 * driver, the model, the hit target and this driver. The climb-out is a routine with two waits, so
 * leaving_ and leavingNpc_ tell OnVehicleReturn what to undo if the vehicle is pooled in between.
 * InitDriver has to come first, because without a seated model both exits do nothing.
 */
#include "game/vehicles/car/DummyDriver.h"

#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/sensors/CharacterSensors.h"
#include "game/character/player/Player.h"
#include "game/combat/enemy/DriverStatus.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/combat/enemy/HumanoidStatusNPC.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/vehicles/car/Autopilot.h"
#include "game/vehicles/car/DrivableVehicle.h"
#include "game/vehicles/traffic/TrafficDriver.h"
#include "game/vehicles/traffic/TrafficManager.h"
#include "game/vehicles/car/VehicleBits.h"
#include "game/vehicles/car/VehicleStatus.h"

namespace Game::Vehicle {

using engine::GameObject;
using engine::Quat;
using engine::Ref;
using engine::Transform;
using engine::Vec3;
using Enemy::BaseNPC;
using Enemy::HumanoidStatusNPC;
using Enemy::NPCControllerType;
using Enemy::SmartHumanoidController;
using GlobalComponent::PoolManager;
using PoolEvent = GlobalComponent::PoolEventProcessor::PoolEvent;

namespace {

PoolManager* Pools() { return engine::Instance<PoolManager>::Find(); }

// Destroys the object when there is no pool manager or the pool does not take it, so callers need
// not know where it came from. Null is ignored.
void Return(GameObject* obj) {
    if (!obj) return;
    if (PoolManager* pools = Pools(); !pools || !pools->ReturnToPool(obj)) engine::Object::Destroy(obj);
}

bool IsPlayer(const Character::HitEntity* e) { return dynamic_cast<const Character::Player*>(e) != nullptr; }

FactionsManager* Factions() { return engine::Instance<FactionsManager>::Find(); }

HumanoidStatusNPC* StatusOf(BaseNPC* npc) {
    return npc ? dynamic_cast<HumanoidStatusNPC*>(npc->StatusNpc.get()) : nullptr;
}

// Simulated means solid colliders and a dynamic body; otherwise the colliders become triggers and
// the body kinematic, so an NPC parented to a vehicle follows it without pushing against it.
void SetBodySimulated(BaseNPC& npc, bool simulated) {
    for (const auto& ref : npc.SpecificNpcLinks.ModelColliders)
        if (engine::Collider* c = ref.get()) c->SetIsTrigger(!simulated);
    if (engine::Rigidbody* rb = npc.NPCRigidbody.get()) rb->SetIsKinematic(!simulated);
}

void SetControllerActive(SmartHumanoidController* smart, bool on) {
    if (smart) smart->gameObject().SetActive(on);
}

VehicleSpecific* SpecificOf(DrivableVehicle* v) { return v ? v->VehicleSpecificPrefab.get() : nullptr; }

}  // namespace

Enemy::HumanoidStatusNPC* DummyDriver::InitedStatusNPC() const { return initedStatusNpc.get(); }

void DummyDriver::CopyTransformRecurse(const Transform* source, GameObject* target) {
    if (!source || !target) return;
    Transform& t = target->transform();
    t.SetLocalPosition(source->localPosition());
    t.SetLocalRotation(source->localRotation());
    t.SetLocalScale(source->localScale());
    for (int i = 0; i < source->childCount(); ++i) {
        const Transform* child = source->GetChild(i);
        // Find also accepts paths such as kHipsPath, so the parent check rejects a match that lies
        // deeper than a direct child.
        if (Transform* match = t.Find(child->gameObject().name); match && match->parent() == &t)
            CopyTransformRecurse(child, &match->gameObject());
    }
}

// ---------------------------------------------------------------------------
// Seating

void DummyDriver::InitDriver(DrivableVehicle* vehicle) {
    // Records whether a model template is set; InitOutOfVehicle and DropRagdoll both refuse to run
    // when it is false.
    driverOnVehicle = DriverModel.get() != nullptr;
    PoolManager* pools = Pools();
    // Even when no model can be seated, the driver and the vehicle are still linked to each other;
    // only the model, the hit target and the pose are skipped.
    if (!vehicle || !driverOnVehicle || !pools) {
        if (vehicle && !driverOnVehicle) engine::Log::Warning("{}: no driver model to seat", gameObject().name);
        localDrivableVehicle = Ref<DrivableVehicle>(vehicle);
        if (vehicle) vehicle->SetDummyDriver(this);
        return;
    }
    GameObject* model = pools->GetFromPool(DriverModel.get(), vehicle->transform().position(),
                                           vehicle->transform().rotation());
    model->transform().SetParent(&transform());
    initedDriverModel = Ref<GameObject>(model);
    localDrivableVehicle = Ref<DrivableVehicle>(vehicle);
    VehicleSpecific* specific = SpecificOf(vehicle);

    // A hit target that is still held is reused, so seating again does not take a second one from
    // the pool.
    if (!driverStatusGO.get()) {
        if (!DriverVehStatusPrefab.get()) {
            engine::Log::Error("{}: no DriverVehStatusPrefab: the seat has no hit target", gameObject().name);
        } else {
            GameObject* statusObject = pools->GetFromPool(DriverVehStatusPrefab.get());
            Transform* hips = model->transform().Find(kHipsPath);
            if (!hips) engine::Log::Warning("{}: the driver model has no {}", gameObject().name, kHipsPath);
            // Parented to the hips, the target follows the posed body; without that bone it hangs
            // on the model's root. The vehicle part's offsets are then set as local values
            // relative to whichever parent was used.
            statusObject->transform().SetParent(hips ? hips : &model->transform(), false);
            if (specific) {
                statusObject->transform().SetLocalPosition(specific->DriverStatusPosition);
                statusObject->transform().SetLocalEulerAngles(specific->DriverStatusRotation);
            }
            driverStatusGO = Ref<GameObject>(statusObject);
            // Clears the reference whenever the hit target goes back, whoever returns it.
            // DeInitDriver relies on this, as it does not reset driverStatusGO itself. The Ref
            // capture covers a driver that is gone by then.
            pools->AddBeforeReturnEvent(statusObject, [self = Ref<DummyDriver>(this)](GameObject*) {
                if (DummyDriver* d = self.get()) d->driverStatusGO.reset();
            });
        }
    }
    GameObject* statusObject = driverStatusGO.get();
    auto* status = statusObject ? statusObject->GetComponent<Combat::DriverStatus>() : nullptr;
    DriverStatus = Ref<Combat::DriverStatus>(status);
    if (status) status->Init(&gameObject(), vehicle->DriverIsVulnerable());
    vehicle->SetDummyDriver(this);
    // Ties the hit target to this driver: if the driver is pooled without DeInitDriver, the target
    // still goes back. After DeInitDriver the reference is normally empty and this does nothing.
    pools->AddBeforeReturnEvent(this, [self = Ref<DummyDriver>(this)](GameObject*) {
        DummyDriver* d = self.get();
        if (GameObject* s = d ? d->driverStatusGO.get() : nullptr) Return(s);
    });
    // A pooled driver may have died in its previous seat, so the flag is cleared on each
    // successful seating.
    DriverDead = false;
    driverIdeal = specific ? specific->Skeleton : Ref<Transform>();
    // The copy includes the root, so the model's local position under this driver becomes that of
    // the skeleton. Without a skeleton the model keeps the pose it came with.
    CopyTransformRecurse(driverIdeal.get(), model);
}

// Does nothing without a model, so a repeated call has no effect. In that case the hit target is
// not returned here either, but by the before-return event set in InitDriver.
void DummyDriver::DeInitDriver() {
    GameObject* model = initedDriverModel.get();
    if (!model) return;
    Return(model);
    initedStatusNpc.reset();
    driverIdeal.reset();
    initedDriverModel.reset();
    if (GameObject* s = driverStatusGO.get()) Return(s);
}

void DummyDriver::DeInitTrafficDriver() {
    DrivableVehicle* v = localDrivableVehicle.get();
    if (auto* traffic = v ? v->GetComponentInChildren<Traffic::TrafficDriver>() : nullptr)
        Return(&traffic->gameObject());
}

// Besides slumping the model, this sets DriverDead, which steers a later exit: no pedestrian slot
// is taken, and a climb-out uses the corpse wait and ends in a rag doll that cannot wake.
void DummyDriver::DriverDie() {
    DrivableVehicle* v = localDrivableVehicle.get();
    VehicleSpecific* specific = SpecificOf(v);
    CopyTransformRecurse(specific ? specific->SkeletonDead.get() : nullptr, initedDriverModel.get());
    DriverDead = true;
    DeInitTrafficDriver();
    if (!v) return;
    if (auto* autopilot = v->GetComponentInChildren<Autopilot>()) autopilot->DropPassangers();
    v->StopVehicle();
}

// ---------------------------------------------------------------------------
// Leaving the vehicle

BaseNPC* DummyDriver::TakeNPC(Vec3 position, Quat rotation) {
    PoolManager* pools = Pools();
    if (!DriverNPC.get() || !pools) {
        engine::Log::Error("{}: no DriverNPC template (or no pools): the driver cannot leave", gameObject().name);
        return nullptr;
    }
    // The NPC appears where the caller asks, which for both exits is the seated model's position
    // and rotation. If the template turns out to have no BaseNPC, the object goes straight back so
    // that it does not stay in the world.
    GameObject* obj = pools->GetFromPool(DriverNPC.get(), position, rotation);
    auto* npc = obj->GetComponent<BaseNPC>();
    if (!npc) {
        engine::Log::Error("{}: the DriverNPC template carries no BaseNPC", gameObject().name);
        Return(obj);
        return nullptr;
    }
    // Damage taken in the seat carries over: a driver shot down to 40 steps out with a current
    // health of 40. Without a hit target the NPC keeps the health it came with.
    Combat::DriverStatus* seat = DriverStatus.get();
    if (HumanoidStatusNPC* status = StatusOf(npc); status && driverStatusGO.get() && seat)
        status->Health.Current = seat->Health.Current;
    return npc;
}

// Taking the slot and registering its release belong together, so a slot lasts exactly as long as
// the NPC is out of its pool. Call it once per NPC, since each call takes another slot.
void DummyDriver::TakeSlot(BaseNPC* npc) {
    if (DriverDead) return;
    auto* traffic = engine::Instance<Traffic::TrafficManager>::Find();
    if (!traffic) return;
    traffic->TakePedestrianSlot(npc);
    if (PoolManager* pools = Pools())
        pools->AddBeforeReturnEvent(npc, [t = Ref<Traffic::TrafficManager>(traffic)](GameObject*) {
            if (Traffic::TrafficManager* m = t.get()) m->FreePedestrianSlot();
        });
}

void DummyDriver::InitOutOfVehicle(bool force, Character::HitEntity* disturber, bool isReplaceOnRagdoll) {
    if (!HaveDriver() || !driverOnVehicle || leaving_) return;
    // Set before the routine starts, because the routine clears it again when no NPC can be had;
    // set afterwards, it could stay true and block later exits.
    leaving_ = true;
    StartRoutine(GetOutOfVehicle(force, Ref<Character::HitEntity>(disturber), isReplaceOnRagdoll));
}

// Runs in three stages: prepare the NPC inside the vehicle, place it at an exit point one frame
// later, and release it into the world after the animation. Objects can be pooled or destroyed
// during a wait, so raw pointers needed afterwards are fetched again from their Refs.
engine::Routine DummyDriver::GetOutOfVehicle(bool force, Ref<Character::HitEntity> disturberRef,
                                             bool isReplaceOnRagdoll) {
    DrivableVehicle* vehicle = localDrivableVehicle.get();
    GameObject* model = initedDriverModel.get();
    // Happens before the NPC is taken, so the vehicle loses its faction even if TakeNPC then
    // fails.
    if (VehicleStatus* s = vehicle ? vehicle->GetVehicleStatus() : nullptr) s->Faction = ::Faction::NoneFaction;
    BaseNPC* npc = TakeNPC(model->transform().position(), model->transform().rotation());
    if (!npc) {
        leaving_ = false;
        co_return;
    }
    const Ref<BaseNPC> npcRef(npc);
    leavingNpc_ = npcRef;
    if (Character::WaterSensor* sensor = npc->WaterSensor.get()) sensor->Reset();
    TakeSlot(npc);
    auto* smart = dynamic_cast<SmartHumanoidController*>(npc->ChangeController(NPCControllerType::Smart));
    const Ref<SmartHumanoidController> smartRef(smart);
    if (PoolManager* pools = Pools()) {
        // The sensor is reset at the start of this use and again on return, so water contact from
        // one use does not carry into the next.
        pools->AddBeforeReturnEvent(npc, [npcRef](GameObject*) {
            BaseNPC* n = npcRef.get();
            if (Character::WaterSensor* sensor = n ? n->WaterSensor.get() : nullptr) sensor->Reset();
        });
        // Covers a vehicle that is pooled during either wait. The event can still fire after the
        // climb-out has ended, which is why OnVehicleReturn checks leaving_ first.
        if (vehicle && pools->IsInUse(&vehicle->gameObject()))
            pools->AddBeforeReturnEvent(&vehicle->gameObject(), PoolEvent(this, &DummyDriver::OnVehicleReturn));
    }
    if (smart) smart->InitBackToDummyLogic();
    // Switched off before parenting, because solid colliders inside the cabin would push against
    // the vehicle.
    SetBodySimulated(*npc, false);
    if (vehicle) npc->transform().SetParent(&vehicle->transform());
    initedStatusNpc = Ref<HumanoidStatusNPC>(StatusOf(npc));
    if (auto* motor = smart ? smart->AnimationController.get() : nullptr)
        motor->StartInCar(vehicle ? vehicle->GetVehicleType() : VehicleType::Car, force, DriverDead);
    co_await engine::EndOfFrame();

    npc = npcRef.get();
    vehicle = localDrivableVehicle.get();
    if (!npc) {  // taken back meanwhile
        leaving_ = false;
        co_return;
    }
    smart = smartRef.get();
    if (auto* hand = smart ? smart->WeaponController.get() : nullptr) hand->HideWeapon();
    SetControllerActive(smart, false);
    // Force outranks death when choosing the exit point, but death outranks force when choosing
    // the wait below. A dead driver who is forced out uses kForcedExit and waits 1.7 s.
    const int exitIndex = force ? DrivableVehicle::kForcedExit
                                : (DriverDead ? DrivableVehicle::kDeadDriverExit : DrivableVehicle::kRightExit);
    // Without a vehicle the list is empty, so the range check fails and the NPC stays where it is.
    // An empty entry in the list ends the same way.
    const auto& exits = vehicle ? vehicle->VehiclePoints.EnterFromPositions : std::vector<Ref<Transform>>{};
    if (Transform* exit = static_cast<size_t>(exitIndex) < exits.size() ? exits[exitIndex].get() : nullptr) {
        npc->transform().SetPosition(exit->position());
        npc->transform().SetRotation(exit->rotation());
    } else {
        engine::Log::Error("{}: the vehicle has no exit point {}", gameObject().name, exitIndex);
    }
    // The seated model goes once the NPC stands at the exit, so the driver is not seen twice.
    Return(initedDriverModel.get());
    VehicleSpecific* specific = SpecificOf(vehicle);
    const float wait = DriverDead ? CorpseFallAnimationLength
                                  : (force && specific ? specific->forceGetOutAnimationLength : getOutAnimationLength);
    co_await engine::Seconds(wait);

    npc = npcRef.get();
    if (!npc) {
        leaving_ = false;
        co_return;
    }
    smart = smartRef.get();
    if (auto* hand = smart ? smart->WeaponController.get() : nullptr) hand->ShowWeapon();
    SetControllerActive(smart, true);
    // Undoes the in-vehicle state before the branch below, since both a walking NPC and a rag doll
    // need to be free of the vehicle.
    SetBodySimulated(*npc, true);
    npc->transform().SetParent(nullptr);
    HumanoidStatusNPC* status = StatusOf(npc);
    if (DriverDead) {
        if (status) status->ReplaceOnRagdoll(false, Character::DamageType::Bullet);
    } else {
        npc->QuietControllerType = NPCControllerType::Pedestrian;
        if (smart) smart->InitBackToDummyLogic();
        if (isReplaceOnRagdoll) {
            if (status) {
                status->ReplaceOnRagdoll(true, Character::DamageType::Bullet);
                Transform* hips = status->GetRagdollHips();
                // The minus sign throws the body backwards relative to this driver, not to the
                // NPC: with forward at (0, 0, 1) the force is (0, 0, -20000).
                if (auto* rb = hips ? hips->GetComponent<engine::Rigidbody>() : nullptr)
                    rb->AddForce(transform().forward() * -DropForce);
            }
        } else {
            // Keeps only the heading, so an NPC leaving a tilted car stands upright: (12, 90, 5)
            // becomes (0, 90, 0).
            const Vec3 euler = npc->transform().eulerAngles();
            npc->transform().SetRotation(Quat::Euler(0.f, euler.y, 0.f));
        }
    }
    // The disturber may have vanished during the waits, and then nobody is blamed. Any disturber
    // alarms the NPC, but a crime is counted only when the player forced the exit.
    if (Character::HitEntity* disturber = disturberRef.get()) {
        if (status) status->OnStatusAlarm(disturber);
        if (smart) smart->AddPersonalTarget(disturber);
        if (IsPlayer(disturber) && force)
            if (FactionsManager* factions = Factions()) factions->CommitedACrime();
    }
    if (DummyExitEvent) {
        // Moved out and cleared before the call, so the handler can install a new event without
        // having it wiped afterwards, and the old one cannot fire twice.
        DummyEvent exitEvent = std::move(DummyExitEvent);
        DummyExitEvent = nullptr;
        exitEvent();
    }
    leavingNpc_.reset();
    Finish();
}

// Clears leaving_ first, so a vehicle return from here on is ignored by OnVehicleReturn. This
// driver's own object goes last, after everything it still refers to has been handed back.
void DummyDriver::Finish() {
    leaving_ = false;
    if (DrivableVehicle* v = localDrivableVehicle.get()) v->StopVehicle();
    DeInitTrafficDriver();
    DeInitDriver();
    Return(&gameObject());
}

void DummyDriver::OnVehicleReturn(GameObject* vehicle) {
    DrivableVehicle* seatedIn = localDrivableVehicle.get();
    if (!leaving_ || !seatedIn || &seatedIn->gameObject() != vehicle) return;  // out already, or in another car
    // The climb-out ends with the vehicle: its NPC goes back (freeing its
    // slot), and so do this driver, its model and its hit target.
    if (BaseNPC* npc = leavingNpc_.get(); npc && npc->transform().IsChildOf(vehicle->transform())) {
        // Detached first so that the NPC does not go into the pool as a child of the vehicle, and
        // made solid again because the climb-out had switched its physics off.
        npc->transform().SetParent(nullptr);
        SetBodySimulated(*npc, true);
        Return(&npc->gameObject());
    }
    leavingNpc_.reset();
    // Stops the suspended climb-out, which would otherwise resume after its NPC, model and driver
    // had been given back.
    StopAllRoutines();
    leaving_ = false;
    DeInitTrafficDriver();
    DeInitDriver();
    if (transform().IsChildOf(vehicle->transform())) transform().SetParent(nullptr);
    Return(&gameObject());
}

// Has no waits, so it neither sets leaving_ nor needs the vehicle's return event. Everything read
// from the seat, such as its health and DriverStatus, must be used before DeInitDriver near the
// end.
void DummyDriver::DropRagdoll(Character::HitEntity* disturber, Vec3 direction, bool canWakeUp, bool isOnWater,
                              float waterHeight) {
    if (!HaveDriver() || !driverOnVehicle || leaving_) return;
    GameObject* model = initedDriverModel.get();
    BaseNPC* npc = TakeNPC(model->transform().position(), model->transform().rotation());
    if (!npc) return;
    DrivableVehicle* vehicle = localDrivableVehicle.get();
    VehicleSpecific* specific = SpecificOf(vehicle);
    GameObject* rootModel = npc->RootModel.get();
    // Gives the NPC the seated pose, so the rag doll starts from the posture the model had rather
    // than from a standing one.
    CopyTransformRecurse(specific ? specific->Skeleton.get() : nullptr, rootModel);
    npc->transform().SetPosition(model->transform().position());
    npc->transform().SetRotation(model->transform().rotation());
    // The pose copy also wrote the skeleton root's local position. The seated model's world
    // position already contains that offset, so leaving it in would apply it twice: an offset of
    // 0.5 upwards would lift the body by another 0.5.
    if (rootModel) rootModel->transform().SetLocalPosition(Vec3::zero());
    npc->QuietControllerType = NPCControllerType::Pedestrian;
    TakeSlot(npc);
    HumanoidStatusNPC* status = StatusOf(npc);
    if (disturber) {
        auto* smart = dynamic_cast<SmartHumanoidController*>(npc->ChangeController(NPCControllerType::Smart));
        if (status) status->OnStatusAlarm(disturber);
        if (smart) {
            smart->AddPersonalTarget(disturber);
            smart->InitBackToDummyLogic();
        }
        if (IsPlayer(disturber)) {
            if (FactionsManager* factions = Factions()) {
                // An attack the driver can wake from is reported against the seat's DriverStatus;
                // one without waking counts as a crime outright.
                if (canWakeUp)
                    factions->PlayerAttackHuman(DriverStatus.get());
                else
                    factions->CommitedACrime();
            }
        }
    }
    if (status) {
        status->IsInWater = isOnWater;
        // The water state is set before the rag doll replaces the NPC. A waterHeight of 10 is
        // stored as 8.4.
        status->LastWaterHeight = waterHeight - kWaterLineDrop;
        status->ReplaceOnRagdoll(canWakeUp, Character::DamageType::Bullet);
        Transform* hips = status->GetRagdollHips();
        // The direction is not normalised here, so its length scales the push: a unit vector gives
        // 20000, one of length 0.5 gives 10000.
        if (auto* rb = hips ? hips->GetComponent<engine::Rigidbody>() : nullptr) rb->AddForce(direction * DropForce);
    }
    if (vehicle) vehicle->StopVehicle();
    DeInitTrafficDriver();
    DeInitDriver();
    Return(&gameObject());
}

}  // namespace Game::Vehicle
