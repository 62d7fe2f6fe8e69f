// The trigger volumes on a smart controller that feed it.
//
// NPCSensor, a sphere around the NPC: an entering collider whose parents
// hold a HitEntity becomes a sight target; a vehicle with a driver gives its
// driver (when the driver can be hurt, as a secondary target) or else the
// vehicle's status; with VehiclesAsTargets every vehicle's status is a
// secondary target. A leaving HitEntity is removed from the sight lists
// (the controller keeps the player). By the engine's contact rules a
// collider disabled, deactivated or destroyed inside the trigger reports
// its exit, and a trigger on a child of a moving body never reports that
// body's own colliders, so an NPC never senses itself.
//
// SmartHumanoidCollisionTrigger, the front, right and left obstacle boxes:
// while anything but the NPC's own body stays inside, each physics step
// reports its side to the controller.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"

namespace Game::Enemy {

class SmartHumanoidController;

enum class HumanoidSensorType : int32_t { Front = 0, Right = 1, Left = 2 };

class NPCSensor : public engine::Behaviour {
public:
    bool DebugLog = false;
    engine::Ref<SmartHumanoidController> SmartNpcController;

protected:
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
};

class SmartHumanoidCollisionTrigger : public engine::Behaviour {
public:
    HumanoidSensorType SensorType = HumanoidSensorType::Front;
    engine::Ref<SmartHumanoidController> HumanoidController;

protected:
    void Awake() override;
    void OnTriggerStay(engine::Collider& other) override;
};

}  // namespace Game::Enemy
