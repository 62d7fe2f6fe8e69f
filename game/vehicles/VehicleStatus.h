// The health of a vehicle: a HitEntity on a child of every drivable vehicle.
// So far what the driving needs: the initialisation, the armour flag that
// decides whether the driver can be hurt, the driver as the owner of a
// collision hit, and the camera-ignore marks on the vehicle while it is
// driven. Smoke, fire, the wreck and the explosion come with the damage work.
//
// Rules:
// - The root vehicle is the DrivableVehicle among the parents, looked up when
//   the status is enabled (and on first use before that).
// - SetCameraIgnoreCollision marks the status object and the object of every
//   AdditionalColliders entry once; the marks are removed again by
//   RemoveCameraIgnoreCollision and, at the latest, when the vehicle goes
//   back to its pool.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/character/HitEntity.h"

class IgnoreCollision;

namespace Game::Vehicle {

class DrivableVehicle;

class VehicleStatus : public Character::HitEntity {
public:
    bool IsArmored = false;  // the driver of an armoured vehicle cannot be hurt
    std::vector<engine::Ref<engine::Collider>> AdditionalColliders;  // ignored by the camera too while driven
    engine::Ref<DrivableVehicle> rootDrivableVehicle;
    engine::Ref<engine::GameObject> rootObject;
    std::vector<engine::Ref<IgnoreCollision>> ignoreCollisionsInstance;

    // The HitEntity step; with setUpHealth full health; alive; MainCollider
    // = the status object's collider when not set.
    void Initialization(bool setUpHealth) override;
    // The root vehicle's CurrentDriver, or null.
    Character::HitEntity* GetVehicleDriver();
    void SetCameraIgnoreCollision();
    void RemoveCameraIgnoreCollision();
    // The vehicle among the parents (looked up once), or null.
    DrivableVehicle* RootVehicle();

protected:
    void Start() override;
    void OnEnable() override;
};

}  // namespace Game::Vehicle
