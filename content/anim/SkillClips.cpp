// Poses in degrees about each bone's x axis, as the melee clips. The events
// carry their arguments: prop indices (SkillClips.h), heights in metres,
// blow powers and sound indices (the hero's FightSound: 0 the grab, 1 the
// slam, 2 the clap, 3 the stomp, 4 the rope, 5 the throw, 6 the tongue).
#include "content/anim/SkillClips.h"

#include <algorithm>
#include <string>
#include <utility>

#include "content/anim/AnimationContent.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/anim/clips/AnimationClip.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/core/HumanoidBones.h"
#include "game/combat/skills/Powers.h"

namespace content {

using namespace engine;
using Game::Combat::Powers;

namespace {

// Builds the hero's skill clips in code and wires them into an animator controller. Each clip
// function pairs bone curves with timed events, so one timeline drives both the pose and the
// skill. RegisterSkillClips files those functions under fixed names, SkillClipName picks a name
// for a power index, and AddHeroSkillStates makes one state per power that plays the clip of that
// name. The names are plain strings and must agree in all three places. AddHeroSkillStates
// registers the clips itself, but needs a controller whose first layer already has a "Grounded"
// state.
constexpr float kBlend = 0.1f;        // s into and out of a skill state
constexpr float kShortLength = 0.6f;  // s, the skills without a clip of their own
constexpr float kShortEnd = 0.3f;     // s after the short clip's event

// Only the x curve gets keys; the y and z curves are passed empty.
void Pitch(AnimationClip& c, HumanBone b, AnimationCurve x) { c.Rotation(Skeleton::PathFor(b), std::move(x), {}, {}); }

// Holds `peak` from `from` to `to`, easing in and out over 0.15 s.
AnimationCurve Hold(float peak, float from, float to, float length) {
    // The rise starts at time 0 and reaches `peak` at `from`, so `from` must lie above 0 and below
    // `to` to keep the keys in order. GrabNeck holds to 1.3 s of its 1.9 s, so its return ends at
    // 1.45 s.
    const float back = std::min(to + 0.15f, length);
    // With 0.15 s or less left after `to`, the return ends on the clip's last key, and the
    // separate `back` key is dropped so that no two keys share that time.
    if (back >= length) return AnimationCurve({{0.f, 0.f}, {from, peak}, {to, peak}, {length, 0.f}});
    return AnimationCurve({{0.f, 0.f}, {from, peak}, {to, peak}, {back, 0.f}, {length, 0.f}});
}

void Arms(AnimationClip& c, float peak, float from, float to) {
    Pitch(c, HumanBone::RightUpperArm, Hold(peak, from, to, c.length));
    Pitch(c, HumanBone::LeftUpperArm, Hold(peak, from, to, c.length));
}

// The raised pose spans the same two constants that time PullEnemies and SmashEnemies, so changing
// one moves the pose and its event together.
AnimationClip GrabNeck() {
    AnimationClip c("Hero.Skill.GrabNeck", kGrabNeckLength, false);
    Arms(c, -160.f, kGrabNeckLift, kGrabNeckSlam);  // hands raised while they hang in the air
    Pitch(c, HumanBone::Chest, Hold(-15.f, kGrabNeckLift, kGrabNeckSlam, c.length));
    c.Event(0.02f, "SwitchToRotatingCamera");
    c.Event(0.05f, "SetFov", ReceiverArg(7));
    c.Event(0.1f, "ShowPropOnly", ReceiverArg(kSkillGrabAreaProp));
    c.Event(0.15f, "PlaySoundTarget", ReceiverArg(0));
    c.Event(kGrabNeckLift, "PullEnemies", ReceiverArg(kGrabLiftHeight));
    c.Event(kGrabNeckSlam, "SmashEnemies", ReceiverArg(kGrabSlamHeight));
    c.Event(kGrabNeckSlam + 0.15f, "PlaySound", ReceiverArg(1));
    // Fires at 1.9 - 0.3 = 1.6 s; the 0.25 s argument then runs out at 1.85 s, just inside the
    // clip.
    c.Event(kGrabNeckLength - 0.3f, "SkillEndAfterTime", ReceiverArg(0.25f));
    return c;
}

AnimationClip ClapWaves() {
    AnimationClip c("Hero.Skill.ClapWaves", 1.1f, false);
    Pitch(c, HumanBone::RightUpperArm, Hold(-90.f, 0.3f, 0.5f, c.length));
    Pitch(c, HumanBone::LeftUpperArm, Hold(-90.f, 0.3f, 0.5f, c.length));
    c.Event(0.05f, "ShowPropOnly", ReceiverArg(kSkillClapAreaProp));
    c.Event(0.05f, "ShowPropOnly", ReceiverArg(kSkillClapFarProp));
    c.Event(0.35f, "PlaySound", ReceiverArg(2));
    // Here the 2 is a blow power, while on the sound event it is an index. The near blow at 0.35 s
    // carries 2, the long-range one at 0.6 s carries 1.
    c.Event(0.35f, "HulkClapSmash", ReceiverArg(2));
    c.Event(0.6f, "HulkClapSmashLongRange", ReceiverArg(1));
    c.Event(0.8f, "SkillEndAfterTime", ReceiverArg(0.2f));
    return c;
}

AnimationClip JumpStomp() {
    AnimationClip c("Hero.Skill.JumpStomp", 1.f, false);
    Pitch(c, HumanBone::RightUpperLeg, Hold(-70.f, 0.2f, 0.4f, c.length));
    Pitch(c, HumanBone::LeftUpperLeg, Hold(-70.f, 0.2f, 0.4f, c.length));
    Arms(c, -150.f, 0.2f, 0.45f);
    // The area, the sound and the blow are 0.01 s apart, which fixes their order; they start as
    // the arms leave their raised pose at 0.45 s.
    c.Event(0.45f, "ShowPropOnly", ReceiverArg(kSkillStompAreaProp));
    c.Event(0.46f, "PlaySound", ReceiverArg(3));
    c.Event(0.47f, "HulkRangeSmash");
    c.Event(0.75f, "SkillEndAfterTime", ReceiverArg(0.2f));
    return c;
}

AnimationClip RopeDrag() {
    AnimationClip c("Hero.Skill.RopeDrag", 1.3f, false);
    // The arm stays out from before the grab at 0.25 s, through the pull at 0.65 s, until the blow
    // at 0.9 s.
    Pitch(c, HumanBone::RightUpperArm, Hold(-100.f, 0.15f, 0.9f, c.length));
    c.Event(0.02f, "LookEnemy");
    c.Event(0.05f, "ShowProp", ReceiverArg(kSkillRopeProp));
    c.Event(0.05f, "ShowPropOnly", ReceiverArg(kSkillGrabAnchorProp));
    c.Event(0.2f, "PlaySoundTarget", ReceiverArg(4));
    c.Event(0.25f, "GrabEnemy");
    c.Event(0.65f, "PullEnemyCloser");
    c.Event(0.9f, "DeathBlow");
    c.Event(1.f, "SkillEndAfterTime", ReceiverArg(0.25f));
    return c;
}

AnimationClip PickAndHit() {
    AnimationClip c("Hero.Skill.PickAndHit", 1.4f, false);
    // Keyed directly because the arm swings through without holding a pose: up at 0.3 s, then down
    // to -40 degrees at 0.6 s, with the throw at 0.55 s, late in that downswing.
    Pitch(c, HumanBone::RightUpperArm, AnimationCurve({{0.f, 0.f}, {0.3f, -170.f}, {0.6f, -40.f}, {1.4f, 0.f}}));
    c.Event(0.02f, "LookEnemy");
    c.Event(0.05f, "RockRepoistion");
    c.Event(0.08f, "ShowPropOnly", ReceiverArg(kSkillRockHolderProp));
    c.Event(0.08f, "ShowPropOnly", ReceiverArg(kSkillRockProp));
    c.Event(0.55f, "PlaySound", ReceiverArg(5));
    c.Event(0.55f, "HulkThrow");
    c.Event(1.15f, "SkillEndAfterTime", ReceiverArg(0.2f));
    return c;
}

AnimationClip TongueGrab() {
    AnimationClip c("Hero.Skill.TongueGrab", 1.4f, false);
    // Head and chest hold until 0.9 s, which covers both TongueGrab at 0.25 s and TongueGrabEnd at
    // 0.7 s; the blow at 1 s comes while they return to rest.
    Pitch(c, HumanBone::Head, Hold(-20.f, 0.15f, 0.9f, c.length));
    Pitch(c, HumanBone::Chest, Hold(-15.f, 0.15f, 0.9f, c.length));
    c.Event(0.02f, "LookEnemy");
    c.Event(0.05f, "ShowPropOnly", ReceiverArg(kSkillTongueAnchorProp));
    c.Event(0.2f, "PlaySoundTarget", ReceiverArg(6));
    c.Event(0.25f, "TongueGrab");
    c.Event(0.25f, "ShowPropOnly", ReceiverArg(kSkillTongueProp));
    c.Event(0.7f, "TongueGrabEnd");
    c.Event(1.f, "DeathBlow");
    c.Event(1.1f, "SkillEndAfterTime", ReceiverArg(0.2f));
    return c;
}

AnimationClip Short() {
    AnimationClip c("Hero.Skill.Short", kShortLength, false);
    Pitch(c, HumanBone::Chest, Hold(-20.f, 0.15f, 0.3f, c.length));
    // Fires at 0.6 - 0.3 = 0.3 s, as the chest starts back, and its 0.3 s argument runs out
    // exactly at the clip's end.
    c.Event(kShortLength - kShortEnd, "SkillEndAfterTime", ReceiverArg(kShortEnd));
    return c;
}

// The arena enemy held by a skill: legs dangling, hands at the neck.
AnimationClip Choke() {
    AnimationClip c("ArenaEnemy.Choke", 1.f, true);
    // The clip loops, so each curve ends on the value it began with, or the pose would jump at the
    // wrap. Left and right limbs run half a cycle apart.
    Pitch(c, HumanBone::RightUpperArm, AnimationCurve({{0.f, -130.f}, {0.5f, -140.f}, {1.f, -130.f}}));
    Pitch(c, HumanBone::LeftUpperArm, AnimationCurve({{0.f, -140.f}, {0.5f, -130.f}, {1.f, -140.f}}));
    Pitch(c, HumanBone::RightUpperLeg, AnimationCurve({{0.f, -25.f}, {0.5f, 10.f}, {1.f, -25.f}}));
    Pitch(c, HumanBone::LeftUpperLeg, AnimationCurve({{0.f, 10.f}, {0.5f, -25.f}, {1.f, 10.f}}));
    Pitch(c, HumanBone::Head, AnimationCurve({{0.f, 20.f}, {1.f, 20.f}}));
    return c;
}

// An existing parameter of that name is left as it is, even if its type differs from `type`.
void AddParameter(AnimatorController& c, const char* name, AnimatorParameterType type) {
    for (const AnimatorParameter& p : c.parameters)
        if (p.name == name) return;
    AnimatorParameter p;
    p.name = name;
    p.type = type;
    c.parameters.push_back(p);
}

}  // namespace

const char* SkillClipName(int power) {
    // An index without a case of its own takes the default, so the result is never null. The names
    // are literals, and callers need not free or copy them.
    switch (Powers(power)) {
    case Powers::RopeDrag: return "Hero.Skill.RopeDrag";
    case Powers::GrabNeck: return "Hero.Skill.GrabNeck";
    case Powers::ClapWaves: return "Hero.Skill.ClapWaves";
    case Powers::JumpStomp: return "Hero.Skill.JumpStomp";
    case Powers::PickAndHit: return "Hero.Skill.PickAndHit";
    case Powers::TongueGrab: return "Hero.Skill.TongueGrab";
    default: return "Hero.Skill.Short";
    }
}

void RegisterSkillClips() {
    RegisterAnimationContent();
    // "Hero.Skill.Short" stands for the whole set: once it is registered, nothing below runs
    // again. A new clip belongs in this same block.
    if (AnimationClips::Has("Hero.Skill.Short")) return;
    AnimationClips::Register("Hero.Skill.GrabNeck", GrabNeck);
    AnimationClips::Register("Hero.Skill.ClapWaves", ClapWaves);
    AnimationClips::Register("Hero.Skill.JumpStomp", JumpStomp);
    AnimationClips::Register("Hero.Skill.RopeDrag", RopeDrag);
    AnimationClips::Register("Hero.Skill.PickAndHit", PickAndHit);
    AnimationClips::Register("Hero.Skill.TongueGrab", TongueGrab);
    AnimationClips::Register("Hero.Skill.Short", Short);
    AnimationClips::Register("ArenaEnemy.Choke", Choke);
}

// Call it once per controller: parameters are checked for duplicates, but states and transitions
// are appended again on each call.
void AddHeroSkillStates(AnimatorController& c) {
    RegisterSkillClips();
    if (c.layers.empty()) return;
    AnimatorLayer& base = c.layers.front();
    const int grounded = base.FindState("Grounded");
    // Checked before anything is added, so a controller without "Grounded" stays unchanged,
    // although the clips are registered by then.
    if (grounded < 0) return;
    AddParameter(c, "PowerSkill", AnimatorParameterType::Bool);
    AddParameter(c, "StopPower", AnimatorParameterType::Trigger);
    AddParameter(c, "IndexSkill", AnimatorParameterType::Int);
    AddParameter(c, "SubPower", AnimatorParameterType::Trigger);
    std::vector<AnimatorTransition> anyIn;
    for (int power = Game::Combat::kFirstPower; power <= Game::Combat::kLastPower; ++power) {
        AnimatorState s;
        s.name = "Skill" + std::to_string(power);
        s.motion = MotionKind::Clip;
        BlendChild child;
        child.clip = SkillClipName(power);
        s.children.push_back(child);
        s.rootMotion = false;
        base.states.push_back(s);
        // Transitions refer to states by index. States are only appended, so this index and
        // `grounded` stay valid while the list grows.
        const int index = static_cast<int>(base.states.size()) - 1;
        AnimatorTransition in;
        // -1 stands for any state, so a skill can start without passing through "Grounded".
        in.from = -1;
        in.to = index;
        AnimatorCondition on;
        on.parameter = "PowerSkill";
        AnimatorCondition which;
        which.mode = ConditionMode::Equals;
        which.parameter = "IndexSkill";
        which.threshold = float(power);
        // Both must hold: the bool alone would not tell the skills apart.
        in.conditions = {on, which};
        in.duration = kBlend;
        anyIn.push_back(in);
        // Two separate transitions, because either reason alone must end the skill; two conditions
        // on one transition would have to hold together.
        for (auto [mode, parameter] : {std::pair{ConditionMode::IfNot, "PowerSkill"}, std::pair{ConditionMode::If, "StopPower"}}) {
            AnimatorTransition out;
            out.from = index;
            out.to = grounded;
            AnimatorCondition when;
            when.mode = mode;
            when.parameter = parameter;
            out.conditions.push_back(when);
            out.duration = kBlend;
            base.transitions.push_back(out);
        }
    }
    // Goes in front of all transitions already in the layer, including the exits added above.
    // Collecting the entries first keeps them in power order, where inserting each at the front
    // would reverse them.
    base.transitions.insert(base.transitions.begin(), anyIn.begin(), anyIn.end());
}

}  // namespace content
