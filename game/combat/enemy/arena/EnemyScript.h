// An enemy of the melee arena: strafes around the hero while its group's
// scheduler sends another one, and when sent shows a warning, advances,
// punches and retreats. It hears the hero's CombatScript through OnHit,
// OnCounterAttack and OnTrajectory and acts only when it is the argument.
// Each hit costs whole-number health, shows a damage popup and a health
// bar; the last one plays the death and hides the enemy 3 s later.
//
// Rules the code keeps:
// - The punch (HitEvent, an animation event of its attack clip) lands only
//   while the enemy is still in its attack warning: a counter or a hit that
//   ended the warning cancels the punch already playing.
// - The retreat backs off until the hero is beyond 4 m, or for 5 s of game
//   time at most, so an enemy stuck against a wall comes back to the fight.
// - HideAfterDeath is a delayed call: it fires on the disabled script and
//   is dropped only when the enemy is destroyed.
#pragma once

#include <cstdint>
#include <string>

#include "engine/anim/animator/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Receivers.h"
#include "engine/math/Vector.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "engine/ui/widgets/ScreenMarker.h"
#include "engine/ui/widgets/Slider.h"

namespace Game::Combat {
class CombatScript;
class EnemyDetection;
}  // namespace Game::Combat

namespace Game::Enemy {

class BreakableObject;
class EnemyManager;

class EnemyScript : public engine::Behaviour {
public:
    static constexpr float kForwardSpeed = 5.f;    // m/s
    static constexpr float kBackSpeed = 2.f;       // m/s
    static constexpr float kStrafeSpeed = 1.f;     // m/s, divided by kStrafeSlowdown
    static constexpr float kStrafeSlowdown = 1.5f;
    static constexpr float kGiveUpDistance = 40.f;  // m
    static constexpr float kPunchDistance = 2.f;    // m
    static constexpr float kRetreatDistance = 4.f;  // m, horizontal
    static constexpr float kRetreatLimit = 5.f;     // s of game time
    static constexpr float kRetreatDelay = 1.4f;    // s
    static constexpr float kWarningLead = 0.2f;     // s before advancing
    static constexpr float kStunTime = 0.5f;        // s
    static constexpr float kStrafeTurn = 1.f;       // s between strafing draws
    static constexpr float kHideDelay = 3.f;        // s after death
    static constexpr float kPunchDamage = 50.f;     // per attackMultiplier
    static constexpr float kAnimatorDamp = 0.2f;    // s

    engine::Ref<BreakableObject> breakableObject;  // unread
    engine::Ref<engine::Animator> animator;
    engine::Ref<Game::Combat::CombatScript> playerCombat;
    engine::Ref<EnemyManager> enemyManager;
    engine::Ref<Game::Combat::EnemyDetection> enemyDetection;
    engine::Ref<engine::CharacterController> characterController;
    int32_t health = 3;
    float currentHealth = 3.f;
    engine::Ref<engine::Slider> HealthBar;  // its parent is the bar's holder
    float moveSpeed = 1.f;
    engine::Vec3 moveDirection;
    engine::Ref<engine::GameObject> shadowEffect;
    engine::AudioClipPtr deathSound;
    int32_t damageMultiplier = 1;
    int32_t attackMultiplier = 1;
    engine::Ref<engine::GameObject> chockParticle, chainParticle, acidParticle, boneParticle;
    bool isPreparingAttack = false;
    bool isMoving = false;
    bool isEnemyStatic = false;
    bool isRetreating = false;
    bool isLockedTarget = false;
    bool isStunned = false;
    bool isWaiting = true;
    engine::Ref<engine::ParticleSystem> counterParticle;
    engine::RoutineHandle PrepareAttackCoroutine, RetreatCoroutine, DamageCoroutine, MovementCoroutine;
    engine::Event<EnemyScript*> OnDamage, OnStopMoving, OnRetreat;
    engine::Vec3 startPos;
    engine::Ref<engine::ScreenMarker> screenMarker;  // found in the children when enabled

    // --- handlers of the hero's events ---
    void OnPlayerHit(EnemyScript* target);
    void OnPlayerCounter(EnemyScript* target);
    void OnPlayerTrajectory(EnemyScript* target);
    void CustomPlayerHit(EnemyScript* target, const std::string& animation);
    void OnPlayerHighHit(EnemyScript* target);
    void FakePlayerHit(EnemyScript* target);

    void StopMoving();
    void PrepareAttack(bool active);
    void SetAttack();
    void SetRetreat();
    void Attack();
    void HitEvent();
    void EnemyStatic(int status) { isEnemyStatic = status == 1; }
    void DisableRootMotion();
    void HideAfterDeath();
    void ResetEnemyOnSwap();
    void StopEnemyCoroutines();
    void MoveEnemy(engine::Vec3 direction);
    void Death();
    void DeathHigh();

    bool IsAttackable() const { return currentHealth > 0.f; }
    bool IsPreparingAttack() const { return isPreparingAttack; }
    bool IsRetreating() const { return isRetreating; }
    bool IsLockedTarget() const { return isLockedTarget; }
    bool IsStunned() const { return isStunned; }

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

private:
    enum class HitKind { Plain, Custom, High };
    void Hit(EnemyScript* target, HitKind kind, const std::string& reaction);
    void ShowDamagePopup(int32_t value);
    void Bind(Game::Combat::CombatScript& combat);
    void Unbind();
    void Die(bool high);
    float HorizontalDistanceToHero() const;
    engine::Routine Strafe();
    engine::Routine Advance();
    engine::Routine Retreat();
    engine::Routine Stun();

    engine::Subscription hitSub_, counterSub_, trajectorySub_;
};

}  // namespace Game::Enemy
