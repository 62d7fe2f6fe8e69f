// A curve of keyframes with tangents, evaluated by cubic Hermite between keys.
// Outside the keys each end has its wrap mode: Clamp (the first key's value
// before it, the last's after; the default), Loop (repeats the keyed span) or
// PingPong (runs it back and forth).
//
// JSON form (shared by timelines and other data):
//   {"keys": [[time, value], [time, value, inTangent, outTangent], ...],
//    "preWrap": "Clamp" | "Loop" | "PingPong", "postWrap": ...}
// or just the array of keys. A key without tangents gets the straight slopes
// to its neighbours, so keys alone make a piecewise-linear curve. A tangent of
// "inf" or "-inf" (text) is a step. Wrap modes default to Clamp.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

struct Keyframe {
    float time = 0.f;
    float value = 0.f;
    float inTangent = 0.f;   // slope arriving at the key (value per second)
    float outTangent = 0.f;  // slope leaving it; an infinite one holds the value (a step)
};

enum class CurveWrap { Clamp, Loop, PingPong };

class AnimationCurve {
public:
    CurveWrap preWrapMode = CurveWrap::Clamp;   // before the first key
    CurveWrap postWrapMode = CurveWrap::Clamp;  // after the last key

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

    // The JSON form above. FromJson gives nullopt and sets `error` (when
    // given) for anything malformed: no keys, non-numbers, an unknown wrap.
    static std::optional<AnimationCurve> FromJson(const nlohmann::json& j, std::string* error = nullptr);
    nlohmann::json ToJson() const;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace engine
