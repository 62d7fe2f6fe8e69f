// The humanoid body controller: the hero, the cut-scene walker and the
// point-and-go humanoids. It sits on the character's root object beside its
// rigid body, capsule and animator. Once per fixed step the owner fills an
// `Input` record and calls `Move`, which turns it into an animation state,
// a rigid-body velocity, a capsule shape, a facing and the animator's
// parameters: ground and air movement, jump, fall and glide, ground
// sticking, friction and turning (AnimationController.cpp), root motion and
// the controller's own fixed step.
//
// The class is one type split by its ways of moving: each section below is
// implemented in its own source file, named after it:
//   AnimationController.cpp          the movement core
//   AnimationControllerAnimator.cpp  the animator feed
//   AnimationControllerRope.cpp      the rope and swing stages
//   AnimationControllerFlight.cpp    super flight
//   AnimationControllerClimb.cpp     obstacle vault and wall climbing
//   AnimationControllerGadgets.cpp   gadget throws, instant snap, frying pan
// A section's owner adds its members inside its own section.
//
// Rules kept by the core:
// - Without an animator `Move` does nothing at all.
// - `isPlayer` is true when a `Player` is found among the parents; most of
//   the steps only run for it. A humanoid without a `Player` parent reads
//   as not swimming, not flying and not a transformer.
// - The fall impact gets the body's local velocity sampled every 5 fixed
//   steps, so it is the speed just before touching down.
// - The sprint effect goes off 1.5 s after the last sprinting step: one
//   delayed switch-off is pending at most, and a sprinting step cancels it.
// - `fallToGlideSpeed` starts at 10, a jump sets it to 50, the rope and
//   swing stages set it to 1; nothing sets it back.
// - `groundHeight` of the surface sensor keeps its last value when the ray
//   finds no ground.
// - Only the player's controller switches the player camera (glide, wall).
// - A jump pushes forward by forward × jumpPower × jumpPowerForward: the
//   default factor 0.25 gives 3 m/s, not the 144 m/s a factor of 12 would.
// - Move also does nothing before Initialization found the rigid body.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator/AnimatorController.h"
#include "engine/core/objects/Component.h"
#include "engine/core/Event.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Geometry.h"
#include "engine/math/Vector.h"
#include "engine/physics/PhysicsTypes.h"
#include "game/character/movement/AttackState.h"
#include "game/character/sensors/ObstacleHelper.h"

namespace engine {
class Animator;
class AudioSource;
class CapsuleCollider;
class Collider;
class Rigidbody;
class Transform;
class ReceiverTable;
}  // namespace engine

class RobotPowers;
namespace RopeNamespace {
class Rope;
}

namespace Game::Character {
class Player;
class Swing;
class ClimbingSensors;
class SurfaceSensor;
}  // namespace Game::Character

namespace Game::Character::CharacterController {

enum class AnimState {
    Move = 0,
    MoveAim = 1,
    Crouch = 2,
    Death = 3,
    Obstacle = 4,
    Jump = 5,
    WallClimb = 6,
    GetInOutVehicle = 7,
    Fly = 8,
    FlyAim = 9,
};

class AnimationController : public engine::Behaviour {
public:
    // ------------------------------------------------------------------
    // Records and settings
    // ------------------------------------------------------------------

    // What the owner asks for in one step; copied whole at the start of Move.
    struct Input {
        engine::Vec3 camMove;    // desired move direction in world space, length <= 1
        engine::Vec3 inputMove;  // raw stick (x, y, 0): y > 0 moves forward
        engine::Vec3 lookPos;    // the point the character looks at
        bool crouch = false;
        bool jump = false;
        bool die = false;
        bool reset = false;
        bool smoothAimRotation = false;
        bool aimTurn = false;
        bool sprint = false;
        bool shootRope = false;
        bool swing = false;
        bool instantSnap = false;
        bool dodge = false;
        bool specialJump = false;
        bool fly = false;
        bool laser = false;
        bool flame = false;
        bool webthrow = false;
        bool ballonthrow = false;
        bool bubblethrow = false;
        bool jumpFly = false;
        // The owner's attack state, or none (reads as not aiming, melee and
        // ranged state None).
        std::shared_ptr<Game::Character::AttackState> AttackState;
    };

    struct LookAtWeights {
        float weight = 1.f;
        float bodyWeight = 0.2f;
        float headWeight = 2.5f;
        float eyesWeight = 0.f;
        float clampWeight = 0.5f;
    };

    struct AdvancedSettings {
        float stationaryTurnSpeed = 180.f;  // degrees/s
        float movingTurnSpeed = 360.f;
        float airboneTurnSpeed = 360.f;
        float headLookResponseSpeed = 2.f;  // no step reads it
        float crouchHeightFactor = 0.6f;
        float FlyHeightFactor = 1.2f;
        float crouchChangeSpeed = 4.f;  // no step reads it
        float autoTurnThresholdAngle = 100.f;  // degrees
        float autoTurnSpeed = 2.f;
        engine::PhysicMaterial zeroFrictionMaterial;
        engine::PhysicMaterial highFrictionMaterial;
        float jumpRepeatDelayTime = 0.25f;  // s after the last airborne step
        float runCycleLegOffset = 0.2f;
        uint32_t GroundLayerMask = 0;
        float groundStickyEffect = 1.f;
        float climbVelocityLow = 1.f;
        float climbVelocityMedium = 1.f;
        float climbVelocityHigh = 1.f;        // no step reads it
        float wallClimbDistanceLow = 0.6f;    // no step reads it
        float wallClimbDistanceMedium = 0.6f; // no step reads it
        float wallClimbDistanceHigh = 0.6f;   // no step reads it
        LookAtWeights IdlelookAtWeights;
        LookAtWeights AimlookAtWeights;
        LookAtWeights FlyAimlookAtWeights;
        float DefaultSpeedMult = 1.f;
        float UnderWaterSpeedMult = 0.5f;
    };

    // Orders ray hits by distance (the glide-height probe sorts with it).
    struct RayHitComparer {
        bool operator()(const engine::RaycastHit& a, const engine::RaycastHit& b) const {
            return a.distance < b.distance;
        }
    };

    static constexpr float MaxmaxHeightObstacle = 3.0f;  // m
    static constexpr float ExitTimeMultipler = 0.7f;
    static constexpr int BaseLayer = 0;
    static constexpr float half = 0.5f;
    static constexpr int kFallSampleSteps = 5;         // fixed steps between fall-velocity samples
    static constexpr float kSprintVelocityMult = 1.1f;
    static constexpr float kSprintEffectOffDelay = 1.5f;  // s after the last sprinting step
    static constexpr float kJumpHeadroom = 0.7f;          // m of clear space above the capsule
    static constexpr float kStickProbeLength = 0.7f;      // m ahead of the body

    // ------------------------------------------------------------------
    // Tuning (set by the template; the values are the code's defaults)
    // ------------------------------------------------------------------
    float jumpPower = 12.f;          // m/s straight up at take-off
    // Forward push at take-off: forward × jumpPower × jumpPowerForward
    // (0.25 gives 3 m/s with the default jump power).
    float jumpPowerForward = 0.25f;
    float airSpeed = 6.f;
    float superheroAirSpeed = 5.f;
    float superheroFastAirSpeed = 10.f;
    float maxGlideAngle = 45.f;  // no step reads it
    float airControl = 2.f;      // per second
    float gravityMultiplier = 1.f;
    float moveToSprintMultiplier = 0.8f;
    float moveSpeedMultiplier = 1.f;
    float swimMoveSpeedMultiplier = 1.f;
    float swimJumpMultiplier = 1.f;
    float animSpeedMultiplier = 1.f;
    bool useGravityMults = false;
    float jumpGravityMultiplier = 1.f;
    float fallGravityMultiplier = 1.f;
    float MaxFallSpeed = 110.f;   // m/s
    float jumpToFallSpeed = 3.f;  // m/s
    float fallToGlideSpeed = 10.f;
    float MinHeightForGlide = 5.f;  // m
    bool useIKLook = true;
    float turnAnimMult = 1.f;
    float fistsAttackSpeedMultipler = 1.f;
    float meleeWeaponAttackSpeedMultipler = 1.f;
    float defaultDrag = 1.f;
    uint32_t ObstaclesLayerMask = 0;
    engine::Vec3 SmashOffset{0.f, 0.f, 1.f};
    AdvancedSettings advancedSettings;
    engine::Ref<engine::GameObject> sprintEffect;  // optional
    engine::Ref<engine::GameObject> shadowEffect;  // optional

    // ------------------------------------------------------------------
    // Events
    // ------------------------------------------------------------------
    engine::ThreadSafeEvent<> JumpEvent;  // every take-off
    // The local velocity sampled before touching down.
    std::function<void(engine::Vec3)> OnFallImpactCallback;
    engine::Event<> StartSuperFlyEvent;
    engine::Event<> StopSuperFlyEvent;

    // ------------------------------------------------------------------
    // Movement core (AnimationController.cpp)
    // ------------------------------------------------------------------
    void Move(const Input& move);
    void Reset();
    void Initialization();
    void ComponentInitialize();
    void InicializeWithoutDestroyChildAnimator();
    void SetUpAnimator();
    void SetAnimator(engine::Animator* animator);
    void PreventStandingInLowHeadroom();
    bool CanRotate() const;
    void StartTweak();
    void DelayTweak();
    bool CanJump() const;
    void SetGliding(bool on);
    bool EnoughHeightForGliding() const;
    // The jump out of water (also the rope stage's).
    void JumpInWater();
    void SprintEffectFalseDelay();

    AnimState CurAnimState() const { return animState; }
    bool IsGliding() const { return _gliding; }
    bool IsRopeFlying() const { return ropeIsActive; }
    bool hasWall() const { return _hasWall; }
    // A change from false to true switches the camera to Wall, back to Ground.
    void SetHasWall(bool value);
    bool IsGettingInOrOut() const { return isGetinOutState; }
    bool IsWallClimbing() const { return animState == AnimState::WallClimb; }
    bool CanStartSuperFly() const { return animState != AnimState::WallClimb && !ropeIsActive; }
    bool CanShootInCurrentState() const;
    bool NeedSpeedCheckInCurrentState() const;
    bool NeedCollisionCheckInCurrentState() const;
    bool FlyNearWalls() const { return flyNearWalls; }
    bool IsAming() const { return isAiming; }
    float AirSpeed() const { return airSpeed; }
    engine::Vec2 SpeedMults() const { return {moveSpeedMultiplier, animSpeedMultiplier}; }
    float GetForwardAmount() const { return forwardAmount; }
    float GetStrafeAmount() const { return strafeAmount; }
    // The player is swimming (false for a humanoid without a Player).
    bool PlayerIsSwiming() const;
    bool PlayerIsSuperFlying() const { return isPlayer && IsSuperFlying; }
    bool PowerSkillPlaying() const;
    bool tweakStart = false;
    engine::Ref<engine::Transform> lookTarget;

    // Working state.
    Input input;
    AnimState animState = AnimState::Move;
    AnimState defAnimState = AnimState::Move;
    bool AnimOnGround = true;
    float lastAirTime = 0.f;
    engine::Vec3 velocity;
    float forwardAmount = 0.f, turnAmount = 0.f, strafeAmount = 0.f;
    engine::Vec3 lookPos;
    engine::Vec3 prevFallVelocity;
    float FUCounts = 0.f;
    float originalHeight = 0.f;
    float num = 0.f;  // the last turn speed of the extra turn
    bool isAiming = false;
    engine::Ref<engine::Rigidbody> rbody;
    engine::Ref<engine::Collider> coll;
    engine::Ref<engine::CapsuleCollider> capsule;
    engine::Ref<engine::Animator> MainAnimator;
    engine::Ref<engine::Animator> HipAttachmentAnimator;  // the hip attachment's ("Sit", "Open"); optional
    engine::Ref<Game::Character::SurfaceSensor> SurfaceSensor;
    engine::Ref<Game::Character::Player> player;
    bool isPlayer = false;
    engine::Ref<engine::Transform> cameraTransform;
    RayHitComparer rayHitComparer;
    int SimpleObjectsLH = -1, ComplexObjectsLH = -1, SmallDynamicLH = -1;

    // ------------------------------------------------------------------
    // Animator feed (AnimationControllerAnimator.cpp)
    // ------------------------------------------------------------------
    void GenerateAnimatorHashes();
    void UpdateAnimator();
    // Melee combat asks before an attack, a counter, a skill or a damage
    // event: on the ground, no instant snap, barrel or power skill playing.
    bool CanDoAnything() const;
    // A "Player" or "Robot" collider within 4 m ahead, at the aim height.
    bool HasRobotInFront() const;
    // Animation events: the ground smash's explosion, the dodge and special
    // jump flags cleared.
    void Smash();
    void ResetDodgeNow();
    void ResetJumpNow();

    // The hashes the movement core uses (fixed for the controller's life).
    int InstantSnapHash = engine::StringToHash("InstantSnapMove");
    int IsFlyingHash = engine::StringToHash("IsFlying");
    // The other parameters' hashes, computed by GenerateAnimatorHashes.
    int ForwardHash = 0, StaminaHash = 0, TurnHash = 0, CrouchHash = 0, DodgeHash = 0, SpecialJumpHash = 0;
    int InstantSnapDistanceHash = 0, OnGroundHash = 0, JumpHash = 0, JumpLegHash = 0, StrafeHash = 0;
    int StrafeDirHash = 0, SprintHash = 0, ResetHash = 0, DieHash = 0;
    int ClimbLowHash = 0, ClimbMediumHash = 0, ClimbHighHash = 0;
    int DoMeleeHash = 0, MeleeHash = 0, MeleeWeaponTypeHash = 0, MeleeWeaponAttackSpeedHash = 0;
    int RangedWeaponTypeHash = 0, RangedWeaponShootHash = 0, RangedWeaponRechargeHash = 0;
    int GetInVehicleHash = 0, GetOutVehicleHash = 0, JumpOutVehicleHash = 0, ForceGetVehicleHash = 0;
    int VehicleTypeHash = 0, CharacterLeftFromVehicleHash = 0, StartInCarHash = 0, DeadInCarHash = 0;
    int IsMovingHash = 0, NearWallHash = 0, IsOnWaterHash = 0, ShootRopeFlyHash = 0, ShootRopeDragHash = 0;
    int UseSuperheroLandingsHash = 0, FlyingHash = 0, RopeFailHash = 0, GlidingHash = 0;
    int GroundedSpeedMultiplierHash = 0, SwingFlyHash = 0, SwingDragHash = 0, SwingFailHash = 0;
    int ReShootRopeHash = 0, ReSwingHash = 0, CloakForwardHash = 0, CloakStrafeHash = 0;  // unused, stay 0
    engine::Ref<engine::GameObject> SmashPrefab;  // template; a hero with one smashes instead of punching
    bool meleePerformed = false;  // "DoMelee" was raised and is to be cleared once
    engine::Ref<RobotPowers> robotPowers;  // the hero's water effects, looked up once
    bool robotPowersLooked = false;
    static constexpr float kRobotProbeLength = 4.f;  // m
    static constexpr float kForwardDamp = 0.1f;      // s
    static constexpr float kStaminaScale = 0.9f;
    static constexpr float kMovingForward = 0.1f;

    // ------------------------------------------------------------------
    // Rope stage (AnimationControllerRope.cpp)
    // ------------------------------------------------------------------
    enum class RopeShootState { FlyStarting = 0, DragStarting = 1, Flying = 2, Default = 3 };
    enum class SwingShootState { FlyStarting = 0, Flying = 1, Default = 2 };
    void HandleRopeStage();
    bool useRope = false;
    bool UseRopeWhileFlying = false;
    RopeShootState ropeState = RopeShootState::Default;
    SwingShootState swingState = SwingShootState::Default;
    bool ropeIsActive = false;
    engine::Ref<Game::Character::Swing> swing;
    // The zip, the pull and the swing (the rest of the stage).
    static constexpr float kMaxRopeLength = 1000.f;  // m: the reach of a near-vertical shot
    bool swinging = false;
    engine::Ref<RopeNamespace::Rope> rope;
    uint32_t WallsLayerMask = 0;
    uint32_t DragLayerMask = 0;
    uint32_t DoNotShootThroughThisLayerMask = 0;
    float maxRopeXZDistance = 100.f;  // m, measured horizontally
    float ropeStartForce = 1000.f;    // N s toward the target at a zip's take-off
    float ropeForce = 800.f;          // N while zipping
    float swingStartForce = 1000.f;   // N s: twice at a swing's take-off, once per pump
    float swingForce = 800.f;         // no step reads it
    float swingAngle = 0.f;           // degrees between the anchor and up
    float startTime = 0.f;            // game time the current stage started
    float flyStartDelay = 0.4f;       // s
    float swingStartDelay = 0.4f;     // no step reads it
    float dragDelay = 0.5f;           // s
    float ropeExpandTime = 0.2f, ropeStraighteningTime = 0.2f;  // s
    float dragVerticalSpeedComponent = 5.f;  // m/s
    engine::Vec3 targetOffset{0.f, 1.f, 0.f};
    engine::Vec3 movingTargetOffset;
    float cooldownTime = 1.f;  // s between rope and swing starts
    float cooldownStartTime = 0.f;
    float StaminaCost = 0.f;
    engine::RaycastHit target;
    float delayInSwing = 1.f;
    bool sitting = false;
    int swingsDone = 0;
    bool reverseSwing = false;
    bool stopSpeedingLow = false;
    engine::Vec3 targetDir, dummy;
    float angleee = 0.f;
    void ShootRope();
    void BeginRopeFlyStage();
    void BeginDragStage();
    void RopeFlyStart();
    void RopeFlying();
    void RopeFlyFinish();
    void RopeFlyCancel();
    void RopeFlyReshoot();
    void Drag();
    void Push(engine::Rigidbody* body, float directionMultiplier, float upMultiplier, engine::Vec3 offset);
    // The pull's speed toward the hero for a thing `distance` m away, never below 0.
    static float ForceScale(float distance);
    void BeginSwingFlyStage();
    void SwingFlyStart();
    void SwingFlying();
    void SwingFlyFinish();
    void SwingFlyCancel();
    void SwingFlyReshoot();
    void CameraAngleSetToSwing(float offset);
    void ApplySomeForce();
    void StartSpeedReducing();
    void RestartSpeedReducing();
    engine::Routine SpeedReduce();
    // One pass of the slowdown; true while another is due (next frame).
    bool SpeedReducePass();
    bool RopeAnimationsFinished() const;
    static bool LayerInLayerMask(int layer, uint32_t mask);
    // A new contact while zipping or swinging: a wall ends the flight.
    void RopeContact(const engine::Collision& collision);
    // Seams until the gadgets land (their owner replaces them).
    bool isLaser = false;
    bool isFlame = false;

    // ------------------------------------------------------------------
    // Flight (AnimationControllerFlight.cpp)
    // ------------------------------------------------------------------
    void ManageSuperFlying();
    void SuperFlyMovement(engine::Vec3 lookDelta);
    void UpdatePlayerStats();
    // Re-enables the fly buttons after their cooldown (the own fixed step).
    void AutoResetFlyButtons();
    bool UseSuperFly = false;
    bool IsSuperFlying = false;
    bool _gliding = false;
    bool flyCameraEnabled = false;
    bool flyNearWalls = false;
    bool RDCollInvulOnFly = false;
    bool useSuperheroLandings = false;
    // Flight's own members. Decisions: a stat multiplier of 0 (no stat row)
    // flies at the base speeds; a first contact whose impulse is zero takes
    // its contact normals for the wall's push; the invulnerabilities taken
    // at the start are the ones given back at the stop.
    std::vector<engine::Ref<engine::GameObject>> FlyInputs;  // shown or hidden together
    // The HUD's rope buttons and sprint button, handed on from hero to hero at a swap.
    std::vector<engine::Ref<engine::GameObject>> ShootRopeButtons;
    engine::Ref<engine::GameObject> SprintButton;
    // The items the hero can carry on its body; the player manager shows its `currentItem`.
    std::vector<engine::Ref<engine::GameObject>> Items;
    float FlyInputsCD = 1.f;       // s between two switches of the fly buttons
    float FlyInputsCDstart = 0.f;  // game time of the last switch
    float MaxAngleNearTheGround = 5.f;  // degrees of pitch near ground or water
    float SuperFlyDefaultSpeed = 10.f;  // m/s
    float SuperFlySpeed = 10.f;
    float SuperFlyBackwardsSpeed = 5.f;
    float SuperFlyStrafeSpeed = 5.f;
    float SuperFlyDefaultSprintSpeed = 30.f;
    float SuperFlySprintSpeed = 30.f;
    bool KeepFlyingAfterRagdoll = true;
    bool RDExpInvulOnFly = false;
    float FlyRotationLerpMult = 10.f;  // per second, the turn toward the camera's yaw
    float MaxHigh = 100.f;             // m
    float OverHighDamagePerTic = 25.f;  // no step reads it
    engine::Vec3 collisionNormal;       // the last push of a static object in flight
    bool resetNearWalls = false;        // flyNearWalls on the next flight step
    float nearWallsLastChangeTime = 0.f;  // no step reads it
    static constexpr float kFlyDrag = 1.f;
    static constexpr engine::Vec3 kVerticalCapsuleCenter{0.f, 1.f, 0.f};
    static constexpr engine::Vec3 kHorizontalCapsuleCenter{0.f, 0.55f, 0.f};
    void StartSuperFlying();
    void StopSuperFlying();
    // Flips every button when CD seconds have passed since CDstartTime and
    // returns now; otherwise nothing, returning CDstartTime.
    static float SwitchButtonsState(std::vector<engine::Ref<engine::GameObject>>& buttons, float CDstartTime, float CD);
    // Shows every button again when the first is hidden and CD has passed.
    static void AutoResetButtonsState(std::vector<engine::Ref<engine::GameObject>>& buttons, float CDstartTime,
                                      float CD);
    void SetCapsuleToVertical();
    void SetCapsuleToHorizontal();
    void ResetDrag();
    void ResetCollisionNormal();
    void SetCollisionInvulStatus(bool status);
    void SetExplosionInvulStatus(bool status);
    // Contacts with the static layers while flying: the push of a new one,
    // cleared when it ends (the collision callbacks call these, and FaceWall
    // on every contact stay).
    void FlightContactEnter(const engine::Collision& collision);
    void FlightContactExit(const engine::Collision& collision);
    // New contacts: the rope stage's arrival at a wall, then the flight's contact rule.
    void OnCollisionEnter(const engine::Collision& collision) override {
        RopeContact(collision);
        FlightContactEnter(collision);
    }
    void OnCollisionStay(const engine::Collision& collision) override { FaceWall(collision); }
    void OnCollisionExit(const engine::Collision& collision) override { FlightContactExit(collision); }
    bool collInvulGranted_ = false;  // the invulnerabilities this flight gave the player
    bool expInvulGranted_ = false;

    // ------------------------------------------------------------------
    // Vault and climb (AnimationControllerClimb.cpp)
    // ------------------------------------------------------------------
    void CheckForObstacles();
    void WallClimbCheck();
    // The root-motion phase in WallClimb and during a vault's climb.
    void ClimbingMotion();
    void VaultMotion();
    bool _hasWall = false;
    bool EnableClimbWalls = false;
    bool startClimbEvent = false;  // the vault's climb phase runs
    engine::Ref<Game::Character::ClimbingSensors> climbingSensors;
    // Vault and climb's own members. Decision: a vault whose ClimbEnd never
    // comes ends kVaultTimeout seconds after it started, and Reset ends a
    // vault in progress, so gravity and the capsule always come back.
    Obstacle obstacle;                // the last one found
    engine::Vec3 obstacleVelocity;    // smoothing velocity of the vault
    bool climbTrigger = false;        // a climb trigger is pending
    int climbTriggerHash = 0;         // which one
    float climbVelocity = 1.f;        // vault smoothing factor
    engine::Vec3 WallNormal;          // averaged wall normal, zero until a contact
    bool tweening = false;            // the over-the-edge move runs
    bool reverseTurn = false;         // touching faces of different directions
    float ClimbingSpeed = 5.f;        // no step reads it
    float ClimbingForwardSpeed = 5.f; // m/s pressing the body to the wall
    float JumpOffTheWallForce = 500.f;
    float climbDotParameter = 0.5f;
    static constexpr float kVaultTimeout = 2.f;       // s
    static constexpr float kVaultTurnTime = 0.3f;     // s to face the obstacle
    static constexpr float kVaultTopLift = 0.1f;      // m above the obstacle's top
    static constexpr float kWallLift = 1.f;           // m a climb from the ground starts above it
    // Decision: the over-the-edge move is re-armed only by its 2 s delayed
    // call (not at the tween's end), so it never starts twice within 2 s.
    static constexpr float kOverEdgeTime = 0.2f;      // s of the move over the top edge
    static constexpr float kOverEdgeRearm = 2.f;      // s before the move over the edge can start again
    static constexpr float kClimbVelocityMult = 2.5f;
    static constexpr float kJumpOffTurn = 150.f;      // degrees
    // The vault's gate: jump input, Move, MoveAim or GetInOutVehicle, no
    // rope, on the ground.
    bool CanClimb() const;
    void JumpOffTheWall();
    void FaceWall(const engine::Collision& contact);
    bool IsClimbAngle(engine::Vec3 normal) const;
    void ClimbStart();  // animation event of the vault clips
    void ClimbEnd();    // animation event of the vault clips; the resurrection calls it too
    void CheckClimbSensors();
    void TweeningFalseDelay() { tweening = false; }
    // Ends a vault still under way (Reset calls it).
    void EndVault();
    // The delayed end of a vault whose ClimbEnd did not come.
    void VaultTimeOut();

    // ------------------------------------------------------------------
    // Gadgets (AnimationControllerGadgets.cpp)
    // ------------------------------------------------------------------
    void OnLaserHandle();
    void OnFlameHandle();
    void OnWebthrowHandle();
    void OnBallonthrowHandle();
    void OnBubblethrowHandle();
    // Whether the net, balloon and bubble throws may start now.
    bool WebthrowReady() const;
    bool BallonthrowReady() const;
    bool BubblethrowReady() const;
    // An instant snap move is under way.
    bool InstantMovePending() const;
    // The instant snap's start and per-step move (empty until the snap lands);
    // it shares the rope stage's `flyStartDelay` and `startTime`.
    void InstantMoveNow(bool /*status*/) {}
    void InstantMoveStep() {}
    // Refreshes the frying-pan counter (the frying-pan button).
    void FrypanPower();
    // Turns the hero toward the aim point (the throw-direction button).
    void GetDirtection();
    std::vector<std::string> calls;  // what the buttons asked for, in order

    // ------------------------------------------------------------------
    // Vehicle get-in and get-out
    // ------------------------------------------------------------------
    bool isGetinOutState = false;

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void FixedUpdate() override;
    void OnAnimatorMove() override;

private:
    // The steps of Move, in their order.
    void UpdateAnimState();
    void ConvertMoveInput();
    void TurnTowardsCameraForward();
    void ScaleCapsule();
    void ApplyExtraTurnRotation();
    void GroundCheck();
    void SetFriction();
    bool ShouldStickToGround() const;
    void HandleGroundedVelocities();
    void HandleAirborneVelocities();
    void WriteVelocity();
    void TakeOff(float verticalSpeed, float forwardSpeed);
    void FaceCrosshair();
    void SetGravity(bool on);
    // Switches the player camera (the player's controller only).
    void SwitchCamera(int transition);
    // Rope stage helpers (AnimationControllerRope.cpp).
    engine::Vec3 RopeTargetDirection() const;
    float RopeTargetDistance() const;
    bool RopeCooledDown() const;
    bool RopeFinderHasTarget() const;
    engine::Ray RopeRay() const;
    float RopeLength(engine::Vec3 direction) const;
    void PlayRopeShootSound();
    void DisableRope();
    void StopSwingJoint();
    void FaceHorizontalForward();
    void LiftOffGround();
    void ClearInstantSnap();
    void SpendRopeStamina();
    void ArriveAtWall();
    bool PullHuman(engine::GameObject& object);
    bool PullNpc(engine::GameObject& object);
    void PullRagdollSeam(engine::Transform& hips);
    void PullVehicleSeam(engine::Rigidbody& body);
    engine::AudioSource* SwingSound() const;
};

}  // namespace Game::Character::CharacterController
