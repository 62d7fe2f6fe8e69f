// The power skills' props, sounds, camera and grabs: the clips' events that
// show, detach and re-attach the hero's props, aim the rope line or the
// tongue at the nearest arena enemy and pull it in, throw the rock and put
// it back, and turn the camera for a skill.
#include <string>

#include "engine/anim/animator/Animator.h"
#include "engine/anim/tweens/Tween.h"
#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/storage/StoredSettings.h"
#include "game/camera/PlayerCamera.h"
#include "game/camera/effects/CameraEffects.h"
#include "game/camera/effects/EffectManager.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/rope/Rope.h"
#include "game/combat/enemy/arena/EnemyManager.h"
#include "game/combat/enemy/arena/EnemyScript.h"
#include "game/combat/melee/CombatScript.h"
#include "game/combat/skills/CombatSkill.h"
#include "game/combat/skills/ParabolicLineRenderer.h"
#include "game/foundation/NiceVibrationnManager.h"
#include "game/foundation/scene/TimedBehaviours.h"

namespace Game::Combat {

using Enemy::EnemyManager;
using Enemy::EnemyScript;

namespace {
constexpr const char* kGrabbed = "Grabbed";
constexpr const char* kChokeState = "ChokeState";
constexpr const char* kHackKey = "skill_barrel";
constexpr int32_t kHackCharges = 100;

void Show(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (engine::GameObject* g = go.get()) g->SetActive(shown);
}

// The grabs here use three states: 1 when the enemy is caught, 2 while it is pulled in and 0 once
// ReleaseGrabbed lets it go.
void SetGrabbed(EnemyScript& enemy, int state) {
    if (engine::Animator* a = enemy.animator.get()) a->SetInteger(kGrabbed, state);
}

// A bone of the enemy's skeleton, else its own transform.
engine::Transform& BoneOf(EnemyScript& enemy, engine::HumanBone bone) {
    if (engine::Animator* a = enemy.animator.get())
        if (engine::Transform* t = a->GetBoneTransform(bone)) return *t;
    return enemy.transform();
}
}  // namespace

// As with the other receivers, the strings are the lookup names and keep their exact spelling, odd
// ones included.
void CombatScript::DeclarePropReceivers(engine::ReceiverTable& t) {
    t.Add("PlaySound", &CombatScript::PlaySound);
    t.Add("PlaySoundTarget", &CombatScript::PlaySoundTarget);
    t.Add("SetFov", &CombatScript::SetFov);
    t.Add("OriginalFov", &CombatScript::OriginalFov);
    t.Add("SwitchToRotatingCamera", &CombatScript::SwitchToRotatingCamera);
    t.Add("SetHipAttachmentAnimation", &CombatScript::SetHipAttachmentAnimation);
    t.Add("ShowProp", &CombatScript::ShowProp);
    t.Add("ShowPropWhenEnemy", &CombatScript::ShowPropWhenEnemy);
    t.Add("ParentRemove", &CombatScript::ParentRemove);
    t.Add("ParentSet", &CombatScript::ParentSet);
    t.Add("Grab", &CombatScript::Grab);
    t.Add("LookEnemy", &CombatScript::LookEnemy);
    t.Add("GrabEnemy", &CombatScript::GrabEnemy);
    t.Add("PullEnemyCloser", &CombatScript::PullEnemyCloser);
    t.Add("TongueGrab", &CombatScript::TongueGrab);
    t.Add("TongueGrabEnd", &CombatScript::TongueGrabEnd);
    t.Add("HulkClapSmashLongRange", &CombatScript::HulkClapSmashLongRange);
    t.Add("HulkThrow", &CombatScript::HulkThrow);
    t.Add("RockRepoistion", &CombatScript::RockRepoistion);
    t.Add("PowerHack", &CombatScript::PowerHack);
}

// An index out of range and an empty slot both give null, so callers need a single check. That
// also lets ParentSet ask for index + 1 on the last prop without reading past the end.
engine::GameObject* CombatScript::Prop(int index) const {
    return index >= 0 && index < int(SkillProps.size()) ? SkillProps[size_t(index)].get() : nullptr;
}

// ---- sounds and camera ----

void CombatScript::PlaySound(int index) {
    engine::AudioSource* source = SkillAudioSource.get();
    if (!source) return;
    // Stopping comes before the range check, so an index such as -1 silences the current sound and
    // starts nothing.
    source->Stop();
    if (index < 0 || index >= int(FightSound.size())) return;
    source->SetClip(FightSound[size_t(index)]);
    source->Play();
}

// With no living enemy PlaySound isn't called at all, so a sound already playing carries on.
void CombatScript::PlaySoundTarget(int index) {
    if (LivingCount() > 0) PlaySound(index);
}

void CombatScript::SetFov(int value) {
    if (PlayerCamera* cam = PlayerCamera::Instance())
        if (CameraStates* state = cam->currentState()) state->distance = float(value);
}

void CombatScript::OriginalFov(int value) {
    if (PlayerCamera* cam = PlayerCamera::Instance())
        if (CameraStates* state = cam->currentState()) state->fov = float(value);
}

// SkillEnd switches the camera back to Ground.
void CombatScript::SwitchToRotatingCamera() {
    if (PlayerCamera* cam = PlayerCamera::Instance()) cam->SwitchState(CameraTransition::Rotating);
}

// Sit and Open are kept opposite: status 1 gives Sit true and Open false, and any other value
// gives the reverse. SkillEnd passes 0, which leaves Open set.
void CombatScript::SetHipAttachmentAnimation(int status) {
    auto* body = Body();
    engine::Animator* hip = body ? body->HipAttachmentAnimator.get() : nullptr;
    if (!hip) return;
    hip->SetBool("Sit", status == 1);
    hip->SetBool("Open", status != 1);
}

// ---- props ----

void CombatScript::ShowProp(int index) {
    if (auto* body = Body()) body->GetDirtection();
    ShowPropOnly(index);
}

void CombatScript::ShowPropWhenEnemy(int index) {
    if (LivingCount() > 0) ShowPropOnly(index);
}

// An earlier mark is destroyed before the new one is added, so a prop detached twice in a row
// carries one mark, set up with the latest transform and kPropMarkTime. ParentSet and
// RockRepoistion take the mark off again.
void CombatScript::DetachProp(engine::GameObject& prop, engine::Transform* markedFor) {
    prop.transform().SetParent(nullptr, true);
    auto* mark = prop.GetComponent<GlobalComponent::DestroyAfterRemoveParent>();
    if (mark) engine::Object::DestroyImmediate(mark);
    prop.AddComponent<GlobalComponent::DestroyAfterRemoveParent>()->SetParentAndTimer(markedFor, kPropMarkTime);
}

void CombatScript::ParentRemove(int index) {
    if (engine::GameObject* prop = Prop(index)) DetachProp(*prop, &transform());
}

// The holder is the next entry in SkillProps: ParentSet(2) hangs prop 2 under prop 3. The order of
// that list therefore matters, and nothing moves if either entry is missing.
void CombatScript::ParentSet(int index) {
    engine::GameObject* prop = Prop(index);
    engine::GameObject* holder = Prop(index + 1);
    if (!prop || !holder) return;
    prop->transform().SetParent(&holder->transform(), false);
    prop->transform().SetLocalPosition(engine::Vec3::zero());
    prop->transform().SetLocalRotation(engine::Quat::identity());
    // The prop has a parent again, so the mark left by DetachProp must not stay on it.
    if (auto* mark = prop->GetComponent<GlobalComponent::DestroyAfterRemoveParent>())
        engine::Object::DestroyImmediate(mark);
}

// Aims the rope at the first child of the prop's first child, checking the child count at both
// levels before reading. Update shoots at that transform until the reference is cleared.
void CombatScript::Grab(int index) {
    engine::GameObject* prop = Prop(index);
    if (!prop || prop->transform().childCount() == 0) return;
    engine::Transform* first = prop->transform().GetChild(0);
    if (first->childCount() == 0) return;
    skilllLineTarget = engine::Ref<engine::Transform>(first->GetChild(0));
}

// ---- the nearest target and the grabs ----

void CombatScript::LookEnemy() {
    // The scene is searched only while the cached reference is empty, so later calls reuse the
    // manager found before.
    if (!enemyManager.get()) enemyManager = engine::Ref<EnemyManager>(engine::FindObjectOfType<EnemyManager>());
    EnemyManager* group = enemyManager.get();
    if (!group || group->AliveEnemyCount() <= 0) return;
    lockedTarget = engine::Ref<EnemyScript>(group->ClosestEnemyOnly());
    EnemyScript* target = lockedTarget.get();
    if (!target) return;
    // A target at exactly kFarDistance already counts as too far. Dropping the lock makes
    // GrabEnemy, PullEnemyCloser and TongueGrabEnd do nothing, and makes TongueGrab clear the
    // tongue.
    if (TargetDistance(target) >= kFarDistance) {
        lockedTarget.reset();
        return;
    }
    engine::Tween::LookAt(transform(), target->transform().position(), kSkillTurn, true);
}

// Works on the enemy LookEnemy locked, so that has to run first. Setting skilllLineTarget is
// enough to fire the rope, because Update does the shooting.
void CombatScript::GrabEnemy() {
    EnemyScript* target = lockedTarget.get();
    if (!target) return;
    skilllLineTarget = engine::Ref<engine::Transform>(&BoneOf(*target, engine::HumanBone::Hips));
    // The enemy's script is switched off while it is held; ReleaseGrabbed switches it back on if
    // the enemy is still alive.
    target->SetEnabled(false);
    // Kept apart from lockedTarget because LookEnemy can replace or clear the lock, while
    // ReleaseGrabbed still has to find the enemy that was switched off.
    grabbedTarget_ = lockedTarget;
    engine::Tween::LookAt(transform(), target->transform().position(), kSkillTurn, true);
    SetGrabbed(*target, 1);
}

// Second half of the rope grab: the enemy moves to an offset from the anchor prop, or from the
// hero when that prop is missing. The target point is worked out once, so the move doesn't follow
// an anchor that shifts later.
void CombatScript::PullEnemyCloser() {
    EnemyScript* target = lockedTarget.get();
    if (!target) return;
    SetGrabbed(*target, 2);
    Show(target->chainParticle, true);
    engine::GameObject* anchor = Prop(kGrabAnchorProp);
    const engine::Vec3 to = TargetOffset(anchor ? anchor->transform() : transform());
    // The callback runs when the move completes, by which time this object may be gone, so it goes
    // through a reference and checks it instead of capturing this.
    engine::Ref<CombatScript> self(this);
    engine::Tween::Move(target->transform(), to, kRopePull).OnComplete([self] {
        CombatScript* me = self.get();
        if (!me) return;
        if (auto* body = me->Body())
            if (auto* rope = body->rope.get()) rope->Disable();
        // Without this, Update would shoot the rope again on the frame after it was disabled.
        me->skilllLineTarget.reset();
    });
}

// Same hold as GrabEnemy, but with the tongue line aimed at the head instead of the rope at the
// hips. With no locked enemy it only flattens the line.
void CombatScript::TongueGrab() {
    EnemyScript* target = lockedTarget.get();
    if (!target) {
        ClearTongue();
        return;
    }
    target->SetEnabled(false);
    grabbedTarget_ = lockedTarget;
    engine::Tween::LookAt(transform(), target->transform().position(), kSkillTurn, true);
    SetGrabbed(*target, 1);
    toungueTarget = engine::Ref<engine::Transform>(&BoneOf(*target, engine::HumanBone::Head));
    if (engine::LineRenderer* line = toungue.get()) {
        if (auto* arc = line->GetComponent<ParabolicLineRenderer>()) {
            // The arc gets its end point and enemy before its object is switched on, so it doesn't
            // become active with those of an earlier grab.
            arc->endPoint = toungueTarget;
            arc->enemyScript = lockedTarget;
        }
        line->gameObject().SetActive(true);
    }
    if (engine::GameObject* acid = target->acidParticle.get()) {
        // Switching off first makes an object that was already active go through activation again.
        acid->SetActive(false);
        acid->SetActive(true);
    }
}

// Unlike PullEnemyCloser, nothing is attached to the end of this move; the tongue stays until
// SkillEnd calls ClearTongue.
void CombatScript::TongueGrabEnd() {
    EnemyScript* target = lockedTarget.get();
    if (!target) return;
    SetGrabbed(*target, 2);
    engine::GameObject* anchor = Prop(kTongueAnchorProp);
    engine::Tween::Move(target->transform(), TargetOffset(anchor ? anchor->transform() : transform()), kTonguePull);
}

// Collapses the line by setting its points to zero. The number of points and the object's active
// state are left alone; a line with 5 points keeps 5, all in one place.
void CombatScript::ClearTongue() {
    toungueTarget.reset();
    engine::LineRenderer* line = toungue.get();
    if (!line) return;
    std::vector<engine::Vec3> zero(size_t(line->positionCount()), engine::Vec3::zero());
    line->SetPositions(std::move(zero));
}

void CombatScript::ReleaseGrabbed() {
    EnemyScript* target = grabbedTarget_.get();
    // Emptied before the null check, so a second call finds nothing to release and a destroyed
    // enemy isn't kept either.
    grabbedTarget_.reset();
    if (!target) return;
    SetGrabbed(*target, 0);
    if (engine::Animator* a = target->animator.get()) a->SetInteger(kChokeState, 0);
    Show(target->chockParticle, false);
    Show(target->chainParticle, false);
    // An enemy killed during the skill has its grab states and particles reset but its script
    // stays off; one left with 0.5 health gets it back.
    if (target->currentHealth > 0.f) target->SetEnabled(true);
}

// ---- area blows at range, the rock, the hack ----

void CombatScript::HulkClapSmashLongRange(int attackPower) {
    // Uses the long-range area OnSkill chose. Without one it returns before the camera shake and
    // the haptics, so there is no feedback for a blow that didn't happen.
    CombatSkill* area = currentcombatSkillLongRange.get();
    if (!area) return;
    area->HulkClapSmash(attackPower);
    if (::EffectManager* effects = ::EffectManager::Instance()) effects->Create<::CameraShake>()->Play();
    if (auto* haptics = GlobalComponent::NiceVibrationnManager::instance()) haptics->TriggerHeavyImpact();
}

// The rock carries its own CombatSkill, so the throw goes to that component and not to
// currentcombatSkill.
void CombatScript::HulkThrow() {
    engine::GameObject* rock = Prop(kRockProp);
    if (CombatSkill* skill = rock ? rock->GetComponent<CombatSkill>() : nullptr) skill->HulkThrow(&transform());
}

// Gets the rock ready for another throw. Its flags are reset even when the holder is missing; only
// the re-attaching depends on the holder.
void CombatScript::RockRepoistion() {
    engine::GameObject* rock = Prop(kRockProp);
    engine::GameObject* holder = Prop(kRockHolderProp);
    if (!rock) return;
    if (auto* skill = rock->GetComponent<CombatSkill>()) skill->Activate = true;
    if (auto* c = rock->GetComponent<engine::Collider>()) c->SetIsTrigger(true);
    // A kinematic body isn't moved by forces or gravity, so the rock stays where its holder puts
    // it.
    if (auto* body = rock->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
    if (holder) {
        rock->transform().SetParent(&holder->transform(), false);
        rock->transform().SetLocalPosition(engine::Vec3::zero());
        rock->transform().SetLocalRotation(engine::Quat::identity());
    }
    // Removed for the same reason as in ParentSet: a rock back in place must not keep the mark of
    // a detached prop.
    if (auto* mark = rock->GetComponent<GlobalComponent::DestroyAfterRemoveParent>())
        engine::Object::DestroyImmediate(mark);
}

// Overwrites the stored number instead of adding to it, so 3 becomes 100 and 150 would drop to
// 100. The HUD counters are not refreshed here.
void CombatScript::PowerHack() {
    engine::StoredSettings& settings = engine::StoredSettings::Current();
    settings.SetInt(kHackKey, kHackCharges);
    settings.Save();
}

}  // namespace Game::Combat
