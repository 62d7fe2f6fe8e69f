// A curve of keyframes with tangents, evaluated by cubic Hermite between keys
// and clamped outside them (the first key's value before it, the last's after).
#pragma once

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;   // slope arriving at the key (value per second)
    float outTangent = 0.f;  // slope leaving it; an infinite one holds the value (a step)
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys may come in any order; they are kept sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

    // 0 for an empty curve.
    float Evaluate(float time) const;

    // Index of the new key; a key at the same time as an existing one is
    // refused with -1, as two keys at one time have no slope between them.
    int AddKey(const Keyframe& key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.f, 0.f}); }
    void RemoveKey(int index);  // out of range: nothing
    const std::vector<Keyframe>& keys() const { return keys_; }
    int length() const { return static_cast<int>(keys_.size()); }

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
