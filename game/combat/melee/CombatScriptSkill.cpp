/*
 * Spends a stored charge to start a power skill, lets named events drive its blows and props, and
 * puts the hero back to normal when it ends. OnSkill picks the near and long-range areas for the
 * power and sets the animator going; the blow methods then act on whichever area it left in
 * currentcombatSkill. SkillEndAfterTime schedules SkillEnd, which undoes what the skill changed:
 * areas, grabbed enemy, camera, sound, time scale, props, rope and tongue. Update keeps the rope
 * shooting at skilllLineTarget for as long as that reference is set.
 */
#include "game/combat/melee/CombatScript.h"

#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"
#include "engine/time/Time.h"
#include "game/camera/PlayerCamera.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/rope/Rope.h"
#include "game/combat/skills/CombatSkill.h"
#include "game/combat/skills/Powers.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/ui/hud/UIGame.h"

namespace Game::Combat {

namespace {
constexpr const char* kIndexSkill = "IndexSkill";
constexpr const char* kPowerSkill = "PowerSkill";
constexpr const char* kSubPower = "SubPower";

// Skills that play with no charge left (their count goes below 0).
bool AlwaysPlays(int32_t power) {
    return power == int32_t(Powers::ClapWaves) || power == int32_t(Powers::JumpStompX);
}

// The HUD's skill counters and ad markers follow the store.
void ShowCharges() {
    if (UI::UIGame* hud = UI::UIGame::Instance()) hud->UpdateSkillCounters();
}
}  // namespace

// The strings are the names events use to reach these methods, so renaming a method here must
// leave its string as it is.
void CombatScript::DeclareSkillReceivers(engine::ReceiverTable& t) {
    t.Add("SkillEndAfterTime", &CombatScript::SkillEndAfterTime);
    t.Add("TriggerSecondAnim", &CombatScript::TriggerSecondAnim);
    t.Add("ShowPropOnly", &CombatScript::ShowPropOnly);
    t.Add("HideProp", &CombatScript::HideProp);
    t.Add("PullEnemies", &CombatScript::PullEnemies);
    t.Add("SmashEnemies", &CombatScript::SmashEnemies);
    t.Add("HulkRangeSmash", &CombatScript::HulkRangeSmash);
    t.Add("HulkClapSmash", &CombatScript::HulkClapSmash);
    t.Add("VenomRangeSmash", &CombatScript::VenomRangeSmash);
    t.Add("VenomPunchSmash", &CombatScript::VenomPunchSmash);
}

// A key never stored counts as one charge, so the first use of a skill plays and stores 0. The
// next press reads 0, asks for a rewarded ad and returns without starting anything, unless
// AlwaysPlays lets that power through, in which case 0 becomes -1.
void CombatScript::OnSkill() {
    if (!CanDoAnything()) return;
    if (!IsPower(powers)) {
        engine::Log::Error("CombatScript: power {} is not a skill (1 to 15); nothing started", powers);
        return;
    }
    engine::StoredSettings& settings = engine::StoredSettings::Current();
    const std::string key = SkillKey(powers - 1);
    const int32_t charges = settings.GetInt(key, 1);
    if (charges < 1 && !AlwaysPlays(powers)) {
        Data_Darnwick::currentAdId = Data_Darnwick::kSkillReward;
        if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewarded(key);
        ShowCharges();
        return;
    }
    settings.SetInt(key, charges - 1);
    settings.Save();
    ShowCharges();
    // Powers count from 1 and the table from 0, so power 3 reads entry 2. The areas are set before
    // the animator starts because the blow methods act on them.
    if (size_t(powers - 1) < skillTable.size()) {
        currentcombatSkill = skillTable[size_t(powers - 1)].area;
        currentcombatSkillLongRange = skillTable[size_t(powers - 1)].longRange;
    }
    if (engine::Animator* a = animator.get()) {
        a->SetInteger(kIndexSkill, powers);
        a->SetBool(kPowerSkill, true);
    }
    ++skillsUsed;
}

// Only IndexSkill is cleared here; PowerSkill stays true until SkillEnd runs after the delay.
void CombatScript::SkillEndAfterTime(float endTime) {
    engine::Time::SetTimeScale(1.f);
    if (engine::Animator* a = animator.get()) a->SetInteger(kIndexSkill, 0);
    Invoke("SkillEnd", endTime);
}

// Each step checks its own reference, so a missing area, camera or rope skips that step and the
// rest of the clean-up still happens.
void CombatScript::SkillEnd() {
    ++skillEndCalls;
    if (CombatSkill* area = currentcombatSkill.get()) {
        area->Release();
        area->gameObject().SetActive(false);
    }
    ReleaseGrabbed();
    PlayerCamera* cam = PlayerCamera::Instance();
    if (cam) {
        cam->SwitchState(CameraTransition::Ground);
        if (engine::Camera* c = cam->camera.get()) c->transform().SetLocalRotation(engine::Quat::identity());
    }
    if (engine::AudioSource* source = SkillAudioSource.get()) source->Stop();
    engine::Time::SetTimeScale(1.f);
    if (cam) {
        cam->smoothY = kSkillEndSmoothY;
        // The state is read after the switch to Ground, so these values go to whichever state is
        // current by then.
        if (CameraStates* state = cam->currentState()) {
            state->fov = kSkillEndFov;
            state->distance = kSkillEndDistance;
        }
    }
    // The ramp writes the time scale on later frames, so it has to be stopped or it would
    // overwrite the 1 set above.
    StopRoutine(TimerReset);
    TimerReset = {};
    if (engine::Animator* a = animator.get()) {
        a->SetBool(kPowerSkill, false);
        a->SetInteger(kIndexSkill, 0);
    }
    for (auto& prop : SkillProps)
        if (engine::GameObject* g = prop.get()) g->SetActive(false);
    // Cleared along with disabling the rope, since Update would otherwise shoot it again on the
    // next frame.
    skilllLineTarget.reset();
    if (auto* body = Body())
        if (auto* rope = body->rope.get()) rope->Disable();
    ClearTongue();
    SetHipAttachmentAnimation(0);
}

void CombatScript::Update() {
    engine::Transform* aim = skilllLineTarget.get();
    if (!aim) return;
    if (auto* body = Body())
        if (auto* rope = body->rope.get()) rope->ShootTarget(aim->position(), 0.3f, 0.1f, false, false);
}

void CombatScript::TriggerSecondAnim() {
    if (engine::Animator* a = animator.get()) a->SetTrigger(kSubPower);
}

void CombatScript::ShowPropOnly(int index) {
    if (index >= 0 && index < int(SkillProps.size()))
        if (engine::GameObject* g = SkillProps[size_t(index)].get()) g->SetActive(true);
}

void CombatScript::HideProp(int index) {
    if (index >= 0 && index < int(SkillProps.size()))
        if (engine::GameObject* g = SkillProps[size_t(index)].get()) g->SetActive(false);
}

// This and the blow methods below do nothing when no area is set.
void CombatScript::PullEnemies(float GrabHeight) {
    if (CombatSkill* area = currentcombatSkill.get()) area->PullEnemiesUp(GrabHeight);
}

void CombatScript::SmashEnemies(float smashHeight) {
    if (CombatSkill* area = currentcombatSkill.get()) area->SmashEnemies(smashHeight);
}

void CombatScript::HulkRangeSmash() {
    if (CombatSkill* area = currentcombatSkill.get()) area->HulkRangeSmash();
}

void CombatScript::HulkClapSmash(int attackPower) {
    if (CombatSkill* area = currentcombatSkill.get()) area->HulkClapSmash(attackPower);
}

void CombatScript::VenomRangeSmash(int power) {
    if (CombatSkill* area = currentcombatSkill.get()) area->VenomRangeSmash(power);
}

void CombatScript::VenomPunchSmash(int power) {
    if (CombatSkill* area = currentcombatSkill.get()) area->VenomPunchSmash(power);
}

}  // namespace Game::Combat
