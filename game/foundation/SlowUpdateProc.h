// A countdown that runs a callback once per period from its owner's fixed
// step: the game's low-frequency work (pool refills, sector checks, AI steps)
// has no central scheduler, every owner advances its own.
#pragma once

#include <functional>

namespace Game::GlobalComponent {

using SlowUpdateDelegate = std::function<void()>;

class SlowUpdateProc {
public:
    // A remainder this small is rounding of the summed steps, not time: a 2 s
    // period at 0.02 s steps runs on steps 1, 101, 201 and not one step late.
    static constexpr double kDueTolerance = 1e-6;  // s

    SlowUpdateProc(SlowUpdateDelegate slowUpdate, float updateTime);

    // Called by the owner once per fixed step. Runs the callback when the
    // countdown is due (the first call always runs it), then takes the step's
    // delta time (the fixed step, scaled time) off the countdown.
    void ProceedOnFixedUpdate();

    // Time since the previous run when read inside the callback: the period
    // plus the overshoot of the fixed steps.
    float DeltaTime() const;

    // Sets the period. Inside the callback it already decides when the next
    // run comes; at any other time the countdown under way is kept and the
    // new period applies from the next run.
    void SetUpdateTime(float updateTime);

private:
    SlowUpdateDelegate slowUpdate;
    // Kept in double: a float countdown drifts a step late after a few
    // hundred subtractions of 0.02.
    double updateTime = 0;
    double updateCurrentTime = 0;  // left until the next run
};

}  // namespace Game::GlobalComponent
