/*
 * Runs a walker frame by frame and takes it apart when it dies. Start caches the animator, agent
 * and mover that the later steps share. In Step a player within reach overrides navigation;
 * otherwise the agent's desired velocity is handed to the mover at intervals, and arrival at a
 * goal leads to a new random one. The three death operations share dead_, so the first that goes
 * through blocks the others, and each of them also removes this component.
 */
#include "game/vehicles/ambient/AICharacterControl.h"

#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/vehicles/ambient/AmbientTypes.h"
#include "game/vehicles/ambient/ThirdPersonCharacter.h"

void AICharacterControl::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    // The strings are the names by which bindings reach these methods, so they have to stay even
    // if a method is renamed.
    t.Add("Dead", &AICharacterControl::Dead);
    t.Add("PerformDeath", &AICharacterControl::PerformDeath);
    t.Add("PowerDeath", &AICharacterControl::PowerDeath);
    t.Add("HandsUpPlay", &AICharacterControl::HandsUpPlay);
    t.Add("HandsUpStop", &AICharacterControl::HandsUpStop);
    t.Add("AttackAnimControl", &AICharacterControl::AttackAnimControl);
    t.Add("MoveControlAfterAttack", &AICharacterControl::MoveControlAfterAttack);
}

void AICharacterControl::Start() {
    engine::GameObject& go = gameObject();
    h_animator = engine::Ref<engine::Animator>(go.GetComponent<engine::Animator>());
    agent = engine::Ref<engine::NavMeshAgent>(go.GetComponent<engine::NavMeshAgent>());
    character = engine::Ref<ThirdPersonCharacter>(go.GetComponent<ThirdPersonCharacter>());
    isActive = true;
    if (charaterAction != CharacterAction::PoliceManStatic)
        if (engine::NavMeshAgent* a = agent.get()) a->SetDestination(RandomNavmeshLocation(kFirstGoalRadius));
}

void AICharacterControl::Update() { Step(); }

void AICharacterControl::Step() {
    counter += 1.f;
    engine::NavMeshAgent* a = agent.get();
    if (a && a->isActiveAndEnabled()) a->SetNextPosition(transform().position());
    ThirdPersonCharacter* mover = character.get();
    engine::Animator* anim = h_animator.get();
    if (mover && anim) {
        for (engine::Collider* c : engine::Physics::OverlapSphere(transform().position(), findHeroRadius, heroMask)) {
            // The collider found may belong to a child object, so the tag is tested on the root.
            engine::Transform& root = c->transform().root();
            if (!root.gameObject().CompareTag("Player")) continue;
            heroFound = true;
            engine::Vec3 look = root.position();
            // Levels the target to the walker's own height, so that it turns on the spot without
            // tilting.
            look.y = transform().position().y;
            // A player standing exactly on the walker gives no direction to look in.
            if ((look - transform().position()).sqrMagnitude() > 1e-6f) transform().LookAt(look);
            anim->SetBool("Cheer", true);
            mover->Move(engine::Vec3::zero(), false, false, true);
            if (a) a->speed = 0.f;
            // Leaves counter running, so after a longer encounter navigation resumes on the first
            // frame without the player.
            return;
        }
        heroFound = false;
        // Ends the stop made above. It is written on every frame without the player, so it
        // replaces any other speed as long as mover and animator exist.
        if (a) a->speed = 1.f;
        anim->SetBool("Cheer", false);
    }
    // The counter counts frames, not seconds, so the pace of these steps follows the frame rate.
    if (counter <= waitTime) return;
    counter = 0.f;
    if (!mover) return;
    // The remaining distance means something only for an enabled agent on the mesh. Otherwise the
    // mover is told to stand still, so it does not keep its last motion.
    if (a && a->isActiveAndEnabled() && a->isOnNavMesh()) {
        if (a->remainingDistance() <= a->stoppingDistance)
            MuckAbout();
        else
            mover->Move(a->desiredVelocity() * 0.5f, false, false, false);
    } else {
        mover->Move(engine::Vec3::zero(), false, false, false);
    }
}

// Picks a random point in a sphere around the walker and moves it to walkable mesh within the same
// radius. If there is none the result is the world origin, not the walker's own position.
engine::Vec3 AICharacterControl::RandomNavmeshLocation(float radius) const {
    const engine::Vec3 probe = transform().position() + AmbientRandom().insideUnitSphere() * radius;
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(probe, radius, kWalkableArea, hit)) return hit.position;
    return engine::Vec3::zero();
}

void AICharacterControl::MuckAbout() {
    if (engine::NavMeshAgent* a = agent.get()) a->SetDestination(RandomNavmeshLocation(kWanderRadius));
}

void AICharacterControl::ResetStopingDistance() {
    if (engine::NavMeshAgent* a = agent.get()) a->stoppingDistance = kResetStoppingDistance;
}

// With true the ragdoll is switched on: the bones become dynamic and their colliders solid. False
// freezes them again. Inactive children are included.
void AICharacterControl::DisableRagdoll(bool active) {
    engine::Transform* root = playerRoot.get();
    if (!root) return;
    for (engine::Rigidbody* body : root->gameObject().GetComponentsInChildren<engine::Rigidbody>(true))
        body->SetIsKinematic(!active);
    for (engine::Collider* c : root->gameObject().GetComponentsInChildren<engine::Collider>(true)) c->SetEnabled(active);
}

void AICharacterControl::DisableCustomerRagdoll(bool active) {
    // Once detached, the bones no longer follow the walker and are not destroyed with it.
    if (engine::Transform* root = playerRoot.get()) root->SetParent(nullptr);
    DisableRagdoll(active);
}

void AICharacterControl::PlayDeathClip() {
    if (deathSoundClips.empty()) return;
    engine::AudioSource* source = deathSource.get();
    if (!source) return;
    const auto& clip =
        deathSoundClips[static_cast<size_t>(AmbientRandom().Range(0, static_cast<int>(deathSoundClips.size())))];
    if (clip) source->PlayOneShot(clip);
}

void AICharacterControl::Dead() {
    if (dead_) return;
    // Done before the component check, so the weapon is put away even if the death goes no
    // further.
    if (engine::GameObject* weapon = WeaponObj.get()) weapon->SetActive(false);
    engine::GameObject& go = gameObject();
    auto* body = go.GetComponent<engine::Rigidbody>();
    auto* collider = go.GetComponent<engine::Collider>();
    engine::Animator* anim = h_animator.get();
    engine::NavMeshAgent* a = agent.get();
    ThirdPersonCharacter* mover = character.get();
    // dead_ is still false here, so a later call can try again.
    if (!body || !collider || !anim || !a || !mover) return;
    dead_ = true;
    // The method keeps using its members after this call, so it relies on Destroy not freeing the
    // component at once.
    engine::Object::Destroy(this);
    // The walker's own body stops reacting to forces and its collider stops blocking, which leaves
    // the movement to the bones.
    body->SetIsKinematic(true);
    collider->SetIsTrigger(true);
    // A running animator would go on posing the bones against the physics.
    anim->SetEnabled(false);
    a->SetIsStopped(true);
    mover->SetEnabled(false);
    DisableRagdoll(true);
    if (engine::Rigidbody* bone = forcePoint.get())
        bone->AddForce(forceDiraction * kDeathPush, engine::ForceMode::VelocityChange);
    PlayDeathClip();
    engine::Object::Destroy(&go, kDeathDestroyTime);
}

// Differs from Dead in needing no body or collider, giving no push, removing the agent instead of
// stopping it, and clearing the object after 5 s rather than 10.
void AICharacterControl::PerformDeath() {
    if (dead_) return;
    engine::Animator* anim = h_animator.get();
    engine::NavMeshAgent* a = agent.get();
    ThirdPersonCharacter* mover = character.get();
    if (!anim || !a || !mover) return;
    dead_ = true;
    DisableRagdoll(true);
    engine::Object::Destroy(this);
    anim->SetEnabled(false);
    mover->SetEnabled(false);
    engine::Object::Destroy(a);
    PlayDeathClip();
    engine::Object::Destroy(&gameObject(), kPerformDeathTime);
}

// The shortest death: no ragdoll, no sound and no delay, and it goes through even when components
// are missing.
void AICharacterControl::PowerDeath() {
    if (dead_) return;
    dead_ = true;
    engine::Object::Destroy(this);
    if (engine::NavMeshAgent* a = agent.get()) engine::Object::Destroy(a);
    engine::Object::Destroy(&gameObject());
}

void AICharacterControl::HandsUpPlay() {
    // The isPlaying test keeps repeated calls from starting the sound over.
    if (engine::AudioSource* s = audioSource.get(); s && !s->isPlaying()) s->Play();
}

void AICharacterControl::HandsUpStop() {
    if (engine::AudioSource* s = audioSource.get(); s && s->isPlaying()) s->Stop();
}

void AICharacterControl::AttackAnimControl(bool attack) {
    engine::Animator* anim = h_animator.get();
    if (!anim) return;
    anim->SetBool("isAttack", attack);
    anim->SetBool("isRun", !attack);
    anim->SetBool("RunOnfire", !attack);
}

void AICharacterControl::MoveControlAfterAttack() {
    if (ThirdPersonCharacter* mover = character.get()) mover->SetEnabled(true);
    if (engine::GameObject* weapon = WeaponObj.get()) weapon->SetActive(false);
    engine::NavMeshAgent* a = agent.get();
    if (a) a->speed = kAttackAgentSpeed;
    isAttack = false;
    AttackAnimControl(false);
    if (a) {
        // The agent has to be enabled before its path is reset and before MuckAbout gives it a new
        // goal.
        a->SetEnabled(true);
        a->ResetPath();
    }
    MuckAbout();
}
