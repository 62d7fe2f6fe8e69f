// Smoothing of a 2D value (InputFilter) or a 3D point (PositionFilter) over
// a history of samples, newest first: the value is the weighted mean of the
// whole history, the newest with weight 1 and each older one with the
// previous weight times `weightCoef`. The history starts at zero, so a held
// value ramps up over the history and a released one decays over it.
#pragma once

#include <vector>

#include "engine/math/Vector.h"

namespace Game::CameraInput {

namespace detail {
template <class V>
class WeightedHistory {
public:
    WeightedHistory(int numSamples, float weightCoef)
        : samples(numSamples > 0 ? numSamples : 1), weightCoef(weightCoef), numSamples(numSamples > 0 ? numSamples : 1) {}

    void AddSample(V sample) {
        for (int i = numSamples - 1; i > 0; --i) samples[i] = samples[i - 1];
        samples[0] = sample;
        V sum{};
        float weight = 1.f, total = 0.f;
        for (const V& s : samples) {
            sum = sum + s * weight;
            total += weight;
            weight *= weightCoef;
        }
        value = total > 0.f ? sum / total : sample;
    }

    V value{};
    std::vector<V> samples;
    float weightCoef;
    int numSamples;
};
}  // namespace detail

class InputFilter : public detail::WeightedHistory<engine::Vec2> {
public:
    InputFilter(int numSamples, float weightCoef) : WeightedHistory(numSamples, weightCoef) {}
};

class PositionFilter : public detail::WeightedHistory<engine::Vec3> {
public:
    PositionFilter(int numSamples, float weightCoef) : WeightedHistory(numSamples, weightCoef) {}
    // Fills the whole history with the point, then adds it once more.
    void Reset(engine::Vec3 point) {
        for (engine::Vec3& s : samples) s = point;
        AddSample(point);
    }
};

}  // namespace Game::CameraInput
