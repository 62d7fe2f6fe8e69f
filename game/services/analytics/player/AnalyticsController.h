// The play-time reports of the player analytics, on the city scene.
//
// 20 s into play: (T, "TInGame", "20sec"), the periodic reports once, then
// the frame-rate sample: the stored one ("normalFPS", "spikeFPS",
// "spikePercent" in the profile) is sent again at once; without one a 40 s
// measurement runs at the end of each frame and its result is stored and
// sent. After that the periodic reports repeat every 300 s of physics-step
// time; every threshold passed is reported again each period.
// Every physics step also counts the player's total time in game: one minute
// per 60 s of level time.
// Skipped hints (the hint system's SkipTrainingEvent with the count n):
// (AM, "SkipTrain", n below 4, else its bucket).
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/loop/Routine.h"
#include "engine/core/objects/Component.h"
#include "game/services/analytics/player/FPSCountersController.h"

namespace Common::Analytics {

class AnalyticsController : public engine::Behaviour {
public:
    static constexpr float TimeThresholdToStartSendingEvents = 20.f;  // s
    static constexpr float TimePeriodToRepeatSendingEvents = 300.f;   // s
    static constexpr const char* NormalFPSHash = "normalFPS";
    static constexpr const char* SpikeFPSHash = "spikeFPS";
    static constexpr const char* SpikePercentHash = "spikePercent";
    static constexpr int kAbsent = -1000;

    std::vector<int> ReceivedMoneyEventsValues, SpentMoneyEventsValues, TimeInGameEventsValues;
    std::vector<int> NormalFPSRanges, SpikeFPSRanges, SpikePercentageRanges, SkipTrainingRanges;

    float timer = 0.f;
    float alreadyConsideredTime = 0.f;
    bool firstEventIsSent = false;
    FPSCountersController fpsCountersController;

    void SendPeriodicEvents();
    void SendFPSEvents(const FPSResult& r);
    void OnSkipTraining(int count);

protected:
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    engine::Routine StartSending();
    engine::Routine MeasureFPS();
    engine::Subscription skip_;
};

}  // namespace Common::Analytics
