/*
 * Moves a timeline's clock and turns each step into activations, poses and signal calls on the
 * bound objects. Advance sets the new time, calls ApplyTracks for it and then Fire for the span
 * just crossed, in several spans when a loop wraps. The calls it makes can come back into Play,
 * Pause, Stop or SetTime, so those raise epoch_, and StillRunning compares it with the value taken
 * when the pass began to decide whether to go on. closedStart_ carries a fresh start or a seek
 * over to the next pass.
 */
#include "engine/anim/timeline/TimelineDirector.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/timeline/TimelineModule.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Transform.h"

namespace engine {

namespace {

// Caps the whole runs replayed in one pass; without it a very short loop and one long frame could
// hold up the frame with signal calls.
constexpr int kMaxWrapsPerPass = 100;

// Overwrites only the axes that have a curve. The caller passes in the current values, so the
// other axes are written back as they were read.
void SetAxes(Vec3& v, const std::array<std::optional<AnimationCurve>, 3>& curves, float t) {
    float* axes[3] = {&v.x, &v.y, &v.z};
    for (int a = 0; a < 3; ++a) {
        if (curves[a]) *axes[a] = curves[a]->Evaluate(t);
    }
}

bool AnyAxis(const std::array<std::optional<AnimationCurve>, 3>& curves) {
    return curves[0] || curves[1] || curves[2];
}

// The track's curves at `t` over the axes they key; the others keep their values.
void PoseTrack(Transform& tr, const TransformTrack& track, float t) {
    // Without a position curve the position is not written at all, so a track that only rotates
    // leaves movement by other code alone.
    if (AnyAxis(track.position)) {
        Vec3 p = track.world ? tr.position() : tr.localPosition();
        SetAxes(p, track.position, t);
        track.world ? tr.SetPosition(p) : tr.SetLocalPosition(p);
    }
    if (AnyAxis(track.rotation)) {
        Vec3 e = track.world ? tr.eulerAngles() : tr.localEulerAngles();
        SetAxes(e, track.rotation, t);
        track.world ? tr.SetEulerAngles(e) : tr.SetLocalEulerAngles(e);
    }
}

}  // namespace

// What is left out matters: registered_ stays false, since a copied true would make the module's
// Register skip the copy and it would never advance. The listeners of `stopped` are not copied
// either. time_ is not clamped here; Play does that.
TimelineDirector::TimelineDirector(const TimelineDirector& o)
    : Behaviour(o),
      asset(o.asset),
      playOnAwake(o.playOnAwake),
      wrapMode(o.wrapMode),
      updateMode(o.updateMode),
      initialTime(o.initialTime),
      bindings_(o.bindings_),
      time_(o.initialTime) {}

void TimelineDirector::DeclareReceivers(ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("Play", &TimelineDirector::Play);
    t.Add("Pause", &TimelineDirector::Pause);
    t.Add("Stop", &TimelineDirector::Stop);
    t.Add("Evaluate", &TimelineDirector::Evaluate);
}

void TimelineDirector::SetBinding(const std::string& name, Object* target) { bindings_[name] = Ref<Object>(target); }

Object* TimelineDirector::GetBinding(const std::string& name) const {
    auto it = bindings_.find(name);
    return it == bindings_.end() ? nullptr : it->second.get();
}

// Accepts a game object or a component, which stands for its owner. Null has two meanings that
// callers treat alike: the target is being destroyed, which is silent, or nothing is bound, which
// is logged once per object name and binding.
GameObject* TimelineDirector::BoundObject(const std::string& name) const {
    Object* o = GetBinding(name);
    GameObject* go = dynamic_cast<GameObject*>(o);
    if (auto* c = dynamic_cast<Component*>(o)) go = &c->gameObject();
    if (go) return go->IsPendingDestroy() ? nullptr : go;  // on its way out: left alone
    Log::Once("timeline.binding." + gameObject().name + "." + name, "Timeline on '{}': binding '{}' is not set",
              ForLog(gameObject().name), ForLog(name));
    return nullptr;
}

void TimelineDirector::Play() {
    if (!asset) {
        Log::Once("timeline.no-asset." + gameObject().name, "TimelineDirector on '{}' has no timeline: nothing plays",
                  gameObject().name);
        return;
    }
    if (!isActiveAndEnabled() || IsPendingDestroy()) {
        Log::Once("timeline.inactive." + gameObject().name, "TimelineDirector on '{}' is not active: Play ignored",
                  gameObject().name);
        return;
    }
    // Returns before epoch_ is raised, so a signal that calls Play on its own running director
    // does not cut the pass short.
    if (state_ == PlayState::Playing) return;
    if (state_ == PlayState::Stopped) {
        // A SetTime made while stopped wins over initialTime, once. Otherwise the start is
        // clamped: an initialTime of 3 on a timeline of 2.5 starts at 2.5. Resuming from a pause
        // skips this block and so keeps the time and the recorded states.
        if (!seeked_) time_ = std::clamp(initialTime, 0.0, asset->duration);
        seeked_ = false;
        closedStart_ = true;
        revertStates_.clear();
        for (const ActivationTrack& track : asset->activations) {
            const GameObject* go = BoundObject(track.binding);
            // An unbound track still gets an entry, because ApplyPostPlayback looks these up by
            // track index.
            revertStates_.push_back(go ? static_cast<int8_t>(go->activeSelf()) : int8_t{-1});
        }
    }
    state_ = PlayState::Playing;
    ++epoch_;
    if (TimelineModule* module = TimelineModule::Current()) module->Register(*this);
}

// time_ stays where the pass put it. If a signal at 1.0 pauses during a step from 0.9 to 1.1,
// playing resumes after 1.1, and a marker at 1.05 is not made up for.
void TimelineDirector::Pause() {
    if (state_ != PlayState::Playing) return;
    state_ = PlayState::Paused;
    ++epoch_;
}

// State and time are settled before anything outside is called. A nested Stop, such as one from
// OnDisable, then finds Stopped and returns early, and a `stopped` listener may call Play again at
// once.
void TimelineDirector::Stop() {
    const bool wasRunning = state_ != PlayState::Stopped;
    state_ = PlayState::Stopped;
    ++epoch_;
    time_ = std::clamp(initialTime, 0.0, duration());
    seeked_ = false;
    closedStart_ = true;
    if (!wasRunning) return;
    ApplyPostPlayback();
    if (!IsPendingDestroy()) stopped.Invoke();  // a director being destroyed or unloaded calls nobody
}

// The clamp uses the current asset, so set the asset first: without one the duration is 0 and so
// is the time. NaN and infinities also go to 0. Raising epoch_ ends a pass whose signal made this
// seek.
void TimelineDirector::SetTime(double t) {
    time_ = std::isfinite(t) ? std::clamp(t, 0.0, duration()) : 0.0;
    seeked_ = true;
    closedStart_ = true;
    ++epoch_;
}

void TimelineDirector::Evaluate() {
    // The local pointer keeps the asset alive if a call made by a track replaces the `asset`
    // member.
    if (std::shared_ptr<const TimelineAsset> playing = asset) ApplyTracks(*playing, time_, nullptr);
}

void TimelineDirector::OnEnable() {
    if (playOnAwake) Play();
}

void TimelineDirector::OnDisable() { Stop(); }

// Does not go through Stop, so this step applies no post-playback states and raises no event; the
// new epoch ends a pass still under way.
void TimelineDirector::OnDestroy() {
    state_ = PlayState::Stopped;
    ++epoch_;
}

// The state alone is not enough: a signal may stop and replay the director within one call,
// leaving it Playing again but with a new epoch.
bool TimelineDirector::StillRunning(uint64_t epoch) const {
    return epoch_ == epoch && state_ == PlayState::Playing && !IsPendingDestroy() && isActiveAndEnabled();
}

void TimelineDirector::Advance(double dt) {
    if (state_ != PlayState::Playing || !asset) return;
    const std::shared_ptr<const TimelineAsset> playing = asset;  // kept alive through the calls it makes
    const uint64_t epoch = epoch_;
    const double end = playing->duration;
    const double from = time_;
    const bool closed = closedStart_;
    // Cleared before any call goes out, so that a seek or restart made by a signal can set it
    // again for the next pass.
    closedStart_ = false;
    const double to = from + std::max(dt, 0.0);
    if (to < end) {
        time_ = to;
        if (ApplyTracks(*playing, to, &epoch)) Fire(*playing, from, to, closed, epoch);
        return;
    }
    // The loop code below divides by `end`, so a duration of 0 must be handled here. On Hold the
    // next pass starts at `end` with an open window, which is empty, so the end signals do not
    // repeat.
    if (wrapMode != DirectorWrapMode::Loop || !(end > 0)) {
        time_ = end;
        if (!ApplyTracks(*playing, end, &epoch) || !Fire(*playing, from, end, closed, epoch)) return;
        if (wrapMode == DirectorWrapMode::None) Stop();
        return;
    }
    // Loop: the rest of this run, whole runs, then the start of the last.
    const double rest = to - end;
    // With end 2.5, a step from 2.0 to 8.0 has rest 5.5, so runs is 2 and the new time 0.5. Fired
    // are (2.0, 2.5], then [0, 2.5] twice, then [0, 0.5]. Tracks are applied once, at 0.5. The
    // clamp absorbs rounding.
    const double runs = std::floor(rest / end);
    time_ = std::clamp(rest - runs * end, 0.0, end);
    if (!ApplyTracks(*playing, time_, &epoch) || !Fire(*playing, from, end, closed, epoch)) return;
    if (runs > kMaxWrapsPerPass) {
        Log::Once("timeline.wraps." + gameObject().name, "Timeline '{}' on '{}' looped {} times in one frame: signals of {} runs skipped",
                  playing->name, gameObject().name, runs, runs - kMaxWrapsPerPass);
    }
    // Limited while still a double, because a huge run count would not fit an int.
    const int fired = static_cast<int>(std::min(runs, static_cast<double>(kMaxWrapsPerPass)));
    for (int i = 0; i < fired; ++i) {
        if (!Fire(*playing, 0.0, end, true, epoch)) return;
    }
    Fire(*playing, 0.0, time_, true, epoch);
}

// Relies on the signals being sorted by time. With markers at 0, 1.0 and 2.5, a window from 1.0 to
// 2.5 fires just the last when its start is open, and the last two when it is closed. The result
// is false when the pass must end, even if no marker was in the window.
bool TimelineDirector::Fire(const TimelineAsset& playing, double from, double to, bool closedStart, uint64_t epoch) {
    const auto& signals = playing.signals;
    auto it = closedStart ? std::lower_bound(signals.begin(), signals.end(), from,
                                             [](const SignalMarker& s, double t) { return s.time < t; })
                          : std::upper_bound(signals.begin(), signals.end(), from,
                                             [](double t, const SignalMarker& s) { return t < s.time; });
    for (; it != signals.end() && it->time <= to; ++it) {
        const SignalMarker& s = *it;
        // Uses GetBinding and not BoundObject, since the receiver may belong to a component and
        // not to its game object.
        Object* target = GetBinding(s.binding);
        if (!target) {
            Log::Once("timeline.signal." + gameObject().name + "." + s.binding,
                      "Timeline '{}' on '{}': binding '{}' is not set; signal '{}' skipped", ForLog(playing.name),
                      ForLog(gameObject().name), ForLog(s.binding), ForLog(s.receiver));
            continue;
        }
        ReceiverArg arg = s.constant;
        // An unset object binding does not skip the signal: the receiver is called with a null
        // reference.
        if (!s.objectBinding.empty()) arg = Ref<Object>(GetBinding(s.objectBinding));
        BoundCall{Ref<Object>(target), s.receiver, arg}.Run();
        if (!StillRunning(epoch)) return false;
    }
    return StillRunning(epoch);
}

bool TimelineDirector::ApplyTracks(const TimelineAsset& playing, double t, const uint64_t* epoch) {
    const float ft = static_cast<float>(t);
    for (const ActivationTrack& track : playing.activations) {
        GameObject* go = BoundObject(track.binding);
        const bool want = track.ActiveAt(t);
        // SetActive is called only on a change, so a steady state costs no call per frame. After a
        // change the epoch is checked, as the switch may have hidden or stopped this director.
        if (!go || go->activeSelf() == want) continue;
        go->SetActive(want);
        if (epoch && !StillRunning(*epoch)) return false;
    }
    for (const TransformTrack& track : playing.transforms) {
        GameObject* go = BoundObject(track.binding);
        if (!go) continue;
        PoseTrack(go->transform(), track, ft);
    }
    return !epoch || StillRunning(*epoch);
}

void TimelineDirector::ApplyPostPlayback() {
    if (!asset) return;
    const std::shared_ptr<const TimelineAsset> playing = asset;
    for (size_t i = 0; i < playing->activations.size(); ++i) {
        const ActivationTrack& track = playing->activations[i];
        GameObject* go = BoundObject(track.binding);
        if (!go) continue;
        switch (track.postPlayback) {
            case PostPlayback::Active: go->SetActive(true); break;
            case PostPlayback::Inactive: go->SetActive(false); break;
            case PostPlayback::Revert:
                // -1 marks a track that had no object at Play, so there is nothing to restore. The
                // size test covers an asset swapped in since then with more tracks.
                if (i < revertStates_.size() && revertStates_[i] >= 0) go->SetActive(revertStates_[i] != 0);
                break;
            case PostPlayback::LeaveAsIs: break;
        }
    }
}

}  // namespace engine
