// The user's hero: the Human the input steers. Each fixed step it copies the
// input slots, spends and refills stamina, regenerates health, turns the
// move stick into a camera-relative move vector, works out its move state
// (sprint, crouch, super flight) and hands one input record to its body
// controller's Move. It also owns fall damage and the superhero landing, the
// flight sound, the player's collision rules and the player's stats; its
// death and resurrection (the death manager brings it back).
//
// Rules the callers rely on:
// - While the fly input keeps reading true the default move state toggles
//   (at most every 0.3 s) and `state` stays; the first step without it takes
//   the default state, even with sprint or crouch held.
// - Sprinting costs stamina per second only while there is enough for one
//   second of it; without, the sprint is dropped for the step and the
//   stamina display hears the cost (every such step).
// - The player's death reaches neither the NPC registry, nor DiedEvent, nor
//   the kill game event: Dead is set before the human death step runs.
// - HealthRefill and StaminaRefill write the base time scale 1, which a
//   held pause request (a modal panel) still overrides.
//
// Kept as the game has it: the world rotation of the model's "metarig" is
// reset every step (the hero's clips hold it at rest, so the animator puts
// it back before the frame is drawn).
//
// Decisions:
// - The player manager runs the hero's initializer (at start and after
//   every hero swap; see PlayerManager).
// - The stamina bar's blink comes with the HUD's stat bars; the warning
//   sound plays meanwhile.
// - The walk to a car door comes with the vehicle transitions: the stick
//   always moves relative to the camera, and the navigation agent (set by
//   the scene) only stays off.
// - Jumps are charged once per controller, however often Initialization
//   runs (a hero switch runs it again).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "game/character/body/Human.h"
#include "game/character/stats/StatsManager.h"
#include "game/input/slots/InputFilter.h"

namespace engine {
class Collider;
}  // namespace engine

namespace Game::CameraInput {
class InputManager;
}

namespace Game::Character {

class CharacterSensor;
class DontGoThroughThings;
class PlayerInteractionsManager;

class Player : public Human {
public:
    enum class MoveState { Default = 0, Aim = 1, Crouch = 2, Sprint = 3, Fly = 4, FlySprint = 5, FlyAim = 6 };

    // What the input slots said this step.
    struct Inputs {
        bool crouch = false;
        engine::Vec2 moveInput;
        bool sprint = false;
        bool reset = false;
        bool jump = false;
        bool shootRope = false;
        bool swing = false;
        bool instantSnap = false;
        bool dodge = false;
        bool specialJump = false;
        bool testInput = false;  // never filled
        bool fly = false;
        bool laser = false;
        bool flame = false;
        bool webthrow = false;
        bool ballonthrow = false;
        bool bubblethrow = false;
        bool jumpFly = false;
    };

    static constexpr float FallVelocityTreshhold = 10.f;      // m/s
    static constexpr float StaminaRefillDelayTimeout = 1.5f;  // s
    static constexpr float MoveToCarTimeout = 10.f;           // s
    static constexpr float BlocketMoveToCarSpeed = 7.f;
    static constexpr float RangeToStop = 15.f;      // m
    static constexpr float DistanceForDoor = 0.5f;  // m
    static constexpr float kFallDamageDivisor = 75.f;
    static constexpr float kMoveStateSwitchTime = 0.3f;  // s between fly toggles
    static constexpr float kFallEffectAfterLoad = 5.f;   // s
    static constexpr float kSuperLandingAfterLoad = 2.f; // s
    static constexpr int kStaminaWarningPercent = 15;   // of the maximum, compared exactly (15 of 100 is not below)
    static constexpr float kLookDistance = 100.f;        // m
    static constexpr float kWalkScale = 0.5f;
    static constexpr float kSetStaminaAmount = 35.f;

    bool DebugLog = false;
    Stats::StatsManager stats;
    engine::Ref<engine::AudioSource> StaminaAduioSource;
    bool WalkByDefault = false;
    bool MoveToCar = false;
    engine::Ref<engine::Transform> CarToMove;
    engine::Ref<engine::Behaviour> agent;  // the navigation agent of the walk to a car
    engine::Ref<engine::Collider> collider;
    engine::Ref<engine::Rigidbody> rigidbody;
    engine::Ref<Game::Character::CharacterSensor> CharacterSensor;
    uint32_t BlockedLayerMask = 0;
    float StaminaPerSprint = 0.4f;     // per second
    float StaminaPerFlySprint = 0.4f;  // per second
    float StaminaPerSwim = 0.4f;       // per second
    float StaminaPerJump = 5.f;        // per jump
    float StaminaRefillDelay = 1.5f;   // s left before stamina regenerates
    bool UseSuperLandingExplosion = false;
    engine::Ref<engine::GameObject> LandingExplosionPrefab;
    engine::Vec3 LandingExplosionOffset{0.f, 0.03f, 0.f};
    float TriggerSpeed = 5.f;  // m/s
    engine::Vec3 TriggerSpeedMults{0.f, 1.f, 0.f};
    engine::Vec3 ExplosionOffset{0.f, -0.1f, 0.f};
    engine::Ref<engine::GameObject> DriverStatusPrefab;
    engine::Ref<HitEntity> InitiatedDriverStatus;
    engine::Ref<engine::GameObject> initiatedDriverStatusGO;
    std::vector<engine::AudioClipPtr> FlySounds;
    engine::Ref<engine::Transform> bodyCenter;
    engine::Event<> PlayerDisableEvent;
    engine::Event<> PlayerEnableEvent;
    engine::Event<bool> PlayerGetInOutVehicleEvent;

    engine::Vec3 lookPos;
    engine::Ref<engine::Transform> cam;
    engine::Vec3 camForward;
    engine::Vec3 move;
    engine::Ref<CameraInput::InputManager> inputManager;
    std::optional<CameraInput::InputFilter> velocityFilter;
    MoveState state = MoveState::Default;
    float MoveToCarTimer = 0.f;
    Inputs inputs;
    engine::Ref<PlayerInteractionsManager> playerInteractionsManager;
    engine::Ref<DontGoThroughThings> dontGoThroughThings;
    float prevSwitchWeapon = 0.f;
    engine::Ref<engine::Behaviour> playerProfile;  // the store profile component
    float moveStateSwitchTime = 0.f;
    MoveState defMoveState = MoveState::Default;
    bool needToSwitchDefMoveState = false;
    bool nearWalls = false;
    std::string DangerMessage;
    bool FlyingSound = false;
    bool isShooting = false;
    int checkDrowningCalls = 0;  // how often the drowning check ran

    static inline int smallDynamicLayerNumber = -1;

    bool IsFlying() const { return defMoveState == MoveState::Fly; }
    bool ToHighToFly() const;
    bool IsSprinting() const { return state == MoveState::Sprint || state == MoveState::FlySprint; }
    // The camera's forward, mirrored in front of the body when it points
    // behind it; the body's forward without a camera.
    engine::Vec3 LookVector() const;

    // HitEntity and Human
    void Initialization(bool setUpHealth) override;
    void Resurrect() override;
    void OnDie(DamageType damageType) override;
    void Footsteps() override;
    void Swim() override;
    void OnDieSpecific() override;
    using Human::ReplaceOnRagdoll;
    void ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& initRagdoll, bool isDrowning) override;
    void DropPickup() override {}
    void CollisionReaction(const engine::Collision& collision) override;
    void VelocityCheck() override;

    // Health maximum and regeneration, fly-sprint cost and defences from the
    // stats (health full when resetCurrent), then the stamina and the
    // controller's stat-driven values.
    void UpdateStats(bool resetCurrent);
    void UpdateOnFallImpact();
    void ChangeStaminaForJump();
    void ResetMoveState();
    void SetStamina();
    void StaminaRefill();
    void HealthRefill();
    void AddHealth(float amount);
    void ResetRotation();
    void BakeRootModelOnPose(engine::GameObject* pose);
    void OnDieAction(bool notDie);
    void ResetRagdoll();
    // Landing callbacks of the controller (one is in use, see UpdateOnFallImpact).
    void OnFallImpact(engine::Vec3 velocity);
    void OnFallImpactSuperhero(engine::Vec3 velocity);
    void LandingExplosion(engine::GameObject* explosionTemplate);
    bool CheckSwiming();
    bool CheckDrowning();
    void ProceedStamina();
    // Gives the current gun one stack of its kind of ammunition (the bullet
    // refill reward and the ammunition help offer); nothing for a melee
    // weapon or without the scene's ammunition manager. Counted in `ammoRefills`.
    void AddAmmoForCurrentWeapon();
    int ammoRefills = 0;
    void ShowWeapon() {}
    void LostCurrentWeapon() {}
    bool CheckIsPlayerWeapon(engine::Component* /*weapon*/) const { return false; }

    // Seam for the hero's weapons (combat): the weapon controller re-reads
    // the melee stat on it.
    engine::Event<> StatsUpdatedEvent;  // raised after every UpdateStats

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    // Steps of the fixed step (PlayerStep.cpp).
    void ReadInputs();
    void MoveToCarFunction(engine::Vec2 moveInput);
    void UpdateMoveState();
    void CallMove();
    void StopSprintShake();
    void SwitchCameraToGround();
    CharacterController::AnimationController* Controller() const;

    engine::Ref<CharacterController::AnimationController> jumpListenedOn_;
};

}  // namespace Game::Character
