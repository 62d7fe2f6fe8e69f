// The synthesiser (same recipe, same samples; waves, envelopes, jingles and
// seamless loops) and AudioClips::Load from a data folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioFile.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/Log.h"
#include "engine/storage/TextAssets.h"
#include "tests/support/Headless.h"
#include "tests/support/TempFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Counts sign changes between neighbouring samples, with an exact zero taken as positive. A plain
// wave changes sign twice per cycle, so 100 Hz over 1 s gives about 200. A clip with fewer than
// two samples gives 0.
int ZeroCrossings(const AudioClip& c) {
    int n = 0;
    for (size_t i = 1; i < c.data().size(); ++i) n += (c.data()[i - 1] < 0.f) != (c.data()[i] < 0.f);
    return n;
}

// Largest absolute sample from one time in seconds up to, but not including, another. The end is
// also held to the clip's length, so a window that reaches past it reads nothing out of bounds,
// and an empty window gives 0.
float Peak(const AudioClip& c, double from, double to) {
    float peak = 0.f;
    for (int64_t i = int64_t(from * c.frequency()); i < int64_t(to * c.frequency()) && i < c.samples(); ++i) {
        peak = std::max(peak, std::abs(c.data()[size_t(i)]));
    }
    return peak;
}

// The two equal renders have different names, so the name plays no part in the samples. The third
// recipe differs in nothing but its seed.
TEST(ClipSynthTest, TheSameRecipeGivesTheSameSamplesAndTheSeedChangesNoise) {
    const char* recipe = R"({"length": 0.5, "seed": 3, "layers": [{"wave": "noise", "lowpass": 3000}, {"wave": "square", "freq": 300}]})";
    auto a = ClipSynth::Render("a", recipe);
    auto b = ClipSynth::Render("b", recipe);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->data(), b->data());
    auto c = ClipSynth::Render("c", R"({"length": 0.5, "seed": 4, "layers": [{"wave": "noise", "lowpass": 3000}, {"wave": "square", "freq": 300}]})");
    EXPECT_NE(a->data(), c->data());
}

struct WaveCase {
    const char* wave;
    int crossings;  // in 1 s of 100 Hz
};

class Waves : public testing::TestWithParam<WaveCase> {};

TEST_P(Waves, HaveTheirPitch) {
    std::string recipe = std::string(R"({"rate": 8000, "length": 1, "layers": [{"wave": ")") + GetParam().wave +
                         R"(", "freq": 100, "gain": 0.5}]})";
    auto clip = ClipSynth::Render("w", recipe);
    ASSERT_TRUE(clip);
    // The tolerance of 2 allows for a crossing gained or lost at either edge of the clip.
    EXPECT_NEAR(ZeroCrossings(*clip), GetParam().crossings, 2);
    EXPECT_NEAR(Peak(*clip, 0, 1), 0.5f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(All, Waves, testing::Values(WaveCase{"sine", 200}, WaveCase{"square", 200},
                                                     WaveCase{"saw", 200}, WaveCase{"triangle", 200}),
                         [](const testing::TestParamInfo<WaveCase>& i) { return std::string(i.param.wave); });

TEST(ClipSynthTest, GlidesEnvelopesAndNoteSequences) {
    // A glide from 100 to 300 Hz averages 200 Hz.
    auto glide = ClipSynth::Render("g", R"({"rate": 8000, "length": 1, "layers": [{"freq": 100, "glideTo": 300}]})");
    // An average of 200 Hz over 1 s is 200 cycles, with two crossings each.
    EXPECT_NEAR(ZeroCrossings(*glide), 400, 4);
    // Attack 0.1, decay 0.1 to 0.5, gate 0.5, release 0.2: the clip is 0.7 s long.
    auto env = ClipSynth::Render("e", R"({"rate": 8000, "layers": [{"freq": 200, "duration": 0.5, "adsr": [0.1, 0.1, 0.5, 0.2]}]})");
    // The recipe gives no "length", so it follows from the layer: 0.5 s of gate and 0.2 s of
    // release.
    EXPECT_NEAR(env->length(), 0.7f, 1e-3f);
    // Half way through the 0.1 s attack the level has reached 0.5. The next windows sit around the
    // peak at 0.1 s and on the sustain level.
    EXPECT_NEAR(Peak(*env, 0.0, 0.05), 0.5f, 0.05f);
    EXPECT_NEAR(Peak(*env, 0.08, 0.12), 1.0f, 0.05f);
    EXPECT_NEAR(Peak(*env, 0.3, 0.5), 0.5f, 0.02f);
    // The release falls from 0.5 to 0 in 0.2 s, so with 0.02 s left it is down to 0.05.
    EXPECT_LT(Peak(*env, 0.68, 0.7), 0.06f);
    // Two notes with a gap of silence between them.
    auto jingle = ClipSynth::Render("j", R"({"rate": 8000, "layers": [{"wave": "square", "gain": 0.3,
        "notes": [{"t": 0, "d": 0.1, "f": 400}, {"t": 0.2, "d": 0.1, "f": 800}]}]})");
    EXPECT_NEAR(jingle->length(), 0.3f, 1e-3f);
    // The window keeps 0.01 s clear of both notes and must be exactly silent, so no tail of the
    // first note may leak into the gap.
    EXPECT_EQ(Peak(*jingle, 0.11, 0.19), 0.f);
    EXPECT_NEAR(Peak(*jingle, 0.2, 0.3), 0.3f, 1e-4f);
}

// The plain cut ends 0.3 of a cycle after its last whole one, where the sine is near 0.95, and
// then jumps back to 0 at the start. Between neighbouring samples this wave moves by at most about
// 0.087, so the jump stands out clearly. The loop must close with a step no larger than its own
// largest one, and without changing the clip's length.
TEST(ClipSynthTest, ALoopJoinsItsEndToItsStartWithoutAJump) {
    // 110.3 Hz does not fit a whole number of cycles into 1 s.
    auto loop = ClipSynth::Render("l", R"({"rate": 8000, "length": 1, "loop": true, "layers": [{"freq": 110.3}]})");
    auto cut = ClipSynth::Render("c", R"({"rate": 8000, "length": 1, "layers": [{"freq": 110.3}]})");
    ASSERT_TRUE(loop && cut);
    EXPECT_EQ(loop->samples(), 8000);
    auto seam = [](const AudioClip& c) { return std::abs(c.data().back() - c.data().front()); };
    float largestStep = 0.f;
    for (size_t i = 1; i < loop->data().size(); ++i) {
        largestStep = std::max(largestStep, std::abs(loop->data()[i] - loop->data()[i - 1]));
    }
    EXPECT_LE(seam(*loop), largestStep * 1.01f);
    EXPECT_GT(seam(*cut), largestStep * 2.f);  // the plain cut clicks
}

struct BadRecipe {
    const char* name;
    const char* json;
    const char* logged;
};

class BadRecipes : public testing::TestWithParam<BadRecipe> {};

// A bad recipe must give a null clip and a single warning that names the recipe, and the reason in
// the third field has to appear in it.
TEST_P(BadRecipes, GiveNoClipAndOneLine) {
    Log::ClearCapture();
    EXPECT_EQ(ClipSynth::Render("door", GetParam().json), nullptr);
    EXPECT_EQ(Log::CountContaining("Audio recipe 'door'", LogLevel::Warning), 1);
    EXPECT_EQ(Log::CountContaining(GetParam().logged), 1);
}

// In the last case one note writes 48000 x 120 x 2 = 11,520,000 samples, and 16 of them make the
// 184,320,000 in the message. The notes all overlap, so it is the work that is refused and not the
// length of the clip.
INSTANTIATE_TEST_SUITE_P(Recipes, BadRecipes, testing::Values(
    BadRecipe{"Malformed", R"({"layers": [)", "malformed JSON"},
    BadRecipe{"NoLayers", R"({"length": 1})", "no \"layers\""},
    BadRecipe{"UnknownWave", R"({"length": 1, "layers": [{"wave": "pulse"}]})", "unknown wave"},
    BadRecipe{"WrongType", R"({"length": "long", "layers": [{}]})", "not a number"},
    BadRecipe{"RateOutOfRange", R"({"rate": 96000, "length": 1, "layers": [{}]})", "outside"},
    BadRecipe{"NoLength", R"({"layers": [{"wave": "sine"}]})", "needs the clip's \"length\""},
    BadRecipe{"BadEnvelope", R"({"length": 1, "layers": [{"adsr": [0.1, -1, 0.5, 0.1]}]})", "\"adsr\""},
    BadRecipe{"AWaveNameWithALineBreak", R"({"length": 1, "layers": [{"wave": "pulse\n[f1 t0.00] forged"}]})",
              "unknown wave \"pulse\\x0a[f1 t0.00] forged\""},
    // 16 stereo notes of the longest clip at the highest rate: 184 million samples.
    BadRecipe{"TooMuchWork", R"({"rate": 48000, "channels": 2, "length": 120, "layers": [{"notes": [
        {"t": 0, "d": 120}, {"t": 0, "d": 120}, {"t": 0, "d": 120}, {"t": 0, "d": 120},
        {"t": 0, "d": 120}, {"t": 0, "d": 120}, {"t": 0, "d": 120}, {"t": 0, "d": 120},
        {"t": 0, "d": 120}, {"t": 0, "d": 120}, {"t": 0, "d": 120}, {"t": 0, "d": 120},
        {"t": 0, "d": 120}, {"t": 0, "d": 120}, {"t": 0, "d": 120}, {"t": 0, "d": 120}]}]})",
              "184320000 samples over all its notes is over the 16777216"}),
    [](const testing::TestParamInfo<BadRecipe>& i) { return std::string(i.param.name); });

// The cap counts the samples the notes write, not how many notes there are:
// layers of the most notes allowed pass when each note is short.
TEST(ClipSynthTest, ManyShortNotesStayUnderTheWorkCap) {
    // A note of 0.001 s at 8000 Hz is about 8 samples, so even the full number of notes in four
    // layers adds up to little work. The conditional puts a comma before each entry but the first,
    // to keep the JSON valid.
    std::string notes;
    for (int i = 0; i < ClipSynth::kMaxNotes; ++i) notes += std::string(i ? "," : "") + R"({"t": 0.5, "d": 0.001})";
    std::string recipe = R"({"rate": 8000, "length": 1, "layers": [)";
    for (int l = 0; l < 4; ++l) recipe += std::string(l ? "," : "") + R"({"notes": [)" + notes + "]}";
    recipe += "]}";
    auto clip = ClipSynth::Render("many", recipe);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->samples(), 8000);
}

class AudioClipsTest : public testing::Test {
protected:
    // The asset folder is a setting for the whole process, so it points at the temporary folder
    // during a test, and TearDown resets it along with the clip cache. Without that, clips from a
    // deleted folder could be served to later tests.
    void SetUp() override {
        folder_ = temp_.path();
        fs::create_directories(folder_ / "Audio");
        TextAssets::SetFolder(folder_);
        Log::ClearCapture();
    }
    void TearDown() override {
        TextAssets::SetFolder({});
        AudioClips::ClearCache();
    }
    // Binary mode keeps the bytes of sound files unchanged on every platform. The temporary stream
    // closes the file before the function returns, so a Load right after it sees the whole
    // content.
    void Write(const std::string& name, const std::string& bytes) {
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }
    test::TempFolder temp_{"herocity-clips"};
    fs::path folder_;
};

TEST_F(AudioClipsTest, ARecipeIsSynthesisedOnceAndASoundFileComesFirst) {
    Write("Audio/door.json", R"({"length": 0.25, "layers": [{"freq": 300}]})");
    AudioClipPtr door = AudioClips::Load("Audio/door");
    ASSERT_TRUE(door);
    EXPECT_EQ(door->name, "door");
    EXPECT_NEAR(door->length(), 0.25f, 1e-3f);
    EXPECT_EQ(AudioClips::Load("Audio/door"), door);  // cached

    // The sound file lasts 0.5 s and the recipe of the same name 0.25 s, so the length tells which
    // one was loaded. Without an extension the sound file wins, and asking for "bell.json" still
    // reaches the recipe.
    auto longer = ClipSynth::Render("bell", R"({"length": 0.5, "layers": [{"freq": 300}]})");
    Write("Audio/bell.json", R"({"length": 0.25, "layers": [{"freq": 300}]})");
    Write("Audio/bell.wav", *AudioFile::Encode(*longer, AudioFileFormat::Wav));
    EXPECT_NEAR(AudioClips::Load("Audio/bell")->length(), 0.5f, 1e-3f);
    EXPECT_NEAR(AudioClips::Load("Audio/bell.json")->length(), 0.25f, 1e-3f);
    EXPECT_EQ(Log::CountContaining("", LogLevel::Warning), 0);
}

TEST_F(AudioClipsTest, MissingDamagedAndRefusedNamesGiveNoClipAndOneLineEach) {
    Write("Audio/broken.wav", "RIFF\x10\0\0\0WAVEdata\xff\xff\0\0abc");
    Write("Audio/bad.json", "{");
    // The names stand for a missing file, a damaged sound file, a malformed recipe and two paths
    // that don't stay inside the data folder.
    for (const char* name : {"Audio/none", "Audio/broken", "Audio/bad", "../Audio/door", "/etc/passwd"}) {
        // Cleared for each name, so the count covers just the two loads that follow.
        Log::ClearCapture();
        EXPECT_EQ(AudioClips::Load(name), nullptr) << name;
        EXPECT_EQ(AudioClips::Load(name), nullptr) << name;  // the miss is cached: no second line
        EXPECT_EQ(Log::CountContaining("", LogLevel::Warning), 1) << name;
    }
}

TEST(ShippedClipsTest, EveryRecipeInTheDataFolderRenders) {
    TextAssets::SetFolder({});
    const fs::path audio = TextAssets::Folder() / "Audio";
    int recipes = 0;
    for (const auto& entry : fs::directory_iterator(audio)) {
        if (entry.path().extension() != ".json") continue;
        ++recipes;
        AudioClipPtr clip = AudioClips::Load("Audio/" + entry.path().stem().string());
        ASSERT_TRUE(clip) << entry.path();
        // A recipe can render without error and still be all but silent, so the peak has to pass a
        // small threshold too.
        EXPECT_GT(Peak(*clip, 0, clip->length()), 0.05f) << entry.path();
    }
    // Without this check, a folder with no recipes would pass the test without loading anything.
    EXPECT_GT(recipes, 0);
    AudioClips::ClearCache();
}

}  // namespace
