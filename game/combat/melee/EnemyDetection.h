// The hero's directional target probe, on a child of the hero: each frame a
// sphere cast along `inputDirection` (radius 3 m, 10 m long, on `layerMask`)
// takes the first living arena enemy it meets as `currentTarget`. Nothing in
// the game writes `inputDirection`: scene data gives it, and a zero vector
// never finds a target. Development builds draw the probe as debug lines.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/math/Vector.h"
#include "engine/render/camera/Camera.h"

namespace Game::Enemy {
class EnemyScript;
}

namespace Game::Combat {

class CombatScript;

class EnemyDetection : public engine::Behaviour {
public:
    static constexpr float kProbeRadius = 3.f;   // m
    static constexpr float kProbeLength = 10.f;  // m

    engine::Ref<CombatScript> combatScript;  // found on a parent
    uint32_t layerMask = 0;
    engine::Vec3 inputDirection;
    engine::Ref<Game::Enemy::EnemyScript> currentTarget;
    engine::Ref<engine::Camera> cam;  // unread
    engine::Ref<engine::Camera> cameraMain;
    engine::Vec3 forward, right;  // the main camera's flattened axes; unread

    Game::Enemy::EnemyScript* CurrentTarget() const;
    void SetCurrentTarget(Game::Enemy::EnemyScript* target);
    float InputMagnitude() const { return inputDirection.magnitude(); }

protected:
    void Awake() override;
    void Update() override;

private:
    void TakeCameraAxes();
};

}  // namespace Game::Combat
