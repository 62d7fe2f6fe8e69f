// The humanoid's locomotion clips, built from sine waves on the rig's bones
// (rotations in degrees about each bone's own x axis: positive swings a
// hanging limb backward). Root motion moves the body on the ground clips.
#include <cmath>
#include <string>

#include "content/anim/AnimationContent.h"
#include "content/anim/WeaponClips.h"
#include "engine/anim/clips/AnimationClip.h"
#include "engine/anim/skeleton/Skeleton.h"

namespace content {

using namespace engine;

namespace {

constexpr float kTau = 6.28318531f;

// offset + amplitude × sin(2π (t / period + phase)), keyed eight times a
// period with exact slopes, over `length` seconds.
AnimationCurve Wave(float offset, float amplitude, float period, float phase, float length) {
    std::vector<Keyframe> keys;
    // Counts keys over the whole clip: Walk's hip bob has a 0.5 s period in a 1 s clip, giving 16
    // steps. The floor of one keeps the division below valid for a very short length.
    const int steps = std::max(1, int(std::lround(8.f * length / period)));
    for (int i = 0; i <= steps; ++i) {
        // Both ends are keyed. When `length` is a whole number of periods, the last key repeats
        // the first one's value and slope, and a looping clip closes without a jump.
        float t = length * float(i) / float(steps);
        float a = kTau * (t / period + phase);
        // The derivative of the sine, in units per second: an amplitude of 25 over a 1 s period
        // gives about 157 degrees per second at phase 0. Using it on both sides of the key keeps
        // the curve smooth there.
        float slope = amplitude * kTau / period * std::cos(a);
        keys.push_back(Keyframe{t, offset + amplitude * std::sin(a), slope, slope});
    }
    return AnimationCurve(std::move(keys));
}

AnimationCurve Hold(float value, float length) { return AnimationCurve::Constant(0.f, length, value); }

std::string P(HumanBone b) { return Skeleton::PathFor(b); }

// Pitch of one bone (its x axis) along a curve.
void Pitch(AnimationClip& c, HumanBone b, AnimationCurve x) { c.Rotation(P(b), std::move(x), {}, {}); }

// A gait: legs and arms swinging in opposition, knees and elbows bending,
// the hips bobbing twice a cycle.
AnimationClip Gait(const char* name, float period, float legSwing, float knee, float armSwing, float elbow,
                   float lean, float bob, float speed) {
    // The clip is exactly one period long, so each wave below fits it a whole number of times and
    // the loop closes.
    AnimationClip c(name, period, true);
    Pitch(c, HumanBone::LeftUpperLeg, Wave(0.f, legSwing, period, 0.f, period));
    Pitch(c, HumanBone::RightUpperLeg, Wave(0.f, legSwing, period, 0.5f, period));
    // Offset and amplitude are equal, so the bend runs from 0 to twice `knee` and does not go
    // negative: Walk's 20 gives 0 to 40 degrees.
    Pitch(c, HumanBone::LeftLowerLeg, Wave(knee, knee, period, 0.25f, period));
    Pitch(c, HumanBone::RightLowerLeg, Wave(knee, knee, period, 0.75f, period));
    // Each arm takes the phase of the opposite leg, left arm with right leg, which is what makes
    // them swing in opposition.
    Pitch(c, HumanBone::LeftUpperArm, Wave(0.f, armSwing, period, 0.5f, period));
    Pitch(c, HumanBone::RightUpperArm, Wave(0.f, armSwing, period, 0.f, period));
    Pitch(c, HumanBone::LeftLowerArm, Hold(-elbow, period));
    Pitch(c, HumanBone::RightLowerArm, Hold(-elbow, period));
    Pitch(c, HumanBone::Chest, Hold(lean, period));
    // The height runs between 1 - 2 × bob and 1, so the hips dip below standing height but do not
    // rise above it: Run's 0.06 gives 0.88 to 1. Half the period gives one dip per step.
    c.Position(P(HumanBone::Hips), {}, Wave(1.f - bob, bob, period * 0.5f, 0.f, period), {});
    // Speed and period together set the ground covered in a cycle: 1.5 m for Walk, 0.7 × 4.5 =
    // 3.15 m for Run. Change one alone and the feet no longer match the ground in the same way.
    c.RootVelocity({0.f, 0.f, speed});
    return c;
}

// Getting up from the ground: the hips rise from lying height while the
// legs unfold from a crouch, the chest from a forward (chest) or backward
// (back) lean.
AnimationClip GetUp(const char* name, float length, float chestFrom) {
    AnimationClip c(name, length, false);
    // Every curve here ends at the standing pose, height 1 and angles 0, at `length`, so only the
    // starting crouch and `chestFrom` tell one get-up from another.
    c.Position(P(HumanBone::Hips), {}, AnimationCurve::EaseInOut(0.f, 0.25f, length, 1.f), {});
    Pitch(c, HumanBone::LeftUpperLeg, AnimationCurve::EaseInOut(0.f, -100.f, length, 0.f));
    Pitch(c, HumanBone::RightUpperLeg, AnimationCurve::EaseInOut(0.f, -100.f, length, 0.f));
    Pitch(c, HumanBone::LeftLowerLeg, AnimationCurve::EaseInOut(0.f, 120.f, length, 0.f));
    Pitch(c, HumanBone::RightLowerLeg, AnimationCurve::EaseInOut(0.f, 120.f, length, 0.f));
    Pitch(c, HumanBone::Chest, AnimationCurve::EaseInOut(0.f, chestFrom, length, 0.f));
    return c;
}

}  // namespace

// The NPCs' own clips: the cheer at the hero, the rider's crouch and the two
// get-ups of the wake-up animator.
void RegisterNpcClips() {
    // One name stands for the whole set, since all of these clips are registered together below. A
    // clip added here is covered by the same check.
    if (AnimationClips::Has("Npc.Cheer")) return;
    AnimationClips::Register("Npc.Cheer", [] {
        AnimationClip c("Npc.Cheer", 0.6f, true);
        // Arms held overhead, each moving between -170 and -130 degrees, half a cycle apart so
        // that they pump in turn.
        Pitch(c, HumanBone::LeftUpperArm, Wave(-150.f, 20.f, 0.6f, 0.f, 0.6f));
        Pitch(c, HumanBone::RightUpperArm, Wave(-150.f, 20.f, 0.6f, 0.5f, 0.6f));
        Pitch(c, HumanBone::LeftLowerArm, Hold(-20.f, 0.6f));
        Pitch(c, HumanBone::RightLowerArm, Hold(-20.f, 0.6f));
        return c;
    });
    AnimationClips::Register("Npc.Ride", [] {
        AnimationClip c("Npc.Ride", 1.f, true);
        Pitch(c, HumanBone::LeftUpperLeg, Hold(-50.f, 1.f));
        Pitch(c, HumanBone::RightUpperLeg, Hold(-50.f, 1.f));
        Pitch(c, HumanBone::LeftLowerLeg, Hold(60.f, 1.f));
        Pitch(c, HumanBone::RightLowerLeg, Hold(60.f, 1.f));
        Pitch(c, HumanBone::LeftUpperArm, Hold(-40.f, 1.f));
        Pitch(c, HumanBone::RightUpperArm, Hold(-40.f, 1.f));
        Pitch(c, HumanBone::Chest, Hold(15.f, 1.f));
        return c;
    });
    // The smart NPC's sprint, aim (the right arm held out, no root motion:
    // the motor side-steps the body itself), swing and the step out of a car.
    AnimationClips::Register("Npc.Sprint", [] {
        // Gait's arguments go by position: period, leg swing, knee, arm swing, elbow, lean, bob,
        // speed. The knee value of 45 therefore bends the shins up to 90 degrees.
        return Gait("Npc.Sprint", 0.55f, 55.f, 45.f, 45.f, 80.f, 18.f, 0.07f, 7.f);
    });
    AnimationClips::Register("Npc.Aim", [] {
        AnimationClip c("Npc.Aim", 1.f, true);
        Pitch(c, HumanBone::RightUpperArm, Hold(-85.f, 1.f));
        Pitch(c, HumanBone::LeftUpperArm, Hold(-60.f, 1.f));
        Pitch(c, HumanBone::LeftLowerArm, Hold(-30.f, 1.f));
        return c;
    });
    AnimationClips::Register("Npc.Punch", [] {
        AnimationClip c("Npc.Punch", kNpcPunchLength, true);
        // The upper arm moves between -90 and -30 degrees. The forearm, a quarter cycle ahead, is
        // straight at the loop's start and folded to -100 degrees halfway through, at 0.25 s.
        Pitch(c, HumanBone::RightUpperArm, Wave(-60.f, 30.f, kNpcPunchLength, 0.f, kNpcPunchLength));
        Pitch(c, HumanBone::RightLowerArm, Wave(-50.f, 50.f, kNpcPunchLength, 0.25f, kNpcPunchLength));
        Pitch(c, HumanBone::LeftUpperArm, Hold(-70.f, kNpcPunchLength));
        Pitch(c, HumanBone::LeftLowerArm, Hold(-100.f, kNpcPunchLength));
        Pitch(c, HumanBone::LeftUpperLeg, Hold(-15.f, kNpcPunchLength));
        Pitch(c, HumanBone::LeftLowerLeg, Hold(20.f, kNpcPunchLength));
        Pitch(c, HumanBone::Chest, Hold(10.f, kNpcPunchLength));
        return c;
    });
    // The same rise as the get-ups, from a milder forward lean of 30 degrees; a negative lean, as
    // in the one from the back, starts the chest tilted backward.
    AnimationClips::Register("Npc.GetOut", [] { return GetUp("Npc.GetOut", kNpcGetOutLength, 30.f); });
    AnimationClips::Register("Npc.GetUpFromBack", [] { return GetUp("Npc.GetUpFromBack", kNpcGetUpFromBackLength, -40.f); });
    AnimationClips::Register("Npc.GetUpFromChest",
                             [] { return GetUp("Npc.GetUpFromChest", kNpcGetUpFromChestLength, 50.f); });
}

// Registers without checking for earlier copies; the run-once flag in RegisterAnimationContent is
// what keeps that path from repeating it.
void RegisterHumanoidClips() {
    AnimationClips::Register("Humanoid.Idle", [] {
        AnimationClip c("Humanoid.Idle", 2.f, true);
        Pitch(c, HumanBone::Chest, Wave(0.f, 2.f, 2.f, 0.f, 2.f));
        Pitch(c, HumanBone::LeftUpperArm, Wave(0.f, 2.f, 2.f, 0.25f, 2.f));
        Pitch(c, HumanBone::RightUpperArm, Wave(0.f, 2.f, 2.f, 0.25f, 2.f));
        return c;
    });
    AnimationClips::Register("Humanoid.Walk", [] {
        return Gait("Humanoid.Walk", 1.f, 25.f, 20.f, 15.f, 10.f, 3.f, 0.03f, 1.5f);
    });
    AnimationClips::Register("Humanoid.Run", [] {
        return Gait("Humanoid.Run", 0.7f, 45.f, 35.f, 35.f, 70.f, 12.f, 0.06f, 4.5f);
    });
    AnimationClips::Register("Humanoid.Jump", [] {
        AnimationClip c("Humanoid.Jump", 0.5f, false);
        // The legs tuck unevenly, left thigh to -40 degrees and right to -10, and the clip ends in
        // that pose rather than returning to rest.
        Pitch(c, HumanBone::LeftUpperLeg, AnimationCurve::EaseInOut(0.f, 0.f, 0.5f, -40.f));
        Pitch(c, HumanBone::RightUpperLeg, AnimationCurve::EaseInOut(0.f, 0.f, 0.5f, -10.f));
        Pitch(c, HumanBone::LeftLowerLeg, AnimationCurve::EaseInOut(0.f, 10.f, 0.5f, 70.f));
        Pitch(c, HumanBone::RightLowerLeg, AnimationCurve::EaseInOut(0.f, 10.f, 0.5f, 30.f));
        Pitch(c, HumanBone::LeftUpperArm, AnimationCurve::EaseInOut(0.f, 0.f, 0.5f, -60.f));
        Pitch(c, HumanBone::RightUpperArm, AnimationCurve::EaseInOut(0.f, 0.f, 0.5f, -60.f));
        return c;
    });
    AnimationClips::Register("Humanoid.Fall", [] {
        AnimationClip c("Humanoid.Fall", 1.f, true);
        Pitch(c, HumanBone::LeftUpperLeg, Wave(-15.f, 10.f, 1.f, 0.f, 1.f));
        Pitch(c, HumanBone::RightUpperLeg, Wave(-15.f, 10.f, 1.f, 0.5f, 1.f));
        Pitch(c, HumanBone::LeftLowerLeg, Hold(30.f, 1.f));
        Pitch(c, HumanBone::RightLowerLeg, Hold(30.f, 1.f));
        Pitch(c, HumanBone::LeftUpperArm, Wave(-100.f, 15.f, 1.f, 0.f, 1.f));
        Pitch(c, HumanBone::RightUpperArm, Wave(-100.f, 15.f, 1.f, 0.5f, 1.f));
        return c;
    });
    AnimationClips::Register("Humanoid.Land", [] {
        AnimationClip c("Humanoid.Land", 0.4f, false);
        // Starts already crouched, sinks deepest at 0.1 s and stands at 0.4 s. The thigh, shin,
        // chest and hip height curves share those key times, so the knees fold as the hips drop;
        // retime them together.
        AnimationCurve thigh({{0.f, -50.f}, {0.1f, -60.f}, {0.4f, 0.f}});
        AnimationCurve shin({{0.f, 80.f}, {0.1f, 100.f}, {0.4f, 0.f}});
        Pitch(c, HumanBone::LeftUpperLeg, thigh);
        Pitch(c, HumanBone::RightUpperLeg, thigh);
        Pitch(c, HumanBone::LeftLowerLeg, shin);
        Pitch(c, HumanBone::RightLowerLeg, shin);
        Pitch(c, HumanBone::Chest, AnimationCurve({{0.f, 20.f}, {0.1f, 25.f}, {0.4f, 0.f}}));
        c.Position(P(HumanBone::Hips), {}, AnimationCurve({{0.f, 0.8f}, {0.1f, 0.75f}, {0.4f, 1.f}}), {});
        return c;
    });
}

void RegisterAnimationContent() {
    static bool done = false;
    if (done) return;
    // Set before the calls, so a registrar that calls back into this function returns at once
    // instead of recursing. Such a nested call may find the content only partly registered.
    done = true;
    RegisterHumanoidClips();
    RegisterNpcClips();
    RegisterClimbFlightClips();
    RegisterPanelClips();
    RegisterWeaponClips();
}

}  // namespace content
