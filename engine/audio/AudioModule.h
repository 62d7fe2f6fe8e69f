// The audio module: every playing voice, the audio clock and the back end.
//
// In the frame: phase 1 (OnFrameBegin) moves the audio clock and every
// unpaused voice on by the unscaled frame delta (x pitch), starts scheduled
// voices and ends non-looping ones; phase 15 (OnDestructionDone, after the
// frees and any scene switch) works out each voice's gain and panning from
// its source and the listener, gives voices their slots and pushes them to
// the back end. The back end is the null one unless the app sets another
// (OpenAL in windowed runs with a device).
//
// Voices: every playing clip and one-shot is a voice, and all of them keep
// time; at most kMaxVoices are heard at once. A new voice takes a free slot;
// with none free it takes the slot of the quietest, then oldest, heard
// one-shot, which ends; with no one-shot to take it waits, silent but
// keeping time, until a slot frees up.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/loop/EngineModule.h"
#include "engine/core/objects/Object.h"

namespace engine {

class AudioSource;
class AudioListener;
class NullAudioBackend;

class AudioModule final : public EngineModule {
public:
    static constexpr int kMaxVoices = 32;
    static constexpr int kOrder = -100;  // the clock moves before other modules read it

    AudioModule();
    ~AudioModule() override;

    // The running engine's module, made on first use (throws GameError with no engine).
    static AudioModule& Current();
    // The running engine's module (made on first use), or null without an engine.
    static AudioModule* CurrentOrNull();
    // The running engine's module if it has one (never makes one).
    static AudioModule* TryCurrent();

    int order() const override { return kOrder; }

    void SetBackend(std::unique_ptr<AudioBackend> backend);  // null: the null back end
    AudioBackend& backend() { return *backend_; }
    NullAudioBackend* nullBackend();

    double dspTime() const { return dspTime_; }

    // The voices pushed in the last phase 15, oldest first.
    const std::vector<AudioVoice>& lastPush() const { return push_; }
    int heardVoices() const;

    // EngineModule
    void OnFrameBegin() override;
    void OnDestructionDone() override;

    // --- used by AudioSource and AudioListener ---
    struct Voice {
        Ref<AudioSource> source;
        AudioClipPtr clip;
        bool oneShot = false;
        float scale = 1.f;
        double time = 0;
        double startDsp = 0;  // while scheduled
        bool scheduled = false;
        bool paused = false;
        bool fresh = true;    // not pushed yet: may take a one-shot's slot
        bool seeked = true;
        int slot = -1;
        float gain = 0.f;        // worked out in phase 15
        Vec3 direction{0, 0, 1};
    };
    Voice* FindVoice(uint64_t id);
    uint64_t StartVoice(AudioSource& source, AudioClipPtr clip, bool oneShot, float scale, double time);
    // Ends the source's clip voice, and with `oneShotsToo` its one-shots.
    void StopVoices(AudioSource& source, bool oneShotsToo);
    void PauseVoices(AudioSource& source, bool paused);
    bool HasVoices(const AudioSource& source) const;
    void Record(AudioCallKind kind, const AudioSource& source, const AudioClip* clip, double value);
    void ListenerEnabled(AudioListener& listener);
    void ListenerDisabled(AudioListener& listener);

private:
    void EndVoice(std::map<uint64_t, Voice>::iterator it, bool finished);
    void AssignSlots();

    std::unique_ptr<AudioBackend> backend_;
    std::map<uint64_t, Voice> voices_;  // by id: oldest first
    uint64_t nextVoice_ = 1;
    double dspTime_ = 0;
    std::vector<Ref<AudioListener>> listeners_;  // enabled ones, latest last
    std::vector<uint64_t> slots_;                // voice id per slot, 0 when free
    std::vector<uint64_t> finished_;
    std::vector<AudioVoice> push_;
};

}  // namespace engine
