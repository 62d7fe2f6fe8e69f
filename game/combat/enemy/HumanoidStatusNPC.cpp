// The humanoid NPC's status: drowning, the death and the ragdoll that takes
// its place.
#include "game/combat/enemy/HumanoidStatusNPC.h"

#include <algorithm>

#include "engine/core/HumanoidBones.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Instance.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "game/character/player/PlayerDieManager.h"
#include "game/character/sensors/CharacterSensors.h"
#include "game/combat/effects/EffectDifferentiator.h"
#include "game/combat/enemy/ragdoll/Ragdoll.h"
#include "game/combat/enemy/ragdoll/RagdollDrowning.h"
#include "game/combat/enemy/ragdoll/RagdollWakeUper.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/foundation/pools/PoolManager.h"

namespace Game::Enemy {

using Character::DamageType;
using engine::GameObject;
using engine::Transform;
using engine::Vec3;

namespace {
GlobalComponent::PoolManager* Pools() { return engine::Instance<GlobalComponent::PoolManager>::Find(); }

// Kinds without a look of their own fall to Fire, so the Bullet kind passed by CollisionReaction
// gives Fire as well.
Combat::RagdollType LookFor(DamageType kind) {
    switch (kind) {
        case DamageType::Net: return Combat::RagdollType::Net;
        case DamageType::Ballon: return Combat::RagdollType::ballon;
        case DamageType::Bubble: return Combat::RagdollType::Bubble;
        case DamageType::Frypan: return Combat::RagdollType::Frypan;
        default: return Combat::RagdollType::Fire;
    }
}
}  // namespace

void HumanoidStatusNPC::Awake() {
    BaseStatusNPC::Awake();
    // The index is static and shared by all humanoids, so later ones skip the lookup once it has
    // succeeded. While it is negative, CopyTransformRecurse leaves the layers alone.
    if (SmallDynamicLayerNumber < 0) SmallDynamicLayerNumber = engine::LayerMask::NameToLayer("SmallDynamic");
}

void HumanoidStatusNPC::Init() {
    BaseStatusNPC::Init();
    if (Enemy::BaseNPC* npc = BaseNPC.get())
        if (auto* water = dynamic_cast<Character::CharacterWaterSensor*>(npc->WaterSensor.get())) water->Init(this);
}

void HumanoidStatusNPC::DeInit() {
    IsInWater = false;
    // Replace refuses to work while currentRagdoll is set, so a reused NPC needs it cleared to be
    // knocked over again. Only the reference is dropped here; the ragdoll is not returned to its
    // pool.
    currentRagdoll.reset();
    currentWakeUper.reset();
}

Transform* HumanoidStatusNPC::FindHips(GameObject& ragdoll) {
    if (Transform* hips = ragdoll.transform().Find(engine::kRagdollHipsPath)) return hips;
    return ragdoll.transform().Find(engine::kRigHipsPath);
}

Transform* HumanoidStatusNPC::GetRagdollHips() const {
    GameObject* ragdoll = currentRagdoll.get();
    return ragdoll ? FindHips(*ragdoll) : nullptr;
}

void HumanoidStatusNPC::OnHit(DamageType damageType, Character::HitEntity* owner, float damage, Vec3 hitPos,
                              Vec3 hitVector, float defenceReduction) {
    // Reported before the base applies the damage, so the killing blow still counts as an attack,
    // while hits on an already dead body do not.
    if (owner && owner->Faction == ::Faction::Player && !Dead)
        if (auto* factions = engine::Instance<::FactionsManager>::Find()) factions->PlayerAttackHuman(this);
    BaseStatusNPC::OnHit(damageType, owner, damage, hitPos, hitVector, defenceReduction);
}

void HumanoidStatusNPC::Drowning(float waterHight, float drowningDamageCounter) {
    IsInWater = true;
    LastWaterHeight = waterHight;
    // The counter scales the 12 points: 0.5 makes a hit of 6. With no owner, OnHit does not report
    // it as an attack by the player.
    OnHit(DamageType::Water, nullptr, drowningDamageCounter * DeductedHpForDrowning, transform().position(), Vec3(),
          0.f);
}

void HumanoidStatusNPC::CollisionReaction() {
    // A living NPC may get up again, a dead one may not.
    if (Ragdollable) ReplaceOnRagdoll(!Dead, DamageType::Bullet);
}

void HumanoidStatusNPC::OnDie(DamageType damageType) {
    // OnDie is not told who struck, so the crime is judged by the last recorded hit owner.
    const Character::HitEntity* killer = LastHitOwner.get();
    if (killer && killer->Faction == ::Faction::Player)
        if (auto* factions = engine::Instance<::FactionsManager>::Find()) factions->CommitedACrime();
    // An NPC can die while its ragdoll already lies there. Replace would refuse a second one, so
    // the present wake-up component is told instead.
    if (currentRagdoll) {
        if (Combat::RagdollWakeUper* wakeUper = currentWakeUper.get()) wakeUper->DeInitRagdoll(true, false, false);
    } else {
        try {
            ReplaceOnRagdoll(false, damageType);
        } catch (const engine::GameError& e) {
            engine::Log::Error("{}", e.what());
        }
    }
    BaseDeath(damageType);
}

void HumanoidStatusNPC::ReplaceOnRagdoll(bool canWakeUp, DamageType damageType) {
    GameObject* ragdoll = nullptr;
    ReplaceOnRagdoll(canWakeUp, ragdoll, damageType);
}

void HumanoidStatusNPC::ReplaceOnRagdoll(bool canWakeUp, Vec3 forceVector, DamageType damageType) {
    GameObject* ragdoll = nullptr;
    ReplaceOnRagdoll(canWakeUp, ragdoll, damageType);
    // A refused replacement leaves `ragdoll` null and the push is skipped. Otherwise the impulse
    // goes to the hips alone, on top of the start velocity that Replace has already given every
    // body.
    Transform* hips = ragdoll ? FindHips(*ragdoll) : nullptr;
    if (auto* body = hips ? hips->gameObject().GetComponent<engine::Rigidbody>() : nullptr)
        body->AddForce(forceVector, engine::ForceMode::Impulse);
}

void HumanoidStatusNPC::ReplaceOnRagdoll(float health, GameObject*& initedRagdoll) {
    // Health only decides whether the body can wake up: 0 or less means it cannot. Passing no
    // damage kind leaves the ragdoll's look type as it was.
    Replace(health > 0.f, initedRagdoll, nullptr);
}

void HumanoidStatusNPC::ReplaceOnRagdoll(bool canWakeUp, GameObject*& initedRagdoll, DamageType damageType) {
    Replace(canWakeUp, initedRagdoll, &damageType);
}

// Sets a bone before its children, because the positions are in world space and moving a parent
// afterwards would drag the children along. Children are paired by name and the first match wins.
// A target bone with no counterpart in the model is skipped with its whole subtree, keeping its
// local pose and its layer.
void HumanoidStatusNPC::CopyTransformRecurse(Transform& source, Transform& target) {
    target.SetPosition(source.position());
    target.SetRotation(source.rotation());
    target.SetLocalScale(source.localScale());
    if (SmallDynamicLayerNumber >= 0) target.gameObject().layer = SmallDynamicLayerNumber;
    for (int i = 0; i < target.childCount(); ++i) {
        Transform* child = target.GetChild(i);
        for (int j = 0; j < source.childCount(); ++j)
            if (Transform* match = source.GetChild(j); match->gameObject().name == child->gameObject().name) {
                CopyTransformRecurse(*match, *child);
                break;
            }
    }
}

void HumanoidStatusNPC::Replace(bool canWakeUp, GameObject*& initedRagdoll, const DamageType* damageType) {
    initedRagdoll = nullptr;
    // One ragdoll at a time: while one is out, or with no template, the caller gets null and the
    // NPC stays as it is.
    if (!Ragdoll || currentRagdoll) return;
    GameObject* prefab = Ragdoll.get();
    // The special prefab is chosen by LastDamageType, not by the `damageType` argument, which
    // affects only the look further down.
    if (!canWakeUp && !IsTransformer)
        if (const Character::PlayerDieManager* dieManager = Character::PlayerDieManager::Instance())
            if (GameObject* special = dieManager->GetSpecificRagdoll(LastDamageType)) prefab = special;

    GlobalComponent::PoolManager* pools = Pools();
    GameObject* ragdoll = nullptr;
    try {
        ragdoll = pools ? pools->GetFromPool(prefab) : nullptr;
    } catch (const engine::GameError& e) {
        engine::Log::Warning("{}: {}", gameObject().name, e.what());
    }
    // Covers both a missing pool manager and a failed or empty fetch. It is thrown before
    // currentRagdoll is set or the NPC hidden, so a caller that catches it still has the NPC in
    // its earlier state.
    if (!ragdoll) throw engine::GameError("Current ragdoll for object " + gameObject().name + " not inited!");
    currentRagdoll = engine::Ref<GameObject>(ragdoll);
    // The callback holds a Ref because the NPC may be gone when the ragdoll returns. Comparing
    // with `back` keeps the late return of an old ragdoll from clearing the link to a newer one.
    pools->AddBeforeReturnEvent(ragdoll, [self = engine::Ref<HumanoidStatusNPC>(this)](GameObject* back) {
        if (HumanoidStatusNPC* s = self.get(); s && s->currentRagdoll.get() == back) {
            s->currentRagdoll.reset();
            s->currentWakeUper.reset();
        }
    });
    Transform* hips = FindHips(*ragdoll);
    // A reused ragdoll can still carry the mark from an earlier death, so it is switched off here;
    // SetupRagdollMark below runs only for a body that cannot wake up.
    if (auto* mark = hips ? hips->gameObject().GetComponent<RagdollMark>() : nullptr) mark->SetEnabled(false);

    ragdoll->transform().SetPositionAndRotation(transform().position(), transform().rotation());
    // Damage of 50 is capped to 30 and gives 30 / 5 = 6 times the hit vector; damage of 10 gives 2
    // times.
    const float damage = std::min(LastDamage, VelocityTreshold);
    ragdollStartVelocity = LastHitVector * (damage / VelocityReduction);

    // Kept inactive while the pose and the look type are written, so whatever runs on activation
    // finds both in place.
    ragdoll->SetActive(false);
    const Enemy::BaseNPC* npc = BaseNPC.get();
    GameObject* model = npc && npc->RootModel ? npc->RootModel.get() : &gameObject();
    CopyTransformRecurse(model->transform(), ragdoll->transform());
    auto* look = ragdoll->GetComponentInChildren<Combat::EffectDifferentiator>(true);
    if (look && damageType) look->type = LookFor(*damageType);
    ragdoll->SetActive(true);
    if (look) look->isActualSpawm = true;
    if (auto* parts = ragdoll->GetComponent<engine::Ragdoll>()) parts->SetPhysical(true);
    // Bodies from the pool may keep motion from their last use, so both velocities are
    // overwritten: every part starts with the same speed and no spin.
    for (engine::Rigidbody* body : ragdoll->GetComponentsInChildren<engine::Rigidbody>()) {
        body->SetVelocity(ragdollStartVelocity);
        body->SetAngularVelocity(Vec3::zero());
    }
    // Detached before the NPC is hidden, so that the ragdoll cannot be hidden along with a parent.
    ragdoll->transform().SetParent(nullptr);
    initedRagdoll = ragdoll;
    gameObject().SetActive(false);

    if (IsInWater && hips) {
        auto* floating = ragdoll->AddComponent<Combat::RagdollDrowning>();
        floating->Init(hips, LastWaterHeight);
        // The floating component is added for this use only. Left on, it would come back from the
        // pool with the ragdoll and act on a later death on dry land.
        pools->AddBeforeReturnEvent(ragdoll, [ref = engine::Ref<Combat::RagdollDrowning>(floating)](GameObject*) {
            if (Combat::RagdollDrowning* f = ref.get()) engine::Object::Destroy(f);
        });
    }
    if (!canWakeUp) {
        if (hips) Combat::RagdollWakeUper::SetupRagdollMark(&hips->gameObject());
        if (RagdollDestroyTime > 0.f) pools->ReturnToPoolWithDelay(ragdoll, RagdollDestroyTime);
        return;
    }
    if (!RagdollWakeUper) return;
    // A reused ragdoll may still have a wake-up component on it, so that one is taken before
    // another is drawn from the pool.
    auto* wakeUper = ragdoll->GetComponentInChildren<Combat::RagdollWakeUper>(true);
    if (!wakeUper) {
        wakeUper = pools->GetFromPool<Combat::RagdollWakeUper>(RagdollWakeUper.get());
        if (!wakeUper) return;
        if (hips) wakeUper->transform().SetParent(hips);
        wakeUper->transform().SetLocalPosition(Vec3::zero());
        wakeUper->transform().SetLocalRotation(engine::Quat::identity());
    }
    currentWakeUper = engine::Ref<Combat::RagdollWakeUper>(wakeUper);
    // Hands over the values as they stand now: an NPC knocked over at 20 of 100 passes a maximum
    // of 100 and a current health of 20.
    wakeUper->Init(&gameObject(), Health.Max, Health.Current, Defence, Faction);
}

}  // namespace Game::Enemy
