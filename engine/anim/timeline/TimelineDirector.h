// Plays a timeline asset on the scene: maps the asset's binding names to
// objects or components (set by scene builders), advances its time in the
// engine's tween phase, applies its tracks and fires its signals as bound
// calls (Receivers.h: whatever the target's state; a destroyed target is
// skipped; an exception is logged and the rest go on).
//
// Rules:
// - `playOnAwake` plays on every enable. Disabling the director or hiding its
//   object stops it (Stop below), so a re-shown fade plays from its start.
// - Play from stopped starts at `initialTime` (or where `SetTime` put it);
//   from paused it goes on. Stop rewinds to `initialTime`, applies the
//   activation tracks' post-playback states and raises `stopped` (a director
//   already stopped only rewinds). Bound objects on their way out (destroyed,
//   or unloading with their scene) are left alone, and a director being
//   destroyed raises nothing.
// - Signals fire as playing time crosses them, in time order, once per
//   crossing: the window of a pass is (previous time, new time], closed at
//   its start after a Play from stopped, a SetTime or a loop wrap, so
//   signals at the start, at a seek target and at the end all fire. A seek
//   fires nothing by itself; neither does Evaluate.
// - Wrap at the end: None fires the end, then stops; Hold stays on the last
//   pose, playing, and fires nothing more; Loop wraps (at most 100 times in
//   one pass) and fires each run's signals. A timeline of duration 0 loops
//   as Hold.
// - A signal that stops, pauses, rewinds, hides or destroys its own director
//   ends that pass: later signals of the window do not fire.
// - Each pass applies the tracks at the new time first, then fires signals.
// - `updateMode` Scaled follows the time scale; Unscaled uses real frame
//   time (a cut-scene holding the scale at 0 must be Unscaled).
// - Without an asset, Play logs once and nothing plays.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/timeline/TimelineAsset.h"
#include "engine/core/objects/Component.h"
#include "engine/core/Event.h"

namespace engine {

class GameObject;

enum class DirectorWrapMode { None, Hold, Loop };
enum class DirectorUpdateMode { Scaled, Unscaled };
enum class PlayState { Stopped, Playing, Paused };

class TimelineDirector : public Behaviour {
public:
    TimelineDirector() = default;
    // A copy keeps the asset, settings and bindings (remapped inside a copied
    // tree) and starts stopped.
    TimelineDirector(const TimelineDirector& o);

    std::shared_ptr<const TimelineAsset> asset;
    bool playOnAwake = true;
    DirectorWrapMode wrapMode = DirectorWrapMode::None;
    DirectorUpdateMode updateMode = DirectorUpdateMode::Scaled;
    double initialTime = 0;
    Event<> stopped;

    void Play();
    void Pause();
    void Stop();
    // Applies the tracks at the current time; fires no signal.
    void Evaluate();
    double time() const { return time_; }
    // Moves the time (clamped to the timeline); fires nothing.
    void SetTime(double t);
    double duration() const { return asset ? asset->duration : 0.0; }
    PlayState state() const { return state_; }

    // Binding names to objects or components (a component stands for its
    // object on activation and transform tracks).
    void SetBinding(const std::string& name, Object* target);
    Object* GetBinding(const std::string& name) const;

    static void DeclareReceivers(ReceiverTable& t);

    // --- the timeline module's pass ---
    void Advance(double dt);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // False when the pass must end (the director was stopped, moved, hidden
    // or destroyed by what it called).
    // `epoch` null: apply everything whatever happens (Evaluate).
    bool ApplyTracks(const TimelineAsset& playing, double t, const uint64_t* epoch);
    bool Fire(const TimelineAsset& playing, double from, double to, bool closedStart, uint64_t epoch);
    bool StillRunning(uint64_t epoch) const;
    void ApplyPostPlayback();
    GameObject* BoundObject(const std::string& name) const;

    std::unordered_map<std::string, Ref<Object>> bindings_;
    PlayState state_ = PlayState::Stopped;
    double time_ = 0;
    bool closedStart_ = true;  // the next window includes its start
    bool seeked_ = false;      // SetTime since the last stop
    bool registered_ = false;  // in the module's list
    uint64_t epoch_ = 0;       // rises on every play, pause, stop and seek
    std::vector<int8_t> revertStates_;  // activeSelf per activation track at play (-1: unbound)

    friend class TimelineModule;
};

}  // namespace engine
