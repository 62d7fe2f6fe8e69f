/*
 * Builds a seeded gradient lattice, layers several octaves of its noise and reads three rows of
 * the result as a smooth random vector over game time. One shared noise object, made at first use
 * or replaced by Seed, serves every caller, so calls with equal time and speed return the same
 * vector until it is reseeded.
 */
#include "game/camera/effects/SmoothRandom.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "engine/math/Random.h"
#include "engine/time/Time.h"

namespace {

constexpr int kLatticeOffset = 4096;  // keeps the lattice coordinates positive
// Must stay B - 1 with B a power of two, so that the bitwise and wraps cell numbers into the
// table.
constexpr int kMask = 255;

constexpr float kH = 1.27f;
constexpr float kLacunarity = 2.04f;
constexpr float kOctaves = 8.36f;

float SCurve(float t) { return t * t * (3.f - 2.f * t); }
float Mix(float t, float a, float b) { return a + t * (b - a); }

int32_t ClockSeed() {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return static_cast<int32_t>(ticks ^ (ticks >> 32));
}

}  // namespace

Perlin::Perlin() { Init(ClockSeed()); }
Perlin::Perlin(int32_t seed) { Init(seed); }

void Perlin::Init(int32_t seed) {
    engine::Rng rng(seed);
    for (int i = 0; i < B; ++i) {
        p_[i] = i;
        const engine::Vec2 g{float(rng.Range(0, B + B) - B) / B, float(rng.Range(0, B + B) - B) / B};
        // A zero vector cannot be normalised, so it is replaced by the x axis.
        g2_[i] = g.sqrMagnitude() > 0.f ? g.normalized() : engine::Vec2{1.f, 0.f};
    }
    // Swapping keeps p_ a permutation of 0..255. It has to finish before the copy below, which
    // repeats the shuffled order.
    for (int i = B - 1; i > 0; --i) std::swap(p_[i], p_[rng.Range(0, B)]);
    // The repeated entries let Noise index with a sum of two values up to 255, at most 510,
    // without wrapping again.
    for (int i = 0; i < B + 2; ++i) {
        p_[B + i] = p_[i];
        g2_[B + i] = g2_[i];
    }
}

float Perlin::Noise(float x, float y) const {
    auto lattice = [](float v, int& b0, int& b1, float& r0, float& r1) {
        // Splits a coordinate into its two neighbouring cells and the distances to them: 1.25
        // gives cells 1 and 2, r0 0.25 and r1 -0.75.
        const float t = v + kLatticeOffset;
        const float whole = std::floor(t);
        b0 = static_cast<int>(static_cast<int64_t>(whole) & kMask);
        b1 = (b0 + 1) & kMask;
        r0 = t - whole;
        r1 = r0 - 1.f;
    };
    // Must precede the lattice calls, since converting a non-finite float to an integer is
    // undefined.
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.f;
    int bx0, bx1, by0, by1;
    float rx0, rx1, ry0, ry1;
    lattice(x, bx0, bx1, rx0, rx1);
    lattice(y, by0, by1, ry0, ry1);
    const int i = p_[bx0], j = p_[bx1];
    const int b00 = p_[i + by0], b10 = p_[j + by0], b01 = p_[i + by1], b11 = p_[j + by1];
    const float sx = SCurve(rx0), sy = SCurve(ry0);
    auto dot = [this](int b, float rx, float ry) { return rx * g2_[b].x + ry * g2_[b].y; };
    // Blends the corner contributions along x, then along y. The S-curve has zero slope at both
    // ends, so cells join without a visible kink.
    const float a = Mix(sx, dot(b00, rx0, ry0), dot(b10, rx1, ry0));
    const float b = Mix(sx, dot(b01, rx0, ry1), dot(b11, rx1, ry1));
    return Mix(sy, a, b);
}

FractalNoise::FractalNoise(float inH, float inLacunarity, float inOctaves, std::shared_ptr<const Perlin> noise)
    : noise_(std::move(noise)),
      lacunarity_(inLacunarity),
      octaves_(inOctaves),
      exponent_(std::pow(inLacunarity, -inH)) {}

float FractalNoise::HybridMultifractal(float x, float y, float offset) const {
    float result = (noise_->Noise(x, y) + offset) * exponent_;
    float weight = result;
    x *= lacunarity_;
    y *= lacunarity_;
    // With 8.36 octaves, the sample above and seven loop passes make eight, and the last 0.36 is
    // added as a partial octave.
    const int whole = static_cast<int>(octaves_);
    for (int i = 1; i < whole; ++i) {
        if (weight > 1.f) weight = 1.f;
        const float signal = (noise_->Noise(x, y) + offset) * exponent_;
        result += weight * signal;
        // Finer detail is scaled by the product of the coarser signals: with an offset of 0, a
        // first value of 0.2 and a next signal of 0.1 add 0.02, and 0.02 is the weight carried on.
        weight *= signal;
        x *= lacunarity_;
        y *= lacunarity_;
    }
    const float remainder = octaves_ - float(whole);
    if (remainder != 0.f) result += remainder * noise_->Noise(x, y) * exponent_;
    return result;
}

std::unique_ptr<FractalNoise>& SmoothRandom::Shared() {
    static std::unique_ptr<FractalNoise> noise;
    return noise;
}

const FractalNoise& SmoothRandom::Get() {
    std::unique_ptr<FractalNoise>& noise = Shared();
    if (!noise) noise = std::make_unique<FractalNoise>(kH, kLacunarity, kOctaves, std::make_shared<Perlin>());
    return *noise;
}

void SmoothRandom::Seed(int32_t seed) {
    // Destroys the previous noise, so a reference from Get must not be kept across this call.
    Shared() = std::make_unique<FractalNoise>(kH, kLacunarity, kOctaves, std::make_shared<Perlin>(seed));
}

engine::Vec3 SmoothRandom::GetVector3(float speed) { return GetVector3At(engine::Time::time(), speed); }

engine::Vec3 SmoothRandom::GetVector3At(float time, float speed) {
    const FractalNoise& f = Get();
    // At speed 10, t grows by 0.1 per second, so the coarsest octave crosses one cell in ten
    // seconds. The fixed second coordinates give each axis its own row of the noise.
    const float t = time * 0.01f * speed;
    return {f.HybridMultifractal(t, 15.73f, 0.f), f.HybridMultifractal(t, 63.94f, 0.f),
            f.HybridMultifractal(t, 0.2f, 0.f)};
}
