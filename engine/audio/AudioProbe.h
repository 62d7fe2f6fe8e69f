// Test access to the running engine's audio: the voices of the last push
// (with their effective gains and slots) and the null back end's call record.
#pragma once

#include <deque>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioSource;

class AudioProbe {
public:
    static const std::vector<AudioVoice>& Voices();
    // The source's clip voice in the last push; null when it had none.
    static const AudioVoice* ClipVoice(const AudioSource& source);
    static std::vector<const AudioVoice*> OneShots(const AudioSource& source);
    // The null back end's record (empty with another back end).
    static const std::deque<AudioCall>& Calls();
    // Calls of `kind`, on the source named `source` when one is given.
    static int Count(AudioCallKind kind, std::string_view source = {});
    static void ClearCalls();
};

}  // namespace engine
