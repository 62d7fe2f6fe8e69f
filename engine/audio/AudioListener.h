// The ears of the scene: 3D sounds are heard from this object's position and
// facing. One per scene; when several are enabled the latest enabled wins.
// With none, sounds are heard from the world origin facing +z.
//
// `volume` is the master volume: process-wide, kept across scene loads (and
// engines), not clamped: the game applies whatever its volume control gives.
// `pause` holds every source without `ignoreListenerPause`.
#pragma once

#include "engine/core/objects/Component.h"

namespace engine {

class AudioListener final : public Behaviour {
public:
    AudioListener() = default;
    AudioListener(const AudioListener&) = default;

    static float volume();
    static void SetVolume(float v);  // not a number: refused (a warning)
    static bool pause();
    static void SetPause(bool paused);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The audio clock: seconds of real (unscaled) time since the engine's audio
// module started (at start-up in the app, else with the first source or
// listener); 0 without one. It runs on at time scale 0 and while paused.
class AudioSettings {
public:
    static double dspTime();
};

}  // namespace engine
