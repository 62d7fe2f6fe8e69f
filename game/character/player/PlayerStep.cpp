// The player's fixed step: input slots to one input record for the body
// controller, with stamina, health regeneration and the move state.
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "game/camera/PlayerCamera.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/sensors/CharacterSensors.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/targets/TargetManager.h"
#include "game/foundation/sound/SoundManager.h"
#include "game/input/panels/Controls.h"
#include "game/input/slots/InputManager.h"
#include "game/services/ads/HelpfullAdsManager.h"

namespace Game::Character {

using CameraInput::InputType;
using engine::Time;
using engine::Vec2;
using engine::Vec3;

namespace {

float SoundVolume() { return Managers::SoundManager::instance().GetSoundValue(); }

}  // namespace

// The order matters. Swimming is settled before drowning, which reads it; inputs are read before
// stamina, which may cancel the sprint or push the stick forward; the move vector is built from
// that edited stick; and the record goes to the body controller last. A remote player stops after
// the water checks, so local input never drives it.
void Player::FixedUpdate() {
    HumanFixedStep();
    IsSwiming = CheckSwiming();
    IsDrowning = CheckDrowning();
    if (Remote) return;
    ReadInputs();
    ProceedStamina();
    Health.DoFixedUpdate();
    MoveToCarFunction(inputs.moveInput);
    Footsteps();

    // Only long vectors are shortened: a stick at (1, 1) has length 1.41 and becomes 1, while a
    // half push keeps its half speed.
    if (move.magnitude() > 1.f) move = move.normalized();
    const CameraInput::InputManager* in = inputManager.get();
    const bool walk = in && in->GetInput<bool>(InputType::Walk, false);
    // The Walk input inverts the default. With WalkByDefault on, holding it gives full speed and
    // releasing it gives kWalkScale; with it off, the other way round.
    move = move * ((walk != WalkByDefault) ? kWalkScale : 1.f);

    if (inputs.reset) {
        SwitchCameraToGround();
        Resurrect();
    }
    CharacterController::AnimationController* c = Controller();
    isShooting = in && in->GetInput<bool>(InputType::Fire, false) && !Dead && c && c->CanShootInCurrentState();
    if (auto* targets = Combat::TargetManager::TryInstance(); targets && targets->UseAutoAim) {
        // The crosshair follows an auto-aim target only between shots, and its colour follows the
        // same condition.
        targets->MoveCrosshair = !isShooting && targets->HasAutoAimTarget();
        targets->ColorCrosshair = targets->MoveCrosshair;
    }
    attackState->ResetToIdle();
    if (engine::Transform* rig = GetMetarig()) rig->SetRotation(engine::Quat::identity());
    UpdateMoveState();
    if (c) nearWalls = c->flyNearWalls;
    lookPos = transform().position() + LookVector() * kLookDistance;
    // Must come after ResetToIdle and before CallMove, which hands this attack state to the
    // controller: no aiming or attacking while swimming or heading for a car.
    if (MoveToCar || IsSwiming) {
        attackState->Aim = false;
        attackState->CanAttack = false;
        attackState->MeleeAttackState = MeleeAttackState::None;
        attackState->RangedAttackState = RangedAttackState::None;
    }
    CallMove();
}

// Deeper than the swim height: the body is drawn up toward it and swims.
bool Player::CheckSwiming() {
    if (IsFlying() || IsTransformer || !IsInWater) return false;
    const CharacterController::AnimationController* c = Controller();
    const SurfaceSensor* sensor = c ? c->SurfaceSensor.get() : nullptr;
    // The sign of SwimOffset does not matter. With an offset of -1.5 and the surface at 10, a body
    // at 8 is 2 deep and swims, while one at 9 is only 1 deep and does not. Exactly 1.5 is not
    // enough either.
    if (!sensor || sensor->CurrWaterSurfaceHeight() - transform().position().y <= std::abs(SwimOffset)) return false;
    Human::Swim();
    return true;
}

// Relies on IsSwiming from this same step. A transformer takes damage as soon as it is in water;
// any other hero only when swimming with no stamina left. The damage is a rate scaled by the
// step's time, so 10 over a 0.02 step takes 0.2.
bool Player::CheckDrowning() {
    ++checkDrowningCalls;
    const CharacterController::AnimationController* c = Controller();
    const SurfaceSensor* sensor = c ? c->SurfaceSensor.get() : nullptr;
    if (!sensor || !sensor->InWater() || IsFlying()) return false;
    if (!IsTransformer && !(IsSwiming && stats.stamina.Current <= 0.f)) return false;
    OnHit(DamageType::Water, nullptr, DamagePerDrow * Time::deltaTime(), Vec3(), Vec3(), 0.f);
    return true;
}

// Every slot is written again each step, so later edits such as a cancelled sprint last for one
// step only. Without an input manager all flags are false and the stick is zero.
void Player::ReadInputs() {
    const CameraInput::InputManager* in = inputManager.get();
    if (!in) in = CameraInput::InputManager::TryInstance();
    auto flag = [in](InputType t) { return in && in->GetInput<bool>(t, false); };
    inputs.crouch = flag(InputType::Crouch);
    inputs.moveInput = in ? in->GetInput<Vec2>(InputType::Move, Vec2()) : Vec2();
    inputs.sprint = flag(InputType::Sprint);
    inputs.reset = flag(InputType::Reset);
    inputs.jump = flag(InputType::Jump);
    inputs.shootRope = flag(InputType::ShootRope);
    inputs.swing = flag(InputType::Swing);
    inputs.instantSnap = flag(InputType::InstantSnap);
    inputs.dodge = flag(InputType::Dodge);
    inputs.specialJump = flag(InputType::SpecialJump);
    inputs.fly = flag(InputType::Fly);
    inputs.laser = flag(InputType::Laser);
    inputs.flame = flag(InputType::Flame);
    inputs.webthrow = flag(InputType::Webthrow);
    inputs.ballonthrow = flag(InputType::Ballonthrow);
    inputs.bubblethrow = flag(InputType::Bubblethrow);
    inputs.jumpFly = flag(InputType::JumpFly);
}

void Player::ProceedStamina() {
    CharacterStat& stamina = stats.stamina;
    const CharacterController::AnimationController* c = Controller();
    const float forward = c ? c->forwardAmount : 0.f;
    const float dt = Time::deltaTime();
    const float cost = IsFlying() ? StaminaPerFlySprint : StaminaPerSprint;
    StaminaRefillDelay -= dt;
    // Tests the sprint input before it can be cancelled below, so holding sprint with too little
    // stamina also holds back the refill.
    if (StaminaRefillDelay <= 0.f && !inputs.sprint && !inputs.jump && forward < 0.5f && !IsSwiming)
        stamina.DoFixedUpdate();
    if (IsSwiming) stamina.SetAmount(-StaminaPerSwim * dt);
    // The whole per-second cost must be available, though a step draws only a fraction of it. At a
    // cost of 10 and 9 left, sprint is refused even if the step would take 0.2.
    if (inputs.sprint && cost > stamina.Current) {
        inputs.sprint = false;
        if (CharacterStatDisplay* display = stamina.StatDisplay.get()) display->OnChanged(cost);
    }
    // Sprinting without forward movement costs nothing and does not restart the refill delay.
    if (inputs.sprint && forward > 0.f) {
        stamina.SetAmount(-cost * dt);
        StaminaRefillDelay = StaminaRefillDelayTimeout;
    }
    // Runs before the move vector is built, so a sprint drives fully forward whatever the stick's
    // y; its x still steers.
    if (inputs.sprint) inputs.moveInput.y = 1.f;
    if (stamina.Current < StaminaPerJump)
        if (HelpfullAdsManager* ads = HelpfullAdsManager::Instance()) ads->OfferAssistance(HelpfullAdsType::Stamina);
    if (engine::AudioSource* warning = StaminaAduioSource.get()) {
        // In doubles: 100 x 0.15f is a little above 15, which would read 15 of 100 as low.
        if (double(stamina.Current) * 100.0 < double(stamina.Max) * kStaminaWarningPercent) {
            // Started only when silent, as this runs each step and would otherwise restart the
            // clip.
            if (!warning->isPlaying()) warning->Play();
        } else if (warning->isPlaying()) {
            warning->Stop();
        }
    }
}

void Player::MoveToCarFunction(Vec2 moveInput) {
    // The walk to a car door comes with the vehicle transitions; outside it
    // the stick moves relative to the camera.
    if (const engine::Transform* camera = cam.get()) {
        camForward = camera->forward();
        // On the ground the camera's pitch is removed, so looking down does not slow the walk or
        // aim it into the floor. In flight it stays, and looking up climbs.
        if (!IsFlying()) camForward = Vec3(camForward.x, 0.f, camForward.z).normalized();
        move = camForward * moveInput.y + camera->right() * moveInput.x;
    } else {
        move = transform().forward() * moveInput.y + transform().right() * moveInput.x;
    }
    MoveToCarTimer = 0.f;
    if (engine::Behaviour* a = agent.get()) a->SetEnabled(false);
}

// Handles the flight sound alone: on the ground it only stops a flight clip that was started here.
void Player::Footsteps() {
    engine::AudioSource* source = AudioSource.get();
    if (IsFlying()) {
        if (!source) return;
        const CharacterController::AnimationController* c = Controller();
        if (!source->isPlaying()) {
            const PlayerManager* players = PlayerManager::TryInstance();
            const Player* hero = players ? players->Player.get() : nullptr;
            // The registered hero's clips come first; this object's own serve when no hero is
            // registered.
            const std::vector<engine::AudioClipPtr>& clips = hero ? hero->FlySounds : FlySounds;
            if (!clips.empty()) {
                source->SetClip(clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(clips.size())))]);
                source->Play();
                FlyingSound = true;
            }
        }
        const float a = c ? std::max(std::abs(c->forwardAmount), std::abs(c->strafeAmount)) : 0.f;
        // A missing or zero MaxHigh falls back to 1 to avoid dividing by zero.
        const float maxHigh = c && c->MaxHigh > 0.f ? c->MaxHigh : 1.f;
        // Works out to height over maxHigh: at 50 of 100, h is 0.5. With full movement (a = 1) the
        // pitch is then 1 + 0.75 x 0.25 = 1.1875 and the volume 1.25 times the sound setting.
        // There is no clamp, so h passes 1 above maxHigh.
        const float h = 1.f - (maxHigh - transform().position().y) / maxHigh;
        source->SetPitch(a + 0.75f * h * h);
        source->SetVolume((a + h * h) * SoundVolume());
    } else if (FlyingSound) {
        if (source) {
            source->Stop();
            // Pitch and volume are put back so that the source's next clip does not inherit the
            // flight values.
            source->SetPitch(1.f);
            source->SetVolume(SoundVolume());
        }
        FlyingSound = false;
    }
}

// Sprint wins over crouch, and both win over the fly toggle. The toggle changes the default state
// and raises needToSwitchDefMoveState, which shuts out sprint and crouch until the last branch has
// taken the new default over and cleared it.
void Player::UpdateMoveState() {
    const MoveState previous = state;
    CharacterController::AnimationController* c = Controller();
    if (inputs.sprint && !inputs.fly && !needToSwitchDefMoveState) {
        // A ground sprint needs AnimOnGround; in the air without flight the state is Default.
        if (defMoveState == MoveState::Fly) state = MoveState::FlySprint;
        else state = c && c->AnimOnGround ? MoveState::Sprint : MoveState::Default;
    } else if (inputs.crouch && !needToSwitchDefMoveState) {
        state = MoveState::Crouch;
    } else if (c && c->UseSuperFly && inputs.fly && c->CanStartSuperFly()) {
        // The fly input may stay on for many steps, so a second toggle has to wait
        // kMoveStateSwitchTime.
        if (Time::time() - moveStateSwitchTime > kMoveStateSwitchTime) {
            if (defMoveState == MoveState::Fly) ResetMoveState();
            else defMoveState = MoveState::Fly;
            needToSwitchDefMoveState = true;
            moveStateSwitchTime = Time::time();
        }
    } else {
        state = defMoveState;
        needToSwitchDefMoveState = false;
    }
    // Panels change only on a transition. States other than Fly and Default leave the current
    // panel up, so FlySprint keeps the one Fly set.
    if (state != previous) {
        if (state == MoveState::Fly) Controls::SetControlsSubPanel(ControlsType::Character, 1);
        if (state == MoveState::Default) Controls::SetControlsSubPanel(ControlsType::Character, 0);
        if (previous == MoveState::Sprint) StopSprintShake();
    }
}

void Player::CallMove() {
    CharacterController::AnimationController* c = Controller();
    if (!c) return;
    CharacterController::AnimationController::Input record;
    record.camMove = move;
    record.inputMove = Vec3(inputs.moveInput.x, inputs.moveInput.y, 0.f);
    record.lookPos = lookPos;
    // Taken from the settled state, not the input, so crouch held during a sprint is not passed
    // on.
    record.crouch = state == MoveState::Crouch;
    record.jump = inputs.jump && !MoveToCar;
    record.die = Dead;
    record.reset = inputs.reset;
    record.sprint = inputs.sprint && !MoveToCar;
    record.shootRope = inputs.shootRope;
    record.swing = inputs.swing;
    record.instantSnap = inputs.instantSnap;
    record.dodge = inputs.dodge;
    record.specialJump = inputs.specialJump;
    // Reports actual flight; the fly input itself only feeds the toggle in UpdateMoveState.
    record.fly = IsFlying();
    record.laser = inputs.laser;
    record.flame = inputs.flame;
    record.webthrow = inputs.webthrow;
    record.ballonthrow = inputs.ballonthrow;
    record.bubblethrow = inputs.bubblethrow;
    record.jumpFly = inputs.jumpFly;
    record.AttackState = attackState.shared();
    c->Move(record);
}

void Player::SwitchCameraToGround() {
    if (PlayerCamera* camera = PlayerCamera::Instance()) camera->SwitchState(CameraTransition::Ground);
}

}  // namespace Game::Character
