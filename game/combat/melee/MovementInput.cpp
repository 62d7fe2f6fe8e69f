/*
 * Moves a character from two inputs: the polled axes decide whether it walks and feed the
 * animator, while the stick value stored by OnMove decides where to. Start caches the components,
 * and Update does the walking step first and the falling step last. Without a controller it
 * neither walks nor falls, though the animator value is still written.
 */
#include "game/combat/melee/MovementInput.h"

#include "engine/core/objects/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/time/Time.h"
#include "game/input/panels/Controls.h"

namespace Game::Combat {

namespace {

constexpr float kInputDamp = 0.1f;  // s

engine::Vec3 Flat(engine::Vec3 v) { return engine::Vec3(v.x, 0.f, v.z).normalized(); }

}  // namespace

void MovementInput::Start() {
    anim = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    cam = engine::Ref<engine::Camera>(engine::Camera::main());
    controller = engine::Ref<engine::CharacterController>(GetComponent<engine::CharacterController>());
}

void MovementInput::Update() {
    const float dt = engine::Time::deltaTime();
    const float h = Controls::GetAxis("Horizontal");
    const float v = Controls::GetAxis("Vertical");
    // This is the squared deflection: 0.3 on one axis gives 0.09 and stands still, 0.4 gives 0.16
    // and passes the 0.1 threshold.
    const float speed = h * h + v * v;
    if (engine::Animator* a = anim.get(); a && a->isInitialized())
        a->SetFloat("InputMagnitude", speed * acceleration, kInputDamp, dt);
    if (speed > kMoveThreshold) PlayerMoveAndRotation();

    engine::CharacterController* c = controller.get();
    if (!c) return;
    isGrounded = c->isGrounded();
    // At 0.02 s a frame, the first frame in the air gives -1.2; with fallSpeed 0.2 that lowers the
    // controller by 0.0048 m.
    verticalVel = isGrounded ? 0.f : verticalVel - kFallRate * dt;
    c->Move(engine::Vec3(0.f, verticalVel * fallSpeed * dt, 0.f));
}

void MovementInput::PlayerMoveAndRotation() {
    engine::Camera* camera = cam.get();
    engine::CharacterController* c = controller.get();
    if (!camera || !c) return;
    const float dt = engine::Time::deltaTime();
    const engine::Vec3 forward = Flat(camera->transform().forward());
    const engine::Vec3 right = Flat(camera->transform().right());
    desiredMoveDirection = forward * moveAxis.y + right * moveAxis.x;
    engine::Transform& t = transform();
    if (blockRotationPlayer) {
        c->Move((t.forward() * moveAxis.y + t.right() * moveAxis.x) * dt * movementSpeed * acceleration);
        return;
    }
    // A zero direction gives no facing to turn to. With the default factors each call turns a
    // tenth of the remaining way, so 90 degrees left becomes 81.
    if (desiredMoveDirection != engine::Vec3::zero())
        t.SetRotation(engine::Quat::Slerp(t.rotation(), engine::Quat::LookRotation(desiredMoveDirection),
                                          rotationSpeed * acceleration));
    c->Move(desiredMoveDirection * dt * movementSpeed * acceleration);
}

// The argument is used as a direction to face, not as a point in the world.
void MovementInput::LookAt(engine::Vec3 pos) {
    if (pos == engine::Vec3::zero()) return;
    transform().SetRotation(engine::Quat::Slerp(transform().rotation(), engine::Quat::LookRotation(pos), rotationSpeed));
}

void MovementInput::RotateToCamera(engine::Transform& t) {
    engine::Camera* camera = cam.get();
    if (!camera) return;
    const engine::Vec3 look = Flat(camera->transform().forward());
    if (look == engine::Vec3::zero()) return;
    t.SetRotation(engine::Quat::Slerp(t.rotation(), engine::Quat::LookRotation(look), rotationSpeed));
}

void MovementInput::OnDisable() {
    // Written without damping, since no further Update runs to ease it down.
    if (engine::Animator* a = anim.get(); a && a->isInitialized()) a->SetFloat("InputMagnitude", 0.f);
}

}  // namespace Game::Combat
