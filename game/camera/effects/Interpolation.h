// Easing curves: each gives a(1 - s) + b s for its s(t); t is not clamped.
//   Lerp   s = t
//   LerpS  s = 3t^2 - 2t^3
//   LerpS2 s = t + t^2 - t^3
//   LerpS3 s = 1 - t - t^2 + t^3
#pragma once

namespace Game::CameraUtils {

class Interpolation {
public:
    template <class T>
    static T Lerp(T a, T b, float t) { return Mix(a, b, t); }
    template <class T>
    static T LerpS(T a, T b, float t) { return Mix(a, b, 3.f * t * t - 2.f * t * t * t); }
    template <class T>
    static T LerpS2(T a, T b, float t) { return Mix(a, b, t + t * t - t * t * t); }
    template <class T>
    static T LerpS3(T a, T b, float t) { return Mix(a, b, 1.f - t - t * t + t * t * t); }

private:
    template <class T>
    static T Mix(T a, T b, float s) { return a * (1.f - s) + b * s; }
};

}  // namespace Game::CameraUtils
