/*
 * Scalar, angle, spring and rounding helpers that build on one another. Repeat wraps a value into
 * a period, DeltaAngle turns that into the shortest signed turn, and the angle variants add this
 * turn to the current angle instead of interpolating raw degrees. No state is kept here: the
 * spring's velocity belongs to the caller, who passes the same variable in on each step.
 */
#include "engine/math/Mathf.h"

namespace engine::Mathf {

namespace {
constexpr float kMinSmoothTime = 0.0001f;  // s: shorter would divide by almost zero
}

// NaN fails both comparisons and comes back unchanged.
float Clamp(float value, float min, float max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

int Clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

float Clamp01(float value) { return Clamp(value, 0.f, 1.f); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.f;
    // Also works when a is above b: for 10, 0 and 2.5 it is -7.5 / -10 = 0.75.
    return Clamp01((value - a) / (b - a));
}

// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.f * t * t * t + 3.f * t * t;
    return to * t + from * (1.f - t);
}

float Repeat(float t, float length) {
    if (!(length > 0.f)) return 0.f;  // a zero or negative period has no sensible answer
    // floor rounds downwards, so negative input wraps upwards: Repeat(-30, 360) is 330. The clamp
    // catches rounding error, and a tiny negative t can round to `length` itself.
    return Clamp(t - std::floor(t / length) * length, 0.f, length);
}

float PingPong(float t, float length) {
    // One full trip is twice the length. PingPong(5, 3) wraps to 5 within 6 and gives 3 - 2 = 1.
    t = Repeat(t, length * 2.f);
    return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.f);
    // From 10 to 350 the wrapped difference is 340, which becomes -20. Exactly 180 stays positive.
    if (d > 180.f) d -= 360.f;
    return d;
}

float NormalizeAngle(float degrees) { return DeltaAngle(0.f, degrees); }

float MoveTowards(float current, float target, float maxDelta) {
    // Returning the target itself ends the motion exactly and prevents a step past it. A negative
    // maxDelta moves away instead.
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    // Within reach the target is returned as given, otherwise the angle counts on from `current`:
    // from 350 towards 10, a step of 5 gives 355 and a step of 30 gives 10.
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    // A zero step would leave the overshoot guard dividing 0 by 0.
    if (!(deltaTime > 0.f)) return current;
    smoothTime = Max(kMinSmoothTime, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    // A cheap approximation of exp(-x), the spring's decay over the step; for x = 1 it gives about
    // 0.368.
    const float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    // Limiting the distance the spring sees is what limits its speed. The target is then moved to
    // match, so the real one is kept in originalTarget for the overshoot test.
    const float change = Clamp(current - target, -maxChange, maxChange);
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // The two sides agree when the output has passed the target in the direction of travel. It
    // then lands on the target and the velocity is dropped, so the next step does not carry on
    // beyond it.
    if ((originalTarget - current > 0.f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.f;
    }
    return output;
}

float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime) {
    // Aims at the turn of the target nearest to `current`, so the result may lie outside 0..360.
    return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, maxSpeed, deltaTime);
}

Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime) {
    if (!(deltaTime > 0.f)) return current;
    smoothTime = Max(kMinSmoothTime, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec3 originalTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    Vec3 change = current - target;
    const float sqr = change.sqrMagnitude();
    // Caps the length of the vector rather than each axis, which keeps its direction. The root and
    // division run only for a length above the cap, so never for zero.
    if (sqr > maxChange * maxChange) change = change / std::sqrt(sqr) * maxChange;
    target = current - change;
    const Vec3 temp = (velocity + change * omega) * deltaTime;
    velocity = (velocity - temp * omega) * e;
    Vec3 output = target + (change + temp) * e;
    if (Vec3::Dot(originalTarget - current, output - originalTarget) > 0.f) {
        output = originalTarget;
        velocity = Vec3::zero();
    }
    return output;
}

bool Approximately(float a, float b) {
    // The small floor lets two zeros pass the strict comparison. Against 0 the relative part
    // shrinks with the value, so 1e-7 and 0 are not approximately equal.
    return std::fabs(b - a) < Max(1e-6f * Max(std::fabs(a), std::fabs(b)), Epsilon * 8.f);
}

float Round(float v) {
    // An infinity minus its own floor would be NaN; returning it here lets Saturate see the
    // infinity and pick the right limit.
    if (!std::isfinite(v)) return v;
    const float f = std::floor(v);
    const float diff = v - f;  // exact for floats
    if (diff > 0.5f) return f + 1.f;
    if (diff < 0.5f) return f;
    return std::fmod(f, 2.f) == 0.f ? f : f + 1.f;
}

namespace {
// Converting an out-of-range float to int is undefined. The largest int has no exact float, so the
// upper test uses 2^31 with >=, while -2^31 is exact and a valid int, so the lower test is strict.
int Saturate(float r) {
    if (std::isnan(r)) return 0;
    if (r >= 2147483648.f) return std::numeric_limits<int>::max();
    if (r < -2147483648.f) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}
}  // namespace

int RoundToInt(float v) { return Saturate(Round(v)); }
int FloorToInt(float v) { return Saturate(std::floor(v)); }
int CeilToInt(float v) { return Saturate(std::ceil(v)); }

Vec3 ClosestPointOnBox(Vec3 point, Vec3 center, Vec3 halfExtents, const Quat& rotation) {
    const Quat inv = rotation.inverse();
    // In the box's own frame the nearest point is a clamp on each axis; the result is rotated back
    // afterwards.
    const Vec3 local = inv * (point - center);
    Vec3 clamped = local;
    for (int i = 0; i < 3; ++i) {
        // A negative half size would swap the clamp's limits, so its magnitude is used.
        const float h = std::fabs(halfExtents[i]);
        clamped[i] = Clamp(local[i], -h, h);
    }
    // Inside: the very point, not one moved by two rotations' rounding.
    if (clamped.x == local.x && clamped.y == local.y && clamped.z == local.z) return point;
    return center + rotation * clamped;
}

}  // namespace engine::Mathf
