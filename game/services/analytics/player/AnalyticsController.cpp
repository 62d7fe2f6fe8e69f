/*
 * Reports money, play time and frame rate for a level, and keeps the player's minute count. Start
 * launches a routine that waits, sends the first reports and either resends a stored frame-rate
 * sample or measures a new one. FixedUpdate counts minutes from the beginning but repeats the
 * periodic reports only once that routine has set firstEventIsSent. Everything leaves through
 * Send, which does nothing without a manager.
 */
#include "game/services/analytics/player/AnalyticsController.h"

#include <cstdlib>

#include "engine/time/Time.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/missions/TrainingManager.h"
#include "game/services/analytics/player/AnalyticsManager.h"

namespace Common::Analytics {
namespace {
using Game::GlobalComponent::Training::TrainingManager;

void Send(EventsActionsTypes type, const std::string& valueName, const std::string& value) {
    if (BaseAnalyticsManager* m = BaseAnalyticsManager::Instance()) m->SendEvent(type, valueName, value);
}
// A stored value equal to kAbsent counts as missing too.
int StoredFps(const char* key) {
    return Game::GlobalComponent::BaseProfile::HasKey(key) ? Game::GlobalComponent::BaseProfile::ResolveValue<int>(key, AnalyticsController::kAbsent)
                                    : AnalyticsController::kAbsent;
}
}  // namespace

void AnalyticsController::Start() {
    skip_ = TrainingManager::SkipTrainingEvent().Subscribe(this, [this](int n) { OnSkipTraining(n); });
    StartRoutine(StartSending());
}

void AnalyticsController::OnDestroy() { skip_.Reset(); }

engine::Routine AnalyticsController::StartSending() {
    co_await engine::Seconds(TimeThresholdToStartSendingEvents);
    // Opens the repeat timer in FixedUpdate, which is still at zero here, so the next periodic
    // reports follow a full period after the ones sent below.
    firstEventIsSent = true;
    Send(EventsActionsTypes::T, "TInGame", "20sec");
    SendPeriodicEvents();
    const int normal = StoredFps(NormalFPSHash), spike = StoredFps(SpikeFPSHash), percent = StoredFps(SpikePercentHash);
    // One missing value is enough to measure all three again.
    if (normal != kAbsent && spike != kAbsent && percent != kAbsent) {
        SendFPSEvents({normal, spike, percent});
        co_return;
    }
    StartRoutine(MeasureFPS());
}

engine::Routine AnalyticsController::MeasureFPS() {
    const float start = engine::Time::timeSinceLevelLoad();
    while (engine::Time::timeSinceLevelLoad() - start < FPSCountersController::TimeThresholdToStopCountFPS) {
        // Each pass adds one frame at its end, then moves on to the next frame before waiting
        // again.
        co_await engine::EndOfFrame();
        fpsCountersController.AddFrame(engine::Time::deltaTime());
        co_await engine::NextFrame();
    }
    const FPSResult r = fpsCountersController.Result();
    // Storing all three results lets the next start resend them without measuring.
    Game::GlobalComponent::BaseProfile::StoreValue(r.normal, NormalFPSHash);
    Game::GlobalComponent::BaseProfile::StoreValue(r.spike, SpikeFPSHash);
    Game::GlobalComponent::BaseProfile::StoreValue(r.percent, SpikePercentHash);
    SendFPSEvents(r);
}

void AnalyticsController::FixedUpdate() {
    const float now = engine::Time::timeSinceLevelLoad();
    // The next minute is counted from the step that passed the mark: a step at 60.02 s adds one,
    // and the following minute needs more than 120.02 s.
    if (now - alreadyConsideredTime > 60.f) {
        alreadyConsideredTime = now;
        PlayerInfoManager::SetTotalTimeInGame(PlayerInfoManager::TotalTimeInGame() + 1);
    }
    // Placed after the minute count, so the opening wait still counts as play time.
    if (!firstEventIsSent) return;
    if (timer >= TimePeriodToRepeatSendingEvents) {
        timer = 0.f;
        SendPeriodicEvents();
    } else {
        timer += engine::Time::fixedDeltaTime();
    }
}

void AnalyticsController::SendPeriodicEvents() {
    const long long received = PlayerInfoManager::TotalReceivedMoney();
    // Only the size of the spent total matters: -500 passes a threshold of 500. Widening before
    // llabs keeps the lowest int from overflowing.
    const long long spent = std::llabs(static_cast<long long>(PlayerInfoManager::TotalSpentMoney()));
    // With thresholds 100, 500 and 1000, a total of 600 sends the first two.
    for (int v : ReceivedMoneyEventsValues)
        if (v <= received) Send(EventsActionsTypes::M, "MReceived", Short(v));
    for (int v : SpentMoneyEventsValues)
        if (v <= spent) Send(EventsActionsTypes::M, "MSpent", Short(v));
    const int minutes = PlayerInfoManager::TotalTimeInGame();
    const bool rich = PlayerInfoManager::Money() > 99998 || PlayerInfoManager::Gems() >= 9999;
    for (int v : TimeInGameEventsValues) {
        if (v > minutes) continue;
        Send(EventsActionsTypes::T, "TInGame", TimeLabel(v));
        // Sent once for each threshold passed, and not at all if none is: at 12 minutes,
        // thresholds 5, 10 and 30 give two of these events for a rich player.
        if (minutes <= 29 && rich) Send(EventsActionsTypes::U, "cheater", "true");
    }
}

void AnalyticsController::SendFPSEvents(const FPSResult& r) {
    Send(EventsActionsTypes::P, "FNormal", Bucket(r.normal, NormalFPSRanges));
    Send(EventsActionsTypes::P, "FSpike", Bucket(r.spike, SpikeFPSRanges));
    Send(EventsActionsTypes::P, "FPercent", Bucket(r.percent, SpikePercentageRanges));
}

void AnalyticsController::OnSkipTraining(int count) {
    // A count of 3 is sent as "3", while 4 is the first to go through Bucket.
    Send(EventsActionsTypes::AM, "SkipTrain", count < 4 ? std::to_string(count) : Bucket(count, SkipTrainingRanges));
}

}  // namespace Common::Analytics
