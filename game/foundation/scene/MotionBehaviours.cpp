/*
 * Moves or turns the owning object, for the most part with one small step per Update and no state
 * between frames. RigidBodySlowDown is the exception: Start records its parent and starting
 * distance, and Update holds the body to them. ShortestDistanceFinder moves only when
 * ShortestDistance is called, and registers itself in Awake so that callers can reach it through
 * instance().
 */
#include "game/foundation/scene/MotionBehaviours.h"

#include <limits>

#include "engine/core/objects/Instance.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/camera/Camera.h"
#include "engine/time/Time.h"

namespace Game::GlobalComponent {

using engine::Space;
using engine::Vec3;

void BillBoard::Update() {
    // Copies the camera's rotation instead of aiming at its position, so all billboards stand
    // parallel to each other wherever they are.
    if (engine::Camera* cam = engine::Camera::main()) transform().SetRotation(cam->transform().rotation());
}

void Duck::Start() {
    const int radians = engine::Random::Range(0, 360);  // 0..359, read as radians
    // A draw of 2 becomes about 114.6 degrees; larger draws wrap round the circle several times.
    transform().SetRotation(engine::Quat::Euler(0.f, float(radians) * engine::Mathf::Rad2Deg, 0.f));
}

void Duck::Update() { transform().Translate(Vec3::forward() * (speed * engine::Time::deltaTime()), Space::Self); }

void fly::Update() { transform().Translate(Vec3{0.f, 0.f, -kStep}, Space::Self); }

void RigidBodySlowDown::Start() {
    m_rigidbody = GetComponent<engine::Rigidbody>();
    parrantTransform = transform().parent();
    if (const engine::Transform* parent = parrantTransform.get())
        StartDistanceToParant = Vec3::Distance(parent->position(), transform().position());
}

void RigidBodySlowDown::Update() {
    engine::Rigidbody* body = m_rigidbody.get();
    if (!body) return;
    if (const engine::Rigidbody* main = MainRigidbody.get()) {
        // The limit applies to the difference between the velocities, not to the body's own speed.
        // With the main body at 10 m/s and this one at 14 the same way, the difference of 4
        // exceeds 3 and the body is set to 10.
        if ((body->velocity() - main->velocity()).magnitude() > MaxSpeed) body->SetVelocity(main->velocity());
    }
    const engine::Transform* parent = parrantTransform.get();
    if (!parent) return;
    const Vec3 from = parent->position();
    distanceToParrant = Vec3::Distance(from, transform().position());
    // With a start distance of 2 m, nothing happens up to and including 3 m.
    if (distanceToParrant <= kStrayFactor * StartDistanceToParant) return;
    body->Sleep();
    // Only the distance is reset and the direction from the parent is kept: a body 4 m to the
    // parent's right returns to 2 m on the right. The body sleeps while it is moved.
    transform().SetPosition(from + (transform().position() - from).normalized() * StartDistanceToParant);
    body->WakeUp();
}

void RotateGO::Update() { transform().Rotate(Vec3::down(), speed * engine::Time::deltaTime(), Space::Self); }

void RotateObject::Update() {
    Vec3 axis = Vec3::right();
    if (rotateAngle == RotateAngle::y) axis = Vec3::up();
    if (rotateAngle == RotateAngle::z) axis = Vec3::forward();
    // The step ignores frame time: a speed of 2 turns 120 degrees per second at 60 frames and 60
    // at 30.
    transform().Rotate(axis, speed, Space::Self);
}

ShortestDistanceFinder* ShortestDistanceFinder::instance() { return engine::Instance<ShortestDistanceFinder>::TryGet(); }
void ShortestDistanceFinder::Awake() { engine::Instance<ShortestDistanceFinder>::Set(this); }
void ShortestDistanceFinder::OnDestroy() { engine::Instance<ShortestDistanceFinder>::Clear(this); }

void ShortestDistanceFinder::ShortestDistance() {
    const engine::Transform* p = player.get();
    if (!p) return;
    const Vec3 target = p->localPosition();
    const engine::GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const auto& ref : gameObjects) {
        const engine::GameObject* g = ref.get();
        if (!g) continue;
        // Squared distances order the points just as real ones do and spare the square root.
        const float d = (g->transform().localPosition() - target).sqrMagnitude();
        // The strict comparison lets the earlier point in the list win a tie.
        if (d < best) best = d, nearest = g;
    }
    // With no usable point the finder stays where it is.
    if (nearest) transform().SetLocalPosition(nearest->transform().localPosition());
}

void Vumo_rotate::Update() {
    transform().Rotate(Vec3{rotate_x, rotate_y, rotate_z} * engine::Time::deltaTime(), Space::Self);
}

}  // namespace Game::GlobalComponent
