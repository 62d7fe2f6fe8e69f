// The haptics facade: the recorder sees every pattern in order; the desktop
// back end without a controller logs one line per pattern and goes on.
#include <gtest/gtest.h>

#include "engine/core/loop/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Haptics.h"

using namespace engine;

namespace {

class HapticsTest : public testing::Test {
protected:
    void TearDown() override { Haptics::SetBackend(nullptr); }
};

TEST_F(HapticsTest, PatternsReachTheRecorderInOrderWithInitializeAndReleaseCounted) {
    auto owned = std::make_unique<HapticsRecorder>();
    HapticsRecorder& rec = *owned;
    Haptics::SetBackend(std::move(owned));
    const std::vector<HapticPattern> all = {
        HapticPattern::Default,      HapticPattern::Vibrate,     HapticPattern::Selection,
        HapticPattern::Success,      HapticPattern::Warning,     HapticPattern::Failure,
        HapticPattern::LightImpact,  HapticPattern::MediumImpact, HapticPattern::HeavyImpact};
    Haptics::Initialize();
    for (HapticPattern p : all) Haptics::Play(p);
    Haptics::Release();
    Haptics::Play(HapticPattern::LightImpact);  // after a release: set up again first
    std::vector<HapticPattern> expected = all;
    expected.push_back(HapticPattern::LightImpact);
    EXPECT_EQ(rec.played, expected);
    EXPECT_EQ(rec.initializeCount, 2);
    EXPECT_EQ(rec.releaseCount, 1);
}

// Windowed, the desktop back end looks for a controller through SDL (there is
// none here); headless it does not look.
TEST_F(HapticsTest, TheDesktopBackEndWithoutAControllerLogsOneLineAndReturns) {
    for (bool headless : {false, true}) {
        EngineOptions options;
        options.headless = headless;
        Engine engine(options);
        Haptics::SetBackend(nullptr);
        Haptics::Initialize();
        Log::ClearCapture();
        Haptics::Play(HapticPattern::HeavyImpact);
        EXPECT_EQ(Log::CountContaining("HeavyImpact"), 1) << headless;
        EXPECT_EQ(Log::CountContaining("Haptics"), 1) << headless;
        Haptics::Release();
    }
}

TEST_F(HapticsTest, EveryPatternHasAPulse) {
    for (int i = 0; i <= int(HapticPattern::HeavyImpact); ++i) {
        DesktopHaptics::Pulse p = DesktopHaptics::PulseFor(HapticPattern(i));
        EXPECT_GT(p.milliseconds, 0) << HapticPatternName(HapticPattern(i));
        EXPECT_GT(p.low + p.high, 0.f);
    }
}

}  // namespace
