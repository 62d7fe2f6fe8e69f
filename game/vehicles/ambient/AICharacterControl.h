// The second layer's walker brain: wanders the navigation mesh through its
// agent, steering its ThirdPersonCharacter mover every third frame; stops,
// faces the player and cheers while the player is within findHeroRadius;
// dies as a ragdoll when a car of the layer hits it.
//
// Rules:
// - The agent only plans (its object is moved by the body's root motion):
//   every frame the agent is put back where the walker stands.
// - Navigation steps run when counter exceeds waitTime (every third frame
//   with 2); PoliceManStatic walkers get no first goal but still step.
// - Dead(): the bones under playerRoot turn physical before forcePoint gets
//   its push of forceDiraction x kDeathPush as a change of velocity (pushed
//   while still kinematic the bone would take none of it). A missing weapon
//   or push bone is skipped; a missing component of the walker's own (body,
//   collider, animator, agent, mover) ends it quietly.
// - Nothing in the layer calls the death, hands-up and attack operations but
//   the car's hit (Dead); they are receivers for animation events and other
//   bindings. HandsUpStop stops the hands-up sound.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/anim/animator/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Layers.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Rigidbody.h"

class ThirdPersonCharacter;

class AICharacterControl : public engine::Behaviour {
public:
    enum class CharacterAction : int { Fighter = 0, Runner = 1, Shooter = 2, PoliceManStatic = 3, PoliceMan = 4, Other = 5 };

    static constexpr float kDeathPush = 300.f;
    static constexpr float kDeathDestroyTime = 10.f;    // s
    static constexpr float kPerformDeathTime = 5.f;     // s
    static constexpr float kFirstGoalRadius = 200.f;    // m
    static constexpr float kWanderRadius = 100.f;       // m
    static constexpr float kResetStoppingDistance = 14.f;
    static constexpr uint32_t kWalkableArea = 1;
    static constexpr float kAttackAgentSpeed = 7.f;

    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<ThirdPersonCharacter> character;
    CharacterAction charaterAction = CharacterAction::Other;
    engine::Ref<engine::Transform> playerRoot;
    std::vector<engine::AudioClipPtr> deathSoundClips;
    engine::Ref<engine::Animator> h_animator;
    engine::Ref<engine::GameObject> WeaponObj;
    engine::Ref<engine::Rigidbody> forcePoint;
    engine::Vec3 forceDiraction;
    engine::Ref<engine::AudioSource> audioSource;     // the hands-up sound
    engine::Ref<engine::AudioSource> deathSource;     // plays the death clip
    bool isAttack = false;
    bool isActive = false;
    float waitTime = 2.f;
    float counter = 0.f;
    float findHeroRadius = 6.f;  // m
    uint32_t heroMask = engine::kAllLayers;  // layers searched for the player
    bool heroFound = false;
    // Carried by the templates without behaviour.
    float fightrangeDistance = 1.f;
    std::vector<int> randomNumArray{1, 2, 3};
    engine::Ref<engine::GameObject> moneyBag, blood;
    bool activeEnemy = false;

    // One frame (what Update runs).
    void Step();
    engine::Vec3 RandomNavmeshLocation(float radius) const;
    virtual void MuckAbout();
    void ResetStopingDistance();
    void DisableRagdoll(bool active);
    void DisableCustomerRagdoll(bool active);
    void Dead();
    void PerformDeath();
    void PowerDeath();
    void HandsUpPlay();
    void HandsUpStop();
    void AttackAnimControl(bool attack);
    void MoveControlAfterAttack();
    bool dead() const { return dead_; }

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override { isActive = false; }

private:
    void PlayDeathClip();
    bool dead_ = false;
};
