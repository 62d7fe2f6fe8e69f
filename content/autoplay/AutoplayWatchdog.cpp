/*
 * Turns the body's pose and its distance to the goal into event counts. Check latches each fault,
 * so one that lasts many frames counts once, and Progress times the goal against the best distance
 * so far, restarting that clock through NewGoal when it reports a stuck goal.
 */
#include "content/autoplay/AutoplayWatchdog.h"

#include <cmath>

#include "engine/core/Log.h"

namespace content::autoplay {

namespace {

bool Finite(engine::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

AutoplayWatchdog::AutoplayWatchdog(float lowestGround)
    : floor_(lowestGround - kFloorMargin), exceptionsAtStart_(engine::Log::ExceptionCount()) {}

bool AutoplayWatchdog::Check(engine::Vec3 position, engine::Vec3 velocity) {
    if (!Finite(position) || !Finite(velocity)) {
        if (!inNonFinite_) {
            ++figures_.nonFinite;
            engine::Log::Error("Autoplay: a non-finite pose ({}, {}, {}) velocity ({}, {}, {})", position.x, position.y,
                               position.z, velocity.x, velocity.y, velocity.z);
        }
        inNonFinite_ = true;
        // The fall latch is left as it was: a NaN in the middle of a fall does not make it count
        // twice.
        return false;
    }
    inNonFinite_ = false;
    if (position.y < floor_) {
        if (!inFall_) {
            ++figures_.falls;
            engine::Log::Error("Autoplay: fell through the world at ({}, {}, {}), floor {}", position.x, position.y,
                               position.z, floor_);
        }
        inFall_ = true;
        return false;
    }
    inFall_ = false;
    return true;
}

void AutoplayWatchdog::NewGoal(float now) {
    hasBest_ = false;
    bestAt_ = now;
}

bool AutoplayWatchdog::Progress(float remaining, float now) {
    // With a best of 20 m, 19.6 is no progress but 19.4 is. The best stays at 20 meanwhile, so
    // slow steps still add up.
    if (!hasBest_ || remaining < best_ - kProgressStep) {
        best_ = remaining;
        bestAt_ = now;
        hasBest_ = true;
        return false;
    }
    if (now - bestAt_ < kStuckSeconds) return false;
    ++figures_.stuck;
    NewGoal(now);
    return true;
}

void AutoplayWatchdog::CountExceptions() { figures_.exceptions = engine::Log::ExceptionCount() - exceptionsAtStart_; }

}  // namespace content::autoplay
