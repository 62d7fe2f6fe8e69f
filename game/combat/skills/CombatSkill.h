// The area or prop of a power skill. An area (Activate set) gathers the
// living arena enemies within PowerRadius when it is enabled (not for the
// thrown and the venom kinds, which gather when their blow asks), lifts and
// slams grabbed enemies, and deals the area blows; a thrown or touching
// object (Activate cleared) hits what it touches.
//
// Rules the code keeps:
// - Lift (5 m/s) and slam (15 m/s) stop exactly on their target heights; the
//   slam lands each enemy on its height before the lift + smashHeight, and a
//   slam started while an enemy still rises stops its lift first.
// - Contact hits (trigger, collision, particles) skip enemies that are dead,
//   disabled or inactive; a breakable takes the hit through its own handle.
// - The caught list holds weak handles: an enemy destroyed meanwhile is
//   skipped. Release() hands every caught enemy back to the fight (script
//   enabled, "ChokeState" 0, choke particle hidden) when a skill ends early.
#pragma once

#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/loop/Routine.h"
#include "engine/core/objects/Component.h"
#include "engine/physics/Collider.h"
#include "engine/render/drawables/ParticleSystem.h"

namespace Game::Enemy {
class EnemyScript;
}

namespace Game::Combat {

enum class AttackType { Grab = 0, Smash = 1, HulkThrow = 2, VenomSmasher = 3 };

class CombatSkill : public engine::Behaviour {
public:
    using EnemyScript = Enemy::EnemyScript;

    static constexpr float kLiftSpeed = 5.f;    // m/s
    static constexpr float kSlamSpeed = 15.f;   // m/s
    static constexpr float kParticleRise = 1.f;  // m above a touched enemy
    static constexpr float kThrowImpulse = 35.f;  // along the rock's left
    static constexpr float kThrowLift = 1.f;      // along the rock's up
    static constexpr float kThrownMark = 3.f;     // s

    std::vector<engine::Ref<EnemyScript>> enemies;  // caught
    AttackType attackType = AttackType::Grab;
    bool Activate = true;  // an area that gathers; false: hits on contact
    float PowerRadius = 7.f;  // m
    int32_t attackMultiplier = 1;
    bool CanCameraShake = true;
    bool Vibrate = true;
    engine::AudioClipPtr hitSound;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<engine::Ref<engine::Collider>> colliders;  // the last overlap
    engine::Ref<engine::ParticleSystem> particleSystem;    // impact particles
    float grabHeight = 0.f;  // m, of the last lift

    void GetEnemies();
    void PullEnemiesUp(float GrabHeight);
    void SmashEnemies(float smashHeight);
    void HulkRangeSmash();
    void HulkClapSmash(int attackPower);
    void VenomRangeSmash(int attackPower);
    void VenomPunchSmash(int attackPower);
    void Effects();
    // The rock leaves the hero's hand: a contact hitter again, detached into
    // the world, thrown to its left (and a little up) on its own body, and
    // marked to go after 3 s (with its object when `parent` is gone by then).
    void HulkThrow(engine::Transform* parent);
    // Back to the fight for every caught enemy (a skill ended early).
    void Release();

    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnParticleCollision(engine::GameObject& other) override;

protected:
    void OnEnable() override;

private:
    engine::Routine Lift(engine::Ref<EnemyScript> enemy, float targetY);
    engine::Routine Slam(engine::Ref<EnemyScript> enemy, float targetY);
    void AreaBlow(int32_t multiplier, const char* reaction);
    // A contact hit on whatever `other` belongs to; true when something took it.
    bool ContactHit(engine::GameObject& other, bool withEffects, bool moveParticles);
    void ReleaseOne(EnemyScript& enemy);

    struct Caught {
        float startY = 0.f;  // height before the lift
        engine::RoutineHandle lift;
    };
    std::unordered_map<const EnemyScript*, Caught> caught_;
};

}  // namespace Game::Combat
