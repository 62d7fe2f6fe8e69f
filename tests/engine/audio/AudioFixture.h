// A headless engine with the audio module on its null back end, 10 ms
// frames, and helpers to make clips and sources.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioProbe.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "tests/support/Headless.h"

namespace test {

// A clip of `seconds` at 8 kHz: a sine of `hz` at `amplitude`, or silence.
inline engine::AudioClipPtr MakeClip(double seconds, const char* name = "clip", float hz = 0.f,
                                     float amplitude = 0.5f, int rate = 8000) {
    std::vector<float> samples(size_t(std::llround(seconds * rate)));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = hz > 0 ? amplitude * float(std::sin(2.0 * std::numbers::pi * hz * double(i) / rate)) : 0.f;
    }
    return engine::AudioClip::Create(name, 1, rate, std::move(samples));
}

class AudioTest : public HeadlessTest {
protected:
    void SetUp() override {
        frameDelta = 0.01;
        HeadlessTest::SetUp();
        engine::AudioListener::SetVolume(1.f);
        engine::AudioListener::SetPause(false);
        audio();  // the module exists from the first frame on
    }
    void TearDown() override {
        engine::AudioListener::SetVolume(1.f);
        engine::AudioListener::SetPause(false);
        HeadlessTest::TearDown();
    }

    engine::AudioModule& audio() { return engine::AudioModule::Current(); }

    engine::AudioSource* MakeSource(const char* name, engine::AudioClipPtr clip, engine::Vec3 pos = {},
                                    float spatialBlend = 0.f) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform().SetPosition(pos);
        auto* s = go->AddComponent<engine::AudioSource>();
        s->SetClip(std::move(clip));
        s->spatialBlend = spatialBlend;
        return s;
    }

    // Frames until `seconds` of real time have passed since the last Rewind.
    void RunTo(double seconds) {
        while (elapsed_ + 1e-9 < seconds) {
            Step();
            elapsed_ += frameDelta;
        }
    }
    void Rewind() { elapsed_ = 0; }

private:
    double elapsed_ = 0;
};

}  // namespace test
