// The OpenAL Soft back end: one AL source per voice slot, one AL buffer per
// clip. The module has already worked out gains (distance roll-off included)
// and directions, so AL's own distance model is off and every source sits
// one metre away in the listener's frame, in the direction it is heard from.
// Clip ends come from the module's clock: a voice that ended naturally is
// left to finish its last samples, any other freed slot is stopped at once.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

class OpenAlBackend final : public AudioBackend {
public:
    // The default output device; null (and one info line) when there is none.
    static std::unique_ptr<OpenAlBackend> OpenDefault();
    // A device that renders only when asked (RenderSamples): float samples,
    // `channels` 1 or 2, no sound card needed. Null (logged) without the
    // loopback extension.
    static std::unique_ptr<OpenAlBackend> OpenLoopback(int frequency, int channels);
    ~OpenAlBackend() override;

    Kind kind() const override { return Kind::OpenAl; }
    void Push(const std::vector<AudioVoice>& voices, const std::vector<uint64_t>& finished) override;

    // Loopback devices only: the next `frames` frames, interleaved.
    bool RenderSamples(float* out, int frames);
    int channels() const { return channels_; }

private:
    struct Device;  // the AL device and context
    OpenAlBackend(std::unique_ptr<Device> device, bool loopback, int channels);
    bool Start(const int* attributes);
    void MakeCurrent();
    unsigned BufferFor(const AudioClipPtr& clip);
    void PruneBuffers();

    struct Slot {
        unsigned source = 0;
        unsigned buffer = 0;
        uint64_t voice = 0;
    };
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned buffer = 0;
    };
    std::unique_ptr<Device> al_;
    bool loopback_ = false;
    int channels_ = 2;
    std::vector<Slot> slots_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    std::vector<bool> seen_;
};

}  // namespace engine
