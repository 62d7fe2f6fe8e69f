// What the audio module hands its back end. The module works out every
// voice's timing, effective gain, panning direction and voice slot, so the
// null back end (tests, headless runs) and OpenAL play exactly the same
// voices; a back end only renders (or records) them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/math/Vector.h"

namespace engine {

enum class AudioCallKind { Play, Stop, OneShot, Schedule, Pause, UnPause, Volume, Pitch, End };

// One call made on a source (or a voice's end), as the null back end records it.
struct AudioCall {
    AudioCallKind kind;
    std::string source;  // the source's object name
    std::string clip;    // the clip concerned, when there is one
    double value = 0;    // volume, pitch, one-shot scale or scheduled start (dsp time)
    double dspTime = 0;  // the audio clock when the call was made
};

// One voice of the frame, pushed in phase 15.
struct AudioVoice {
    uint64_t id = 0;          // unique per engine, rising: lower is older
    std::string source;       // the source's object name
    int sourceId = 0;         // the source component's instance id
    AudioClipPtr clip;
    bool oneShot = false;
    bool loop = false;
    bool paused = false;      // by Pause() or by the listener's pause
    bool seeked = false;      // `time` jumped since the last push (a seek or a restart)
    double time = 0;          // s into the clip
    float pitch = 1.f;
    float gain = 0.f;         // effective: listener volume x volume x scale x mute x distance roll-off
    Vec3 direction{0, 0, 1};  // unit, in the listener's frame (x right, y up, z forward)
    int slot = -1;            // 0..kMaxVoices-1 while heard, -1 while waiting for a free slot
};

class AudioBackend {
public:
    enum class Kind { Null, OpenAl };
    virtual ~AudioBackend() = default;
    virtual Kind kind() const = 0;
    virtual void Record(const AudioCall& /*call*/) {}
    // Every live voice (heard or waiting), oldest first; `finished` lists the
    // voices that reached their clip's end since the last push.
    virtual void Push(const std::vector<AudioVoice>& voices, const std::vector<uint64_t>& finished) = 0;
};

}  // namespace engine
