#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), EarlierKey);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart, 0.f, 0.f}});
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve({Keyframe{timeStart, valueStart, 0.f, slope}, Keyframe{timeEnd, valueEnd, slope, 0.f}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart, 0.f, 0.f}});
    return AnimationCurve({Keyframe{timeStart, valueStart, 0.f, 0.f}, Keyframe{timeEnd, valueEnd, 0.f, 0.f}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return Linear(timeStart, value, timeEnd, value);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.f;
    if (std::isnan(time)) return keys_.front().value;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // First key strictly after `time`; the segment starts just before it.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    const float dt = k1.time - k0.time;
    if (!(dt > 0.f)) return k1.value;
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2.f * s3 - 3.f * s2 + 1.f;
    const float h10 = s3 - 2.f * s2 + s;
    const float h01 = -2.f * s3 + 3.f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(const Keyframe& key) {
    auto at = std::lower_bound(keys_.begin(), keys_.end(), key, EarlierKey);
    if (at != keys_.end() && at->time == key.time) return -1;
    at = keys_.insert(at, key);
    return static_cast<int>(at - keys_.begin());
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= length()) return;
    keys_.erase(keys_.begin() + index);
}

}  // namespace engine
