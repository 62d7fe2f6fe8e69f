/*
 * Plays the voices it is handed on each push through OpenAL Soft, on a real output device or one
 * that renders on request. Both open functions build the object first and then call Start, so a
 * failed start is cleaned up by the destructor. Push compares the voice id each slot remembers
 * with the incoming one: a new id attaches the clip's buffer and starts it, a known id is only
 * updated, and a slot nobody mentions is released. Buffers are cached per clip and shared by the
 * slots that play it.
 */
#include "engine/audio/OpenAlBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <cstdarg>  // alsa/error.h needs va_list
#include <alsa/error.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "engine/audio/AudioModule.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr float kMaxSourceGain = 16.f;  // AL caps source gains at 1 unless told otherwise
constexpr size_t kPruneEvery = 64;      // buffers: drop the unused ones once this many are cached

bool Contains(const std::vector<uint64_t>& ids, uint64_t id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// OpenAL probes its back ends when it first opens a device; without a sound
// card ALSA's own error printer and OpenAL's log then write their lines on
// stderr. Both are hushed before the first call into OpenAL: the audio
// module says in one line of the game's log what it found. A log level the
// user set in the environment is kept.
void QuietLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        snd_lib_error_set_handler(&DropAlsaMessage);
        setenv("ALSOFT_LOGLEVEL", "0", 0);
    });
}

}  // namespace

// The header only declares this type, which keeps AL's own types out of everything that includes
// it.
struct OpenAlBackend::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

OpenAlBackend::OpenAlBackend(std::unique_ptr<Device> device, bool loopback, int channels)
    : al_(std::move(device)), loopback_(loopback), channels_(channels) {}

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenDefault() {
    QuietLibraries();
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        Log::Info("Audio: no output device; sounds are timed but not played");
        return nullptr;
    }
    std::unique_ptr<OpenAlBackend> backend(new OpenAlBackend(std::make_unique<Device>(Device{device}), false, 2));
    // On failure the unique_ptr destroys the half-started back end, and that closes the device
    // opened above.
    if (!backend->Start(nullptr)) return nullptr;
    Log::Info("Audio: OpenAL on {0}", alcGetString(device, ALC_DEVICE_SPECIFIER));
    return backend;
}

std::unique_ptr<OpenAlBackend> OpenAlBackend::OpenLoopback(int frequency, int channels) {
    QuietLibraries();
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        Log::Warning("Audio: OpenAL has no loopback devices");
        return nullptr;
    }
    // An extension's functions are not linked in directly; they are looked up by name at run time,
    // and the lookup may give null.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    ALCdevice* device = open ? open(nullptr) : nullptr;
    if (!device) {
        Log::Warning("Audio: cannot open an OpenAL loopback device");
        return nullptr;
    }
    std::unique_ptr<OpenAlBackend> backend(
        new OpenAlBackend(std::make_unique<Device>(Device{device}), true, channels == 1 ? 1 : 2));
    // The list holds key and value pairs and must end with 0. HRTF and the output limiter would
    // both change the rendered samples, so they are requested off.
    const int attributes[] = {ALC_FORMAT_CHANNELS_SOFT, channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                              ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                              ALC_FREQUENCY, frequency,
                              ALC_HRTF_SOFT, ALC_FALSE,
                              ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE,
                              0};
    if (!backend->Start(attributes)) return nullptr;
    return backend;
}

bool OpenAlBackend::Start(const int* attributes) {
    al_->context = alcCreateContext(al_->device, attributes);
    if (!al_->context) {
        Log::Warning("Audio: cannot start OpenAL (error {0})", int(alcGetError(al_->device)));
        return false;
    }
    MakeCurrent();
    alDistanceModel(AL_NONE);  // the module applies the roll-off
    // One source per voice the module can have, made up front, so a slot number from the module
    // serves directly as an index here.
    slots_.resize(AudioModule::kMaxVoices);
    for (Slot& s : slots_) {
        alGenSources(1, &s.source);
        alSourcei(s.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(s.source, AL_MAX_GAIN, kMaxSourceGain);
    }
    // AL keeps the first error until it is read, so one check after the loop covers all the
    // sources.
    if (ALenum err = alGetError(); err != AL_NO_ERROR) {
        Log::Warning("Audio: cannot make OpenAL sources (error {0})", int(err));
        return false;
    }
    return true;
}

// AL refuses to delete a buffer that a source still holds, so the sources are stopped, detached
// and deleted before the buffers. The context goes next and the device last. Without a context, as
// after a failed start, only the device is left to close.
OpenAlBackend::~OpenAlBackend() {
    if (al_->context) {
        MakeCurrent();
        for (Slot& s : slots_) {
            alSourceStop(s.source);
            alSourcei(s.source, AL_BUFFER, 0);
            alDeleteSources(1, &s.source);
        }
        for (auto& [key, b] : buffers_) alDeleteBuffers(1, &b.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(al_->context);
    }
    if (al_->device) alcCloseDevice(al_->device);
}

// AL calls act on whichever context is current, and a second back end in the same process would
// have made its own current.
void OpenAlBackend::MakeCurrent() {
    if (alcGetCurrentContext() != al_->context) alcMakeContextCurrent(al_->context);
}

unsigned OpenAlBackend::BufferFor(const AudioClipPtr& clip) {
    auto it = buffers_.find(clip.get());
    // The address alone does not identify a clip, as a new one can be allocated where an old one
    // was freed. The weak reference has to lead back to this very clip.
    if (it != buffers_.end() && it->second.clip.lock() == clip) return it->second.buffer;
    if (it != buffers_.end()) {
        // An older clip at the same address: its buffer is unused by now or soon.
        PruneBuffers();
        it = buffers_.find(clip.get());
        if (it != buffers_.end()) return it->second.buffer;
    }
    // Samples become 16-bit with a symmetric scale: 1 gives 32767 and -1 gives -32767. Clamping
    // first keeps the cast in range.
    std::vector<int16_t> pcm(clip->data().size());
    std::transform(clip->data().begin(), clip->data().end(), pcm.begin(),
                   [](float s) { return int16_t(std::lround(std::clamp(s, -1.f, 1.f) * 32767.f)); });
    unsigned buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 ALsizei(pcm.size() * sizeof(int16_t)), clip->frequency());
    if (ALenum err = alGetError(); err != AL_NO_ERROR) {
        Log::Warning("Audio: cannot load clip '{0}' into OpenAL (error {1})", clip->name, int(err));
    }
    // While this runs from Push, the slot being filled still names its old buffer, which its
    // source still holds, so pruning leaves that one alone.
    if (buffers_.size() >= kPruneEvery) PruneBuffers();
    buffers_[clip.get()] = Buffer{clip, buffer};
    return buffer;
}

void OpenAlBackend::PruneBuffers() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        const unsigned id = it->second.buffer;
        // A slot keeps its buffer id after its voice has ended because the source stays attached.
        // The test therefore looks at the buffer and not at the voice.
        const bool attached = std::any_of(slots_.begin(), slots_.end(), [&](const Slot& s) { return s.buffer == id; });
        if (it->second.clip.expired() && !attached) {
            alDeleteBuffers(1, &id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void OpenAlBackend::Push(const std::vector<AudioVoice>& voices, const std::vector<uint64_t>& finished) {
    MakeCurrent();
    seen_.assign(slots_.size(), false);
    for (const AudioVoice& v : voices) {
        // A voice skipped here does not mark its slot as seen, so whatever that slot was playing
        // is released further down.
        if (v.slot < 0 || size_t(v.slot) >= slots_.size() || !v.clip) continue;
        Slot& s = slots_[size_t(v.slot)];
        seen_[size_t(v.slot)] = true;
        bool restart = v.seeked;
        if (s.voice != v.id) {
            alSourceStop(s.source);
            s.buffer = BufferFor(v.clip);
            alSourcei(s.source, AL_BUFFER, ALint(s.buffer));
            s.voice = v.id;
            restart = true;
        }
        alSourcef(s.source, AL_GAIN, std::max(0.f, v.gain));
        // AL takes only pitches above 0, so a pitch of 0 is left unset and handled as a pause
        // through `run`.
        if (v.pitch > 0.f) alSourcef(s.source, AL_PITCH, v.pitch);
        alSourcei(s.source, AL_LOOPING, v.loop ? AL_TRUE : AL_FALSE);
        // Our frame is left-handed (z forward), AL's right-handed (-z forward).
        alSource3f(s.source, AL_POSITION, v.direction.x, v.direction.y, -v.direction.z);
        const bool run = !v.paused && v.pitch > 0.f;
        // A rewound source is in the initial state, so after a restart there is no need to ask AL
        // for it.
        ALint state = AL_INITIAL;
        if (restart) {
            alSourceRewind(s.source);
            alSourcef(s.source, AL_SEC_OFFSET, float(v.time));
        } else {
            alGetSourcei(s.source, AL_SOURCE_STATE, &state);
        }
        if (run && state != AL_PLAYING) {
            // A source that stopped without a restart has reached the end of its samples. Playing
            // it again would start the clip over, so it stays silent until its voice is dropped.
            if (state != AL_STOPPED || restart) alSourcePlay(s.source);
        } else if (!run && state == AL_PLAYING) {
            alSourcePause(s.source);
        }
    }
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (seen_[i] || s.voice == 0) continue;
        // A finished voice may still have a few samples to play, so its source runs on although
        // the slot is already free; the next voice in the slot stops it.
        if (!Contains(finished, s.voice)) alSourceStop(s.source);
        s.voice = 0;
    }
    if (ALenum err = alGetError(); err != AL_NO_ERROR) Log::Once("openal-push", "Audio: OpenAL error {0} while playing", int(err));
}

bool OpenAlBackend::RenderSamples(float* out, int frames) {
    if (!loopback_ || frames <= 0) return false;
    // Looked up on the first call and kept for the rest of the process.
    static auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!render) return false;
    render(al_->device, out, frames);
    return true;
}

}  // namespace engine
