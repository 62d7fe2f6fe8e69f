/*
 * Converts between encoded WAV or Ogg Vorbis bytes and clips, using libsndfile on a memory buffer
 * through callbacks. Decoding goes from cheap checks to costly ones: size, container structure,
 * the format the decoder reports, its limits, and then the samples. Encoding writes into a growing
 * buffer that is handed over after the codec has closed. Failures are logged and come back as an
 * empty result.
 */
#include "engine/audio/AudioFile.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {

// A byte buffer libsndfile reads from or writes into.
struct MemoryFile {
    std::string bytes;
    // May lie past the end after a seek; a read there returns 0, and a write first grows the
    // buffer.
    sf_count_t pos = 0;
    bool writable = false;
};

sf_count_t GetLength(void* user) { return sf_count_t(static_cast<MemoryFile*>(user)->bytes.size()); }

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : sf_count_t(f->bytes.size());
    // The offset comes from the file's own sizes: one past the range is refused.
    sf_count_t target = 0;
    if (__builtin_add_overflow(base, offset, &target) || target < 0) return -1;
    f->pos = target;
    return f->pos;
}

sf_count_t Read(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    sf_count_t size = sf_count_t(f->bytes.size());
    if (count <= 0 || f->pos >= size) return 0;
    // Cut to what is left, so a request across the end returns fewer bytes than asked for.
    sf_count_t n = std::min(count, size - f->pos);
    std::memcpy(ptr, f->bytes.data() + f->pos, size_t(n));
    f->pos += n;
    return n;
}

sf_count_t Write(const void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    if (!f->writable || count <= 0) return 0;
    // Grows the buffer only when the write passes its end, so going back to rewrite a header
    // leaves the bytes behind it in place.
    size_t end = size_t(f->pos + count);
    if (end > f->bytes.size()) f->bytes.resize(end);
    std::memcpy(f->bytes.data() + f->pos, ptr, size_t(count));
    f->pos += count;
    return count;
}

sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

// The order is fixed by libsndfile's struct: length, seek, read, write, tell.
SF_VIRTUAL_IO VirtualIo() { return SF_VIRTUAL_IO{GetLength, Seek, Read, Write, Tell}; }

// Reads a little-endian number; the caller must make sure that four bytes exist at `at`. The casts
// to uint8_t keep bytes of 0x80 and above from being sign-extended. The bytes 10 01 00 00 (hex)
// give 0x110 = 272.
uint32_t Le32(std::string_view b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}

// The Ogg page checksum: CRC-32 of polynomial 0x04C11DB7, unreflected, over
// the page with its checksum field taken as zero.
uint32_t OggPageCrc(std::string_view page) {
    // Built once, on first use: entry i is the checksum effect of the byte i after its eight bit
    // steps.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = r & 0x80000000u ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        // Bytes 22 to 25 hold the stored checksum itself.
        const uint8_t byte = i >= 22 && i < 26 ? 0 : uint8_t(page[i]);
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xFFu];
    }
    return crc;
}

// Empty when the container is whole, else why not.
std::string ContainerFault(std::string_view b) {
    if (b.size() >= 12 && b.substr(0, 4) == "RIFF" && b.substr(8, 4) == "WAVE") {
        size_t at = 12;
        int dataChunks = 0;
        // The loop condition guarantees a full 8-byte chunk header, so the size can be read and
        // the subtraction below cannot wrap.
        while (at + 8 <= b.size()) {
            uint32_t size = Le32(b, at + 4);
            if (b.substr(at, 4) == "data") {
                if (++dataChunks > 1) return "more than one data chunk";
                if (size > b.size() - at - 8) return "the data chunk is cut short";
            }
            // Chunks are padded to an even length: one of size 5 takes 8 + 5 + 1 = 14 bytes.
            // Widening to size_t before adding keeps a huge size from wrapping at 32 bits.
            at += 8 + size_t(size) + (size & 1u);
        }
        return dataChunks == 1 ? std::string() : "no data chunk";
    }
    if (b.size() >= 4 && b.substr(0, 4) == "OggS") {
        size_t at = 0;
        bool ended = false;
        while (at < b.size()) {
            // The fixed part of a page header is 27 bytes. Comparing against what remains, instead
            // of adding to `at`, avoids overflow.
            if (b.size() - at < 27 || b.substr(at, 4) != "OggS") return "a damaged or cut Ogg page";
            const uint8_t headerType = uint8_t(b[at + 5]);
            const size_t segments = uint8_t(b[at + 26]);
            if (b.size() - at < 27 + segments) return "a cut Ogg page";
            size_t body = 0;
            // The body length is the sum of the segment table: 255, 255 and 90 make 600 bytes.
            for (size_t i = 0; i < segments; ++i) body += uint8_t(b[at + 27 + i]);
            if (b.size() - at - 27 - segments < body) return "a cut Ogg page";
            // A page that fails its checksum would be dropped by the decoder,
            // which then gives up on the headers without freeing them.
            if (OggPageCrc(b.substr(at, 27 + segments + body)) != Le32(b, at + 22)) return "a damaged Ogg page";
            at += 27 + segments + body;
            // Bit 0x04 marks the last page of a stream. Each page overwrites the flag, so it is
            // the final page in the buffer that decides.
            ended = (headerType & 0x04) != 0;
        }
        return ended ? std::string() : "the Ogg stream has no last page";
    }
    return "not a RIFF/WAVE or Ogg file";
}

// Whether the decoder opened what the checks above looked at.
bool AcceptedFormat(int format) {
    const int type = format & SF_FORMAT_TYPEMASK;
    return type == SF_FORMAT_WAV || (type == SF_FORMAT_OGG && (format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS);
}

}  // namespace

std::shared_ptr<AudioClip> AudioFile::Decode(const std::string& name, std::string_view bytes) {
    const std::string shown = ForLog(name);
    if (bytes.size() > kMaxFileBytes) {
        Log::Warning("Audio '{0}': {1} bytes is over the {2}-byte cap", shown, bytes.size(), kMaxFileBytes);
        return nullptr;
    }
    if (std::string fault = ContainerFault(bytes); !fault.empty()) {
        Log::Warning("Audio '{0}': cannot decode: {1}", shown, fault);
        return nullptr;
    }
    MemoryFile file{std::string(bytes), 0, false};
    SF_VIRTUAL_IO io = VirtualIo();
    SF_INFO info{};
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf) {
        Log::Warning("Audio '{0}': cannot decode: {1}", shown, sf_strerror(nullptr));
        return nullptr;
    }
    // Closes the decoder on each return below. It is declared after the buffer and the callbacks,
    // so it is destroyed before them, while the decoder can still use them.
    struct Closer {
        SNDFILE* sf;
        ~Closer() { sf_close(sf); }
    } closer{sf};
    if (!AcceptedFormat(info.format)) {
        Log::Warning("Audio '{0}': cannot decode: not RIFF/WAVE or Ogg Vorbis", shown);
        return nullptr;
    }
    // The limits are checked before the sample buffer is sized from these numbers.
    if (info.channels < 1 || info.channels > AudioClip::kMaxChannels || info.samplerate < AudioClip::kMinFrequency ||
        info.samplerate > AudioClip::kMaxFrequency) {
        Log::Warning("Audio '{0}': {1} channels at {2} Hz (1-2 channels, {3}..{4} Hz allowed)", shown, info.channels,
                     info.samplerate, AudioClip::kMinFrequency, AudioClip::kMaxFrequency);
        return nullptr;
    }
    if (info.frames <= 0 || double(info.frames) / info.samplerate > AudioClip::kMaxLength) {
        Log::Warning("Audio '{0}': {1} frames (empty or longer than {2} s)", shown, int64_t(info.frames),
                     AudioClip::kMaxLength);
        return nullptr;
    }
    // The checks above bound this at 600 s * 48000 Hz * 2 channels = 57,600,000 floats.
    std::vector<float> samples(size_t(info.frames) * size_t(info.channels));
    sf_count_t got = sf_readf_float(sf, samples.data(), info.frames);
    // A short read rejects the whole clip, so there is never one with a silent tail.
    if (got != info.frames) {
        Log::Warning("Audio '{0}': cannot decode: {1} of {2} frames read", shown, int64_t(got), int64_t(info.frames));
        return nullptr;
    }
    for (float& s : samples) s = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;  // float WAVs may hold anything
    return AudioClip::Create(name, info.channels, info.samplerate, std::move(samples));
}

std::optional<std::string> AudioFile::Encode(const AudioClip& clip, AudioFileFormat format) {
    MemoryFile file{{}, 0, true};
    SF_VIRTUAL_IO io = VirtualIo();
    SF_INFO info{};
    info.channels = clip.channels();
    info.samplerate = clip.frequency();
    // WAV is written as 16-bit PCM, so the float samples are rounded and a round trip is not
    // bit-exact; Vorbis is lossy as well.
    info.format = format == AudioFileFormat::Wav ? (SF_FORMAT_WAV | SF_FORMAT_PCM_16) : (SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!sf) {
        Log::Warning("Audio '{0}': cannot encode: {1}", clip.name, sf_strerror(nullptr));
        return std::nullopt;
    }
    if (format == AudioFileFormat::Ogg) {
        // On libsndfile's scale from 0 to 1. It has to be set before the first samples are
        // written.
        double quality = 0.6;
        sf_command(sf, SFC_SET_VBR_ENCODING_QUALITY, &quality, sizeof(quality));
    }
    sf_count_t wrote = sf_writef_float(sf, clip.data().data(), clip.samples());
    // Closing flushes what the encoder still holds into the buffer, so it must come before the
    // bytes are returned, and its error counts as a failed encode.
    int err = sf_close(sf);
    if (wrote != clip.samples() || err != 0) {
        Log::Warning("Audio '{0}': cannot encode: {1} of {2} frames written", clip.name, int64_t(wrote), clip.samples());
        return std::nullopt;
    }
    // The explicit move is needed because a member of a local object is not moved implicitly on
    // return.
    return std::move(file.bytes);
}

std::optional<AudioFileFormat> AudioFile::FormatFromExtension(std::string_view extension) {
    std::string e(extension);
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold.
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (e == ".wav") return AudioFileFormat::Wav;
    if (e == ".ogg") return AudioFileFormat::Ogg;
    return std::nullopt;
}

}  // namespace engine
