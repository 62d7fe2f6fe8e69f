/*
 * Keeps one melee target up to date by probing the physics world from this object once a frame.
 * Awake stores the camera, and Update retries that lookup while the camera is gone, giving up the
 * probe for that frame. Otherwise it normalizes the direction, casts, and passes a living hit to
 * SetCurrentTarget. A miss clears nothing, so CurrentTarget keeps answering with the last enemy
 * found.
 */
#include "game/combat/melee/EnemyDetection.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/drawables/DebugDraw.h"
#include "game/combat/enemy/arena/EnemyScript.h"
#include "game/combat/melee/CombatScript.h"

namespace Game::Combat {

namespace {

engine::Vec3 Flat(engine::Vec3 v) { return engine::Vec3(v.x, 0.f, v.z).normalized(); }

}  // namespace

Game::Enemy::EnemyScript* EnemyDetection::CurrentTarget() const { return currentTarget.get(); }

void EnemyDetection::SetCurrentTarget(Game::Enemy::EnemyScript* target) {
    currentTarget = engine::Ref<Game::Enemy::EnemyScript>(target);
}

void EnemyDetection::Awake() {
    combatScript = engine::Ref<CombatScript>(GetComponentInParent<CombatScript>());
    TakeCameraAxes();
}

// Stores the axes as the camera gives them, tilt included; the next Update that has a camera
// replaces them with flattened ones.
void EnemyDetection::TakeCameraAxes() {
    cameraMain = engine::Ref<engine::Camera>(engine::Camera::main());
    if (engine::Camera* c = cameraMain.get()) {
        forward = c->transform().forward();
        right = c->transform().right();
    }
}

void EnemyDetection::Update() {
    engine::Camera* c = cameraMain.get();
    if (!c) {
        TakeCameraAxes();
        return;
    }
    forward = Flat(c->transform().forward());
    right = Flat(c->transform().right());
    // Unit length keeps the debug ray as long as the cast, 10 m, whatever length the scene data
    // gave.
    inputDirection = inputDirection.normalized();
    const engine::Vec3 origin = transform().position();
    if (inputDirection != engine::Vec3::zero()) {
        engine::RaycastHit hit;
        if (engine::Physics::SphereCast(origin, kProbeRadius, inputDirection, hit, kProbeLength, layerMask)) {
            engine::Collider* collider = hit.collider.get();
            auto* enemy = collider ? collider->GetComponentInParent<Game::Enemy::EnemyScript>() : nullptr;
            // An enemy at 0 health or less does not replace the target already held.
            if (enemy && enemy->currentHealth > 0.f) SetCurrentTarget(enemy);
        }
    }
#if HEROCITY_DEVELOPMENT_BUILD
    engine::DebugDraw::Ray(origin, inputDirection * kProbeLength, engine::Color(1.f, 0.9f, 0.2f));
    engine::DebugDraw::WireSphere(origin, 1.f, engine::Color(1.f, 0.9f, 0.2f));
    if (Game::Enemy::EnemyScript* target = CurrentTarget())
        engine::DebugDraw::WireSphere(target->transform().position(), 0.5f, engine::Color(1.f, 0.2f, 0.2f));
#endif
}

}  // namespace Game::Combat
