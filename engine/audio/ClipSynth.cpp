/*
 * Turns a JSON recipe into interleaved samples in two stages: parsing checks the values and fills
 * plain structs, then every note of every layer is added into one double-precision mix. A
 * RecipeError thrown anywhere in parsing is caught in Render, which turns it into a warning and a
 * null clip. Between the stages the notes' frame ranges are summed, so a recipe that costs too
 * much is refused before the mix is allocated. Gain, clamping and the loop's cross-fade come last,
 * on the finished mix.
 */
#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

namespace {

using Json = nlohmann::json;

constexpr double kMaxRecipeLength = 120.0;  // s
constexpr double kDefaultLoopFade = 0.1;    // s

struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The fallback is returned without a range check, so a caller can pass a value outside min..max to
// mark an absent key: "glideTo" falls back to -1 although its range starts at 1. The negated
// comparison also turns away NaN.
double Number(const Json& obj, const char* key, double fallback, double min, double max) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_number()) throw RecipeError(std::string("\"") + key + "\" is not a number");
    double v = it->get<double>();
    if (!(v >= min && v <= max)) {
        throw RecipeError(std::string("\"") + key + "\" = " + std::to_string(v) + " is outside " +
                          std::to_string(min) + ".." + std::to_string(max));
    }
    return v;
}

std::string Text(const Json& obj, const char* key, const char* fallback) {
    auto it = obj.find(key);
    if (it == obj.end()) return fallback;
    if (!it->is_string()) throw RecipeError(std::string("\"") + key + "\" is not a string");
    return it->get<std::string>();
}

enum class Wave { Sine, Square, Saw, Triangle, Noise };

Wave ParseWave(const std::string& s) {
    if (s == "sine") return Wave::Sine;
    if (s == "square") return Wave::Square;
    if (s == "saw") return Wave::Saw;
    if (s == "triangle") return Wave::Triangle;
    if (s == "noise") return Wave::Noise;
    throw RecipeError("unknown wave \"" + ForLog(s, 40) + "\"");
}

// splitmix64: small, seedable and the same everywhere.
struct Noise {
    uint64_t state;
    // The state wraps around in unsigned arithmetic, which is well defined. The top 53 bits fit a
    // double exactly; scaled by 2 / 2^53 they span 0 to just under 2, so the result runs from -1
    // to just under 1.
    double Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return double(z >> 11) * (2.0 / 9007199254740992.0) - 1.0;  // -1..1
    }
};

struct Envelope {
    bool shaped = false;
    double attack = 0, decay = 0, sustain = 1, release = 0;

    // For t from 0 on, an attack or decay of zero fails its own test, so its division is not
    // reached. With attack 0.01, decay 0.05 and sustain 0.7, t = 0.035 is halfway through the
    // decay and gives 1 - 0.3 * 0.5 = 0.85.
    double LevelInGate(double t) const {
        if (t < attack) return t / attack;
        if (t < attack + decay) return 1.0 - (1.0 - sustain) * (t - attack) / decay;
        return sustain;
    }
    // Level at t seconds into a note whose gate lasts `gate` seconds.
    double Level(double t, double gate) const {
        if (!shaped) return t < gate ? 1.0 : 0.0;
        if (t < gate) return LevelInGate(t);
        // The release falls from the level at which the gate closed, not from the sustain level,
        // so a note shorter than its attack does not jump: attack 0.1 and gate 0.05 release from
        // 0.5.
        if (t < gate + release) return LevelInGate(gate) * (1.0 - (t - gate) / release);
        return 0.0;
    }
    double tail() const { return shaped ? release : 0.0; }
};

struct Note {
    // A negative gate means "until the end of the render"; NoteFrames and RenderNote both turn it
    // into a length once the end time is known.
    double start, gate, freq, gain;
};

struct Layer {
    Wave wave = Wave::Sine;
    // glideTo at -1 means no glide and lowpass at 0 means no filter; neither value can come from a
    // recipe, whose smallest accepted value for both is 1.
    double freq = 440, glideTo = -1, gain = 1, pan = 0, lowpass = 0;
    bool expGlide = false;
    Envelope env;
    std::vector<Note> notes;
};

struct Recipe {
    int rate = ClipSynth::kDefaultRate;
    int channels = 1;
    double length = -1;
    double gain = 1;
    uint64_t seed = 1;
    bool loop = false;
    double loopFade = kDefaultLoopFade;
    std::vector<Layer> layers;
};

Layer ParseLayer(const Json& j) {
    if (!j.is_object()) throw RecipeError("a layer is not an object");
    Layer l;
    l.wave = ParseWave(Text(j, "wave", "sine"));
    l.freq = Number(j, "freq", 440, 1, 20000);
    l.glideTo = Number(j, "glideTo", -1, 1, 20000);
    std::string glide = Text(j, "glide", "linear");
    if (glide != "linear" && glide != "exp") throw RecipeError("unknown glide \"" + ForLog(glide, 40) + "\"");
    l.expGlide = glide == "exp";
    l.gain = Number(j, "gain", 1, 0, 16);
    l.pan = Number(j, "pan", 0, -1, 1);
    l.lowpass = Number(j, "lowpass", 0, 1, 24000);
    if (auto it = j.find("adsr"); it != j.end()) {
        if (!it->is_array() || it->size() != 4) throw RecipeError("\"adsr\" is not [attack, decay, sustain, release]");
        for (const Json& v : *it) {
            if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= kMaxRecipeLength)) {
                throw RecipeError("\"adsr\" holds a bad value");
            }
        }
        // The check above lets all four values go up to the length limit, so the sustain level
        // needs its own cap at 1.
        l.env = {true, (*it)[0].get<double>(), (*it)[1].get<double>(), std::min(1.0, (*it)[2].get<double>()),
                 (*it)[3].get<double>()};
    }
    const double start = Number(j, "start", 0, 0, kMaxRecipeLength);
    const double duration = Number(j, "duration", -1, 0, kMaxRecipeLength);
    if (auto it = j.find("notes"); it != j.end()) {
        if (!it->is_array()) throw RecipeError("\"notes\" is not a list");
        if (it->size() > size_t(ClipSynth::kMaxNotes)) throw RecipeError("more than the allowed notes");
        for (const Json& n : *it) {
            if (!n.is_object()) throw RecipeError("a note is not an object");
            l.notes.push_back({start + Number(n, "t", 0, 0, kMaxRecipeLength), Number(n, "d", 0.1, 0, kMaxRecipeLength),
                               Number(n, "f", l.freq, 1, 20000), Number(n, "gain", 1, 0, 16)});
        }
    } else {
        // -1: until the clip's end (a loop's end includes its cross-fade).
        l.notes.push_back({start, duration >= 0 ? duration : -1, l.freq, 1});
    }
    return l;
}

Recipe Parse(std::string_view text) {
    // With exceptions switched off, malformed text comes back as a discarded value, which the next
    // line turns into a RecipeError like any other bad input.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) throw RecipeError("malformed JSON");
    if (!j.is_object()) throw RecipeError("the recipe is not an object");
    Recipe r;
    // The cast drops a fraction, so a rate of 22050.7 becomes 22050. The range check comes before
    // it, so the cast cannot overflow.
    r.rate = int(Number(j, "rate", ClipSynth::kDefaultRate, AudioClip::kMinFrequency, AudioClip::kMaxFrequency));
    r.channels = int(Number(j, "channels", 1, 1, 2));
    r.length = Number(j, "length", -1, 0.001, kMaxRecipeLength);
    r.gain = Number(j, "gain", 1, 0, 16);
    r.seed = uint64_t(Number(j, "seed", 1, 0, 4294967295.0));
    if (auto it = j.find("loop"); it != j.end()) {
        if (!it->is_boolean()) throw RecipeError("\"loop\" is not true or false");
        r.loop = it->get<bool>();
    }
    r.loopFade = Number(j, "loopFade", kDefaultLoopFade, 0.001, 10);
    auto layers = j.find("layers");
    if (layers == j.end() || !layers->is_array() || layers->empty()) throw RecipeError("no \"layers\" list");
    if (layers->size() > size_t(ClipSynth::kMaxLayers)) throw RecipeError("more than the allowed layers");
    for (const Json& l : *layers) r.layers.push_back(ParseLayer(l));
    // Without a length the clip ends with its latest note, release included: start 0.5, gate 0.3
    // and release 0.1 give 0.9 s. An open-ended note has no end to measure, so it is refused here.
    if (r.length < 0) {
        double end = 0;
        for (const Layer& l : r.layers) {
            for (const Note& n : l.notes) {
                if (n.gate < 0) throw RecipeError("a layer without \"duration\" needs the clip's \"length\"");
                end = std::max(end, n.start + n.gate + l.env.tail());
            }
        }
        if (end <= 0) throw RecipeError("the clip has no length");
        r.length = std::min(end, kMaxRecipeLength);
    }
    // Half the clip at most is blended: a length of 0.15 s cuts a fade of 0.1 s to 0.075 s.
    if (r.loop) r.loopFade = std::min(r.loopFade, r.length * 0.5);
    return r;
}

// The phase has to be wrapped to 0..1 by the caller, as square, saw and triangle read it directly.
// Noise ignores it and advances the generator, so the order of calls decides the samples.
double WaveAt(Wave w, double phase, Noise& noise) {
    switch (w) {
        case Wave::Sine: return std::sin(2.0 * std::numbers::pi * phase);
        case Wave::Square: return phase < 0.5 ? 1.0 : -1.0;
        case Wave::Saw: return 2.0 * phase - 1.0;
        case Wave::Triangle: return 4.0 * std::abs(phase - 0.5) - 1.0;
        case Wave::Noise: return noise.Next();
    }
    return 0.0;
}

// The frames [first, last) one note of a layer covers in a mix of `frames`.
std::pair<int64_t, int64_t> NoteFrames(const Layer& l, const Note& n, double endTime, int rate, int64_t frames) {
    const double gate = n.gate < 0 ? endTime - n.start : n.gate;
    const double span = gate + l.env.tail();
    // Rounding up picks the first frame at or after the note's start. A note that starts past the
    // end of the mix gets an empty range below instead of a negative one, so it adds nothing to
    // the work total.
    const int64_t first = std::max<int64_t>(0, int64_t(std::ceil(n.start * rate)));
    const int64_t last = std::min<int64_t>(frames, int64_t(std::ceil((n.start + span) * rate)));
    return {first, std::max(first, last)};
}

// Adds one note of a layer into `mix` (interleaved, `channels` wide).
void RenderNote(const Layer& l, const Note& n, double endTime, int rate, int channels, Noise& noise,
                std::vector<double>& mix) {
    const double gate = n.gate < 0 ? endTime - n.start : n.gate;
    const auto [first, last] = NoteFrames(l, n, endTime, rate, int64_t(mix.size() / size_t(channels)));
    const double f0 = n.freq, f1 = l.glideTo > 0 ? l.glideTo : n.freq;
    // This is the one-pole filter's step towards its input: 800 Hz at a rate of 22050 gives about
    // 0.20, and 1 passes the wave through unchanged.
    const double alpha = l.lowpass > 0 ? 1.0 - std::exp(-2.0 * std::numbers::pi * l.lowpass / rate) : 1.0;
    const double angle = (l.pan + 1.0) * std::numbers::pi / 4.0;
    // The squares of the two sides always sum to 2, which keeps the power even across the pan. The
    // centre gives 1 on both sides, and full left gives about 1.41 and 0.
    const double side[2] = {channels == 2 ? std::cos(angle) * std::numbers::sqrt2 : 1.0,
                            channels == 2 ? std::sin(angle) * std::numbers::sqrt2 : 1.0};
    double phase = 0.0, filtered = 0.0;
    for (int64_t i = first; i < last; ++i) {
        const double t = double(i) / rate - n.start;
        const double u = gate > 0 ? std::clamp(t / gate, 0.0, 1.0) : 1.0;
        // Halfway from 440 to 220 Hz the exponential glide is at about 311 Hz and the linear one
        // at 330.
        const double f = l.expGlide ? f0 * std::pow(f1 / f0, u) : f0 + (f1 - f0) * u;
        double s = WaveAt(l.wave, phase, noise);
        // Phase is accumulated, not computed from t, so a changing frequency bends the wave
        // without jumps. One step can exceed a whole cycle (20000 Hz at a rate of 8000 is 2.5),
        // hence floor rather than a single subtraction.
        phase += f / rate;
        phase -= std::floor(phase);
        filtered += alpha * (s - filtered);
        const double v = filtered * l.env.Level(t, gate) * l.gain * n.gain;
        for (int c = 0; c < channels; ++c) mix[size_t(i) * size_t(channels) + size_t(c)] += v * side[c];
    }
}

}  // namespace

std::shared_ptr<AudioClip> ClipSynth::Render(const std::string& name, std::string_view recipeJson) {
    Recipe r;
    try {
        r = Parse(recipeJson);
    } catch (const RecipeError& e) {
        Log::Warning("Audio recipe '{0}': {1}", ForLog(name), e.what());
        return nullptr;
    }
    const int64_t frames = std::max<int64_t>(1, int64_t(std::llround(r.length * r.rate)));
    const int64_t fade = r.loop ? std::max<int64_t>(1, int64_t(std::llround(r.loopFade * r.rate))) : 0;
    // A loop renders `fade` frames past its end and folds them back over its head.
    const double endTime = double(frames + fade) / r.rate;
    int64_t work = 0;  // samples written over all voices
    for (const Layer& l : r.layers)
        for (const Note& n : l.notes) {
            // The renderer takes its range from the same function with the same end time and frame
            // count, so this total is exactly what it will write.
            const auto [first, last] = NoteFrames(l, n, endTime, r.rate, frames + fade);
            work += (last - first) * r.channels;
        }
    if (work > kMaxRenderWork) {
        Log::Warning("Audio recipe '{0}': {1} samples over all its notes is over the {2} a recipe may render",
                     ForLog(name), work, kMaxRenderWork);
        return nullptr;
    }
    std::vector<double> mix(size_t(frames + fade) * size_t(r.channels), 0.0);
    for (size_t li = 0; li < r.layers.size(); ++li) {
        // Each layer has its own generator, shared by its notes in order, so a layer appended to
        // the recipe leaves the noise of the earlier ones as it was.
        Noise noise{r.seed * 0x100000001B3ull + li};
        for (const Note& n : r.layers[li].notes) RenderNote(r.layers[li], n, endTime, r.rate, r.channels, noise, mix);
    }
    std::vector<float> out(size_t(frames) * size_t(r.channels));
    for (int64_t i = 0; i < frames; ++i) {
        for (int c = 0; c < r.channels; ++c) {
            const size_t at = size_t(i) * size_t(r.channels) + size_t(c);
            double v = mix[at];
            // At i = 0 the weight is 0, so the clip opens with the frame that follows its last one
            // and the repeat is continuous. With a fade of 4 frames the head's weights are 0,
            // 0.25, 0.5 and 0.75.
            if (i < fade) {
                const double w = double(i) / double(fade);
                v = v * w + mix[size_t(i + frames) * size_t(r.channels) + size_t(c)] * (1.0 - w);
            }
            out[at] = float(std::clamp(v * r.gain, -1.0, 1.0));
        }
    }
    return AudioClip::Create(name, r.channels, r.rate, std::move(out));
}

}  // namespace engine
