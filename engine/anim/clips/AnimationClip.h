// Animation clips: made by C++ builders registered by name (no imported
// assets). A clip holds:
//   - a length in seconds and a loop flag;
//   - local pose curves per child path ("metarig/mixamorig:Hips"): position
//     x, y, z in metres and rotation as local Euler angles in degrees (the
//     transform's order), each channel an AnimationCurve over clip seconds;
//   - root motion: a velocity in the animated object's own space (m/s) and a
//     yaw rate (degrees/s, positive turns right), each constant or keyed over
//     clip seconds;
//   - events at clip seconds: a receiver name and one argument, sent as a
//     message to the animated object when playing time crosses them;
//   - property curves on child paths: "active" (on above 0.5) and properties
//     other modules register (AnimatedProperties: "CanvasGroup.alpha",
//     "Graphic.color").
//
//   AnimationClips::Register("Walk", [] {
//       AnimationClip c("Walk", 1.f, true);
//       c.Rotation("metarig/mixamorig:Hips/mixamorig:LeftUpLeg", {}, {}, {})
//        .RootVelocity({0, 0, 1.4f}).Event(0.5f, "FootStep");
//       return c;
//   });
//
// A builder runs once, on the first Find of its name. Clips are shared and
// read-only once built.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/Receivers.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"

namespace engine {

struct BoneCurves {
    std::string path;  // below the animated object; "" is the object itself
    bool hasPosition = false, hasRotation = false;
    std::array<AnimationCurve, 3> position;
    std::array<AnimationCurve, 3> euler;
};

struct PropertyCurve {
    std::string path;
    std::string property;  // "active" or a registered property name
    std::vector<AnimationCurve> channels;
};

struct AnimationEvent {
    float time = 0.f;  // clip seconds
    std::string function;
    ReceiverArg argument;
};

struct RootMotion {
    Vec3 velocity;        // constant part, object space, m/s
    float yawRate = 0.f;  // constant part, degrees/s
    bool keyedVelocity = false, keyedYaw = false;
    std::array<AnimationCurve, 3> velocityCurve;
    AnimationCurve yawCurve;

    Vec3 VelocityAt(float clipTime) const;
    float YawRateAt(float clipTime) const;
};

class AnimationClip {
public:
    AnimationClip() = default;
    AnimationClip(std::string name, float length, bool loop);

    std::string name;
    float length = 1.f;  // seconds, above 0
    bool loop = false;
    std::vector<BoneCurves> bones;
    std::vector<PropertyCurve> properties;
    std::vector<AnimationEvent> events;  // kept in time order
    RootMotion rootMotion;

    // Builder steps. An empty curve leaves its channel at the bone's rest value.
    AnimationClip& Position(const std::string& path, AnimationCurve x, AnimationCurve y, AnimationCurve z);
    AnimationClip& Rotation(const std::string& path, AnimationCurve x, AnimationCurve y, AnimationCurve z);
    AnimationClip& Property(const std::string& path, const std::string& property, std::vector<AnimationCurve> channels);
    AnimationClip& Active(const std::string& path, AnimationCurve on);
    AnimationClip& Event(float time, std::string function, ReceiverArg argument = {});
    AnimationClip& RootVelocity(Vec3 velocity);
    AnimationClip& RootVelocity(AnimationCurve x, AnimationCurve y, AnimationCurve z);
    AnimationClip& YawRate(float degreesPerSecond);
    AnimationClip& YawRate(AnimationCurve degreesPerSecond);

    bool hasRootMotion() const;
    BoneCurves* FindBone(const std::string& path);
};

using ClipBuilder = std::function<AnimationClip()>;

class AnimationClips {
public:
    // A later registration of the same name replaces the earlier one.
    static void Register(const std::string& name, ClipBuilder builder);
    static bool Has(const std::string& name);
    // The built clip, or null (no log: callers say what they were doing).
    static std::shared_ptr<const AnimationClip> Find(const std::string& name);
};

}  // namespace engine
