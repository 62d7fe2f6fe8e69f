// The posed NPC seated in a traffic or police car. So far the seam the
// vehicles talk to: whether a driver sits there, the seat's hit target, and
// the calls that take the driver out (recorded; the seated model, the
// climb-out and the rag doll come with the NPC drivers). The vehicle learns
// of its driver through DrivableVehicle::SetDummyDriver.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vector.h"

namespace Game::Character {
class HitEntity;
}
namespace Game::Combat {
class DriverStatus;
}

namespace Game::Vehicle {

class DrivableVehicle;

class DummyDriver : public engine::Behaviour {
public:
    static constexpr float CorpseFallAnimationLength = 1.7f;  // s
    static constexpr float DropForce = 20000.f;

    engine::Ref<engine::GameObject> DriverModel;          // template of the posed model
    engine::Ref<engine::GameObject> DriverNPC;            // template of the NPC it becomes
    engine::Ref<engine::GameObject> DriverVehStatusPrefab;  // carries the seat's DriverStatus
    float getOutAnimationLength = 2.8f;  // s
    bool DriverDead = false;
    engine::Ref<Combat::DriverStatus> DriverStatus;
    engine::Ref<engine::GameObject> initedDriverModel;
    engine::Ref<DrivableVehicle> localDrivableVehicle;
    bool driverOnVehicle = false;

    // What was asked of the driver so far (read by tests until the drivers land).
    int initOutOfVehicleCalls = 0;
    int dropRagdollCalls = 0;
    int driverDieCalls = 0;
    bool lastIsOnWater = false;
    float lastWaterHight = 0.f;

    // A seated model exists.
    bool HaveDriver() const { return initedDriverModel.get() != nullptr; }

    // Seats the driver in `vehicle` (tells the vehicle through SetDummyDriver).
    virtual void InitDriver(DrivableVehicle* vehicle);
    // The player pulls the driver out.
    virtual void InitOutOfVehicle(bool force, Character::HitEntity* disturber, bool isReplaceOnRagdoll);
    // The driver falls out as a rag doll; the seat is left empty.
    virtual void DropRagdoll(Character::HitEntity* disturber, engine::Vec3 direction, bool canWakeUp, bool isOnWater,
                             float waterHight);
    // The seat's hit target died.
    virtual void DriverDie();
};

}  // namespace Game::Vehicle
