/*
 * Maps linear progress to eased progress with closed formulas, without state. Both halves of an
 * in-out curve meet at 0.5: InOutQuad gives 2 * 0.25 = 0.5 from the left and 1 - 1 / 2 = 0.5 from
 * the right.
 */
#include "engine/anim/tweens/TweenEase.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

namespace {
// Four pieces of one parabola, each shifted to its own low point. Since n equals d * d, the first
// piece reaches 1 at t = 1/d, and the last ends on 0.015625 + 0.984375 = 1.
float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}
}  // namespace

float EaseValue(Ease ease, float t) {
    using Mathf::PI;
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InSine: return 1.f - std::cos(t * PI / 2.f);
        case Ease::OutSine: return std::sin(t * PI / 2.f);
        case Ease::InOutSine: return -(std::cos(PI * t) - 1.f) / 2.f;
        case Ease::InQuad: return t * t;
        case Ease::OutQuad: return 1.f - (1.f - t) * (1.f - t);
        case Ease::InOutQuad: return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) / 2.f;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: return 1.f - std::pow(1.f - t, 3.f);
        case Ease::InOutCubic: return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) / 2.f;
        case Ease::OutBack: {
            constexpr float c1 = 1.70158f, c3 = c1 + 1.f;
            const float u = t - 1.f;
            // At t = 0.5, u is -0.5 and the result is about 1.088, already past the goal.
            return 1.f + c3 * u * u * u + c1 * u * u;
        }
        case Ease::OutBounce: return OutBounce(t);
    }
    return t;
}

}  // namespace engine
