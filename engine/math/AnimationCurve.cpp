/*
 * Evaluates a keyed curve with cubic Hermite segments and converts it to and from JSON. The
 * constructor sorts the keys by time and AddKey inserts in order, so Evaluate can find a segment
 * by binary search. The static builders and FromJson hand their keys to that constructor. FromJson
 * also refuses equal times and works out absent tangents from the neighbours in time, while ToJson
 * writes out every tangent.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Numbers.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {
bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Maps a time outside the keyed span [first, first + span] back into it.
float WrapTime(CurveWrap mode, float time, float first, float span) {
    // Before the first key u is negative, which Repeat and PingPong accept. With first 2, span 3
    // and time 1, u is -1: Loop gives 2 + 2 = 4, PingPong gives 2 + 1 = 3.
    const float u = time - first;
    return first + (mode == CurveWrap::Loop ? Mathf::Repeat(u, span) : Mathf::PingPong(u, span));
}

// Indexed by the enum's numeric value, here and in ToJson, so the order must match CurveWrap. A
// new mode also needs the loop bound in WrapFromName raised.
constexpr const char* kWrapNames[] = {"Clamp", "Loop", "PingPong"};

std::optional<CurveWrap> WrapFromName(const std::string& name) {
    for (int i = 0; i < 3; ++i) {
        if (name == kWrapNames[i]) return static_cast<CurveWrap>(i);
    }
    return std::nullopt;
}

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// A number, or "inf" / "-inf" for a step tangent.
bool ReadNumber(const nlohmann::json& j, bool allowInfinite, float& out) {
    if (j.is_number()) {
        // `out` is written only when the conversion succeeds; on failure it keeps its old value.
        std::optional<float> v = JsonNumber<float>(j);
        if (v) out = *v;
        return v.has_value();
    }
    // JSON has no number for infinity, so it travels as text. Time and value are read with
    // allowInfinite false, which leaves this form to tangents.
    if (allowInfinite && j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        if (s == "inf" || s == "-inf") {
            out = s == "inf" ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
            return true;
        }
    }
    return false;
}

// The library dumps a non-finite number as null, so an infinite tangent goes out as the text that
// ReadNumber takes back.
nlohmann::json WriteTangent(float v) {
    if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
    return v;
}
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    // Stable, so keys with equal times keep the order they were given in. Such keys are accepted
    // here, unlike in AddKey, and make a jump: Evaluate at that time uses the last of them unless
    // they are the first keys.
    std::stable_sort(keys_.begin(), keys_.end(), EarlierKey);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would divide by zero below; the single key keeps valueStart and valueEnd is
    // dropped.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart, 0.f, 0.f}});
    // With both inner tangents equal to the slope, the cubic becomes a straight line. From (0, 0)
    // to (2, 10) the slope is 5, and time 1 gives 1.25 + 5 - 1.25 = 5.
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({Keyframe{timeStart, valueStart, 0.f, slope}, Keyframe{timeEnd, valueEnd, slope, 0.f}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart, 0.f, 0.f}});
    // Flat tangents at both ends reduce the cubic to 3s^2 - 2s^3: a quarter of the way in time
    // covers 0.15625 of the change in value.
    return AnimationCurve({Keyframe{timeStart, valueStart, 0.f, 0.f}, Keyframe{timeEnd, valueEnd, 0.f, 0.f}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.f;
    // NaN would fail every comparison below, and upper_bound would then return end(), which must
    // not be dereferenced.
    if (std::isnan(time)) return keys_.front().value;
    const float first = keys_.front().time, span = keys_.back().time - first;
    // A zero span has nothing to repeat, and an infinite time has no place within a period; both
    // fall through to the end values.
    if (span > 0.f && std::isfinite(time)) {
        if (time < first && preWrapMode != CurveWrap::Clamp) {
            time = WrapTime(preWrapMode, time, first, span);
        } else if (time > first + span && postWrapMode != CurveWrap::Clamp) {
            // The last key's own time is not wrapped. Looping keys over 0..3, time 3 gives the
            // last value, but time 6 wraps to 0 and gives the first.
            time = WrapTime(postWrapMode, time, first, span);
        }
    }
    // Besides clamping, these two tests leave `time` strictly between the end keys, so upper_bound
    // can return neither begin() nor end() and both `next` and `next - 1` are valid.
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // First key strictly after `time`; the segment starts just before it.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    // In double: keys far apart (up to float's limits) have a span past float.
    const double dt = double(k1.time) - double(k0.time);
    if (!(dt > 0.0)) return k1.value;
    // An infinite tangent on either side of the segment holds the earlier value until the next
    // key. This has to come before the cubic, where infinity times a zero weight would give NaN.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    const double s = (double(time) - double(k0.time)) / dt;
    const double s2 = s * s, s3 = s2 * s;
    // h00 and h01 weigh the two values and add up to 1; h10 and h11 weigh the slopes. The slopes
    // are per unit of time while s runs from 0 to 1, hence the factor dt on them.
    const double h00 = 2.0 * s3 - 3.0 * s2 + 1.0;
    const double h10 = s3 - 2.0 * s2 + s;
    const double h01 = -2.0 * s3 + 3.0 * s2;
    const double h11 = s3 - s2;
    const double v = h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
    // Steep tangents can carry the cubic past float's range, and converting such a double to float
    // is undefined, so it is limited first.
    const double limit = double(std::numeric_limits<float>::max());
    return float(std::clamp(v, -limit, limit));
}

int AnimationCurve::AddKey(const Keyframe& key) {
    // lower_bound finds the first key not earlier than the new one, so a single comparison detects
    // an equal time, and inserting there keeps the order. Later keys move up one index.
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierKey);
    if (at != keys_.end() && at->time == key.time) return -1;
    at = keys_.insert(at, key);
    return static_cast<int>(at - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    keys_.erase(keys_.begin() + index);
}

std::optional<AnimationCurve> AnimationCurve::FromJson(const nlohmann::json& j, std::string* error) {
    const nlohmann::json* keys = &j;
    if (j.is_object()) {
        auto it = j.find("keys");
        if (it == j.end()) {
            Fail(error, "curve has no \"keys\"");
            return std::nullopt;
        }
        keys = &*it;
    }
    if (!keys->is_array() || keys->empty()) {
        Fail(error, "curve keys must be a non-empty array");
        return std::nullopt;
    }
    std::vector<Keyframe> read;
    std::vector<bool> hasTangents;
    for (const nlohmann::json& k : *keys) {
        Keyframe key;
        const bool shapeOk = k.is_array() && (k.size() == 2 || k.size() == 4);
        if (!shapeOk || !ReadNumber(k[0], false, key.time) || !ReadNumber(k[1], false, key.value) ||
            (k.size() == 4 && (!ReadNumber(k[2], true, key.inTangent) || !ReadNumber(k[3], true, key.outTangent)))) {
            Fail(error, "curve key must be [time, value] or [time, value, in, out] of numbers, not " + k.dump());
            return std::nullopt;
        }
        read.push_back(key);
        hasTangents.push_back(k.size() == 4);
    }
    // Keys without tangents take the straight slopes to their neighbours.
    std::vector<size_t> order(read.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Indices are sorted rather than the keys, because hasTangents is matched to `read` by
    // position. Times 5, 1, 3 give the order 1, 2, 0.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return read[a].time < read[b].time; });
    for (size_t n = 1; n < order.size(); ++n) {
        // After sorting, equal times are adjacent. Refusing them here also keeps the divisor in
        // `slope` from being zero.
        if (read[order[n]].time == read[order[n - 1]].time) {
            Fail(error, "two curve keys at time " + std::to_string(read[order[n]].time));
            return std::nullopt;
        }
    }
    // Slopes are worked in double (keys near float's limits have differences
    // past it); one that still does not fit a float is refused.
    auto slope = [&](const Keyframe& a, const Keyframe& b, float& out) {
        const double d = (double(b.value) - double(a.value)) / (double(b.time) - double(a.time));
        if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) {
            Fail(error, "the slope between the curve keys at times " + std::to_string(a.time) + " and " +
                            std::to_string(b.time) + " is too steep");
            return false;
        }
        out = float(d);
        return true;
    };
    // The first key's inTangent and the last key's outTangent stay 0 when not given; Evaluate
    // reads neither. For [0,0], [1,2], [3,2] the middle key gets 2 arriving and 0 leaving.
    for (size_t n = 0; n < order.size(); ++n) {
        Keyframe& key = read[order[n]];
        if (hasTangents[order[n]]) continue;
        if (n > 0 && !slope(read[order[n - 1]], key, key.inTangent)) return std::nullopt;
        if (n + 1 < order.size() && !slope(key, read[order[n + 1]], key.outTangent)) return std::nullopt;
    }
    AnimationCurve curve(std::move(read));
    if (j.is_object()) {
        // Only the object form can carry wrap modes. An absent field keeps the default, while a
        // value that is not a known name, or not text at all, refuses the whole curve.
        for (auto [field, mode] : {std::pair{"preWrap", &curve.preWrapMode}, std::pair{"postWrap", &curve.postWrapMode}}) {
            auto it = j.find(field);
            if (it == j.end()) continue;
            std::optional<CurveWrap> wrap = it->is_string() ? WrapFromName(it->get<std::string>()) : std::nullopt;
            if (!wrap) {
                Fail(error, std::string("unknown curve ") + field + " " + it->dump());
                return std::nullopt;
            }
            *mode = *wrap;
        }
    }
    return curve;
}

nlohmann::json AnimationCurve::ToJson() const {
    nlohmann::json keys = nlohmann::json::array();
    for (const Keyframe& k : keys_) keys.push_back({k.time, k.value, WriteTangent(k.inTangent), WriteTangent(k.outTangent)});
    return {{"keys", std::move(keys)},
            {"preWrap", kWrapNames[static_cast<int>(preWrapMode)]},
            {"postWrap", kWrapNames[static_cast<int>(postWrapMode)]}};
}

}  // namespace engine
