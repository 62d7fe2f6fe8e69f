// The body controller's super flight: starting and stopping it with the
// player's fly state, the fly buttons' cooldown, the stat-driven speeds,
// the capsule set-ups, the flight movement of the root-motion phase and the
// contacts with static objects that make the body slide along walls.
#include <cmath>
#include <limits>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/sensors/CharacterSensors.h"
#include "game/character/player/Player.h"

namespace Game::Character::CharacterController {

using engine::Quat;
using engine::Time;
using engine::Vec3;
using Stats::StatsList;

namespace {

// Applies to each axis on its own: a stick at 0.09 on both axes still counts as at rest, although
// its total deflection is about 0.13.
constexpr float kStickDeadZone = 0.1f;
constexpr float kSmoothAimRate = 10.f;  // per second
constexpr float kWaterFollowRate = 2.f;  // per second toward the water's surface

bool StickMoved(const AnimationController::Input& in) {
    return std::fabs(in.inputMove.y) >= kStickDeadZone || std::fabs(in.inputMove.x) >= kStickDeadZone;
}


}  // namespace

// Compares the player's fly state with IsSuperFlying, so the start and stop code runs once per
// change and not on each call. A missing player counts as not flying, which ends a running flight.
// Gliding is switched off before the flight starts.
void AnimationController::ManageSuperFlying() {
    if (!UseSuperFly) return;
    const Game::Character::Player* p = player.get();
    const bool flying = p && p->IsFlying();
    if (flying && _gliding) SetGliding(false);
    if (flying && !IsSuperFlying) StartSuperFlying();
    else if (!flying && IsSuperFlying) StopSuperFlying();
}

void AnimationController::StartSuperFlying() {
    if (auto* body = rbody.get()) body->SetDrag(kFlyDrag);
    if (auto* p = player.get()) {
        if (RDCollInvulOnFly) {
            // The granted flags record what this flight handed out, so StopSuperFlying takes back
            // only that, whatever the two settings have become meanwhile.
            p->SetRDCollInvul(true);
            collInvulGranted_ = true;
        }
        if (RDExpInvulOnFly) {
            p->SetRDExpInvul(true);
            expInvulGranted_ = true;
        }
    }
    FlyInputsCDstart = SwitchButtonsState(FlyInputs, FlyInputsCDstart, FlyInputsCD);
    IsSuperFlying = true;
    StartSuperFlyEvent.Invoke();
}

void AnimationController::StopSuperFlying() {
    if (auto* body = rbody.get()) body->SetDrag(defaultDrag);
    // Also arms resetNearWalls, so the first movement step of the next flight runs the near-wall
    // branch once, without a wall normal.
    ResetCollisionNormal();
    if (auto* p = player.get()) {
        if (collInvulGranted_) p->SetRDCollInvul(false);
        if (expInvulGranted_) p->SetRDExpInvul(false);
    }
    collInvulGranted_ = expInvulGranted_ = false;
    FlyInputsCDstart = SwitchButtonsState(FlyInputs, FlyInputsCDstart, FlyInputsCD);
    IsSuperFlying = false;
    StopSuperFlyEvent.Invoke();
    // Keeps the heading and drops the pitch and roll left by a sprint. Transform and body get the
    // same rotation so that they agree.
    const Quat upright = Quat::Euler(0.f, transform().eulerAngles().y, 0.f);
    transform().SetRotation(upright);
    if (auto* body = rbody.get()) body->SetRotation(upright);
    SetCapsuleToVertical();
}

// Flips each button's own active state and returns the cooldown start, which the caller must
// store. With a CD of 2 and a start at 10, a call at 11 changes nothing and returns 10; a call at
// 12 flips the buttons and returns 12.
float AnimationController::SwitchButtonsState(std::vector<engine::Ref<engine::GameObject>>& buttons, float CDstartTime,
                                              float CD) {
    const float now = Time::time();
    if (now - CDstartTime < CD) return CDstartTime;
    for (engine::Ref<engine::GameObject>& b : buttons)
        if (engine::GameObject* go = b.get()) go->SetActive(!go->activeSelf());
    return now;
}

// The first button stands for the whole group: if it is missing or active, nothing happens.
// Otherwise all the buttons are shown once the cooldown has run out.
void AnimationController::AutoResetButtonsState(std::vector<engine::Ref<engine::GameObject>>& buttons,
                                                float CDstartTime, float CD) {
    if (buttons.empty()) return;
    engine::GameObject* first = buttons.front().get();
    if (!first || first->activeSelf() || Time::time() - CDstartTime < CD) return;
    for (engine::Ref<engine::GameObject>& b : buttons)
        if (engine::GameObject* go = b.get()) go->SetActive(true);
}

void AnimationController::AutoResetFlyButtons() { AutoResetButtonsState(FlyInputs, FlyInputsCDstart, FlyInputsCD); }

void AnimationController::UpdatePlayerStats() {
    const Game::Character::Player* p = player.get();
    if (!isPlayer || !p) return;
    const float attack = p->stats.GetPlayerStat(StatsList::MeleeWeaponAttackSpeed);
    if (attack > 0.f) meleeWeaponAttackSpeedMultipler = attack;
    float m = p->stats.GetPlayerStat(StatsList::SuperFlySpeedMult);
    // Written as a negation so that NaN takes the fallback too; `m <= 0.f` would let it through
    // into the speeds.
    if (!(m > 0.f)) {
        engine::Log::Once("AnimationController.NoFlyStat",
                          "The hero has no SuperFlySpeedMult stat; it flies at the base speeds");
        m = 1.f;
    }
    SuperFlySpeed = SuperFlyDefaultSpeed * m;
    SuperFlyStrafeSpeed = SuperFlySpeed * half;
    SuperFlyBackwardsSpeed = SuperFlySpeed * half;
    SuperFlySprintSpeed = SuperFlyDefaultSprintSpeed * m;
}

// Direction 1 is the capsule's y axis, 2 its z axis. A capsule already upright returns early and
// keeps its present centre, unlike SetCapsuleToHorizontal, which checks direction and centre
// separately.
void AnimationController::SetCapsuleToVertical() {
    engine::CapsuleCollider* c = capsule.get();
    if (!c || c->direction() == 1) return;
    c->SetDirection(1);
    c->SetCenter(kVerticalCapsuleCenter);
}

void AnimationController::SetCapsuleToHorizontal() {
    engine::CapsuleCollider* c = capsule.get();
    if (!c) return;
    if (c->direction() != 2) c->SetDirection(2);
    if (!(c->center() == kHorizontalCapsuleCenter)) c->SetCenter(kHorizontalCapsuleCenter);
}

void AnimationController::ResetDrag() {
    if (auto* body = rbody.get()) body->SetDrag(defaultDrag);
}

void AnimationController::ResetCollisionNormal() {
    // The zero vector stands for "no wall touched"; SuperFlyMovement tests for exactly this value.
    collisionNormal = Vec3::zero();
    resetNearWalls = true;
}

// Switching it on in mid-flight only changes the setting, which StartSuperFlying reads at the next
// start. Switching it off withdraws the protection at once.
void AnimationController::SetCollisionInvulStatus(bool status) {
    RDCollInvulOnFly = status;
    if (status || !IsSuperFlying) return;
    if (auto* p = player.get()) p->SetRDCollInvul(false);
    collInvulGranted_ = false;
}

void AnimationController::SetExplosionInvulStatus(bool status) {
    RDExpInvulOnFly = status;
    if (status || !IsSuperFlying) return;
    if (auto* p = player.get()) p->SetRDExpInvul(false);
    expInvulGranted_ = false;
}

void AnimationController::SuperFlyMovement(Vec3 lookDelta) {
    engine::Rigidbody* body = rbody.get();
    if (!body) return;
    engine::Transform& self = transform();
    const float dt = Time::deltaTime();
    // The rotation before this step: the base for the new turn, and the pose a sprint holds while
    // near a wall.
    const Quat saved = self.rotation();
    engine::Transform* cam = cameraTransform.get();
    Vec3 camFwd = cam ? cam->forward() : self.forward();
    const Vec3 camRight = cam ? cam->right() : self.right();
    SetGravity(false);

    flyNearWalls = !(collisionNormal == Vec3::zero());
    if (resetNearWalls) {
        flyNearWalls = true;
        resetNearWalls = false;
    }

    float pitch = 0.f, yaw = 0.f;
    if (input.sprint) {
        // Looking up is a negative pitch: a lookDelta of (0, 1, 1) gives -45 degrees. With
        // smoothing and a dt of 0.02 the factor is 0.2, so this step turns by -9.
        pitch = -std::atan2(lookDelta.y, lookDelta.z) * engine::Mathf::Rad2Deg;
        if (input.smoothAimRotation) pitch *= dt * kSmoothAimRate;
    } else if (StickMoved(input) || (input.AttackState && input.AttackState->Aim)) {
        yaw = std::atan2(lookDelta.x, lookDelta.z) * engine::Mathf::Rad2Deg;
        if (input.smoothAimRotation) yaw *= dt * kSmoothAimRate;
    }
    Vec3 e = (saved * Quat::Euler(0.f, yaw, 0.f) * Quat::Euler(pitch, 0.f, 0.f)).eulerAngles();

    const Game::Character::SurfaceSensor* sensor = SurfaceSensor.get();
    const bool inWater = sensor && sensor->InWater();
    const bool nearSurface = AnimOnGround || inWater || (sensor && sensor->AboveWater());
    if (nearSurface) {
        e.x = std::min(e.x, MaxAngleNearTheGround);
        // Forward input must not drive the hero into the ground or water. The vector is not
        // normalized again, so (0, -0.6, 0.8) becomes (0, 0, 0.8) and the forward speed falls to
        // 80%.
        if (camFwd.y < 0.f && input.inputMove.y > 0.f) camFwd.y = 0.f;
    }
    if (inWater) {
        const Vec3 pos = self.position();
        // Moves only the height, by 4% of the gap at a dt of 0.02. The clamp keeps a long frame
        // from overshooting the surface.
        self.SetPosition(Vec3::Lerp(pos, {pos.x, sensor->CurrWaterSurfaceHeight(), pos.z},
                                    engine::Mathf::Clamp01(dt * kWaterFollowRate)));
    }

    Quat target;
    if (flyNearWalls) {
        turnAnimMult = -1.f;
        // A negative dot product means the heading goes into the wall. Only the part along the
        // wall is kept, at full length: (0.6, 0, 0.8) against the normal (-1, 0, 0) becomes (0, 0,
        // 1), so the body slides without losing speed.
        if (Vec3::Dot(camFwd, collisionNormal) < 0.f && input.inputMove.y > 0.f &&
            collisionNormal.sqrMagnitude() >= std::numeric_limits<float>::min())
            camFwd = Vec3::ProjectOnPlane(camFwd, collisionNormal).normalized();
        target = saved;
    } else {
        turnAnimMult = 1.f;
        target = Quat::Euler(e.x, e.y, 0.f);
    }

    float speed, strafeSpeed;
    if (input.sprint) {
        speed = SuperFlySprintSpeed;
        strafeSpeed = 0.f;
        self.SetRotation(target);
        SetCapsuleToHorizontal();
    } else {
        speed = input.inputMove.y >= 0.f ? SuperFlySpeed : SuperFlyBackwardsSpeed;
        strafeSpeed = SuperFlyStrafeSpeed;
        // Eases toward a level pose with the new yaw, so a sprint's pitch fades out over several
        // steps. `target` is not used here; the pose held at a wall matters only to a sprint.
        self.SetRotation(Quat::Slerp(self.rotation(), Quat::Euler(0.f, e.y, 0.f), dt * FlyRotationLerpMult));
        SetCapsuleToVertical();
    }
    body->SetRotation(self.rotation());

    // Without stick input the velocity is left alone, and the body coasts under the drag set at
    // the start.
    if (!StickMoved(input)) return;
    if (input.sprint) {
        // Near a surface the sprint follows the camera direction, already flattened above, because
        // the body itself may still point downward.
        const Vec3 d = nearSurface ? camFwd : self.forward();
        body->SetVelocity(d * (forwardAmount * speed));
    } else {
        body->SetVelocity(camFwd * (forwardAmount * speed) + camRight * (strafeAmount * strafeSpeed));
    }
}

namespace {

// A negative layer index matches nothing, so an unset layer cannot turn every contact into a wall.
bool IsStaticLayer(const engine::Collision& c, int simple, int complex) {
    const engine::GameObject* other = c.gameObject.get();
    if (!other) return false;
    return (simple >= 0 && other->layer == simple) || (complex >= 0 && other->layer == complex);
}

}  // namespace

void AnimationController::FlightContactEnter(const engine::Collision& collision) {
    if (!IsSuperFlying || !IsStaticLayer(collision, SimpleObjectsLH, ComplexObjectsLH)) return;
    Vec3 push = collision.impulse;
    // With almost no impulse there is no usable direction, so the contact normals are summed
    // instead. The result is stored at unit length for the projection in SuperFlyMovement.
    if (push.sqrMagnitude() < 1e-12f)
        for (const engine::ContactPoint& p : collision.contacts) push += p.normal;
    collisionNormal = push.normalized();
}

void AnimationController::FlightContactExit(const engine::Collision& collision) {
    if (!IsSuperFlying || !IsStaticLayer(collision, SimpleObjectsLH, ComplexObjectsLH)) return;
    // Back to the "no wall" value, so the next movement step steers freely again.
    collisionNormal = Vec3::zero();
}

}  // namespace Game::Character::CharacterController
