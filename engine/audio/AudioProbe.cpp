/*
 * Reads the running engine's audio through the module's last push and the null back end's record.
 * Voices started or stopped since that push do not show until the next one.
 */
#include "engine/audio/AudioProbe.h"

#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"

namespace engine {

const std::vector<AudioVoice>& AudioProbe::Voices() { return AudioModule::Current().lastPush(); }

// Matches by the source's current voice id; 0, for none, matches nothing because ids start at 1.
// The pointer leads into the push list, so it must not be kept past the next push.
const AudioVoice* AudioProbe::ClipVoice(const AudioSource& source) {
    for (const AudioVoice& v : Voices()) {
        if (v.id == source.mainVoice_) return &v;
    }
    return nullptr;
}

std::vector<const AudioVoice*> AudioProbe::OneShots(const AudioSource& source) {
    std::vector<const AudioVoice*> out;
    for (const AudioVoice& v : Voices()) {
        if (v.oneShot && v.sourceId == source.instanceId()) out.push_back(&v);
    }
    return out;
}

const std::deque<AudioCall>& AudioProbe::Calls() {
    static const std::deque<AudioCall> none;
    NullAudioBackend* b = AudioModule::Current().nullBackend();
    return b ? b->calls() : none;
}

int AudioProbe::Count(AudioCallKind kind, std::string_view source) {
    int n = 0;
    for (const AudioCall& c : Calls()) {
        if (c.kind == kind && (source.empty() || c.source == source)) ++n;
    }
    return n;
}

void AudioProbe::ClearCalls() {
    if (NullAudioBackend* b = AudioModule::Current().nullBackend()) b->ClearCalls();
}

}  // namespace engine
