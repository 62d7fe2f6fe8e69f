// The countdown of the running timed quest. So far the count itself; the
// HUD text, its per-frame update and the help-offer bonus come with the timer's
// scene piece.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"

namespace Game::GlobalComponent::Qwest {

class Qwest;

class QwestTimerManager : public engine::Behaviour {
public:
    static constexpr const char* kInstanceMissing = "Qwest Timer Manager not found!";

    static QwestTimerManager& Instance() { return engine::Instance<QwestTimerManager>::Get(); }
    static QwestTimerManager* TryInstance() { return engine::Instance<QwestTimerManager>::TryGet(); }

    bool countdown = false;
    float currentTimerValue = 0.f;  // s left
    float maxTimerValue = 0.f;
    Qwest* currentQwest = nullptr;

    void StartCountdown(float seconds, Qwest* q) {
        currentTimerValue = maxTimerValue = seconds;
        countdown = true;
        currentQwest = q;
    }
    void EndCountdown() {
        countdown = false;
        currentTimerValue = 0.f;
        currentQwest = nullptr;
    }
    // Adds to the time left, without a log line.
    void AddAdditionalTime(float seconds) { currentTimerValue += seconds; }

protected:
    void Awake() override { engine::Instance<QwestTimerManager>::Set(this); }
    void OnDestroy() override { engine::Instance<QwestTimerManager>::Clear(this); }
};

}  // namespace Game::GlobalComponent::Qwest
