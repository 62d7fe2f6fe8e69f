/*
 * Checks the format of a block of samples and wraps it in a clip whose sample data is shared and
 * constant.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<float> samples) {
    if (channels < 1 || channels > kMaxChannels) {
        Log::Warning("AudioClip '{0}': {1} channels (1 or 2 allowed)", name, channels);
        return nullptr;
    }
    if (frequency < kMinFrequency || frequency > kMaxFrequency) {
        Log::Warning("AudioClip '{0}': rate {1} Hz outside {2}..{3} Hz", name, frequency, kMinFrequency, kMaxFrequency);
        return nullptr;
    }
    // The channel count was checked first, so this cannot divide by zero.
    if (samples.size() % size_t(channels) != 0) {
        Log::Warning("AudioClip '{0}': {1} samples is not a whole number of frames", name, samples.size());
        return nullptr;
    }
    // 88200 stereo samples make 44100 frames, which last 1 s at 44100 Hz.
    const int64_t frames = int64_t(samples.size() / size_t(channels));
    if (double(frames) / frequency > kMaxLength) {
        Log::Warning("AudioClip '{0}': longer than {1} s", name, kMaxLength);
        return nullptr;
    }
    // The constructor is private, so std::make_shared could not call it.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name = std::move(name);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->frames_ = frames;
    clip->data_ = std::make_shared<const std::vector<float>>(std::move(samples));
    return clip;
}

}  // namespace engine
