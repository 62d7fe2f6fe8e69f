// The one-time frame-rate sample: 40 s of level time, frame by frame.
//
// The running mean of frame times sets a band [mean x 0.6, mean x 1.4]: a
// frame inside it is normal, one above it a spike, a faster one is not
// counted. The result is the whole frames per second of the mean normal and
// mean spike frame, and how far (in percent) the mean spike lies above the
// band's top. A sample with no normal or no spike frame reports 0 for that
// figure (and 0 percent without spikes) instead of dividing by zero.
#pragma once

namespace Common::Analytics {

struct FPSCounter {
    int HitsCount = 0;
    float SecodsCount = 0.f;
};

struct FPSResult {
    int normal = 0;
    int spike = 0;
    int percent = 0;
};

class FPSCountersController {
public:
    static constexpr float TimeThresholdToStopCountFPS = 40.f;  // s
    static constexpr float UpperScale = 1.4f;
    static constexpr float LowerScale = 0.6f;
    static constexpr float BoundScale = 0.4f;

    FPSCounter NormalFPS, SpikeFPS;
    int frameCount = 0;
    float movingAverageSec = 0.f;
    float upperBound = 0.f;
    float lowerBound = 0.f;

    // One frame of `frameTime` seconds.
    void AddFrame(float frameTime);
    FPSResult Result() const;
};

}  // namespace Common::Analytics
