// Decoding WAV and Ogg from memory: a recipe written both ways decodes to its
// length; damaged, oversized and out-of-range files give no clip and one line.
#include <gtest/gtest.h>

#include <sndfile.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioFile.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

// Runs encoded sound bytes through AudioFile::Decode and checks the clip or the refusal that comes
// back. The good path renders kRecipe, encodes it in each format and compares the decoded clip
// with the render. The bad path is a table: each row builds its bytes from Encoded or RawWav, or
// from plain text, in many rows damages them, and expects a null clip with a single warning. Most
// of the damage is done at byte offsets, so the helpers rely on the RIFF and Ogg layouts.
constexpr const char* kRecipe = R"({"rate": 22050, "length": 1.5, "layers": [
    {"wave": "saw", "freq": 220, "glideTo": 330, "gain": 0.4, "adsr": [0.01, 0.1, 0.5, 0.2]},
    {"wave": "noise", "gain": 0.1, "lowpass": 1000}]})";

// Render and Encode must both succeed for kRecipe, because their results are dereferenced
// directly.
std::string Encoded(AudioFileFormat format) {
    auto clip = ClipSynth::Render("tone", kRecipe);
    return *AudioFile::Encode(*clip, format);
}

// A file libsndfile writes with any channel count, rate and container (our
// encoder refuses them).
std::string RawWav(int channels, int rate, int frames, int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) {
    // The in-memory file. The callbacks below share its cursor, and it must outlive the open
    // handle.
    struct Sink {
        std::string bytes;
        sf_count_t pos = 0;
    } sink;
    // libsndfile takes these by position: length, seek, read, write, tell. They are plain function
    // pointers, so the lambdas capture nothing and reach the sink through the user pointer. Read
    // can return 0 because the file is opened only for writing.
    SF_VIRTUAL_IO io{
        [](void* u) { return sf_count_t(static_cast<Sink*>(u)->bytes.size()); },
        [](sf_count_t off, int whence, void* u) {
            auto* s = static_cast<Sink*>(u);
            s->pos = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->pos : sf_count_t(s->bytes.size())) + off;
            return s->pos;
        },
        [](void*, sf_count_t, void*) { return sf_count_t(0); },
        [](const void* p, sf_count_t n, void* u) {
            auto* s = static_cast<Sink*>(u);
            // Grows only when a write ends past the current end. libsndfile seeks back to fill in
            // header sizes, and those writes must leave the samples after them in place.
            if (size_t(s->pos + n) > s->bytes.size()) s->bytes.resize(size_t(s->pos + n));
            std::memcpy(s->bytes.data() + s->pos, p, size_t(n));
            s->pos += n;
            return n;
        },
        [](void* u) { return static_cast<Sink*>(u)->pos; }};
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* f = sf_open_virtual(&io, SFM_WRITE, &info, &sink);
    // Zero frames gives an empty buffer and a file with a header but no samples, which the "Empty"
    // row uses.
    std::vector<float> zeros(size_t(frames) * size_t(channels), 0.f);
    sf_writef_float(f, zeros.data(), frames);
    // Closing completes the header, so it has to come before the bytes are returned.
    sf_close(f);
    return sink.bytes;
}

// Copies the host's byte order, so the result is little-endian on a little-endian machine. The
// four bytes at `at` must already exist.
void PutLe32(std::string& b, size_t at, uint32_t v) { std::memcpy(b.data() + at, &v, 4); }

// A WAV of silence followed by a second data chunk of loud samples.
std::string TwoDataChunks() {
    std::string b = RawWav(1, 8000, 100);
    std::string second(200, '\x7f');
    b += "data";
    // The explicit length is needed: as a C string this literal would be empty.
    b.append("\0\0\0\0", 4);
    // The size field is found from the end of the string, so it is filled in before the samples
    // are appended.
    PutLe32(b, b.size() - 4, uint32_t(second.size()));
    b += second;
    // The RIFF size leaves out the first 8 bytes. With a 44-byte header the file is 44 + 200 + 8 +
    // 200 = 452 bytes, so 444 is stored.
    PutLe32(b, 4, uint32_t(b.size() - 8));
    return b;
}

// `at` must be the start of a page. Byte 26 of the 27-byte header holds the segment count, and one
// length byte per segment follows. One 30-byte segment gives 27 + 1 + 30 = 58. The uint8_t casts
// keep lengths above 127 from turning negative.
size_t OggPageSize(const std::string& b, size_t at) {
    const size_t segments = uint8_t(b[at + 26]);
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += uint8_t(b[at + 27 + i]);
    return 27 + segments + body;
}

// An Ogg Vorbis file whose second page (the comment and setup headers) fails
// its checksum: whole as pages go, but the Vorbis headers never complete.
std::string BadVorbisHeader() {
    std::string b = Encoded(AudioFileFormat::Ogg);
    const size_t page = OggPageSize(b, 0);
    const size_t packet = b.find("\x03vorbis", page);
    EXPECT_LT(packet, page + OggPageSize(b, page));
    // Changes one byte of the packet's signature and no segment length, so the pages can still be
    // walked from one to the next.
    b[packet + 1] = 'X';
    return b;
}

TEST(AudioFileTest, AWavAndAnOggOfOneRecipeDecodeToItsLength) {
    auto clip = ClipSynth::Render("tone", kRecipe);
    ASSERT_TRUE(clip);
    for (AudioFileFormat format : {AudioFileFormat::Wav, AudioFileFormat::Ogg}) {
        auto decoded = AudioFile::Decode("tone", Encoded(format));
        ASSERT_TRUE(decoded) << int(format);
        // 1.5 s at 22050 Hz is 33075 samples, and the lossy format must give back exactly that
        // many too.
        EXPECT_EQ(decoded->samples(), clip->samples());
        EXPECT_DOUBLE_EQ(decoded->lengthAsDouble(), 1.5);
        EXPECT_EQ(decoded->frequency(), 22050);
        EXPECT_EQ(decoded->channels(), 1);
        double worst = 0;  // lossy, but the same sound
        // Compares every 97th sample, 341 of them, which is enough to show a shifted or different
        // waveform.
        for (size_t i = 0; i < clip->data().size(); i += 97) {
            worst = std::max(worst, double(std::abs(decoded->data()[i] - clip->data()[i])));
        }
        EXPECT_LT(worst, format == AudioFileFormat::Wav ? 1e-4 : 0.2);
    }
}

// `bytes` is a function so that a file is built when its test runs, not when the table is
// registered. `name` becomes part of the test's name, so it must be unique and alphanumeric.
struct BadFile {
    const char* name;
    std::function<std::string()> bytes;
    const char* logged;
};

class Refused : public testing::TestWithParam<BadFile> {};

TEST_P(Refused, GivesNoClipAndOneLine) {
    // Built before the log is cleared, so nothing logged while rendering or encoding is counted.
    const std::string bytes = GetParam().bytes();
    Log::ClearCapture();
    EXPECT_EQ(AudioFile::Decode("door", bytes), nullptr);
    EXPECT_EQ(Log::CountContaining("Audio 'door'", LogLevel::Warning), 1);
    EXPECT_EQ(Log::CountContaining(GetParam().logged), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, Refused, testing::Values(
    BadFile{"TruncatedWav", [] { std::string b = Encoded(AudioFileFormat::Wav); return b.substr(0, b.size() / 2); },
            "data chunk is cut short"},
    BadFile{"TruncatedOggMidPage", [] { std::string b = Encoded(AudioFileFormat::Ogg); return b.substr(0, b.size() - 100); },
            "cut Ogg page"},
    BadFile{"OggCutAtAPage", [] {
                std::string b = Encoded(AudioFileFormat::Ogg);
                // Cuts where the final page begins: the pages left are whole, but the one that
                // ends the stream is gone.
                return b.substr(0, b.rfind("OggS"));
            }, "no last page"},
    BadFile{"OverTheSizeCap", [] { std::string b = Encoded(AudioFileFormat::Wav); b.resize(AudioFile::kMaxFileBytes + 1); return b; },
            "cap"},
    BadFile{"ThreeChannels", [] { return RawWav(3, 22050, 100); }, "3 channels"},
    BadFile{"TooFastARate", [] { return RawWav(1, 96000, 100); }, "96000 Hz"},
    BadFile{"TooLong", [] { return RawWav(1, 8000, 8000 * 601); }, "longer than"},
    BadFile{"Empty", [] { return RawWav(1, 8000, 0); }, "empty"},
    BadFile{"NotASoundFile", [] { return std::string("this is not audio at all, just text"); }, "cannot decode"},
    BadFile{"TwoDataChunks", TwoDataChunks, "more than one data chunk"},
    BadFile{"DataChunkPastTheFile", [] {
                std::string b = RawWav(1, 8000, 100);
                // 100 mono 16-bit frames take 200 bytes and the chunk's size field sits just
                // before them. It now claims 100000 bytes where 200 follow.
                PutLe32(b, b.size() - 200 - 4, 100000);
                return b;
            }, "data chunk is cut short"},
    BadFile{"Aiff", [] { return RawWav(1, 8000, 100, SF_FORMAT_AIFF | SF_FORMAT_PCM_16); }, "not a RIFF/WAVE or Ogg file"},
    BadFile{"Au", [] { return RawWav(1, 8000, 100, SF_FORMAT_AU | SF_FORMAT_PCM_16); }, "not a RIFF/WAVE or Ogg file"},
    BadFile{"W64", [] { return RawWav(1, 8000, 100, SF_FORMAT_W64 | SF_FORMAT_PCM_16); }, "not a RIFF/WAVE or Ogg file"},
    BadFile{"OggOpus", [] { return RawWav(1, 48000, 4800, SF_FORMAT_OGG | SF_FORMAT_OPUS); }, "not RIFF/WAVE or Ogg Vorbis"},
    BadFile{"BadVorbisHeader", BadVorbisHeader, "a damaged Ogg page"}),
    [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

}  // namespace
