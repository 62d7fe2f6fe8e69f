/*
 * Registers the hero's clips and puts together the controller that plays them. The locomotion
 * clips are edited copies of the humanoid's, while the ground smash is keyed from scratch.
 * HeroController() registers the clips before building, then patches a private copy of the loaded
 * controller: first the smash state, then the melee, skill and weapon states, with Finish last. A
 * failed load gives null, and a controller without layers or without a "Grounded" state is handed
 * back as loaded.
 */
#include "content/anim/HeroClips.h"

#include <string>

#include "content/anim/AnimationContent.h"
#include "content/anim/MeleeClips.h"
#include "content/anim/SkillClips.h"
#include "content/anim/WeaponClips.h"
#include "engine/anim/clips/AnimationClip.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/core/HumanoidBones.h"
#include "engine/core/Log.h"

namespace content {

using namespace engine;

namespace {

struct HeroClip {
    const char* humanoid;  // the clip it copies
    const char* hero;
    float footsteps[2];    // normalised times of the footstep events (negative: none)
};

constexpr HeroClip kClips[] = {
    {"Humanoid.Idle", "Hero.Idle", {-1.f, -1.f}}, {"Humanoid.Walk", "Hero.Walk", {0.f, 0.5f}},
    {"Humanoid.Run", "Hero.Run", {0.f, 0.5f}},    {"Humanoid.Jump", "Hero.Jump", {-1.f, -1.f}},
    {"Humanoid.Fall", "Hero.Fall", {-1.f, -1.f}}, {"Humanoid.Land", "Hero.Land", {0.f, -1.f}},
};

AnimationClip HeroCopy(const HeroClip& c) {
    std::shared_ptr<const AnimationClip> source = AnimationClips::Find(c.humanoid);
    // A missing source still yields a clip under the hero's name, empty, looping and one second
    // long, so a state that plays it has something to find.
    if (!source) {
        Log::Warning("Hero clips: no clip '{}' to copy", c.humanoid);
        return AnimationClip(c.hero, 1.f, true);
    }
    // The source is shared and const, so the name, root curve and events go onto a copy and the
    // humanoid's own clip keeps its shape.
    AnimationClip clip = *source;
    clip.name = c.hero;
    const AnimationCurve rest = AnimationCurve::Constant(0.f, clip.length, 0.f);
    clip.Rotation(std::string(kRigRootName), rest, rest, rest);
    // Fractions become seconds here: Run lasts 0.7 s, so 0.5 puts its second step at 0.35 s. A
    // looping clip lists no step at 1, which would double the one at 0.
    for (float t : c.footsteps)
        if (t >= 0.f) clip.Event(t * clip.length, "PlayFootStep");
    return clip;
}

constexpr const char* kHeroAnimator = "anim/Hero";
constexpr const char* kSmashClip = "Hero.Smash";
constexpr float kSmashLength = 0.9f;      // s
constexpr float kSmashImpact = 0.45f;     // s: the fists hit the ground
constexpr float kSmashBlend = 0.1f;       // s into and out of it
constexpr float kSmashExit = 0.9f;        // of its length

void Pitch(AnimationClip& c, HumanBone b, AnimationCurve x) { c.Rotation(Skeleton::PathFor(b), std::move(x), {}, {}); }

// Both arms thrown up, then down onto the ground with the knees bent.
AnimationClip SmashClip() {
    AnimationClip c(kSmashClip, kSmashLength, false);
    const float t = kSmashImpact, e = kSmashLength;
    // The arms peak at 0.6 × 0.45 = 0.27 s, then swing down 130 degrees in the 0.18 s left before
    // the impact.
    AnimationCurve arms({{0.f, 0.f}, {t * 0.6f, -170.f}, {t, -40.f}, {e, 0.f}});
    AnimationCurve thigh({{0.f, 0.f}, {t, -60.f}, {e, 0.f}});
    AnimationCurve shin({{0.f, 0.f}, {t, 90.f}, {e, 0.f}});
    Pitch(c, HumanBone::LeftUpperArm, arms);
    Pitch(c, HumanBone::RightUpperArm, arms);
    Pitch(c, HumanBone::LeftUpperLeg, thigh);
    Pitch(c, HumanBone::RightUpperLeg, thigh);
    Pitch(c, HumanBone::LeftLowerLeg, shin);
    Pitch(c, HumanBone::RightLowerLeg, shin);
    Pitch(c, HumanBone::Chest, AnimationCurve({{0.f, 0.f}, {t, 35.f}, {e, 0.f}}));
    const AnimationCurve rest = AnimationCurve::Constant(0.f, e, 0.f);
    c.Rotation(std::string(kRigRootName), rest, rest, rest);
    // Shares `t` with the deepest knee bend, so retiming kSmashImpact moves pose and event
    // together.
    c.Event(t, "Smash");
    return c;
}

std::shared_ptr<const AnimatorController> BuildHeroController() {
    std::shared_ptr<const AnimatorController> loaded = AnimatorController::Load(kHeroAnimator);
    if (!loaded || loaded->layers.empty()) return loaded;
    auto c = std::make_shared<AnimatorController>(*loaded);
    AnimatorLayer& base = c->layers.front();
    const int grounded = base.FindState("Grounded");
    if (grounded < 0) return loaded;
    AnimatorState smash;
    smash.name = kHeroSmashState;
    smash.motion = MotionKind::Clip;
    BlendChild clip;
    clip.clip = kSmashClip;
    smash.children.push_back(clip);
    smash.rootMotion = false;
    base.states.push_back(smash);
    // Appending leaves the indices of the loaded states, `grounded` among them, unchanged.
    const int smashIndex = static_cast<int>(base.states.size()) - 1;
    AnimatorTransition in;
    in.from = -1;
    in.to = smashIndex;
    AnimatorCondition doSmash;
    doSmash.parameter = "DoSmash";
    in.conditions.push_back(doSmash);
    in.duration = kSmashBlend;
    AnimatorTransition out;
    out.from = smashIndex;
    out.to = grounded;
    out.hasExitTime = true;
    // 0.9 of a 0.9 s clip: the way back starts at 0.81 s, well after the impact at 0.45 s.
    out.exitTime = kSmashExit;
    out.duration = kSmashBlend;
    base.transitions.insert(base.transitions.begin(), in);  // "Any" ones first
    base.transitions.push_back(out);
    // This one inserts its own any-state transitions at the front, so they end up ahead of the
    // "DoSmash" one.
    AddHeroMeleeStates(*c);
    AddHeroSkillStates(*c);
    AddHeroWeaponStates(*c);
    c->Finish(std::string(kHeroAnimator) + " (smash, melee, skills, weapons)");
    return c;
}

}  // namespace

std::shared_ptr<const AnimatorController> HeroController() {
    RegisterHeroClips();
    // The result is kept whatever it is, so a null from a failed load stays null for the rest of
    // the run.
    static const std::shared_ptr<const AnimatorController> controller = BuildHeroController();
    return controller;
}

void RegisterHeroClips() {
    // HeroCopy looks the humanoid clips up by name, so they have to be registered first.
    RegisterAnimationContent();
    for (const HeroClip& c : kClips) {
        if (AnimationClips::Has(c.hero)) continue;
        AnimationClips::Register(c.hero, [c] { return HeroCopy(c); });
    }
    if (!AnimationClips::Has(kSmashClip)) AnimationClips::Register(kSmashClip, SmashClip);
}

}  // namespace content
