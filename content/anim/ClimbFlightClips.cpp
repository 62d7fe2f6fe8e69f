// The humanoid's vault, wall-climb and flight clips (rotations in degrees
// about each bone's own x axis, as the locomotion clips): the low and medium
// vaults with their "ClimbStart" and "ClimbEnd" events, the hang and the
// four climbing moves whose root motion carries the body up, down and
// sideways on a wall, and the hover and forward flight poses.
#include <string>

#include "content/anim/AnimationContent.h"
#include "engine/anim/clips/AnimationClip.h"
#include "engine/anim/skeleton/Skeleton.h"

namespace content {

using namespace engine;

namespace {

constexpr float kTau = 6.28318531f;
constexpr float kClimbSpeed = 1.2f;   // m/s of root motion up or down the wall
constexpr float kSideSpeed = 0.8f;    // m/s sideways on the wall

std::string P(HumanBone b) { return Skeleton::PathFor(b); }
void Pitch(AnimationClip& c, HumanBone b, AnimationCurve x) { c.Rotation(P(b), std::move(x), {}, {}); }
AnimationCurve Hold(float value, float length) { return AnimationCurve::Constant(0.f, length, value); }

// offset + amplitude × sin(2π (t / length + phase)) over one loop.
AnimationCurve Swing(float offset, float amplitude, float length, float phase) {
    std::vector<Keyframe> keys;
    for (int i = 0; i <= 8; ++i) {
        const float t = length * float(i) / 8.f;
        const float a = kTau * (t / length + phase);
        const float slope = amplitude * kTau / length * std::cos(a);
        keys.push_back(Keyframe{t, offset + amplitude * std::sin(a), slope, slope});
    }
    return AnimationCurve(std::move(keys));
}

// A vault: hands on the top, legs tucked up and over, the climb phase
// between the two events.
AnimationClip Vault(const char* name, float length, float tuck) {
    AnimationClip c(name, length, false);
    const float mid = length * 0.5f;
    Pitch(c, HumanBone::LeftUpperArm, AnimationCurve({{0.f, 0.f}, {length * 0.2f, -110.f}, {length, 0.f}}));
    Pitch(c, HumanBone::RightUpperArm, AnimationCurve({{0.f, 0.f}, {length * 0.2f, -110.f}, {length, 0.f}}));
    Pitch(c, HumanBone::LeftUpperLeg, AnimationCurve({{0.f, 0.f}, {mid, -tuck}, {length, 0.f}}));
    Pitch(c, HumanBone::RightUpperLeg, AnimationCurve({{0.f, 0.f}, {mid, -tuck * 0.8f}, {length, 0.f}}));
    Pitch(c, HumanBone::LeftLowerLeg, AnimationCurve({{0.f, 0.f}, {mid, tuck * 1.2f}, {length, 0.f}}));
    Pitch(c, HumanBone::RightLowerLeg, AnimationCurve({{0.f, 0.f}, {mid, tuck}, {length, 0.f}}));
    Pitch(c, HumanBone::Chest, AnimationCurve({{0.f, 0.f}, {mid, 30.f}, {length, 0.f}}));
    c.Event(length * 0.15f, "ClimbStart");
    c.Event(length * 0.85f, "ClimbEnd");
    return c;
}

// A climbing move: arms and legs reaching in turn, the root moving by `velocity`.
AnimationClip Climb(const char* name, Vec3 velocity, float reach) {
    constexpr float kCycle = 0.8f;
    AnimationClip c(name, kCycle, true);
    Pitch(c, HumanBone::LeftUpperArm, Swing(-150.f, reach, kCycle, 0.f));
    Pitch(c, HumanBone::RightUpperArm, Swing(-150.f, reach, kCycle, 0.5f));
    Pitch(c, HumanBone::LeftLowerArm, Hold(-30.f, kCycle));
    Pitch(c, HumanBone::RightLowerArm, Hold(-30.f, kCycle));
    Pitch(c, HumanBone::LeftUpperLeg, Swing(-30.f, reach, kCycle, 0.5f));
    Pitch(c, HumanBone::RightUpperLeg, Swing(-30.f, reach, kCycle, 0.f));
    Pitch(c, HumanBone::LeftLowerLeg, Hold(50.f, kCycle));
    Pitch(c, HumanBone::RightLowerLeg, Hold(50.f, kCycle));
    c.RootVelocity(velocity);
    return c;
}

}  // namespace

void RegisterClimbFlightClips() {
    AnimationClips::Register("Humanoid.ClimbLow", [] { return Vault("Humanoid.ClimbLow", 0.8f, 60.f); });
    AnimationClips::Register("Humanoid.ClimbMedium", [] { return Vault("Humanoid.ClimbMedium", 1.1f, 90.f); });
    AnimationClips::Register("Humanoid.WallHang", [] { return Climb("Humanoid.WallHang", {}, 3.f); });
    AnimationClips::Register("Humanoid.WallClimbUp",
                             [] { return Climb("Humanoid.WallClimbUp", {0.f, kClimbSpeed, 0.f}, 25.f); });
    AnimationClips::Register("Humanoid.WallClimbDown",
                             [] { return Climb("Humanoid.WallClimbDown", {0.f, -kClimbSpeed, 0.f}, 25.f); });
    AnimationClips::Register("Humanoid.WallClimbLeft",
                             [] { return Climb("Humanoid.WallClimbLeft", {-kSideSpeed, 0.f, 0.f}, 15.f); });
    AnimationClips::Register("Humanoid.WallClimbRight",
                             [] { return Climb("Humanoid.WallClimbRight", {kSideSpeed, 0.f, 0.f}, 15.f); });
    AnimationClips::Register("Humanoid.FlyHover", [] {
        AnimationClip c("Humanoid.FlyHover", 2.f, true);
        Pitch(c, HumanBone::LeftUpperLeg, Swing(-5.f, 5.f, 2.f, 0.f));
        Pitch(c, HumanBone::RightUpperLeg, Swing(-5.f, 5.f, 2.f, 0.5f));
        Pitch(c, HumanBone::LeftLowerLeg, Hold(15.f, 2.f));
        Pitch(c, HumanBone::RightLowerLeg, Hold(25.f, 2.f));
        Pitch(c, HumanBone::LeftUpperArm, Swing(-20.f, 5.f, 2.f, 0.25f));
        Pitch(c, HumanBone::RightUpperArm, Swing(-20.f, 5.f, 2.f, 0.75f));
        return c;
    });
    AnimationClips::Register("Humanoid.FlyForward", [] {
        AnimationClip c("Humanoid.FlyForward", 1.f, true);
        Pitch(c, HumanBone::Hips, Hold(45.f, 1.f));  // the body leans into the flight
        Pitch(c, HumanBone::LeftUpperArm, Hold(-170.f, 1.f));  // one fist forward
        Pitch(c, HumanBone::RightUpperArm, Hold(10.f, 1.f));
        Pitch(c, HumanBone::LeftUpperLeg, Swing(5.f, 3.f, 1.f, 0.f));
        Pitch(c, HumanBone::RightUpperLeg, Swing(5.f, 3.f, 1.f, 0.5f));
        return c;
    });
}

}  // namespace content
