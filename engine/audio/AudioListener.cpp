/*
 * Keeps the master volume and pause flag in one static state shared by the whole process, and
 * enrols listeners with the audio module as they are enabled and disabled. The module reads that
 * state each frame, so a setter changes nothing by itself until then.
 */
#include "engine/audio/AudioListener.h"

#include <cmath>

#include "engine/audio/AudioModule.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

struct ListenerState {
    float volume = 1.f;
    bool pause = false;
};

ListenerState& State() {
    static ListenerState state;
    return state;
}

}  // namespace

float AudioListener::volume() { return State().volume; }

void AudioListener::SetVolume(float v) {
    if (std::isnan(v)) {
        Log::Warning("AudioListener: volume is not a number; kept {0}", State().volume);
        return;
    }
    State().volume = v;
}

bool AudioListener::pause() { return State().pause; }
void AudioListener::SetPause(bool paused) { State().pause = paused; }

void AudioListener::OnEnable() { AudioModule::Current().ListenerEnabled(*this); }

void AudioListener::OnDisable() {
    if (AudioModule* m = AudioModule::CurrentOrNull()) m->ListenerDisabled(*this);
}

// Uses GetModule, so asking for the time does not create the audio module.
double AudioSettings::dspTime() {
    Engine* e = Engine::TryCurrent();
    AudioModule* m = e ? e->GetModule<AudioModule>() : nullptr;
    return m ? m->dspTime() : 0.0;
}

}  // namespace engine
