/*
 * Builds clips through chained steps and serves them by name from a registry. Register stores just
 * the builder; the first Find runs it and caches the result as a shared const clip, which later
 * Finds return. Position and Rotation replace the curves already set for their path, while
 * Property and Event add an entry on each call.
 */
#include "engine/anim/clips/AnimationClip.h"

#include <algorithm>
#include <unordered_map>

#include "engine/core/Log.h"

namespace engine {

namespace {

struct ClipEntry {
    ClipBuilder builder;
    // Null until the first Find of this name.
    std::shared_ptr<const AnimationClip> built;
};

std::unordered_map<std::string, ClipEntry>& Registry() {
    static std::unordered_map<std::string, ClipEntry> r;
    return r;
}

}  // namespace

Vec3 RootMotion::VelocityAt(float t) const {
    if (!keyedVelocity) return velocity;
    // The curves add to the constant part: a constant z of 1 with a curve value of 0.5 gives 1.5
    // m/s. Using both RootVelocity overloads on one clip therefore sums them.
    return velocity + Vec3(velocityCurve[0].Evaluate(t), velocityCurve[1].Evaluate(t), velocityCurve[2].Evaluate(t));
}

float RootMotion::YawRateAt(float t) const { return keyedYaw ? yawRate + yawCurve.Evaluate(t) : yawRate; }

AnimationClip::AnimationClip(std::string n, float len, bool lp) : name(std::move(n)), length(len), loop(lp) {
    // Written as a negated test so that NaN is caught as well as zero and negative lengths.
    if (!(length > 0.f)) {
        Log::Warning("Clip '{}' has length {}: 1 s used", name, length);
        length = 1.f;
    }
}

// Returns the entry for the path, adding an empty one if there is none, so Position and Rotation
// on one path share an entry. The pointer goes into `bones` and is good only until the vector next
// grows.
BoneCurves* AnimationClip::FindBone(const std::string& path) {
    for (BoneCurves& b : bones)
        if (b.path == path) return &b;
    BoneCurves b;
    b.path = path;
    bones.push_back(std::move(b));
    return &bones.back();
}

AnimationClip& AnimationClip::Position(const std::string& path, AnimationCurve x, AnimationCurve y, AnimationCurve z) {
    BoneCurves* b = FindBone(path);
    b->hasPosition = true;
    b->position = {std::move(x), std::move(y), std::move(z)};
    return *this;
}

AnimationClip& AnimationClip::Rotation(const std::string& path, AnimationCurve x, AnimationCurve y, AnimationCurve z) {
    BoneCurves* b = FindBone(path);
    b->hasRotation = true;
    b->euler = {std::move(x), std::move(y), std::move(z)};
    return *this;
}

AnimationClip& AnimationClip::Property(const std::string& path, const std::string& property,
                                       std::vector<AnimationCurve> channels) {
    // Neither duplicates nor the channel count are checked here: two calls for the same path and
    // property keep both curves.
    properties.push_back(PropertyCurve{path, property, std::move(channels)});
    return *this;
}

AnimationClip& AnimationClip::Active(const std::string& path, AnimationCurve on) {
    return Property(path, "active", {std::move(on)});
}

AnimationClip& AnimationClip::Event(float time, std::string function, ReceiverArg argument) {
    AnimationEvent e{time, std::move(function), std::move(argument)};
    // Finds the first event later than `time`, so events at equal times keep the order they were
    // added in. With events at 0.2, 0.5 and 0.8, another at 0.5 lands just before 0.8. The search
    // needs `events` to be sorted already.
    auto at = std::upper_bound(events.begin(), events.end(), time,
                               [](float t, const AnimationEvent& ev) { return t < ev.time; });
    events.insert(at, std::move(e));
    return *this;
}

AnimationClip& AnimationClip::RootVelocity(Vec3 v) {
    rootMotion.velocity = v;
    return *this;
}

AnimationClip& AnimationClip::RootVelocity(AnimationCurve x, AnimationCurve y, AnimationCurve z) {
    rootMotion.keyedVelocity = true;
    rootMotion.velocityCurve = {std::move(x), std::move(y), std::move(z)};
    return *this;
}

AnimationClip& AnimationClip::YawRate(float degreesPerSecond) {
    rootMotion.yawRate = degreesPerSecond;
    return *this;
}

AnimationClip& AnimationClip::YawRate(AnimationCurve degreesPerSecond) {
    rootMotion.keyedYaw = true;
    rootMotion.yawCurve = std::move(degreesPerSecond);
    return *this;
}

bool AnimationClip::hasRootMotion() const {
    // Keyed motion counts even if its curves evaluate to zero, since only the flags are tested.
    return rootMotion.keyedVelocity || rootMotion.keyedYaw || rootMotion.velocity.sqrMagnitude() > 0.f ||
           rootMotion.yawRate != 0.f;
}

void AnimationClips::Register(const std::string& name, ClipBuilder builder) {
    // Replacing the whole entry also drops the cached clip, so the next Find runs the new builder.
    // Anyone holding the old clip keeps it alive through their shared pointer.
    Registry()[name] = ClipEntry{std::move(builder), nullptr};
}

bool AnimationClips::Has(const std::string& name) { return Registry().count(name) != 0; }

std::shared_ptr<const AnimationClip> AnimationClips::Find(const std::string& name) {
    auto it = Registry().find(name);
    if (it == Registry().end()) return nullptr;
    ClipEntry& e = it->second;
    if (!e.built) {
        AnimationClip clip;
        try {
            clip = e.builder();
        } catch (const std::exception& ex) {
            Log::Error("Clip builder '{}' failed: {}", name, ex.what());
            // The one-second empty clip is cached like a normal result, so a failing builder is
            // logged once and not run again on each Find.
            clip = AnimationClip(name, 1.f, false);
        }
        // Must happen before the clip is moved into its const shared copy.
        if (clip.name.empty()) clip.name = name;
        e.built = std::make_shared<const AnimationClip>(std::move(clip));
    }
    return e.built;
}

}  // namespace engine
