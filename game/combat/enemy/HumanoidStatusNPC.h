// The HitEntity of a humanoid NPC: the status basics plus the ragdoll that
// takes the body's place when it is knocked over or dies, and drowning.
//
// ReplaceOnRagdoll takes a ragdoll from the pool (a special one for the last
// damage kind when the body cannot wake up and is no transformer), puts it
// where the NPC stands, copies the model's pose bone by bone onto it (the
// layer "SmallDynamic" and the start velocity, the last hit vector times the
// last damage, at most 30, over 5: the entity's own LastDamage is left as it
// is), picks the ragdoll's captured-look visual, detaches it and hides the
// NPC. In water it floats; a body that cannot wake up gets a RagdollMark on
// the hips and goes back to the pool after RagdollDestroyTime; one that can
// gets a wake-up component on the hips. An exhausted ragdoll pool raises
// "Current ragdoll for object <name> not inited!"; the death catches and
// logs it and completes without a ragdoll.
//
// The ragdoll's hips are found at "metarig/hips", else at the rig's own
// "metarig/mixamorig:Hips".
#pragma once

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "game/character/stats/DamageType.h"
#include "game/combat/enemy/BaseNPC.h"

namespace Game::Combat {
class RagdollWakeUper;
}

namespace Game::Enemy {

class HumanoidStatusNPC : public BaseStatusNPC {
public:
    static constexpr float DeductedHpForDrowning = 12.f;
    static constexpr float VelocityTreshold = 30.f;
    static constexpr float VelocityReduction = 5.f;
    static constexpr const char* HipsPath = "metarig/hips";
    static inline int SmallDynamicLayerNumber = -1;

    bool Ragdollable = true;
    engine::Ref<engine::GameObject> Ragdoll;          // template
    float RagdollDestroyTime = 0.f;                   // s a dead ragdoll stays; 0 = until cleared
    engine::Ref<engine::GameObject> RagdollWakeUper;  // template
    bool IsTransformer = false;
    float LastWaterHeight = 0.f;
    engine::Ref<engine::GameObject> currentRagdoll;
    engine::Ref<Combat::RagdollWakeUper> currentWakeUper;
    engine::Vec3 ragdollStartVelocity;

    virtual void ReplaceOnRagdoll(bool canWakeUp, Character::DamageType damageType);
    virtual void ReplaceOnRagdoll(bool canWakeUp, engine::Vec3 forceVector, Character::DamageType damageType);
    virtual void ReplaceOnRagdoll(float health, engine::GameObject*& initedRagdoll);
    virtual void ReplaceOnRagdoll(bool canWakeUp, engine::GameObject*& initedRagdoll, Character::DamageType damageType);
    engine::Transform* GetRagdollHips() const;
    static engine::Transform* FindHips(engine::GameObject& ragdoll);

    void Drowning(float waterHight, float drowningDamageCounter) override;
    void OnHit(Character::DamageType damageType, Character::HitEntity* owner, float damage, engine::Vec3 hitPos,
               engine::Vec3 hitVector, float defenceReduction) override;
    void OnDie(Character::DamageType damageType) override;
    void Init() override;
    void DeInit() override;
    void CollisionReaction() override;

protected:
    void Awake() override;

private:
    void Replace(bool canWakeUp, engine::GameObject*& initedRagdoll, const Character::DamageType* damageType);
    void CopyTransformRecurse(engine::Transform& source, engine::Transform& target);
};

}  // namespace Game::Enemy
