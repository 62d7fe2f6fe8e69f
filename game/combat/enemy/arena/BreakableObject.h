// A destructible target of an arena fight (a crate): locked and hit like an
// enemy through its EnemyScript handle, but it never attacks. Each hit
// shakes it; the last one bursts it into pieces with convex colliders and
// bodies, and it is gone 3.4 s after that hit.
//
// Rules the code keeps: it listens to the current hero's CombatScript
// (PlayerManager) and re-binds after a hero swap as the enemies do; it stops
// listening when disabled or destroyed, so a destroyed crate is never called.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Receivers.h"

namespace Game::Combat {
class CombatScript;
}

namespace Game::Enemy {

class EnemyManager;
class EnemyScript;

class BreakableObject : public engine::Behaviour {
public:
    static constexpr float kHitShake = 0.2f, kHitShakeAmplitude = 0.1f;      // s, m
    static constexpr float kBurstShake = 1.f, kBurstShakeAmplitude = 0.5f;   // s, m
    static constexpr float kBurstDelay = 1.2f, kPiecesDelay = 0.2f, kGoneDelay = 2.f;  // s

    engine::Ref<EnemyManager> enemyManager;
    engine::Ref<EnemyScript> enemyScript;  // the handle that stands for it as a target
    int32_t health = 100;
    int32_t currentHealth = 100;
    int32_t damageMultiplier = 1;  // set by skill areas; only the handle's decides
    std::vector<engine::Ref<engine::GameObject>> brokenPieces;
    engine::Ref<Game::Combat::CombatScript> playerCombat;
    engine::Ref<engine::GameObject> LineRenderer;
    std::vector<engine::Ref<engine::GameObject>> EnemiesPowerParticles, EnergyParticles;
    engine::Ref<engine::GameObject> BurstReadyParticle, BurstParticle, BurstParticle2;
    bool isDead = false;

    void Intialize();
    void OnPlayerHit(EnemyScript* target);
    void TakeDamage(int damage);
    bool IsAttackable() const { return currentHealth > 0; }
    void Death();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void OnEnable() override { Intialize(); }
    void OnDisable() override { hitSub_.Reset(); }
    void Start() override { currentHealth = health; }
    void Update() override;

private:
    void Bind(Game::Combat::CombatScript& combat);
    engine::Routine Shake(float duration, float amplitude);
    engine::Routine Break();
    engine::Subscription hitSub_;
    engine::Ref<Game::Combat::CombatScript> bound_;
};

}  // namespace Game::Enemy
