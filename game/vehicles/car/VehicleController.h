// The driving logic of the vehicle the player drives: a pooled object that
// DrivableVehicle::Drive parents under the vehicle and initialises, and that
// GetOut de-initialises; the vehicle returns it to the pool in the callback.
// While initialised it switches the control panel to its kind, points the
// camera at the vehicle and ticks the player's stamina and health (the
// player's own step is off while driving). The kinds derive from it; the
// virtual operations are in the game's slot order.
//
// Every physics step, out of deep water the engine is switched on again (also
// after a fire switched it off); in deep water the engine is off and the
// player sees "You are drowning.".
#pragma once

#include <cstdint>
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/car/VehicleType.h"

namespace Game::Character {
class Player;
}

namespace Game::Vehicle {

class DrivableVehicle;
class VehicleSpecific;

class VehicleController : public engine::Behaviour {
public:
    static constexpr int32_t kThirdPersonVehicle = 1;  // the camera mode kind
    static constexpr const char* kDrowningMessage = "You are drowning.";

    int32_t CameraModeType = kThirdPersonVehicle;
    std::string ConfigName = "Default";
    Vehicle::VehicleType VehicleType = Vehicle::VehicleType::Car;
    engine::Ref<engine::AudioSource> EngineAudioSource;
    engine::Ref<engine::AudioSource> BrakeAudioSource;
    engine::Ref<Character::Player> player;
    bool IsInitialized = false;
    engine::Ref<engine::Rigidbody> MainRigidbody;
    engine::Ref<Vehicle::DrivableVehicle> DrivableVehicle;
    engine::Vec3 primordialCenterOfMass;
    engine::Ref<Vehicle::VehicleSpecific> VehicleSpecific;  // the pooled vehicle part
    bool engineEnabled = true;

    // --- virtual operations in slot order ---
    virtual Vehicle::VehicleType GetVehicleType() const;                   // 1
    virtual void Init(Vehicle::DrivableVehicle* drivableVehicle);           // 2
    virtual void Animate(Vehicle::DrivableVehicle* drivableVehicle);        // 3
    void DeInit() { DeInit(std::function<void()>()); }                      // 4
    // 5: the physics step (FixedUpdate).
    virtual void DeInit(std::function<void()> callbackAfterDeInit);         // 6
    virtual void StopVehicle(bool inMoment);                                // 7
    virtual void Particles(const engine::Collision& collision);             // 8
    virtual void EnableEngine();                                            // 9
    virtual void DisableEngine();                                           // 10
    virtual bool EnabledToExit();                                           // 11
    virtual void DropFrom();                                                // 12
    virtual void Drowning();                                                // 13
    virtual void SetCameraFollowTarget(Vehicle::DrivableVehicle* drivableVehicle);  // 14

    // Ends at once an exit that is still waiting (its callback is dropped)
    // and de-initialises a controller that is still driving; the vehicle
    // calls it before it sends the controller back to the pool from DeInit.
    virtual void ReleaseNow();

protected:
    void FixedUpdate() override;
    // The base physics step, for the kinds' own FixedUpdate.
    void BaseFixedStep();
};

}  // namespace Game::Vehicle
