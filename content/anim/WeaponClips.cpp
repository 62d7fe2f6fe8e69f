// Poses in degrees about each bone's x axis (negative raises a hanging arm
// forward).
#include "content/anim/WeaponClips.h"

#include <string>

#include "content/anim/AnimationContent.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/anim/clips/AnimationClip.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/core/HumanoidBones.h"
#include "game/combat/weapons/MeleeHitAssistant.h"
#include "game/combat/weapons/ShootingAssistant.h"

namespace content {

using namespace engine;

namespace {

// Builds the shooting loop and one swing clip per kWeaponSwings row, then gives the hero's
// controller states that play them. The table drives both halves: RegisterWeaponClips and
// AddHeroWeaponStates each form a clip's name from the row's state, so those names must keep the
// same prefix. AddHeroWeaponStates registers the clips and the two behaviours before it touches
// the controller, and adds nothing to a controller without a layer or a "Grounded" state.
constexpr float kBlend = 0.08f;  // s into and out of a weapon state
constexpr float kExit = 0.9f;    // normalised

void Pitch(AnimationClip& c, HumanBone b, AnimationCurve x) { c.Rotation(Skeleton::PathFor(b), std::move(x), {}, {}); }

AnimationClip ShootClip() {
    AnimationClip c("Weapon.Shoot", 1.f, true);
    // Starts and ends at -85 degrees so that the loop has no jump; the kick peaks at 0.08 s and is
    // gone by 0.3 s.
    Pitch(c, HumanBone::RightUpperArm, AnimationCurve({{0.f, -85.f}, {0.08f, -95.f}, {0.3f, -85.f}, {1.f, -85.f}}));
    Pitch(c, HumanBone::LeftUpperArm, AnimationCurve::Constant(0.f, 1.f, -60.f));
    Pitch(c, HumanBone::LeftLowerArm, AnimationCurve::Constant(0.f, 1.f, -30.f));
    return c;
}

// Wind-up to a fifth, the blow through the middle, back to rest at the end.
AnimationClip SwingClip(const WeaponSwingClip& s) {
    const std::string name = std::string("Weapon.Swing.") + s.state;
    AnimationClip c(name, s.length, false);
    // Key times scale with the clip: a 0.4 s punch winds up until 0.08 s and strikes at 0.2 s.
    const float l = s.length, up = l * 0.2f, hit = l * 0.5f;
    const std::string kind(s.state);
    // rfind from position 0 can only match at the start, so these are prefix tests. The pose
    // follows from the state's name, and a name matching none of them gets a right-handed punch.
    const bool left = kind.rfind("PunchLeft", 0) == 0;
    const bool twoHands = kind.rfind("DoubleArm", 0) == 0 || kind.rfind("BattleAxe", 0) == 0;
    const bool stab = kind.rfind("Stab", 0) == 0;
    // A two-handed swing goes from -150 to -60 degrees, a stab from -40 to -95, a punch from -30
    // to -95.
    const float raise = twoHands ? -150.f : stab ? -40.f : -30.f;
    const float strike = twoHands ? -60.f : -95.f;
    const AnimationCurve arm({{0.f, 0.f}, {up, raise}, {hit, strike}, {l, 0.f}});
    const AnimationCurve elbow({{0.f, 0.f}, {up, stab ? -90.f : -60.f}, {hit, -5.f}, {l, 0.f}});
    Pitch(c, left ? HumanBone::LeftUpperArm : HumanBone::RightUpperArm, arm);
    Pitch(c, left ? HumanBone::LeftLowerArm : HumanBone::RightLowerArm, elbow);
    // `left` is false for these names, so the right arm already has its curves and the left arm
    // repeats them.
    if (twoHands) {
        Pitch(c, HumanBone::LeftUpperArm, arm);
        Pitch(c, HumanBone::LeftLowerArm, elbow);
    }
    Pitch(c, HumanBone::Chest, AnimationCurve({{0.f, 0.f}, {up, -10.f}, {hit, 15.f}, {l, 0.f}}));
    return c;
}

// `value` is used only for a new parameter; one already present keeps its own type and default.
void AddParameter(AnimatorController& c, const char* name, AnimatorParameterType type, float value) {
    for (const AnimatorParameter& p : c.parameters)
        if (p.name == name) return;
    AnimatorParameter p;
    p.name = name;
    p.type = type;
    p.defaultFloat = value;
    c.parameters.push_back(p);
}

// Returns the new state's index, which the transitions need. It does not look for an existing
// state of that name.
int AddState(AnimatorLayer& base, const std::string& name, const std::string& clip, const char* behaviour,
             const char* speedParameter) {
    AnimatorState s;
    s.name = name;
    s.motion = MotionKind::Clip;
    BlendChild child;
    child.clip = clip;
    s.children.push_back(child);
    s.rootMotion = false;
    s.speedParameter = speedParameter;
    s.behaviours.push_back(behaviour);
    base.states.push_back(s);
    return static_cast<int>(base.states.size()) - 1;
}

// The threshold matters for Equals; the If and IfNot conditions here leave it at 0.
AnimatorCondition When(const char* parameter, ConditionMode mode, float threshold = 0.f) {
    AnimatorCondition c;
    c.parameter = parameter;
    c.mode = mode;
    c.threshold = threshold;
    return c;
}

}  // namespace

void RegisterWeaponClips() {
    if (AnimationClips::Has("Weapon.Shoot")) return;
    AnimationClips::Register("Weapon.Shoot", ShootClip);
    // Each builder captures its own copy of the row, so it does not depend on the loop variable.
    for (const WeaponSwingClip& s : kWeaponSwings)
        AnimationClips::Register(std::string("Weapon.Swing.") + s.state, [s] { return SwingClip(s); });
}

void AddHeroWeaponStates(AnimatorController& c) {
    RegisterWeaponClips();
    Game::Weapons::ShootingAssistant::Register();
    Game::Weapons::MeleeHitAssistant::Register();
    if (c.layers.empty()) return;
    AnimatorLayer& base = c.layers.front();
    const int grounded = base.FindState("Grounded");
    if (grounded < 0) return;
    // Defaults to 1, so the shoot clip plays at normal speed until the parameter is set.
    AddParameter(c, Game::Weapons::ShootingAssistant::kSpeedParameter, AnimatorParameterType::Float, 1.f);

    const int shoot = AddState(base, "WeaponShoot", "Weapon.Shoot", Game::Weapons::ShootingAssistant::kName,
                               Game::Weapons::ShootingAssistant::kSpeedParameter);
    AnimatorTransition in;
    // Shooting starts only from "Grounded", unlike the swings, and loops until the bool clears.
    in.from = grounded;
    in.to = shoot;
    in.conditions = {When("RangedWeaponShoot", ConditionMode::If)};
    in.duration = kBlend;
    AnimatorTransition out;
    out.from = shoot;
    out.to = grounded;
    out.conditions = {When("RangedWeaponShoot", ConditionMode::IfNot)};
    out.duration = kBlend;
    base.transitions.push_back(in);
    base.transitions.push_back(out);

    std::vector<AnimatorTransition> anyIn;
    for (const WeaponSwingClip& s : kWeaponSwings) {
        const int index = AddState(base, std::string("Swing.") + s.state, std::string("Weapon.Swing.") + s.state,
                                   Game::Weapons::MeleeHitAssistant::kName, "MeleeWeaponAttackSpeed");
        AnimatorTransition swing;
        swing.from = -1;
        swing.to = index;
        // The bool asks for a swing and the int picks which: with "Melee" at 40, only
        // BattleAxeHit1 matches.
        swing.conditions = {When("DoMelee", ConditionMode::If),
                            When("Melee", ConditionMode::Equals, static_cast<float>(s.value))};
        swing.duration = kBlend;
        anyIn.push_back(swing);
        AnimatorTransition back;
        back.from = index;
        back.to = grounded;
        // No condition is set, so time alone ends a swing: a 0.9 s axe clip starts blending back
        // 0.81 s into the clip.
        back.hasExitTime = true;
        back.exitTime = kExit;
        back.duration = kBlend;
        base.transitions.push_back(back);
    }
    // Puts the swing entries ahead of the layer's other transitions, in table order; state indices
    // are unaffected.
    base.transitions.insert(base.transitions.begin(), anyIn.begin(), anyIn.end());
}

}  // namespace content
