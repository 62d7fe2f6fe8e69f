// Renders a clip recipe (JSON) into samples. The game's sounds are recipes,
// not recorded files: data/Audio/<name>.json, synthesised at first use.
// The same recipe always gives the same samples (noise comes from a seeded
// generator of our own, not from the standard library's distributions).
//
// Recipe:
//   {
//     "rate": 22050,          Hz, 8000..48000 (default 22050)
//     "channels": 1,          1 or 2 (default 1)
//     "length": 2.4,          s, the clip's length (default: the end of the last layer or note)
//     "gain": 0.8,            master gain (default 1)
//     "seed": 7,              noise seed (default 1)
//     "loop": false,          true: the tail is cross-faded into the head, so the clip repeats without a click
//     "loopFade": 0.25,       s of that cross-fade (default 0.1)
//     "layers": [ {
//         "wave": "sine",     sine, square, saw, triangle or noise
//         "freq": 440,        Hz at the layer's (or note's) start
//         "glideTo": 220,     Hz at its end (default: no glide)
//         "glide": "exp",     "linear" (default) or "exp"
//         "start": 0, "duration": 0.3,   s (default: the whole clip)
//         "gain": 0.5,        (default 1)
//         "pan": 0,           -1 left .. 1 right, stereo clips only
//         "lowpass": 800,     Hz, one-pole low-pass on the layer (default: none)
//         "adsr": [0.01, 0.05, 0.7, 0.1],  attack, decay (s), sustain level, release (s)
//         "notes": [ {"t": 0, "d": 0.15, "f": 523.25, "gain": 1}, ... ]
//                             a note sequence (a jingle): each note plays the layer's wave
//                             and envelope at time t (from the layer's start) for d seconds
//     } ]
//   }
// Mixing sums the layers and clamps to -1..1. Bad recipes (malformed JSON,
// a wrong type, out-of-range values, more than kMaxLayers layers or
// kMaxNotes notes) give null and one warning naming the clip. So does a
// recipe whose notes would write more than kMaxRenderWork samples in all
// (each note's frames times the channels, summed over every note of every
// layer): rendering runs on the main thread at first use, and that cap keeps
// it to a fraction of a second.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

class ClipSynth {
public:
    static constexpr int kMaxLayers = 64;
    static constexpr int kMaxNotes = 1024;
    static constexpr int kDefaultRate = 22050;  // Hz
    static constexpr int64_t kMaxRenderWork = int64_t(1) << 24;  // samples over all notes

    static std::shared_ptr<AudioClip> Render(const std::string& name, std::string_view recipeJson);
};

}  // namespace engine
