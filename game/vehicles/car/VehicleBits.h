// The small pieces of a drivable vehicle: its model name, the tuning
// and door part (VehicleSpecific, CarSpecific), the sound set, the source box
// the garage tracks, and the relay that passes a child collider's hits to the
// vehicle.
//
// The template in a vehicle's VehicleSpecificPrefab is read as data; a copy
// of it is pooled as the vehicle part while a controller drives or a door
// opens. CarSpecific's DeInit puts the copy's animated tree back into the
// template's pose (children matched by index, then by name), so the doors
// are closed the next time the part is used.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/foundation/pools/IInitable.h"

namespace Game::Vehicle {

class DrivableVehicle;

// The model names quest tasks and achievements compare. Our city names the
// models it has; the other numbers stay free for later models.
enum class VehicleList : int32_t {
    None = 0,
    Model1 = 1, Model2, Model3, Model4, Model5, Model6, Model7, Model8, Model9, Model10,
    Model11, Model12, Model13, Model14, Model15, Model16, Model17, Model18, Model19, Model20,
    Model21, Model22, Model23, Model24, Model25, Model26, Model27, Model28,
    HoneyBadger = 29,
};
inline constexpr int32_t kVehicleListCount = 30;
// The name as shown to the player ("None", "Model1", ..., "HoneyBadger").
std::string ToString(VehicleList name);

class VehicleSpecific : public engine::Behaviour, public GlobalComponent::IInitable {
public:
    VehicleList Name = VehicleList::None;
    engine::Ref<engine::Transform> Skeleton, SkeletonDead;  // seated and dead driver poses
    engine::Ref<engine::Transform> PlayerOnlySkeleton, PlayerOnlyDeadSkeleton;
    engine::Vec3 DriverStatusPosition, DriverStatusRotation;  // local, NPC driver (rotation in degrees)
    engine::Vec3 PlayerDriverStatusPosition, PlayerDriverStatusRotation;
    bool ShowDriverStatusesPoint = false;
    engine::Ref<engine::Transform> playerSkeletonInHierarchy, skeletonInHierarchy;
    bool skeletonsFound = false;
    float MaxLength = 3.f;  // m: the free radius traffic needs to spawn the vehicle
    float MaxHeight = 2.f;  // m: the exit check's ray height is half of it
    float MaxWidth = 2.5f;  // m
    bool HasRadio = true;
    float forceGetOutAnimationLength = 3.f;  // s
    // Tuning the AI drivers read.
    int32_t PullForce = 300000;
    int32_t EngineTorque = 10000;
    int32_t RotateForce = 10000;
    float BrakeTorque = 50.f;
    int32_t SteerMaxAngle = 60;
    engine::Vec3 ArrowPosOffset;  // local point of the quest arrow over a driven vehicle

    engine::Transform* PlayerSkeleton() const;      // PlayerOnlySkeleton when set, else Skeleton
    engine::Transform* PlayerDeadSkeleton() const;  // likewise with the dead poses

    void Init() override {}
    void DeInit() override {}
};

class CarSpecific : public VehicleSpecific {
public:
    static constexpr const char* LeftDoorOpenTrigger = "LeftOpen";
    static constexpr const char* RightDoorOpenTrigger = "RightOpen";
    static constexpr const char* EnterInCarAnimatorBool = "EnterInCar";

    engine::Ref<engine::Animator> CarAnimator;  // doors and steering wheel
    float GetOutAnimationTime = 3.f;  // s
    float PitchOffset = 0.f;          // added to the engine pitch
    std::vector<engine::Ref<engine::GameObject>> Taillights;
    engine::AudioClipPtr GearShiftSound;
    std::vector<engine::AudioClipPtr> EngineSounds;  // one per gear
    engine::AudioClipPtr BrakeSound;
    std::vector<engine::Ref<engine::Renderer>> BodyRenderers;

    void Init() override {}
    // Copies the template's CarAnimator tree pose onto this copy's.
    void DeInit() override;
};

struct VehicleSoundClips {
    engine::AudioClipPtr GearShiftSound;
    std::vector<engine::AudioClipPtr> EngineSounds;  // one per gear
};

// A vehicle's sound set, read as data.
class VehicleSound : public engine::Behaviour {
public:
    engine::AudioClipPtr GearShiftSound;
    std::vector<engine::AudioClipPtr> EngineSounds;

    VehicleSoundClips Clips() const { return {GearShiftSound, EngineSounds}; }
};

// A box on a child of the vehicle; the garage tracks vehicles by it.
class VehicleSource : public engine::Behaviour {
public:
    engine::Ref<engine::BoxCollider> sourceCollider;
    engine::Ref<DrivableVehicle> owner;

    engine::BoxCollider* SourceCollider();  // looked up on the object once
    DrivableVehicle* RootVehicle();         // looked up in the parents once when unset
};

// On a child collider of a vehicle: its collisions go to the vehicle's handler.
class OnCollisionEnterRerouting : public engine::Behaviour {
public:
    engine::Ref<DrivableVehicle> Reciever;

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace Game::Vehicle
