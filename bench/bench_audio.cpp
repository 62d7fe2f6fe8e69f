// Audio: a frame with 200 playing 3D sources on the null back end, the
// synthesis of a 30 s loop, and the decoding of a 10 s Ogg clip (ours and
// bare libsndfile on the same bytes, with the ratio printed at the end).
#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioFile.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipSynth.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

constexpr int kSources = 200;

// The triangle's six notes start 5 s apart from 0 to 25 s, so they spread over the 30 s length;
// the saw and noise layers list no notes.
const char* kLoop30 = R"({"rate": 22050, "length": 30, "loop": true, "loopFade": 0.5, "seed": 5, "layers": [
    {"wave": "saw", "freq": 110, "gain": 0.2, "lowpass": 800},
    {"wave": "noise", "gain": 0.1, "lowpass": 600},
    {"wave": "triangle", "gain": 0.3, "adsr": [0.01, 0.1, 0.6, 0.2],
     "notes": [{"t": 0, "d": 0.4, "f": 440}, {"t": 5, "d": 0.4, "f": 550}, {"t": 10, "d": 0.4, "f": 660},
               {"t": 15, "d": 0.4, "f": 880}, {"t": 20, "d": 0.4, "f": 660}, {"t": 25, "d": 0.4, "f": 550}]}]})";

// Rendered and encoded on the first call, then kept for the life of the process. Both decode
// benchmarks fetch it before their clocks start, so they read identical bytes and neither times
// the encoding.
const std::string& TenSecondOgg() {
    static const std::string bytes = [] {
        auto clip = ClipSynth::Render("ten", R"({"rate": 44100, "channels": 2, "length": 10, "layers": [
            {"wave": "saw", "freq": 220, "glideTo": 440, "gain": 0.3, "pan": -0.5},
            {"wave": "noise", "gain": 0.1, "lowpass": 2000, "pan": 0.5}]})");
        return *AudioFile::Encode(*clip, AudioFileFormat::Ogg);
    }();
    return bytes;
}

// Each decode benchmark overwrites its own value every time the framework calls it, so main sees
// the last run's. A benchmark left out by a filter leaves 0.
double g_oursPerDecode = 0, g_barePerDecode = 0;  // s

void BM_Frame200PlayingSources3D(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Error);
    Engine engine;
    engine.RequireModule<AudioModule>();
    GameObject::Create("Ears")->AddComponent<AudioListener>();
    // One channel at 22050 Hz with 22050 samples makes 1 s of a constant 0.1. One clip is shared
    // by all the sources, which loop it to keep playing however many frames are timed.
    auto clip = AudioClip::Create("hum", 1, 22050, std::vector<float>(22050, 0.1f));
    std::vector<AudioSource*> sources;
    for (int i = 0; i < kSources; ++i) {
        GameObject* go = GameObject::Create("Source");
        // A grid of 20 by 10, 5 m apart: x runs from -50 to 45 and z from -25 to 20. The farthest
        // corner is about 55.9 m from the origin, inside the 60 m maxDistance below.
        go->transform().SetPosition({float(i % 20) * 5.f - 50.f, 0.f, float(i / 20) * 5.f - 25.f});
        auto* s = go->AddComponent<AudioSource>();
        s->SetClip(clip);
        s->loop = true;
        s->spatialBlend = 1.f;
        s->maxDistance = 60.f;
        s->Play();
        sources.push_back(s);
    }
    // Untimed frames, so that the cost of starting the voices stays out of the measurement.
    engine.RunFrames(5, 1.0 / 60.0);
    for (auto _ : state) engine.Frame(1.0 / 60.0);
    // Read once after the loop, so it is the count as the last frame left it, not a mean.
    state.counters["voices heard"] = double(engine.GetModule<AudioModule>()->heardVoices());
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Frame200PlayingSources3D)->Unit(benchmark::kMicrosecond);

void BM_Synthesise30sLoop(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Error);
    for (auto _ : state) benchmark::DoNotOptimize(ClipSynth::Render("loop", kLoop30));
    // Seconds of audio made per second spent: 10 iterations in 2 s would give 30 * 10 / 2 = 150.
    state.counters["x realtime"] = benchmark::Counter(30.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Synthesise30sLoop)->Unit(benchmark::kMillisecond);

void BM_Decode10sOgg(benchmark::State& state) {
    Log::SetStderrLevel(LogLevel::Error);
    const std::string& bytes = TenSecondOgg();
    // Timed by hand as well, because main needs a plain number for the ratio; the bare benchmark
    // measures the same way.
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(AudioFile::Decode("ten", bytes));
    g_oursPerDecode = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                      double(state.iterations());
    state.counters["x realtime"] = benchmark::Counter(10.0 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Decode10sOgg)->Unit(benchmark::kMillisecond);

// The same bytes through libsndfile alone: open from memory, read every frame as floats.
void BM_Decode10sOggBareLibsndfile(benchmark::State& state) {
    const std::string& bytes = TenSecondOgg();
    struct Reader {
        const std::string* bytes;
        sf_count_t pos;
    };
    // The callbacks are matched by position: length, seek, read, write, tell. The write one
    // reports 0 bytes, as the source is only read.
    SF_VIRTUAL_IO io{
        [](void* u) { return sf_count_t(static_cast<Reader*>(u)->bytes->size()); },
        [](sf_count_t off, int whence, void* u) {
            auto* r = static_cast<Reader*>(u);
            // From the end of 1000 bytes, an offset of -10 gives position 990.
            r->pos = (whence == SEEK_SET ? 0 : whence == SEEK_CUR ? r->pos : sf_count_t(r->bytes->size())) + off;
            return r->pos;
        },
        [](void* p, sf_count_t n, void* u) {
            auto* r = static_cast<Reader*>(u);
            // Cut to what is left: at position 900 of 1000, a request for 4096 bytes copies 100.
            // At or past the end the result is 0, which tells libsndfile the data is over.
            n = std::min(n, sf_count_t(r->bytes->size()) - r->pos);
            if (n <= 0) return sf_count_t(0);
            std::memcpy(p, r->bytes->data() + r->pos, size_t(n));
            r->pos += n;
            return n;
        },
        [](const void*, sf_count_t, void*) { return sf_count_t(0); },
        [](void* u) { return static_cast<Reader*>(u)->pos; }};
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // A fresh reader each time, since the previous decode moved its position away from the
        // start.
        Reader reader{&bytes, 0};
        SF_INFO info{};
        SNDFILE* f = sf_open_virtual(&io, SFM_READ, &info, &reader);
        // Sized from what the open call wrote into info, so it has to come after it. The
        // allocation is part of the timed work.
        std::vector<float> samples(size_t(info.frames) * size_t(info.channels));
        // Counts frames, not single samples: each frame fills one float per channel, hence the
        // product above.
        benchmark::DoNotOptimize(sf_readf_float(f, samples.data(), info.frames));
        sf_close(f);
    }
    g_barePerDecode = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                      double(state.iterations());
}
BENCHMARK(BM_Decode10sOggBareLibsndfile)->Unit(benchmark::kMillisecond);

}  // namespace

// Written out in place of BENCHMARK_MAIN so that the ratio can be printed once both decoders have
// run.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Both values are needed; if either benchmark did not run, the line is skipped and nothing is
    // divided by zero.
    if (g_oursPerDecode > 0 && g_barePerDecode > 0) {
        std::printf("decode 10 s Ogg: ours %.2f ms, bare libsndfile %.2f ms, ratio %.2f\n", g_oursPerDecode * 1e3,
                    g_barePerDecode * 1e3, g_oursPerDecode / g_barePerDecode);
    }
    return 0;
}
