/*
 * Sorts frame times into normal ones and spikes against a running mean, then reduces both groups
 * to whole figures. AddFrame does the accumulating; Result only reads and can be called at any
 * point.
 */
#include "game/services/analytics/player/FPSCountersController.h"

#include <cmath>

namespace Common::Analytics {

void FPSCountersController::AddFrame(float frameTime) {
    // A single NaN would stay in the running mean for good, so bad times are dropped before they
    // count.
    if (!std::isfinite(frameTime) || frameTime < 0.f) return;
    frameCount += 1;
    // The frame enters the mean before it is judged, so the first one is always normal. After 0.02
    // s, a frame of 0.05 s moves the mean to 0.035 and the upper bound to 0.049, and counts as a
    // spike.
    movingAverageSec += (frameTime - movingAverageSec) / static_cast<float>(frameCount);
    upperBound = movingAverageSec * UpperScale;
    lowerBound = movingAverageSec * LowerScale;
    if (frameTime >= lowerBound && frameTime <= upperBound) {
        NormalFPS.HitsCount += 1;
        NormalFPS.SecodsCount += frameTime;
    } else if (frameTime > upperBound) {
        SpikeFPS.HitsCount += 1;
        SpikeFPS.SecodsCount += frameTime;
    }
}

namespace {
int WholeRate(const FPSCounter& c) {
    if (c.HitsCount <= 0 || c.SecodsCount <= 0.f) return 0;
    const double rate = 1.0 / (c.SecodsCount / c.HitsCount);
    return std::isfinite(rate) ? static_cast<int>(rate) : 0;
}
}  // namespace

FPSResult FPSCountersController::Result() const {
    FPSResult r;
    r.normal = WholeRate(NormalFPS);
    r.spike = WholeRate(SpikeFPS);
    if (SpikeFPS.HitsCount > 0 && upperBound > 0.f) {
        const double meanSpike = SpikeFPS.SecodsCount / SpikeFPS.HitsCount;
        // A mean spike of 0.125 s against a bound of 0.0625 s gives 200, reported as 100. The
        // bound is the latest one, not the one each spike was judged by, so the result can be
        // negative.
        const double p = meanSpike * 100.0 / upperBound;
        r.percent = std::isfinite(p) ? static_cast<int>(p) - 100 : 0;
    }
    return r;
}

}  // namespace Common::Analytics
