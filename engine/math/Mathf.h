// Scalar helpers with the game's conventions: angles in degrees, signed angle
// differences in (-180, 180], rounding half to even, clamped interpolation.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/math/Quat.h"
#include "engine/math/Vector.h"

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.f;
inline constexpr float Rad2Deg = 180.f / PI;
inline constexpr float Infinity = std::numeric_limits<float>::infinity();
inline constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();
// The smallest positive float (a denormal), as game code compares against it.
inline constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

inline float Abs(float v) { return std::fabs(v); }
inline int Abs(int v) { return v < 0 ? -v : v; }
inline float Min(float a, float b) { return a < b ? a : b; }
inline float Max(float a, float b) { return a > b ? a : b; }
inline int Min(int a, int b) { return a < b ? a : b; }
inline int Max(int a, int b) { return a > b ? a : b; }
// 1 for zero and positive values (and +0 / -0 alike), -1 for negative ones.
inline float Sign(float v) { return v >= 0.f ? 1.f : -1.f; }

float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);

float Lerp(float a, float b, float t);  // t clamped to 0..1
float LerpUnclamped(float a, float b, float t);
// Where `value` lies between a and b, clamped to 0..1; 0 when a == b.
float InverseLerp(float a, float b, float value);
// Shortest way round from a to b; t clamped.
float LerpAngle(float a, float b, float t);
float SmoothStep(float from, float to, float t);

// t - floor(t / length) * length, kept inside [0, length].
float Repeat(float t, float length);
// Goes 0 -> length -> 0 as t grows.
float PingPong(float t, float length);

// Shortest signed difference target - current, in (-180, 180].
float DeltaAngle(float current, float target);
// The same angle in (-180, 180].
float NormalizeAngle(float degrees);

float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);

// Critically damped spring towards `target`: omega = 2 / smoothTime,
// x = omega * dt, e = 1 / (1 + x + 0.48x^2 + 0.235x^3). Never overshoots;
// `maxSpeed` caps the speed. A step of dt <= 0 changes nothing.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                      float deltaTime);
Vec3 SmoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed, float deltaTime);

// Equal within a relative 1e-6 (or 8 x Epsilon near zero).
bool Approximately(float a, float b);

// Half to even: Round(2.5) == 2, Round(3.5) == 4, Round(-2.5) == -2.
float Round(float v);
// As Round, saturated to the int range; NaN gives 0.
int RoundToInt(float v);
int FloorToInt(float v);
int CeilToInt(float v);

// The point of a box nearest to `point` (the point itself when inside). The
// box is centred at `center`, rotated by `rotation`, with half sizes
// `halfExtents`.
Vec3 ClosestPointOnBox(Vec3 point, Vec3 center, Vec3 halfExtents, const Quat& rotation = Quat::identity());

}  // namespace engine::Mathf
