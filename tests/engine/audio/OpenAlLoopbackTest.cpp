// OpenAL on a loopback device (rendered on demand, no sound card): what the
// module pushes is what comes out.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/OpenAlBackend.h"
#include "tests/engine/audio/AudioFixture.h"

using namespace engine;

namespace {

constexpr int kRate = 48000;   // Hz
constexpr int kBlock = 1024;   // frames
constexpr int kSettle = 8;     // blocks for AL's gain smoothing to finish

class OpenAlLoopback : public test::AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        auto backend = OpenAlBackend::OpenLoopback(kRate, 2);
        if (!backend) GTEST_SKIP() << "no OpenAL loopback device";
        al_ = backend.get();
        audio().SetBackend(std::move(backend));
    }
    // The peak of the next block after `skip` blocks.
    float Peak(int skip = 0) {
        std::vector<float> block(size_t(kBlock) * 2);
        for (int i = 0; i <= skip; ++i) al_->RenderSamples(block.data(), kBlock);
        float peak = 0.f;
        for (float s : block) peak = std::max(peak, std::abs(s));
        return peak;
    }
    OpenAlBackend* al_ = nullptr;  // owned by the module
};

TEST_F(OpenAlLoopback, RendersTheVoiceAtItsDistanceGainAndFallsSilentOnStop) {
    GameObject::Create("Ears")->AddComponent<AudioListener>();
    AudioSource* s = MakeSource("Tone", test::MakeClip(2.0, "a440", 440.f, 0.5f, kRate), {0, 0, 0}, 1.f);
    s->loop = true;
    s->Play();
    Step();
    const float near = Peak(kSettle);
    EXPECT_GT(near, 0.1f);

    s->transform().SetPosition({0, 0, 4});  // min distance 1: a quarter
    Step();
    const float far = Peak(kSettle);
    EXPECT_NEAR(far / near, 0.25f, 0.25f * 0.02f);

    s->Stop();
    Step();
    EXPECT_LT(Peak(), 1e-4f);
}

TEST_F(OpenAlLoopback, PausedAndHiddenVoicesAreNotHeard) {
    AudioSource* s = MakeSource("Tone", test::MakeClip(2.0, "a440", 440.f, 0.5f, kRate));
    s->loop = true;
    s->Play();
    Step();
    EXPECT_GT(Peak(kSettle), 0.1f);
    s->Pause();
    Step();
    EXPECT_LT(Peak(1), 1e-4f);
    s->UnPause();
    Step();
    EXPECT_GT(Peak(kSettle), 0.1f);
    s->gameObject().SetActive(false);
    Step();
    EXPECT_LT(Peak(1), 1e-4f);
}

}  // namespace
