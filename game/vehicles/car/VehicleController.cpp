/*
 * Runs the driving state of a vehicle between two calls: Init borrows the vehicle part from the
 * pool and takes hold of the vehicle's rigidbody and engine sound, and DeInit gives these up and
 * then runs the caller's callback. In between, FixedUpdate goes through BaseFixedStep, which turns
 * the water sensor's reading into engineEnabled and the danger message. ReleaseNow reads
 * IsInitialized to decide whether a DeInit is still due.
 */
#include "game/vehicles/car/VehicleController.h"

#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "game/camera/PlayerCamera.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerInteractionsManager.h"
#include "game/character/sensors/CharacterSensors.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/input/panels/Controls.h"
#include "game/ui/hud/DangerIndicator.h"
#include "game/vehicles/car/DrivableVehicle.h"
#include "game/vehicles/car/VehicleBits.h"

namespace Game::Vehicle {

using engine::Ref;

VehicleType VehicleController::GetVehicleType() const { return VehicleType; }

// A null vehicle leaves the controller uninitialised. A missing prefab or pool skips just the
// part, and the rest of the set-up still runs.
void VehicleController::Init(Vehicle::DrivableVehicle* v) {
    if (!v) return;
    auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find();
    if (Vehicle::VehicleSpecific* prefab = v->VehicleSpecificPrefab.get(); prefab && pools) {
        if (auto* part = pools->GetFromPool<Vehicle::VehicleSpecific>(&prefab->gameObject())) {
            part->transform().SetParent(&transform(), false);
            part->transform().SetLocalPosition(engine::Vec3::zero());
            part->transform().SetLocalRotation(engine::Quat::identity());
            VehicleSpecific = Ref<Vehicle::VehicleSpecific>(part);
        }
    }
    engine::Rigidbody* rb = v->MainRigidbody();
    MainRigidbody = Ref<engine::Rigidbody>(rb);
    // Read before ApplyCenterOfMass below, so it keeps the centre the body had on entry.
    if (rb) primordialCenterOfMass = rb->centerOfMass();
    DrivableVehicle = Ref<Vehicle::DrivableVehicle>(v);
    Controls::SetControlsByVehicle(GetVehicleType());
    SetCameraFollowTarget(v);
    player = Ref<Character::Player>(Character::PlayerInteractionsManager::Player());
    v->ApplyCenterOfMass(v->VehiclePoints.CenterOfMass.get());
    // The engine starts on the car part's first clip.
    engine::AudioSource* source = EngineAudioSource.get();
    const VehicleSound* sounds = v->SoundsPrefab.get();
    const auto* car = dynamic_cast<const CarSpecific*>(v->VehicleSpecificPrefab.get());
    // The car part supplies the clip and the sound prefab is just a condition: unless both lists
    // have a first clip and the part is a CarSpecific, no clip is set here.
    if (source && sounds && !sounds->EngineSounds.empty() && sounds->EngineSounds.front() && car &&
        !car->EngineSounds.empty() && car->EngineSounds.front()) {
        source->SetClip(car->EngineSounds.front());
        source->Play();
    }
    IsInitialized = true;
}

void VehicleController::Animate(Vehicle::DrivableVehicle* /*drivableVehicle*/) {}

void VehicleController::DeInit(std::function<void()> callbackAfterDeInit) {
    // Cleared first, so a ReleaseNow made from the callback finds nothing to do and does not run
    // DeInit a second time.
    IsInitialized = false;
    if (engine::AudioSource* source = EngineAudioSource.get()) {
        source->Stop();
        source->SetClip(nullptr);
    }
    MainRigidbody.reset();
    DrivableVehicle.reset();
    if (Vehicle::VehicleSpecific* part = VehicleSpecific.get())
        if (auto* pools = engine::Instance<GlobalComponent::PoolManager>::Find()) pools->ReturnToPool(&part->gameObject());
    VehicleSpecific.reset();
    // Runs last, with the references already empty: the callback may send this controller back to
    // the pool, so no step may follow it, and it cannot find the vehicle through DrivableVehicle.
    if (callbackAfterDeInit) callbackAfterDeInit();
}

void VehicleController::ReleaseNow() {
    if (IsInitialized) DeInit(std::function<void()>());
}

void VehicleController::StopVehicle(bool /*inMoment*/) {}
void VehicleController::Particles(const engine::Collision& /*collision*/) {}
void VehicleController::EnableEngine() { engineEnabled = true; }
void VehicleController::DisableEngine() { engineEnabled = false; }
bool VehicleController::EnabledToExit() { return true; }
void VehicleController::DropFrom() {}
void VehicleController::Drowning() { DisableEngine(); }

void VehicleController::SetCameraFollowTarget(Vehicle::DrivableVehicle* drivableVehicle) {
    PlayerCamera* camera = PlayerCamera::Instance();
    if (camera && drivableVehicle) camera->target = Ref<engine::Transform>(&drivableVehicle->transform());
}

void VehicleController::FixedUpdate() { BaseFixedStep(); }

void VehicleController::BaseFixedStep() {
    Character::Player* p = player.get();
    if (p) {
        p->stats.stamina.DoFixedUpdate();
        p->Health.DoFixedUpdate();
    }
    Vehicle::DrivableVehicle* v = DrivableVehicle.get();
    Character::WaterSensor* sensor = v ? v->WaterSensor.get() : nullptr;
    // registered when it wakes; no scene search every step
    UI::DangerIndicator* danger = engine::Instance<UI::DangerIndicator>::TryGet();
    // The sensor is reached through v, so a sensor here means v is not null. Without a vehicle or
    // a sensor the other branch runs.
    if (sensor && sensor->InWater() && v->DeepInWater) {
        Drowning();
        if (p && danger) danger->Activate(kDrowningMessage);
    } else {
        EnableEngine();
        if (danger) danger->Deactivate();
    }
}

}  // namespace Game::Vehicle
