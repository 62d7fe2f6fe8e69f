// A cone-of-view target finder: every 21st fixed step it looks for tagged
// colliders within `viewRadius` and `viewAngle` that no obstacle hides and
// keeps the closest as its current target. The player camera carries one,
// whose target lets the rope fly and guides the crosshair.
//
// So far the scan and the choice for plain tagged objects: a robot's body
// centre, the player's body centre and the launchers (firing on its own or
// from the fire buttons) come with the robots and the robot form. An object
// tagged "Enemy" becomes the enemy target and leaves the current target as
// it was. StopShooting is recorded (`stopShootingCalls`) until the launchers
// that it stops come with the robots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Vector.h"

namespace Game::Enemy {
enum class EnemyType { Robot = 0, Vehicle = 1 };
}

namespace Game::Combat {

class TargetController : public engine::Behaviour {
public:
    static constexpr float kScanDelay = 0.2f;     // counted down by 0.01 a fixed step
    static constexpr float kDelayStep = 0.01f;

    bool autoFire = false;
    Game::Enemy::EnemyType enemyType = Game::Enemy::EnemyType::Robot;
    float viewRadius = 0.f;  // m
    float viewAngle = 0.f;   // degrees, the whole cone
    std::vector<std::string> targetTags;
    uint32_t targetMask = 0;
    uint32_t obstacleMask = 0;
    engine::Ref<engine::Transform> currentTarget;
    engine::Ref<engine::Transform> currentEnemyTarget;
    int closestTargetIndex = -1;
    std::vector<engine::Ref<engine::Transform>> visibleTargets;
    std::vector<engine::Ref<engine::Transform>> visibleTargetsEnemy;
    std::vector<float> visibleTargetsDist;
    float delay = 0.f;
    float minDistToTarget = 0.f;  // m

    void FindVisibleTargets();
    void ClosestTarget();
    // -1, 0 or +1: the side of `v` about own up.
    int TargetDirection(engine::Vec3 v) const;
    engine::Vec3 DirFromAngle(float angleInDegree, bool angleIsGlobal) const;
    void StopShooting(int launcher) { stopShootingCalls.push_back(launcher); }
    std::vector<int> stopShootingCalls;

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    bool HasTargetTag(const engine::GameObject& object) const;
};

}  // namespace Game::Combat
