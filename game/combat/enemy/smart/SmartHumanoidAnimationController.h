// The smart NPC's character motor, a component on the smart controller
// object: each frame Move turns the controller's move request into animator
// parameters and rigid-body motion (turning, the ground check with its
// sticky pull, friction, air control, the attack flags), and a look-at.
//
// Rules and decisions:
// - Init binds the NPC's animator, rigid body, main collider (its status's,
//   else the NPC's own collider) and transform. The NPC's body stays
//   kinematic, as under its quiet controller: the motor keeps the velocity
//   itself (the Part's rigid-body velocity), integrates gravity (times
//   GravityMultiplier) while airborne and moves the body by velocity × frame
//   time, sliding along static geometry a sphere cast on GroundLayerMask
//   meets and stopping a fall on the ground below. The animator's own root
//   motion is off: the motor reads its last deltaPosition and turns it into
//   velocity. DeInit gives the animator back as it was.
// - The root-motion step (delta position ÷ frame time) is skipped when the
//   frame time is 0 (time scale 0): nothing is divided by it and the body
//   keeps its velocity.
// - A grounded body whose animator gives no root motion (no animator, or a
//   state without a moving clip) is moved at SpeedWithoutRootMotion m/s per
//   unit of move amount, along its move (forward and strafe while aiming).
// - Ground rays go into a fixed buffer of 5 hits. A GroundLayerMask left at
//   0 reads as the default raycast layers, so a template without one does
//   not drop its NPC through the world.
// - The look-at runs in the NPC animator's IK pass, which HumanoidNPC hands
//   to LookAtPass (a controller layer without an IK pass has none); it is
//   off in game mode 2 (mission mode).
// - CantMove is the animator's "ForceGet": the NPC is still stepping out of
//   a vehicle. ForceGetOutReset, on the get-out states, clears it once per
//   pass when the state has played 90 %.
#pragma once

#include <array>
#include <functional>

#include "engine/anim/animator/StateMachineBehaviour.h"
#include "engine/core/objects/Component.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/movement/AttackState.h"
#include "game/vehicles/car/VehicleType.h"

namespace engine {
class Animator;
class Collider;
class Rigidbody;
class Transform;
}  // namespace engine
namespace Game::Character {
class HitEntity;
}

namespace Game::Enemy {

class BaseNPC;

class SmartHumanoidAnimationController : public engine::Behaviour {
public:
    static constexpr float MaxCheckGroundVerticalVelocity = 5.f;
    static constexpr float AirSpeed = 6.f;
    static constexpr float AirControl = 2.f;
    static constexpr float AnimSpeedMultiplier = 1.f;
    static constexpr int kGroundHitBuffer = 5;
    static constexpr float kGroundRayLift = 0.1f;    // m above the feet
    static constexpr float kGroundRayLength = 0.5f;  // m
    static constexpr float kRisingSpeed = 2.5f;      // m/s: keeps the grounded flag
    static constexpr float kStickyObstacleRange = 0.4f;  // m ahead
    static constexpr float kSmashClearRange = 5.f;       // m ahead of a "Robot"
    static constexpr float kSmashRayHeight = 3.f;        // m
    static constexpr float kBodyCastRadius = 0.25f;      // m, the slide probe
    static constexpr float kBodyCastHeight = 0.6f;       // m above the feet

    struct Input {
        engine::Vec3 CamMove;
        engine::Vec3 InputMove;
        engine::Vec3 LookPos;
        bool SmoothAimRotation = false;
        bool AimTurn = false;
        Character::AttackState AttackState;
    };

    bool DebugLog = false;
    float AutoTurnThresholdAngle = 100.f;  // degrees
    float AutoTurnSpeed = 2.f;
    float StationaryTurnSpeed = 180.f;  // degrees/s
    float MovingTurnSpeed = 360.f;      // degrees/s
    float MoveSpeedMultiplier = 1.f;
    uint32_t GroundLayerMask = 0;
    float GroundStickyEffect = 1.f;
    engine::PhysicMaterial ZeroFrictionMaterial;
    engine::PhysicMaterial HighFrictionMaterial;
    float GravityMultiplier = 2.f;
    float SpeedWithoutRootMotion = 3.f;  // m/s per unit of move amount
    Character::CharacterController::AnimationController::LookAtWeights LookAtWeights;
    std::function<void(float)> OnFallImpactCallback;  // the landing's vertical speed
    engine::Ref<engine::GameObject> SmashPrefab;        // template of the shock wave
    engine::Ref<engine::Transform> LookTarget;

    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Rigidbody> rigidBody;
    engine::Ref<engine::Collider> mainCollider;
    engine::Ref<engine::Transform> rootTransform;
    Input currentInput;
    engine::Vec3 velocity, lookPos;
    float turnAmount = 0.f, forwardAmount = 0.f, strafeAmount = 0.f;
    bool onGround = false;
    int groundHitCount = 0;
    std::array<engine::RaycastHit, kGroundHitBuffer> groundHits{};

    void Init(BaseNPC* npc);
    void DeInit();
    bool IsInited() const { return inited_; }
    void Move(const Input& input);
    // The NPC starts inside a vehicle of `vehicleType` and steps out.
    void StartInCar(Vehicle::VehicleType vehicleType, bool force, bool driverDead);
    // The shock wave of a robot's ground smash, 1 m ahead.
    void Smash(Character::HitEntity* owner, engine::GameObject* ignored);
    bool CantMove() const;
    // GroundLayerMask, or the default raycast layers when it is 0.
    uint32_t GroundMask() const;
    // The look-at of the animator's IK pass.
    void LookAtPass();

private:
    void TurnTowardsLook();
    void ApplyExtraTurnRotation();
    void GroundCheck();
    void SetFriction();
    void HandleAirborneVelocities();
    void UpdateAnimator();
    bool NothingAheadForSmash() const;
    void MoveBody(float dt);

    bool inited_ = false;
    bool animatorHadRootMotion_ = true;
    engine::PhysicMaterial colliderMaterial_;
    bool isRobot_ = false;
};

// On the get-out-of-vehicle states: once a pass, at 90 % of a state, clears
// the animator's "ForceGet".
class ForceGetOutReset : public engine::StateMachineBehaviour {
public:
    bool reseted = false;
    void OnStateMachineEnter(engine::Animator& animator, int groupHash) override;
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) override;
    void OnStateUpdate(engine::Animator& animator, const engine::AnimatorStateInfo& info, int layer) override;
    // Registers the behaviour by its name (once).
    static void Register();
};

}  // namespace Game::Enemy
