// The health of a robot enemy (an object tagged "RoboEnemy"): no HitEntity,
// only a health value, a bar and a death with an effect. Melee triggers
// with MeleeDamageRobot, explosions and gadgets call SubtractHealth.
//
// Rules:
// - Enabling and disabling both make the body a non-kinematic one with
//   continuous detection, turn the collider on, refill the health (not on an
//   object tagged "Player"), hide the death effect and show the body;
//   enabling also refreshes the bar.
// - A death makes the body kinematic with speculative continuous detection
//   and turns the collider off. Only a "RoboEnemy" goes on: in a running
//   Points level (the game event manager's level) it scores 500 and runs
//   the completion check outside mode 0, and pays 100 coins in mode 0; its
//   death effect shows for 0.5 s instead of the body; the health is refilled
//   and the spawner asked to respawn it.
// - Once dead, hits and deaths do nothing until the object is enabled again,
//   so a robot killed twice in one frame scores and respawns once.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"

namespace engine {
class Collider;
class Image;
}

namespace Game::Enemy {

class HealthController : public engine::Behaviour {
public:
    static constexpr int kPointsPerKill = 500;
    static constexpr int kCoinsPerKill = 100;
    static constexpr float kDeathEffectTime = 0.5f;  // s

    float MaxHealth = 100.f;
    engine::Ref<engine::GameObject> body;
    engine::Ref<engine::GameObject> DeathEffect;
    engine::Ref<engine::Transform> bodyCenter;  // the aim point for target finders
    engine::Ref<engine::Image> healthBar;
    float Health = 100.f;

    void CheckHealth();
    void AddHealth(int v);
    void SubtractHealth(int v);
    void PerformDeath();
    void DisableGameObject();
    void DisableEnemy();
    void DisableDeathEffect();
    bool IsDead() const { return dead_; }
    // The robot a collider belongs to: the one on the collider's object, else
    // the one on its body's object (a robot's colliders sit on its parts).
    static HealthController* Of(const engine::Collider& c);

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetPhysics(bool alive);
    void Reset();
    void Score();
    bool dead_ = false;
};

}  // namespace Game::Enemy
