// The base of everything the player can drive. It sits on the root of a
// pooled vehicle object with a rigid body, a VehicleStatus in its children,
// a WaterSensor and a VehicleSource box. A parked or AI-driven vehicle has no
// driving logic of its own: Drive takes a driving controller (a
// VehicleController) from the pool and parents it under the vehicle; GetOut
// releases it, and the controller goes back to the pool once its exit has
// played.
//
// The virtual operations are in the game's slot order (the subclass kinds
// override them); Init and DeInit are also the pool's IInitable entries.
//
// Rules beyond the plain steps:
// - EnterFromPositions: entry 0 is the right-hand exit, 1 the left-hand exit,
//   2 the forced exit and 4 the dead driver's exit. The character's entries
//   read entry 0 as the normal door, 1 as a motorbike's right side and 3 as
//   the forced entry; templates author all five.
// - Speed() is the signed forward speed in km/h; MaxSpeedToEnter is the
//   body's speed in m/s.
// - A vehicle hitting another vehicle damages only the other one (each side
//   applies its own rule in its own handler); an impact below SpeedForImpact
//   does nothing at all.
// - Drive with no driver (a development start) takes the Player faction.
// - The 10 s check of the active sectors skips its first run (the vehicle's
//   first physics step), when the sector manager may not have worked out the
//   active set yet; without a sector manager it does nothing.
// - The same 10 s check also cleans up a vehicle nobody drives that has
//   fallen out of the world (below kFellOutOfWorldY): a car driven off the
//   land's edge near the camera stays in an active sector while it falls,
//   and would keep its traffic slot for good.
// - DeInit releases at once a controller whose door-timed exit is still
//   running: its delayed release is cancelled, so a vehicle back in its pool
//   gets no late substrate switch and no late GetOutVehicleEvent.
// - With Tuning and an empty BodyMaterials the body is left uncoloured.
// - The exit check's rays pass through triggers; without a player capsule the
//   way up counts as free.
// - The navigation obstacle sits on the source box's object, with its size
//   and centre; a vehicle without a source box gets none.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Vector.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/Renderer.h"
#include "game/foundation/pools/IInitable.h"
#include "game/foundation/SlowUpdateProc.h"
#include "game/vehicles/car/VehicleType.h"

namespace Game::Character {
class HitEntity;
class Player;
class WaterSensor;
}  // namespace Game::Character
namespace Game::Combat {
class DriverStatus;
}

namespace Game::Vehicle {

class VehicleController;
class VehicleStatus;
class DummyDriver;
class VehicleSpecific;
class VehicleSound;
class VehicleSource;

enum class VehicleDoor { LeftDoor = 0, RightDoor = 1 };

// The vehicle's named points, set by the template.
class VehiclePointsContainer {
public:
    engine::Ref<engine::Transform> CenterOfMass;
    engine::Ref<engine::Transform> DriverPosition;
    engine::Ref<engine::Transform> TrafficDriverPosition;  // where an AI driver is parented
    std::vector<engine::Ref<engine::Transform>> EnterFromPositions;
    engine::Ref<engine::Transform> JumpOutPosition;
    engine::Ref<engine::Transform> leftHandIkPoint;
    engine::Ref<engine::Transform> rightHandIkPoint;
    engine::Ref<engine::GameObject> doorPivot;
};

class DrivableVehicle : public engine::Behaviour, public GlobalComponent::IInitable {
public:
    static constexpr float MaxSpeedToEnter = 20.f;  // m/s
    static constexpr float MagicConstant = 0.083f;  // the box inertia's 1/12
    static constexpr float BrakeTorqueOnStart = 10.f;
    static constexpr float relativeSpeedForStrongHit = 30.f;
    static constexpr float relativeSpeedForHitSmallDynamic = 7.f;
    static constexpr float relativeSpeedForHitBigDynamic = 2.f;
    static constexpr float kVerySlowUpdatePeriod = 10.f;  // s, the active-sector check
    static constexpr float kFellOutOfWorldY = -100.f;     // m, far below any ground or sea bed
    static constexpr float kWaterCheckPeriod = 0.5f;      // s
    static constexpr float kMassFactor = 10.f;            // a template's mass is a tenth of the body's
    static constexpr float kBoosterSpeed = 40.f;          // m/s
    static constexpr int kRightExit = 0, kLeftExit = 1, kForcedExit = 2, kForcedEntry = 3, kDeadDriverExit = 4;

    // Layer numbers, looked up by name when the first vehicle wakes.
    static inline int terrainLayerNumber = 0;
    static inline int chatacterLayerNumber = 0;
    static inline int staticObjectLayerNumber = 0;
    static inline int smallDynamicLayerNumber = 0;
    static inline int complexStaticObjectLayerNumber = 0;
    static inline int bigDynamicLayerNumber = 0;
    static inline int defaultLayerNumber = 0;

    bool DebugLog = false;
    engine::Ref<engine::GameObject> VehicleSubstrateColider;  // the body collider while parked
    engine::Ref<engine::GameObject> Wheels;                   // holds the wheel colliders
    engine::Ref<engine::GameObject> VehicleControllerPrefab;
    engine::Ref<VehicleSpecific> VehicleSpecificPrefab;
    engine::Ref<VehicleSound> SoundsPrefab;
    engine::Ref<engine::GameObject> SimpleModel;  // low-detail body shown while nobody drives
    std::vector<engine::Ref<engine::Renderer>> BodyRenderers;
    std::vector<std::shared_ptr<engine::Material>> BodyMaterials;
    bool Tuning = false;
    bool OnGround = false;
    float Acceleration = 1.f;
    float MaxSpeed = 100.f;  // km/h
    float DamagePerSpeed = 10.f;
    float SpeedForImpact = 7.f;  // m/s along the contact normal
    bool DamagingFromCollision = true;
    VehiclePointsContainer VehiclePoints;
    engine::Ref<Character::WaterSensor> WaterSensor;
    float MaxAcceptableWaterHigh = 0.8f;  // m
    float ToSitPositionLerpTic = 0.15f;
    engine::Ref<Combat::DriverStatus> CurrentDriver;
    bool AnimateGetInOut = false;
    bool DeepInWater = false;
    engine::Ref<Vehicle::DummyDriver> DummyDriver;
    int32_t bodyMaterialIndex = 0;
    engine::Ref<engine::NavMeshObstacle> obstacle;
    engine::Ref<engine::BoxCollider> boxSource;
    std::shared_ptr<GlobalComponent::SlowUpdateProc> verySlowUpdateProc;  // made at wake-up
    float waterDepth = -1000.f;
    bool isTransformer = false;
    engine::Ref<VehicleSource> vehicleSource;
    engine::Ref<VehicleController> controller;     // while the player drives
    engine::Ref<VehicleController> oldController;  // being released
    engine::Ref<VehicleStatus> vehStatus;
    float ExitRightMinDistance = 0.f;  // m, ray lengths of the exit check
    float ExitLeftMinDistance = 0.f;
    float ExitUpMinDistance = 3.f;
    engine::Ref<engine::GameObject> SittingPrefab;
    engine::Ref<engine::Transform> SitPosition;

    // --- virtual operations in slot order (1, 2: the pool's Init and DeInit) ---
    virtual Vehicle::VehicleType GetVehicleType() const;                        // 3
    virtual bool HasExitAnimation() const;                                      // 4
    virtual bool HasEnterAnimation() const;                                     // 5
    virtual bool IsControlsPlayerAnimations() const;                            // 6
    virtual void ApplyStabilization(float force);                               // 7
    virtual void OnDriverStatusDamageEvent(float damage, Character::HitEntity* owner);  // 8
    virtual void CheckLocationOnGround();                                       // 9
    virtual void SetDummyDriver(Vehicle::DummyDriver* driver);                  // 10
    // 11: the wake-up set-up (Awake).
    void Init() override;                                                       // 12
    void DeInit() override;                                                     // 13
    virtual bool IsAbleToEnter() const;                                         // 14
    virtual bool PointOnTheLeft(engine::Vec3 point) const;                      // 15
    virtual void ConstraintsSetup(bool isin);                                   // 16
    virtual void Drive(Character::Player* driver);                              // 17
    virtual void SteerStabilization(float steer);                               // 18
    virtual void GetOut();                                                      // 19
    virtual bool AddObstacle();                                                 // 20
    virtual void RemoveObstacle();                                              // 21
    virtual void StopVehicle();                                                 // 22
    void OnCollisionEnter(const engine::Collision& collision) override;         // 23 (public: relayed)
    virtual void OnCollisionSpecific(const engine::Collision& col);             // 24
    virtual void OpenVehicleDoor(VehicleDoor door, bool isGettingIn);           // 25
    virtual void doorOpenRotation();                                            // 26
    virtual void doorClosedRotation();                                          // 27
    virtual engine::Vec3 GetExitPosition(bool toLeft) const;                    // 28
    virtual bool IsDoorBlockedOffset(uint32_t blockedLayerMask, engine::Transform* driver, engine::Vec3& offset,
                                     bool horizontalCheckOnly);                 // 29
    // 30: the physics step (FixedUpdate).

    // --- the rest ---
    engine::Rigidbody* MainRigidbody() const;  // cached
    VehicleStatus* GetVehicleStatus();         // the first in the children, cached
    VehicleSource* GetVehicleSource() const;
    bool DriverIsVulnerable();
    float Speed() const;  // km/h along the vehicle's forward axis
    void ResetDriver();
    void ApplyCenterOfMass(engine::Transform* newCenterOfMass);
    void CalculateInertiaTensor();
    void ChangeBodyColor(const std::vector<engine::Ref<engine::Renderer>>& renderers);
    std::shared_ptr<engine::Material> GetBodyMaterial() const;  // null with no materials
    void ChangeSubstrate(bool isSubstrate);
    void DrowningDummyDriver();
    void VerySlowUpdate();
    void DestroyVehicle();
    void Effects(const engine::Collision& /*c*/) {}

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void FixedUpdate() override;

    engine::Routine CheckingIsOnWater();
    // Runs the get-out callback once; skipped when the vehicle has been
    // taken back or handed out again since the exit started.
    void FinishGetOut(uint64_t exitSerial);

    mutable engine::Ref<engine::Rigidbody> mainRigidbody_;
    bool verySlowUpdateStarted_ = false;
    uint64_t exitSerial_ = 0;  // counts exits and pool returns

private:
    static void LookUpLayers();
};

}  // namespace Game::Vehicle
