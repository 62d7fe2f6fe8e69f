// The wake-up component of a knocked-down body's ragdoll: it carries the
// body's health, defence and faction while the ragdoll lies, and stands the
// body up again.
//
// The cycle: Init (on the pooled wake-up object the hand-over parents to the
// ragdoll hips) starts the ragdoll status and its check: from 2 s after the
// knock-down, once a second, a bone faster than the limit (0.3 m/s for the
// player, 0.1 for an NPC) keeps it down (the player's ragdoll then tries the
// rescue, 10 s after the knock-down: heavy bodies within 10 m are pushed
// away, 10 health lost and the limbs straightened at most every 3 s);
// otherwise the body rises. Rising stores the ragdoll pose, picks the get-up
// from the back or the chest and, after the frame's animation, blends: in
// the first 0.05 s the root is put under the stored hips, on the ground and
// turned to the stored feet-to-head line; then the pose fades from the
// ragdoll to the animation over BlendTime. At the end the get-up plays and,
// after its length, DeInitRagdoll hands the body back.
//
// A hit on a rising NPC knocks it down again; the player's ragdoll passes its
// damage on to the player. Returned to its pool, the component's pending
// hand-back and its routines end with it (they run on its own object).
//
// Decisions:
// - Without an animator on the ragdoll (or its controller) the root is the
//   ragdoll's root, the blend keeps the ragdoll pose and the get-up lengths
//   still time the hand-back.
// - The RagdollStatus is the one on this object, else the ragdoll's, else
//   one is added here.
#pragma once

#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"
#include "game/character/stats/Defence.h"
#include "game/combat/factions/Faction.h"

namespace engine {
class Animator;
}
namespace Game::Character {
class HitEntity;
class Human;
}  // namespace Game::Character
namespace Game::Enemy {
class HumanoidStatusNPC;
class RagdollStatus;
}  // namespace Game::Enemy

namespace Game::Combat {

enum class RagdollState : int32_t { Animated = 0, Ragdolled = 1, BlendToAnim = 2 };

class RagdollWakeUper : public engine::Behaviour {
public:
    static constexpr float getUpTransTime = 0.05f;   // s
    static constexpr float ForceWakeupTime = 10.f;   // s on the ground before the rescue
    static constexpr float PushRigidbodiesRadius = 10.f;
    static constexpr float PushForce = 500.f;
    static constexpr float PeriodicDamage = 10.f;
    static constexpr float ResistTimeout = 3.f;      // s
    static inline int BigDynamicLayerNumber = -1;

    struct BodyPart {
        engine::Ref<engine::Transform> transform;
        engine::Vec3 storedPosition;
        engine::Quat storedRotation;
    };

    float BlendTime = 0.5f;  // s
    uint32_t RayLayerMask = 0xFFFFFFFFu;
    engine::Ref<engine::Animator> WakeUpAnimController;
    float WakeUpFromChestAnimLength = 1.f;     // s
    float WakeUpFromBackAnimationLength = 1.f;  // s
    RagdollState CurrentState = RagdollState::Ragdolled;
    float rdEndTime = -100.f;
    engine::Vec3 rdHipPosition, rdHeadPosition, rdFeetPosition;
    std::vector<BodyPart> bodyParts;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::Transform> rootTransform;
    engine::Ref<engine::GameObject> mainObject;  // the body the ragdoll stands for
    engine::Ref<Character::HitEntity> mainHitEntity;
    engine::Ref<Character::Human> mainHuman;
    engine::Ref<Enemy::HumanoidStatusNPC> humanoidNPC;
    float currentReplaceTime = 0.f;
    engine::Ref<Enemy::RagdollStatus> rdStatus;
    float ragDollDestroyTime = 0.f;
    float knockdownTime = 0.f;
    float resistTime = -100.f;

    Character::HitEntity* OriginHitEntity() const;
    bool IsPlayer() const;

    void Init(engine::GameObject* root, float maxHp, float currentHp, const Character::Defence& newDefence,
              ::Faction newFaction);
    void DeInitRagdoll(bool mainObjectDead, bool callOnDieEvent, bool instantly);
    void SetRagdollWakeUpStatus(bool wakeUp);
    void TryWakeup();
    void Drowning(float waterDepth);
    void OnHealthChange(float amount);
    static void SetupRagdollMark(engine::GameObject* target);

    // The ragdoll this component lies in (its root).
    engine::GameObject* RagdollRoot() const;
    engine::Transform* RagdollBone(std::string_view name) const;

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    void Blend();
    bool handBackPending_ = false;  // the get-up plays; the body comes back at handBackTime_
    float handBackTime_ = 0.f;
    engine::Vec3 hipsRestLocal_;  // the hips' local place in the pose the body fell in
};

}  // namespace Game::Combat
