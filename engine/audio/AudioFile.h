// WAV and Ogg Vorbis in memory, on libsndfile: decoding into clips (with caps
// on size, length, channels and rate) and encoding clips for the clip tool.
//
// Only RIFF/WAVE and Ogg Vorbis are taken, first by their magic and then by
// what the decoder says it opened (AIFF, AU, W64 and the rest are refused).
// A file is checked before it is decoded: a WAV must hold exactly one data
// chunk and it must fit in the bytes given, and an Ogg stream must be whole
// pages that pass their checksums, the last one marked as the end, so a truncated download or copy is refused instead of
// playing a shortened clip.
// Every refusal is one warning naming the clip, and gives null.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

enum class AudioFileFormat { Wav, Ogg };

class AudioFile {
public:
    static constexpr size_t kMaxFileBytes = 32u << 20;  // bytes

    static std::shared_ptr<AudioClip> Decode(const std::string& name, std::string_view bytes);
    // 16-bit PCM WAV or Ogg Vorbis (quality 0.6). Empty on failure (logged).
    static std::optional<std::string> Encode(const AudioClip& clip, AudioFileFormat format);
    // ".wav" / ".ogg" (any case) to a format.
    static std::optional<AudioFileFormat> FormatFromExtension(std::string_view extension);
};

}  // namespace engine
