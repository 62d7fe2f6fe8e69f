/*
 * Turns a 32-bit seed into a repeatable stream of numbers and derives integers, floats, vectors
 * and rotations from it. NextUInt advances the four state words; Below and value scale its output,
 * and the samplers for balls, spheres and rotations redraw, up to 64 times, until a point passes a
 * length test. How many draws a call takes can vary, so the order of calls on one generator
 * decides what later calls return.
 */
#include "engine/math/Random.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

constexpr float kInv24 = 1.f / 16777215.f;  // 24 random bits onto [0, 1] inclusive
constexpr int kMaxRejections = 64;          // the odds of needing more are below 1e-20

}  // namespace

void Rng::InitState(int32_t seed) {
    // The cast stops sign extension, so seed -1 starts from 0xFFFFFFFF and not from 64 one bits.
    uint64_t x = static_cast<uint32_t>(seed);
    uint64_t a = SplitMix64(x), b = SplitMix64(x);
    state_.s[0] = static_cast<uint32_t>(a);
    state_.s[1] = static_cast<uint32_t>(a >> 32);
    state_.s[2] = static_cast<uint32_t>(b);
    state_.s[3] = static_cast<uint32_t>(b >> 32);
    // From an all-zero state every xor, shift and rotate gives zero again, so the stream would
    // never leave it.
    if ((state_.s[0] | state_.s[1] | state_.s[2] | state_.s[3]) == 0) state_.s[0] = 1;  // never all zero
}

uint32_t Rng::NextUInt() {
    uint32_t* s = state_.s;
    const uint32_t result = Rotl(s[1] * 5, 7) * 9;
    const uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return result;
}

uint32_t Rng::Below(uint32_t bound) {
    // Lemire's multiply-and-reject: unbiased, usually one draw.
    uint64_t m = uint64_t{NextUInt()} * bound;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < bound) {
        // This is 2^32 mod bound, 4 for a bound of 6; redrawing when low falls beneath it leaves
        // each result equally likely.
        const uint32_t threshold = (0u - bound) % bound;
        while (low < threshold) {
            m = uint64_t{NextUInt()} * bound;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<uint32_t>(m >> 32);
}

int Rng::Range(int a, int b) {
    if (a == b) return a;
    if (a < b) {
        const uint32_t span = static_cast<uint32_t>(int64_t{b} - int64_t{a});
        return static_cast<int>(int64_t{a} + Below(span));
    }
    const uint32_t span = static_cast<uint32_t>(int64_t{a} - int64_t{b});
    return static_cast<int>(int64_t{a} - Below(span));
}

float Rng::value() { return static_cast<float>(NextUInt() >> 8) * kInv24; }

float Rng::Range(float a, float b) {
    const float t = value();
    const float r = a * (1.f - t) + b * t;
    // Rounding in the blend can land just past an end; the clamp keeps the promised interval.
    return std::clamp(r, std::min(a, b), std::max(a, b));
}

Vec3 Rng::insideUnitSphere() {
    Vec3 p;
    for (int i = 0; i < kMaxRejections; ++i) {
        p = {Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (p.sqrMagnitude() <= 1.f) return p;
    }
    return p.normalized();
}

Vec2 Rng::insideUnitCircle() {
    Vec2 p;
    for (int i = 0; i < kMaxRejections; ++i) {
        p = {Range(-1.f, 1.f), Range(-1.f, 1.f)};
        if (p.sqrMagnitude() <= 1.f) return p;
    }
    return p.normalized();
}

Vec3 Rng::onUnitSphere() {
    for (int i = 0; i < kMaxRejections; ++i) {
        Vec3 p{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        float m2 = p.sqrMagnitude();
        // The lower limit keeps the division away from a near-zero length; the upper one drops the
        // cube's corners, which would favour diagonal directions.
        if (m2 <= 1.f && m2 > 1e-6f) return p / std::sqrt(m2);
    }
    return Vec3::up();
}

Quat Rng::rotationUniform() {
    for (int i = 0; i < kMaxRejections; ++i) {
        Quat q{Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f)};
        float m2 = Quat::Dot(q, q);
        if (m2 <= 1.f && m2 > 1e-6f) return q.normalized();
    }
    return Quat::identity();
}

Rng& Random::Global() {
    static Rng rng(0);
    return rng;
}

}  // namespace engine
