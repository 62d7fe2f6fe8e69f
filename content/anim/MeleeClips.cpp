// Poses in degrees about each bone's x axis (negative swings a hanging limb
// forward), keyed at the blow. The hero's clips call the melee events at
// their blow; the last chain entry also slows time a moment.
#include "content/anim/MeleeClips.h"

#include <string>

#include "content/anim/AnimationContent.h"
#include "content/anim/SkillClips.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/anim/clips/AnimationClip.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/core/HumanoidBones.h"

namespace content {

using namespace engine;

namespace {

constexpr float kChainSlowMotion = 0.3f;  // s of the ramp after the last chain entry's blow
constexpr float kBlend = 0.08f;           // s into and out of a melee state
constexpr float kExit = 0.9f;             // normalised

void Pitch(AnimationClip& c, HumanBone b, AnimationCurve x) { c.Rotation(Skeleton::PathFor(b), std::move(x), {}, {}); }

// 0 -> `peak` at `blow` -> 0 at the end.
AnimationCurve Swing(float peak, float blow, float length) {
    // Needs 0 < blow < length so that the keys stay in time order.
    return AnimationCurve({{0.f, 0.f}, {blow, peak}, {length, 0.f}});
}

// One blow of the hero's: up to two limbs that leave rest, peak together at `blow` and are back at
// rest by `length`. Because Hips marks an absent second limb, the hips themselves can't serve as
// one.
struct Strike {
    const char* name;
    float length, blow;
    HumanBone limb;
    float peak;
    HumanBone second;  // HumanBone::Hips: none
    float secondPeak;
};

AnimationClip StrikeClip(const Strike& s) {
    AnimationClip c(s.name, s.length, false);
    Pitch(c, s.limb, Swing(s.peak, s.blow, s.length));
    if (s.second != HumanBone::Hips) Pitch(c, s.second, Swing(s.secondPeak, s.blow, s.length));
    Pitch(c, HumanBone::Chest, Swing(15.f, s.blow, s.length));
    return c;
}

AnimationClip HeroClip(const char* name) {
    static const Strike kStrikes[] = {
        {"Hero.AirPunch", 0.6f, 0.3f, HumanBone::RightUpperArm, -95.f, HumanBone::RightLowerArm, -10.f},
        {"Hero.AirKick3", 0.6f, 0.3f, HumanBone::RightUpperLeg, -100.f, HumanBone::RightLowerLeg, 10.f},
        {"Hero.DualPunch", 0.5f, 0.25f, HumanBone::LeftUpperArm, -95.f, HumanBone::RightUpperArm, -95.f},
        {"Hero.ZombieSlap", 0.5f, 0.25f, HumanBone::RightUpperArm, -130.f, HumanBone::LeftUpperArm, -40.f},
        {"Hero.GroundPunch", 0.5f, 0.3f, HumanBone::RightUpperArm, -170.f, HumanBone::LeftUpperArm, -170.f},
        {"Hero.Dodge", 0.4f, 0.2f, HumanBone::Chest, 25.f, HumanBone::RightUpperLeg, 30.f},
        {"Hero.Hit", 0.4f, 0.15f, HumanBone::Chest, 20.f, HumanBone::Head, 15.f},
    };
    for (const Strike& s : kStrikes) {
        // Compares the text rather than the pointers, as equal literals need not share an address.
        if (std::string(s.name) != name) continue;
        AnimationClip c = StrikeClip(s);
        const std::string n = name;
        if (n == "Hero.AirPunch" || n == "Hero.AirKick3") {
            c.Event(s.blow, "HitEvent");
            c.Event(s.blow, "Vibrate");
        } else if (n == "Hero.DualPunch") {
            // The feint comes at half the blow's time, 0.125 s, and the real hit at 0.25 s, when
            // both arms are at their peak.
            c.Event(s.blow * 0.5f, "FakeHitEvent");
            c.Event(s.blow, "HitEvent");
        } else if (n == "Hero.ZombieSlap") {
            c.Event(s.blow, "CustomHitEvent");
            // Placed 0.02 s after the blow, at 0.27 s, so the hit event comes before the slow
            // motion starts.
            c.Event(s.blow + 0.02f, "SlowMotionAnimationEvent", ReceiverArg(kChainSlowMotion));
        } else if (n == "Hero.GroundPunch") {
            c.Event(s.blow, "ShakeCamera");
            // Time scale goes back to 1 at 0.45 s, near the clip's end and 0.15 s after the blow.
            c.Event(s.length - 0.05f, "SetTimeScale", ReceiverArg(1.f));
        } else if (n == "Hero.Dodge") {
            // At 0.35 s, just before the state's exit at 0.9 × 0.4 = 0.36 s. A flag still set on
            // the return to "Grounded" would let the any-state transition start the dodge again.
            c.Event(s.length - 0.05f, "ResetDodgeNow");
        }
        return c;
    }
    // A name missing from the table gives an empty half-second clip without events.
    return AnimationClip(name, 0.5f, false);
}

AnimationClip EnemyPunch() {
    AnimationClip c("ArenaEnemy.Punch", kEnemyPunchLength, false);
    Pitch(c, HumanBone::RightUpperArm, Swing(-95.f, kEnemyPunchHit, kEnemyPunchLength));
    Pitch(c, HumanBone::Chest, Swing(20.f, kEnemyPunchHit, kEnemyPunchLength));
    c.Event(0.f, "DisableRootMotion");
    // Paired with the 0 sent at 0.65 s, so the enemy is held static across the hit at 0.35 s. Keep
    // both events inside the clip, in this order.
    c.Event(0.01f, "EnemyStatic", ReceiverArg(1));
    c.Event(kEnemyPunchHit, "HitEvent");
    c.Event(kEnemyPunchLength - 0.05f, "EnemyStatic", ReceiverArg(0));
    return c;
}

AnimationClip EnemyReaction(const char* name, float length, float chest) {
    AnimationClip c(name, length, false);
    // The recoil peaks at 40% of the length, 0.18 s for the 0.45 s hit, with the head at half the
    // chest's angle.
    Pitch(c, HumanBone::Chest, Swing(chest, length * 0.4f, length));
    Pitch(c, HumanBone::Head, Swing(chest * 0.5f, length * 0.4f, length));
    return c;
}

// Falls over backwards (or, high, after a lift) and stays down.
AnimationClip EnemyDeath(const char* name, bool high) {
    const float length = high ? 1.2f : 1.f;
    AnimationClip c(name, length, false);
    const std::string hips = Skeleton::PathFor(HumanBone::Hips);
    const float fall = high ? 0.7f : 0.5f;
    // Unlike the strikes, the last keys are not at rest: the hips end at -90 degrees and, below,
    // at height 0.2, which is the lying pose.
    c.Rotation(hips, AnimationCurve({{0.f, 0.f}, {fall, -80.f}, {length, -90.f}}), {}, {});
    // The lifted version rises to 1.6 at 0.3 s, before the fall ends at 0.7 s. Changing `fall`
    // must leave it after that key.
    AnimationCurve height = high ? AnimationCurve({{0.f, 1.f}, {0.3f, 1.6f}, {fall, 0.3f}, {length, 0.2f}})
                                 : AnimationCurve({{0.f, 1.f}, {fall, 0.3f}, {length, 0.2f}});
    c.Position(hips, {}, std::move(height), {});
    Pitch(c, HumanBone::LeftUpperArm, AnimationCurve({{0.f, 0.f}, {fall, -150.f}, {length, -160.f}}));
    Pitch(c, HumanBone::RightUpperArm, AnimationCurve({{0.f, 0.f}, {fall, -150.f}, {length, -160.f}}));
    return c;
}

void AddParameter(AnimatorController& c, const char* name, AnimatorParameterType type) {
    // A parameter that already exists keeps its type, even if another one was asked for.
    for (const AnimatorParameter& p : c.parameters)
        if (p.name == name) return;
    AnimatorParameter p;
    p.name = name;
    p.type = type;
    c.parameters.push_back(p);
}

}  // namespace

void RegisterMeleeClips() {
    RegisterAnimationContent();
    RegisterSkillClips();  // the arena enemy's choke pose among them
    // The hero's names are checked one by one, while the enemy's five rest on a single check of
    // "ArenaEnemy.Punch". The captured pointers are to string literals, so they stay valid after
    // the loop.
    for (const char* name : {"Hero.AirPunch", "Hero.AirKick3", "Hero.DualPunch", "Hero.ZombieSlap", "Hero.GroundPunch",
                             "Hero.Dodge", "Hero.Hit"})
        if (!AnimationClips::Has(name)) AnimationClips::Register(name, [name] { return HeroClip(name); });
    if (AnimationClips::Has("ArenaEnemy.Punch")) return;
    AnimationClips::Register("ArenaEnemy.Punch", EnemyPunch);
    AnimationClips::Register("ArenaEnemy.Hit", [] { return EnemyReaction("ArenaEnemy.Hit", 0.45f, 30.f); });
    AnimationClips::Register("ArenaEnemy.KnockDown", [] { return EnemyDeath("ArenaEnemy.KnockDown", false); });
    AnimationClips::Register("ArenaEnemy.Death", [] { return EnemyDeath("ArenaEnemy.Death", false); });
    AnimationClips::Register("ArenaEnemy.DeathHigh", [] { return EnemyDeath("ArenaEnemy.DeathHigh", true); });
}

void AddHeroMeleeStates(AnimatorController& c) {
    RegisterMeleeClips();
    if (c.layers.empty()) return;
    AnimatorLayer& base = c.layers.front();
    const int grounded = base.FindState("Grounded");
    // Without a state to return to, nothing is added to the controller, though the clips are
    // registered by then.
    if (grounded < 0) return;
    struct Move {
        const char* trigger;
        const char* clip;
    };
    static constexpr Move kMoves[] = {{"AirPunch", "Hero.AirPunch"},     {"AirKick3", "Hero.AirKick3"},
                                      {"DualPunch", "Hero.DualPunch"},   {"ZombieSlap", "Hero.ZombieSlap"},
                                      {"GroundPunch", "Hero.GroundPunch"}, {"Dodge", "Hero.Dodge"},
                                      {"Hit", "Hero.Hit"}};
    // Gathered first and inserted as one block, which keeps the table's order; inserting each at
    // the front in turn would reverse it.
    std::vector<AnimatorTransition> anyIn;
    for (const Move& m : kMoves) {
        // "Dodge" is the body's own flag already; the rest are triggers.
        AddParameter(c, m.trigger, AnimatorParameterType::Trigger);
        AnimatorState s;
        // The prefix makes the state's name differ from its trigger's: "Hit" leads to "MeleeHit".
        s.name = std::string("Melee") + m.trigger;
        s.motion = MotionKind::Clip;
        BlendChild child;
        child.clip = m.clip;
        s.children.push_back(child);
        s.rootMotion = false;
        base.states.push_back(s);
        // States are only appended, so `grounded` and the indices already stored in transitions
        // stay right.
        const int index = static_cast<int>(base.states.size()) - 1;
        AnimatorTransition in;
        in.from = -1;
        in.to = index;
        AnimatorCondition when;
        when.parameter = m.trigger;
        in.conditions.push_back(when);
        in.duration = kBlend;
        // The other moves may restart themselves while playing, so a repeated trigger starts the
        // same clip over.
        in.canTransitionToSelf = std::string(m.trigger) != "Dodge";  // the flag stays set until its clip clears it
        anyIn.push_back(in);
        AnimatorTransition out;
        out.from = index;
        out.to = grounded;
        out.hasExitTime = true;
        // The exit scales with each clip: 0.45 s into the 0.5 s punches, 0.54 s into the 0.6 s air
        // moves.
        out.exitTime = kExit;
        out.duration = kBlend;
        base.transitions.push_back(out);
    }
    // Puts the any-state transitions ahead of those already in the layer, the smash's included, as
    // it was added earlier.
    base.transitions.insert(base.transitions.begin(), anyIn.begin(), anyIn.end());
}

}  // namespace content
