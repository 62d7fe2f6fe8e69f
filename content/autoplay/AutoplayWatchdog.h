// The autoplay run's watchdog: it looks at the body the bot plays (the hero
// on foot, the car when driving) once a frame and counts what must never
// happen in play, plus the run's figures for the summary line.
//
// Rules:
// - A position or velocity with a NaN or an infinity is one non-finite event;
//   it is counted again only after the body has been finite in between.
// - Below the world's floor (a few metres under the lowest walkable ground,
//   the seabed included) is one fall, counted again only after the body is
//   back above it.
// - Stuck: no progress toward the goal (its remaining distance never drops
//   0.5 m below the best so far) for 10 s of game time. The bot then picks
//   another goal; the event is counted.
// - Exceptions: every error line naming an exception the engine logged since
//   the watchdog was made.
// - Non-finite poses, falls and exceptions fail the run; stuck events do not
//   (a bot can corner itself in a city of props and cars).
#pragma once

#include <cstdint>

#include "engine/math/Vector.h"

namespace content::autoplay {

struct AutoplayFigures {
    double walked = 0;  // m on foot
    double driven = 0;  // m at the wheel
    int goals = 0;
    int swings = 0;    // swings on the rope that took off
    int redStops = 0;  // stops before a red light's stop line
    int stuck = 0;
    int falls = 0;
    int nonFinite = 0;
    int64_t exceptions = 0;

    bool failed() const { return falls > 0 || nonFinite > 0 || exceptions > 0; }
};

class AutoplayWatchdog {
public:
    static constexpr float kStuckSeconds = 10.f;  // s of game time without progress
    static constexpr float kProgressStep = 0.5f;  // m closer than the best so far
    static constexpr float kFloorMargin = 5.f;    // m under the lowest ground

    // `lowestGround`: the lowest ground (m) a body can stand on.
    explicit AutoplayWatchdog(float lowestGround);

    // One look at the body; false when it is faulty this frame (the fault is
    // counted on its first frame).
    bool Check(engine::Vec3 position, engine::Vec3 velocity);
    // A new goal at game time `now`: the progress clock starts again.
    void NewGoal(float now);
    // The goal's remaining distance at game time `now`; true (and counted)
    // when the body made no progress for kStuckSeconds.
    bool Progress(float remaining, float now);
    // Reads the engine's exception count into the figures.
    void CountExceptions();

    // The floor follows the ground known once the scene is up.
    void SetLowestGround(float lowestGround) { floor_ = lowestGround - kFloorMargin; }
    float floor() const { return floor_; }
    AutoplayFigures& figures() { return figures_; }
    const AutoplayFigures& figures() const { return figures_; }

private:
    float floor_;
    int64_t exceptionsAtStart_;
    bool inNonFinite_ = false;
    bool inFall_ = false;
    float best_ = 0;
    float bestAt_ = 0;
    bool hasBest_ = false;
    AutoplayFigures figures_;
};

}  // namespace content::autoplay
