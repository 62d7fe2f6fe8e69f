// Smooth pseudo-random motion for the camera shakes: two-dimensional
// gradient noise (`Perlin`), a hybrid multifractal over it (`FractalNoise`)
// and `SmoothRandom`, which samples the multifractal along game time.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/math/Vector.h"

// Classic gradient noise in two dimensions; values roughly in -0.7..0.7.
// The permutation and gradients come from a seeded generator.
class Perlin {
public:
    // Seeded from the clock.
    Perlin();
    explicit Perlin(int32_t seed);

    float Noise(float x, float y) const;

private:
    static constexpr int B = 256;
    void Init(int32_t seed);
    std::array<int, B + B + 2> p_{};
    std::array<engine::Vec2, B + B + 2> g2_{};
};

// A hybrid multifractal of `octaves` (whole and fractional) over Perlin
// noise. As the camera's shakes have always had it, every octave weighs the
// same: lacunarity^-H.
class FractalNoise {
public:
    FractalNoise(float inH, float inLacunarity, float inOctaves, std::shared_ptr<const Perlin> noise);

    float HybridMultifractal(float x, float y, float offset) const;

private:
    std::shared_ptr<const Perlin> noise_;
    float lacunarity_;
    float octaves_;
    float exponent_;
};

class SmoothRandom {
public:
    // (F(t, 15.73), F(t, 63.94), F(t, 0.2)) with t = game time * 0.01 * speed.
    static engine::Vec3 GetVector3(float speed);
    // The same at the given time (what GetVector3 samples).
    static engine::Vec3 GetVector3At(float time, float speed);
    // Replaces the shared noise by one from `seed` (tests, replays).
    static void Seed(int32_t seed);

private:
    static const FractalNoise& Get();
    static std::unique_ptr<FractalNoise>& Shared();
};
