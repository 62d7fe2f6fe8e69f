#include "game/foundation/SlowUpdateProc.h"

#include <exception>

#include "engine/core/loop/Engine.h"
#include "engine/time/Time.h"

namespace Game::GlobalComponent {

namespace {

// The step's delta in double: the fixed step inside a fixed step, else the
// frame's scaled delta.
double StepDelta() {
    if (engine::Engine* e = engine::Engine::TryCurrent()) {
        const engine::TimeState& t = e->time();
        return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
    }
    return engine::Time::deltaTime();
}

}  // namespace

SlowUpdateProc::SlowUpdateProc(SlowUpdateDelegate slowUpdate, float updateTime)
    : slowUpdate(std::move(slowUpdate)), updateTime(updateTime) {}

void SlowUpdateProc::ProceedOnFixedUpdate() {
    std::exception_ptr error;
    if (updateCurrentTime <= kDueTolerance) {
        if (slowUpdate) {
            try {
                slowUpdate();
            } catch (...) {
                // keep the schedule; the owner's fixed step reports the error
                error = std::current_exception();
            }
        }
        // read after the callback: a period set inside it applies at once
        updateCurrentTime += updateTime;
    }
    updateCurrentTime -= StepDelta();
    if (error) std::rethrow_exception(error);
}

float SlowUpdateProc::DeltaTime() const { return static_cast<float>(updateTime - updateCurrentTime); }

void SlowUpdateProc::SetUpdateTime(float value) { updateTime = value; }

}  // namespace Game::GlobalComponent
