// A decoded or synthesised sound: interleaved float samples in -1..1, shared
// by every source that plays it. Clips are assets, not scene objects: they are
// held by shared_ptr and outlive any scene (AudioClips caches them by name).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    // Limits every clip obeys, whatever made it (file, recipe, test).
    static constexpr int kMinFrequency = 8000;    // Hz
    static constexpr int kMaxFrequency = 48000;   // Hz
    static constexpr int kMaxChannels = 2;
    static constexpr double kMaxLength = 600.0;   // s

    // Null (and one warning naming `name`) when the format is outside the
    // limits above or the sample count is not a whole number of frames.
    static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                             std::vector<float> samples);

    std::string name;
    float length() const { return float(lengthAsDouble()); }  // s
    double lengthAsDouble() const { return frequency_ > 0 ? double(frames_) / frequency_ : 0.0; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    int64_t samples() const { return frames_; }  // frames per channel
    // Interleaved samples, channels() per frame.
    const std::vector<float>& data() const { return *data_; }
    std::shared_ptr<const std::vector<float>> sharedData() const { return data_; }

private:
    AudioClip() = default;
    int channels_ = 1;
    int frequency_ = 0;
    int64_t frames_ = 0;
    std::shared_ptr<const std::vector<float>> data_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace engine
