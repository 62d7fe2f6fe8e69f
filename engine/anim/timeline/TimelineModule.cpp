/*
 * Keeps the list of running directors, advances them in the tween phase and then drops those no
 * longer playing. Play adds a director through Register, and its registered_ flag, which keeps it
 * to one entry, must be cleared whenever the entry goes.
 */
#include "engine/anim/timeline/TimelineModule.h"

#include "engine/anim/timeline/TimelineDirector.h"
#include "engine/core/loop/Engine.h"
#include "engine/time/Time.h"

namespace engine {

TimelineModule* TimelineModule::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->RequireModule<TimelineModule>() : nullptr;
}

void TimelineModule::Register(TimelineDirector& director) {
    if (director.registered_) return;
    director.registered_ = true;
    directors_.emplace_back(&director);
}

int TimelineModule::playingCount() const {
    int n = 0;
    for (const auto& r : directors_) {
        const TimelineDirector* d = r.get();
        n += d && d->state() == PlayState::Playing ? 1 : 0;
    }
    return n;
}

void TimelineModule::OnTweens() {
    const double scaled = Time::deltaTime();
    const double unscaled = Time::unscaledDeltaTime();
    // Fixed before the loop, so directors registered by a signal wait for the next pass.
    const size_t count = directors_.size();
    for (size_t i = 0; i < count; ++i) {
        TimelineDirector* d = directors_[i].get();  // re-read: the list may grow during a pass
        if (d && d->state() == PlayState::Playing && !d->IsPendingDestroy()) {
            d->Advance(d->updateMode == DirectorUpdateMode::Unscaled ? unscaled : scaled);
        }
    }
    // Keep only the playing: a paused or stopped director registers again on Play.
    size_t keep = 0;
    // Covers entries added during the pass too. Kept ones slide forward: playing, stopped, playing
    // becomes two entries.
    for (size_t i = 0; i < directors_.size(); ++i) {
        TimelineDirector* d = directors_[i].get();
        if (d && d->state() == PlayState::Playing && !d->IsPendingDestroy()) {
            directors_[keep++] = directors_[i];
        } else if (d) {
            // Left set, this would make Register return early and the director would never advance
            // again.
            d->registered_ = false;
        }
    }
    directors_.resize(keep);
}

}  // namespace engine
