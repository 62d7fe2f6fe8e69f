// The posed NPC seated in a traffic or police car. A pooled component that
// seats a non-simulated driver model (a skeleton root "metarig" with a bone
// "hips"), gives the seat a hit target (DriverStatus) under the hips so that
// shots through the window can kill the driver, and, when the driver has to
// leave, puts a full NPC in its place: one that climbs out with an animation
// (InitOutOfVehicle), or one that falls out as a rag doll at once
// (DropRagdoll). The vehicle learns of its driver through
// DrivableVehicle::SetDummyDriver.
//
// Rules:
// - A climb-out lasts one frame plus the animation time (1.7 s for a dead
//   driver, the vehicle part's forced time when forced, else
//   getOutAnimationLength). While one runs the driver is "leaving": a second
//   InitOutOfVehicle, or a DropRagdoll, does nothing, so there is one NPC
//   and one pedestrian slot.
// - A vehicle that goes back to its pool while its driver climbs out sends
//   the NPC still parented under it back to its pool (which frees its slot),
//   and the driver with its model and hit target back to theirs.
// - A pedestrian slot is taken for a living driver only, and freed only when
//   one was taken.
// - A driver killed in the seat stays slumped until the vehicle goes back or
//   the driver is taken out.
#pragma once

#include <functional>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/loop/Routine.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Vector.h"

namespace Game::Character {
class HitEntity;
}
namespace Game::Combat {
class DriverStatus;
}
namespace Game::Enemy {
class BaseNPC;
class HumanoidStatusNPC;
}  // namespace Game::Enemy

namespace Game::Vehicle {

class DrivableVehicle;

class DummyDriver : public engine::Behaviour {
public:
    using DummyEvent = std::function<void()>;

    static constexpr float CorpseFallAnimationLength = 1.7f;  // s
    static constexpr float DropForce = 20000.f;
    static constexpr float kWaterLineDrop = 1.6f;  // m, a drowned body's water line below the vehicle's
    static constexpr const char* kHipsPath = "metarig/hips";

    engine::Ref<engine::GameObject> DriverModel;            // template of the posed model
    engine::Ref<engine::GameObject> DriverNPC;              // template of the NPC it becomes
    engine::Ref<engine::GameObject> DriverVehStatusPrefab;  // template carrying the seat's DriverStatus
    float getOutAnimationLength = 2.8f;                     // s
    bool DriverDead = false;
    engine::Ref<Combat::DriverStatus> DriverStatus;
    engine::Ref<engine::Transform> driverIdeal;  // the pose the model copies
    engine::Ref<engine::GameObject> initedDriverModel;
    engine::Ref<engine::GameObject> driverStatusGO;
    engine::Ref<DrivableVehicle> localDrivableVehicle;
    engine::Ref<Enemy::HumanoidStatusNPC> initedStatusNpc;
    bool driverOnVehicle = false;
    DummyEvent DummyExitEvent;  // raised once when the driver has climbed out

    // A seated model exists.
    bool HaveDriver() const { return initedDriverModel.get() != nullptr; }
    Enemy::HumanoidStatusNPC* InitedStatusNPC() const;
    bool Leaving() const { return leaving_; }

    // Seats the model and the hit target in `vehicle`.
    virtual void InitDriver(DrivableVehicle* vehicle);
    // Model and hit target back to their pools.
    void DeInitDriver();
    // The vehicle's TrafficDriver, if any, back to its pool.
    void DeInitTrafficDriver();
    // The seat's hit target died: the model slumps and the vehicle stops.
    virtual void DriverDie();
    // The animated climb-out.
    virtual void InitOutOfVehicle(bool force, Character::HitEntity* disturber, bool isReplaceOnRagdoll);
    // The driver falls out as a rag doll at once.
    virtual void DropRagdoll(Character::HitEntity* disturber, engine::Vec3 direction, bool canWakeUp, bool isOnWater,
                             float waterHeight);

    // The target's local pose becomes the source's, and so on down the
    // children matched by name (direct children; one without a namesake is
    // skipped). Nothing when either side is null.
    static void CopyTransformRecurse(const engine::Transform* source, engine::GameObject* target);

private:
    engine::Routine GetOutOfVehicle(bool force, engine::Ref<Character::HitEntity> disturber, bool isReplaceOnRagdoll);
    // The NPC from the pool, its health from the seat; null (logged) without a template.
    Enemy::BaseNPC* TakeNPC(engine::Vec3 position, engine::Quat rotation);
    // Takes a slot for a living driver; its before-return frees it.
    void TakeSlot(Enemy::BaseNPC* npc);
    void Finish();
    void OnVehicleReturn(engine::GameObject* vehicle);

    bool leaving_ = false;
    engine::Ref<Enemy::BaseNPC> leavingNpc_;
};

}  // namespace Game::Vehicle
