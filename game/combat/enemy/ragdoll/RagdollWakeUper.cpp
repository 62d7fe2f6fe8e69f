/*
 * Switches a body between limp physics and a get-up animation, then swaps the ragdoll for the body
 * it stands for. Init binds the body, the animator and the status and lists the bones;
 * SetRagdollWakeUpStatus moves CurrentState between Ragdolled and BlendToAnim; LateUpdate runs
 * Blend until the state is Animated and a timed hand-back is pending, which ends in DeInitRagdoll.
 * mainObject is the shared sign of a bound body: once it is empty, the state changes, rescue, hits
 * and drowning do nothing. Bones are looked up by name when needed and may be missing, so their
 * users test for null.
 */
#include "game/combat/enemy/ragdoll/RagdollWakeUper.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator/Animator.h"
#include "engine/core/HumanoidBones.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Ragdoll.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/camera/PlayerCamera.h"
#include "game/character/body/Human.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/player/Player.h"
#include "game/combat/enemy/HumanoidStatusNPC.h"
#include "game/combat/enemy/ragdoll/Ragdoll.h"
#include "game/combat/enemy/ragdoll/RagdollDrowning.h"
#include "game/foundation/pools/PoolManager.h"

namespace Game::Combat {

using engine::Quat;
using engine::Transform;
using engine::Vec3;

namespace {
GlobalComponent::PoolManager* Pools() { return engine::Instance<GlobalComponent::PoolManager>::Find(); }

Vec3 Flat(Vec3 v) { return {v.x, 0.f, v.z}; }

// Depth-first search below t, which is itself not tested; the first match wins and null means no
// such bone.
Transform* FindDeep(Transform& t, std::string_view name) {
    for (int i = 0; i < t.childCount(); ++i) {
        Transform* c = t.GetChild(i);
        if (c->gameObject().name == name) return c;
        if (Transform* found = FindDeep(*c, name)) return found;
    }
    return nullptr;
}

// The signed angle (degrees) about the vertical that turns `from` onto `to`.
float YawBetween(Vec3 from, Vec3 to) {
    from = Flat(from);
    to = Flat(to);
    // A nearly vertical direction has no heading, so it asks for no turn.
    if (from.sqrMagnitude() < 1e-8f || to.sqrMagnitude() < 1e-8f) return 0.f;
    // With from along +z and to along +x this gives 90 - 0 = 90 degrees. The difference may lie
    // outside -180..180, which makes no odds to a rotation built from it.
    return (std::atan2(to.x, to.z) - std::atan2(from.x, from.z)) * engine::Mathf::Rad2Deg;
}
}  // namespace

Character::HitEntity* RagdollWakeUper::OriginHitEntity() const { return mainHitEntity.get(); }

bool RagdollWakeUper::IsPlayer() const { return static_cast<bool>(mainHuman); }

engine::GameObject* RagdollWakeUper::RagdollRoot() const {
    if (auto* parts = gameObject().GetComponentInParent<engine::Ragdoll>()) return &parts->gameObject();
    return &transform().root().gameObject();
}

Transform* RagdollWakeUper::RagdollBone(std::string_view name) const {
    engine::GameObject* root = RagdollRoot();
    if (!root) return nullptr;
    // The hips are tried at two fixed paths first, so another object of the same name elsewhere in
    // the tree can't be picked before them.
    if (name == engine::HumanBoneName(engine::HumanBone::Hips)) {
        if (Transform* hips = root->transform().Find(engine::kRagdollHipsPath)) return hips;
        if (Transform* hips = root->transform().Find(engine::kRigHipsPath)) return hips;
    }
    return FindDeep(root->transform(), name);
}

void RagdollWakeUper::Init(engine::GameObject* root, float maxHp, float currentHp, const Character::Defence& newDefence,
                           ::Faction newFaction) {
    engine::GameObject* ragdoll = RagdollRoot();
    if (BigDynamicLayerNumber < 0) BigDynamicLayerNumber = engine::LayerMask::NameToLayer("BigDynamic");
    anim = engine::Ref<engine::Animator>(ragdoll->GetComponent<engine::Animator>());
    if (engine::Animator* a = anim.get()) {
        if (const engine::Animator* source = WakeUpAnimController.get(); source && source->controller())
            a->SetController(source->controller());
        a->Rebind();
        // Disabled until the body rises, since an enabled animator would write its pose over the
        // physics.
        a->SetEnabled(false);
    }
    rootTransform = engine::Ref<Transform>(anim ? &anim->transform() : &ragdoll->transform());
    mainObject = engine::Ref<engine::GameObject>(root);
    mainHitEntity = engine::Ref<Character::HitEntity>(root ? root->GetComponent<Character::HitEntity>() : nullptr);
    mainHuman = engine::Ref<Character::Human>(dynamic_cast<Character::Human*>(mainHitEntity.get()));
    humanoidNPC = engine::Ref<Enemy::HumanoidStatusNPC>(dynamic_cast<Enemy::HumanoidStatusNPC*>(mainHitEntity.get()));
    // Zero, for a body that is neither kind, means DeInitRagdoll schedules no removal of a dead
    // ragdoll.
    ragDollDestroyTime = mainHuman ? mainHuman->DestroyTime : humanoidNPC ? humanoidNPC->RagdollDestroyTime : 0.f;
    CurrentState = RagdollState::Ragdolled;
    handBackPending_ = false;
    resistTime = -100.f;
    rdEndTime = -100.f;

    Enemy::RagdollStatus* status = GetComponent<Enemy::RagdollStatus>();
    if (!status) status = ragdoll->GetComponent<Enemy::RagdollStatus>();
    if (!status) status = gameObject().AddComponent<Enemy::RagdollStatus>();
    rdStatus = engine::Ref<Enemy::RagdollStatus>(status);
    status->wakeUper = engine::Ref<RagdollWakeUper>(this);
    status->Init(maxHp, currentHp, newDefence, ragdoll, newFaction);
    status->CheckWakeUpAbility();
    knockdownTime = engine::Time::time();

    if (const Transform* hips = RagdollBone(engine::HumanBoneName(engine::HumanBone::Hips))) hipsRestLocal_ = hips->localPosition();
    bodyParts.clear();
    for (Transform* t : ragdoll->GetComponentsInChildren<Transform>(true)) {
        // This object's own subtree is left out: it hangs in the ragdoll but is no part of the
        // pose, so Blend must not turn it.
        if (t->gameObject().tag == "Untweakable" || t->IsChildOf(transform())) continue;
        bodyParts.push_back({engine::Ref<Transform>(t), t->position(), t->rotation()});
    }
}

void RagdollWakeUper::SetRagdollWakeUpStatus(bool wakeUp) {
    if (!mainObject) return;
    if (!wakeUp) {
        // Repeated hits on a lying body stop here, so they don't push back the knock-down time or
        // start another check.
        if (CurrentState == RagdollState::Ragdolled) return;
        // A fall during the get-up cancels the pending hand-back; otherwise LateUpdate would still
        // bring the body back while the ragdoll lies.
        handBackPending_ = false;
        if (engine::Animator* a = anim.get()) a->SetEnabled(false);
        // Limp again from the pose it rose in, at rest (the posed parts carry
        // no speed of their own).
        if (auto* parts = RagdollRoot()->GetComponent<engine::Ragdoll>()) {
            parts->SetPhysical(true);
            parts->StopAll();
        }
        CurrentState = RagdollState::Ragdolled;
        knockdownTime = engine::Time::time();
        if (Enemy::RagdollStatus* status = rdStatus.get()) status->CheckWakeUpAbility();
        return;
    }
    if (CurrentState != RagdollState::Ragdolled) return;
    rdEndTime = engine::Time::time();
    // The animation takes the pose over: the parts follow their transforms.
    if (auto* parts = RagdollRoot()->GetComponent<engine::Ragdoll>()) parts->SetPhysical(false);
    engine::Animator* a = anim.get();
    if (a) a->SetEnabled(true);
    CurrentState = RagdollState::BlendToAnim;
    // The lying pose is saved in this call, before an animated frame moves the bones; Blend fades
    // from it, and the hip, head and foot points below come from the same moment.
    for (BodyPart& part : bodyParts)
        if (const Transform* t = part.transform.get()) {
            part.storedPosition = t->position();
            part.storedRotation = t->rotation();
        }
    const Transform* left = RagdollBone(engine::HumanBoneName(engine::HumanBone::LeftFoot));
    const Transform* right = RagdollBone(engine::HumanBoneName(engine::HumanBone::RightFoot));
    const Transform* head = RagdollBone(engine::HumanBoneName(engine::HumanBone::Head));
    const Transform* hips = RagdollBone(engine::HumanBoneName(engine::HumanBone::Hips));
    rdHipPosition = hips ? hips->position() : rootTransform->position();
    rdHeadPosition = head ? head->position() : rdHipPosition + Vec3::up();
    rdFeetPosition = left && right ? (left->position() + right->position()) * 0.5f : rdHipPosition - Vec3::up();
    // Hips whose forward axis points up mean a body lying face up; without hips the chest get-up
    // is chosen.
    const bool onBack = hips && hips->forward().y > 0.f;
    if (a) a->SetBool(onBack ? "GetUpFromBack" : "GetUpFromChest", true);
    // Becomes the delay between the end of the blend and the hand-back.
    currentReplaceTime = onBack ? WakeUpFromBackAnimationLength : WakeUpFromChestAnimLength;
    knockdownTime = engine::Time::time();
}

void RagdollWakeUper::LateUpdate() {
    if (handBackPending_ && engine::Time::time() >= handBackTime_) {
        handBackPending_ = false;
        // The body is alive here, so the die-event flag has no effect and the root, not the hips,
        // gives its place.
        DeInitRagdoll(false, true, false);
        return;
    }
    if (CurrentState == RagdollState::BlendToAnim && mainObject) Blend();
}

void RagdollWakeUper::Blend() {
    Transform* root = rootTransform.get();
    Transform* hips = RagdollBone(engine::HumanBoneName(engine::HumanBone::Hips));
    if (!root) return;
    const float since = engine::Time::time() - rdEndTime;
    // The root is realigned on each frame of this window; afterwards its position is left alone,
    // so the body rises from a fixed spot.
    if (since <= getUpTransTime) {
        if (hips) {
            // The animated hips; without an animation, where the pose it fell in puts them.
            const engine::Animator* a = anim.get();
            const bool animated = a && a->controller() && a->isActiveAndEnabled();
            const Transform* hipsParent = hips->parent();
            const Vec3 animatedHips =
                animated || !hipsParent ? hips->position() : hipsParent->TransformPoint(hipsRestLocal_);
            // If the stored hips are at x = 5 and the animated ones at x = 4.8, the root moves by
            // 0.2, bringing the animated hips over the place where the body lay. Height comes from
            // the ground test instead.
            const Vec3 shift = rdHipPosition - animatedHips;
            root->SetPosition(root->position() + Vec3(shift.x, 0.f, shift.z));
        }
        float ground = -1000.f;
        const Vec3 from = rdHipPosition + Vec3::up() * 0.2f;
        const engine::GameObject* ragdoll = RagdollRoot();
        for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(from, Vec3::down(), 1000.f, RayLayerMask)) {
            const engine::Collider* c = hit.collider.get();
            // The ragdoll's own colliders can lie under the ray too and would lift the root onto
            // the body itself.
            if (!c || c->transform().IsChildOf(ragdoll->transform())) continue;
            // The highest hit wins, whatever the order of the results.
            ground = std::max(ground, hit.point.y);
        }
        Vec3 p = root->position();
        p.y = ground;
        root->SetPosition(p);
        const Transform* left = RagdollBone(engine::HumanBoneName(engine::HumanBone::LeftFoot));
        const Transform* right = RagdollBone(engine::HumanBoneName(engine::HumanBone::RightFoot));
        const Transform* head = RagdollBone(engine::HumanBoneName(engine::HumanBone::Head));
        if (left && right && head) {
            // Both lines run from the midpoint of the feet to the head. Turning one onto the other
            // about the vertical makes the animated body point the way the ragdoll lay.
            const Vec3 animated = head->position() - (left->position() + right->position()) * 0.5f;
            const Vec3 stored = rdHeadPosition - rdFeetPosition;
            root->SetRotation(Quat::AngleAxis(YawBetween(animated, stored), Vec3::up()) * root->rotation());
        }
    }
    // With BlendTime 0.5 the weight is 1 up to 0.05 s, 0.5 at 0.3 s and 0 from 0.55 s on.
    const float blend = engine::Mathf::Clamp01(1.f - (since - getUpTransTime) / BlendTime);
    for (const BodyPart& part : bodyParts) {
        Transform* t = part.transform.get();
        // The root was placed above; giving it its stored rotation would undo the alignment.
        if (!t || t == root) continue;
        t->SetRotation(Quat::Slerp(t->rotation(), part.storedRotation, blend));
        // Only the hips need a position: the other bones follow through their parents' rotations,
        // which keeps the limb lengths.
        if (t == hips) t->SetPosition(Vec3::Lerp(t->position(), part.storedPosition, blend));
    }
    if (blend > 0.f) return;
    // Drops any tilt but keeps the heading, since the body later takes this rotation over. A
    // vertical forward has no heading and is left as it is.
    const Vec3 f = Flat(root->forward());
    if (f.sqrMagnitude() > 1e-8f) root->SetRotation(Quat::LookRotation(f.normalized()));
    if (engine::Animator* a = anim.get()) {
        // Both are cleared so that the next rise can choose either get-up anew.
        a->SetBool("GetUpFromBack", false);
        a->SetBool("GetUpFromChest", false);
    }
    CurrentState = RagdollState::Animated;
    handBackPending_ = true;
    // With a 1 s get-up and BlendTime 0.5 the hand-back comes about 1.55 s after the rise began.
    handBackTime_ = engine::Time::time() + currentReplaceTime;
}

void RagdollWakeUper::TryWakeup() {
    if (!IsPlayer() || !mainObject) return;
    const float now = engine::Time::time();
    if (now < knockdownTime + ForceWakeupTime) return;
    const Vec3 at = transform().position();
    // A negative number means the layer wasn't found, and the shift below needs a valid one.
    if (BigDynamicLayerNumber >= 0)
        for (engine::Collider* c : engine::Physics::OverlapSphere(at, PushRigidbodiesRadius, 1u << BigDynamicLayerNumber))
            if (engine::Rigidbody* body = c->attachedRigidbody()) body->AddExplosionForce(PushForce, at, PushRigidbodiesRadius);
    if (Enemy::RagdollStatus* status = rdStatus.get())
        status->OnHit(Character::DamageType::Instant, nullptr, PeriodicDamage, at, Vec3::zero(), 0.f);
    // The push and the damage come with each call past the wait; only the straightening below is
    // held to one per ResistTimeout.
    if (now < resistTime + ResistTimeout) return;
    // Goes half-way to zero local rotation: a limb bent by 60 degrees against its parent ends at
    // 30. Parts without a rigidbody keep their pose.
    for (const BodyPart& part : bodyParts)
        if (Transform* t = part.transform.get(); t && t->gameObject().GetComponent<engine::Rigidbody>())
            t->SetLocalRotation(Quat::Slerp(t->localRotation(), Quat::identity(), 0.5f));
    resistTime = now;
}

// A positive amount is a loss. The player's own health follows it, down to 0 at lowest; an NPC's
// stays in the status until DeInitRagdoll copies it back, so here the hit only puts a rising NPC
// down.
void RagdollWakeUper::OnHealthChange(float amount) {
    if (!mainObject) return;
    if (IsPlayer()) {
        if (Character::HitEntity* main = mainHitEntity.get())
            main->Health.Current = std::max(0.f, main->Health.Current - amount);
        return;
    }
    SetRagdollWakeUpStatus(false);
}

// waterDepth is handed to the floating as the height of the surface, not as a distance below it. A
// rising NPC is made limp first, since the floating works through physics.
void RagdollWakeUper::Drowning(float waterDepth) {
    if (IsPlayer() || !mainObject) return;
    SetRagdollWakeUpStatus(false);
    Transform* hips = RagdollBone(engine::HumanBoneName(engine::HumanBone::Hips));
    if (!hips) return;
    auto* floating = hips->gameObject().GetComponent<RagdollDrowning>();
    if (!floating) {
        // Added once and reused by later calls, so the pool event below is registered once per
        // added component.
        floating = hips->gameObject().AddComponent<RagdollDrowning>();
        // The floating ends with the ragdoll's stay in the world.
        if (GlobalComponent::PoolManager* pools = Pools())
            pools->AddBeforeReturnEvent(RagdollRoot(), [ref = engine::Ref<RagdollDrowning>(floating)](engine::GameObject*) {
                if (RagdollDrowning* f = ref.get()) engine::Object::Destroy(f);
            });
    }
    floating->Init(waterDepth);
}

void RagdollWakeUper::SetupRagdollMark(engine::GameObject* target) {
    if (!target) return;
    // A mark already there is reused and switched on again instead of adding a second one.
    auto* mark = target->GetComponent<Enemy::RagdollMark>();
    if (!mark) mark = target->AddComponent<Enemy::RagdollMark>();
    mark->SetEnabled(true);
}

void RagdollWakeUper::DeInitRagdoll(bool mainObjectDead, bool callOnDieEvent, bool instantly) {
    engine::GameObject* main = mainObject.get();
    // mainObject is cleared at the end, so another call after that does nothing.
    if (!main) return;
    handBackPending_ = false;
    Transform* root = rootTransform.get();
    const Transform* hips = RagdollBone(engine::HumanBoneName(engine::HumanBone::Hips));
    // A risen body stands where the root was put on the ground. A dead or instantly ended one is
    // placed at the hips, because physics can carry them away from the root.
    const Vec3 at = (!mainObjectDead && !instantly) || !hips ? (root ? root->position() : main->transform().position())
                                                              : hips->position();
    main->transform().SetPositionAndRotation(at, root ? root->rotation() : main->transform().rotation());
    if (engine::Animator* a = anim.get()) {
        a->SetController(nullptr);
        a->SetEnabled(false);
    }
    Enemy::RagdollStatus* status = rdStatus.get();
    // Read before the status is shut down, as a living body gets this value back below.
    const float ragdollHealth = status ? status->Health.Current : 0.f;
    if (status) status->DeInit();
    engine::GameObject* ragdoll = RagdollRoot();
    GlobalComponent::PoolManager* pools = Pools();
    Character::HitEntity* entity = mainHitEntity.get();
    Character::Human* human = mainHuman.get();
    if (mainObjectDead) {
        if (callOnDieEvent && entity) entity->OnDieEventCaller();
        // A Human gets a deadline of its own; other ragdolls go through the pool's delayed return.
        // With a time of 0 neither is set.
        if (ragDollDestroyTime > 0.f) {
            if (human) human->DestroyRagdollTime = engine::Time::time() + ragDollDestroyTime;
            else if (pools) pools->ReturnToPoolWithDelay(ragdoll, ragDollDestroyTime);
        }
    } else {
        if (entity) entity->Health.Current = ragdollHealth;
        if (human) {
            human->ClearCurrentRagdoll();
            if (auto* player = dynamic_cast<Character::Player*>(human)) {
                if (::PlayerCamera* camera = ::PlayerCamera::Instance()) {
                    camera->target = engine::Ref<Transform>(&player->transform());
                    camera->SwitchState(::CameraTransition::Ground);
                }
                player->ResetRotation();
                player->SetEnabled(true);
                if (auto* controller = player->animController.get()) controller->ResetCollisionNormal();
            }
            human->CheckReloadOnWakeUp();
        } else if (pools && !pools->ReturnToPool(ragdoll)) {
            // Reached when the pool did not take the ragdoll: hiding it keeps it from lying beside
            // the body that stood up.
            ragdoll->SetActive(false);
        }
        // Activated only after place and health are set, so the body doesn't appear with its old
        // values.
        main->SetActive(true);
    }
    mainObject.reset();
    mainHitEntity.reset();
    mainHuman.reset();
    humanoidNPC.reset();
    CurrentState = RagdollState::Ragdolled;
    // Done before the return to the pool, while the parent is still the object this one hung on in
    // the ragdoll.
    if (Transform* parent = transform().parent()) SetupRagdollMark(&parent->gameObject());
    if (pools) pools->ReturnToPool(&gameObject());
}

// Covers a disable before the hand-back time, so enabling the component again can't fire an old
// one.
void RagdollWakeUper::OnDisable() { handBackPending_ = false; }

}  // namespace Game::Combat
