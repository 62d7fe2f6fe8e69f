// Traffic lights on the game clock: the enable-time synchronisation, the
// steady running order and durations, opposite lights, re-enabling after a
// sleep, and lights refused at wake-up.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Log.h"
#include "game/vehicles/traffic/TrafficLight.h"
#include "tests/support/Headless.h"

namespace {

using engine::GameObject;
using engine::Ref;
using Game::Traffic::LightObjects;
using Game::Traffic::TrafficLight;
using Color = Game::Traffic::TrafficLightColor;

// Runs traffic lights on the headless game clock and reads back which lamp is lit. MakeLight
// builds a light from colour and time entries while it is inactive and then activates it, so that
// waking sees the finished list; Shown finds the lit colour from the lamp objects themselves. The
// tests step the clock and compare lights made, put to sleep or woken at different moments. A
// light takes its colour from the shared clock, so its result depends on the time at which it is
// enabled.
class TrafficLightTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        // One step is 0.01 s, so the time tolerances in these tests amount to two or three steps.
        frameDelta = 0.01;
        HeadlessTest::SetUp();
    }
    // A light red, yellow, green with one lamp object per colour; woken at once
    // unless `active` is false.
    TrafficLight* MakeLight(bool redFirst, std::vector<std::pair<Color, float>> entries = {
                                                {Color::Red, 10.f}, {Color::Yellow, 3.f}, {Color::Green, 10.f}},
                            bool active = true) {
        GameObject* root = GameObject::Create("Light");
        // Components on an inactive object do not wake yet, which leaves time to fill in RedFirst
        // and the entries.
        root->SetActive(false);
        auto* light = root->AddComponent<TrafficLight>();
        light->RedFirst = redFirst;
        for (auto [color, time] : entries) {
            LightObjects e;
            e.TrafficLight = color;
            e.ActiveTime = time;
            e.Objects.push_back(Ref<GameObject>(GameObject::Create("Lamp", &root->transform())));
            light->LightAndObjects.push_back(e);
        }
        if (active) root->SetActive(true);
        return light;
    }
    // Reads the lamps' own active flags, gives None when all are dark and fails the test when more
    // than one is lit.
    static Color Shown(const TrafficLight& light) {
        Color shown = Color::None;
        for (const LightObjects& e : light.LightAndObjects)
            if (e.Objects[0]->activeSelf()) {
                EXPECT_EQ(shown, Color::None) << "two colours on";
                shown = e.TrafficLight;
            }
        return shown;
    }
};

// Waking halves the end colours, so one pass lasts 5 + 3 + 5 = 13 s, and every second pass runs
// backwards. At 14 s the clock is 1 s into the second pass: a red-first light is then at green and
// its opposite at red, each with 5 - 1 = 4 s left.
TEST_F(TrafficLightTest, EnabledMidCycleShowsTheClocksColourForItsRemainingTime) {
    StepSeconds(14.0);
    const struct {
        bool redFirst;
        Color color;
    } cases[] = {{true, Color::Green}, {false, Color::Red}};
    for (const auto& c : cases) {
        TrafficLight* light = MakeLight(c.redFirst);
        EXPECT_FLOAT_EQ(light->cycleTime, 13.f);
        EXPECT_EQ(light->currentTrafficLight, c.color) << c.redFirst;
        EXPECT_EQ(Shown(*light), c.color);
        EXPECT_NEAR(light->currentSignalLength, 4.f, 0.02f) << c.redFirst;
    }
}

TEST_F(TrafficLightTest, CurrentColourByPhaseTable) {
    TrafficLight* light = MakeLight(true);  // entries now red 5, yellow 3, green 5
    // An even pass walks the entries forwards, an odd one backwards. Phase 9 on an even pass is
    // past red and yellow (8 s) and 1 s into green, leaving 4. Phase 6 on an odd pass is past
    // green (5 s) and 1 s into yellow, leaving 2.
    const struct {
        float phase;
        bool even;
        Color color;
        float left;
    } cases[] = {
        {0.f, true, Color::Red, 5.f},     {4.9f, true, Color::Red, 0.1f}, {5.f, true, Color::Yellow, 3.f},
        {9.f, true, Color::Green, 4.f},   {0.f, false, Color::Green, 5.f}, {6.f, false, Color::Yellow, 2.f},
        {12.f, false, Color::Red, 1.f},   {13.f, true, Color::Green, 0.f},  // past every sum: the last walked
    };
    for (const auto& c : cases) {
        float left = -1.f;
        bool phase = false;
        EXPECT_EQ(light->CalculateCurrentColor(c.phase, c.even, left, phase), c.color) << c.phase << c.even;
        EXPECT_NEAR(left, c.left, 1e-4f) << c.phase;
        EXPECT_EQ(phase, c.even);
    }
}

// Backward passes join the halves of the end colours: 5 s of green ending one pass and 5 s
// starting the next show as 10 s. Yellow lies in the middle of each pass and keeps its 3 s.
// Opposite lights walk the same pass from opposite ends, so one is red while the other is green.
TEST_F(TrafficLightTest, RunningOnTheEndColoursShowTheirFullTimeAndOppositeLightsNeverBothGreen) {
    TrafficLight* a = MakeLight(true);
    TrafficLight* b = MakeLight(false);
    std::vector<std::pair<Color, double>> runs;  // colour, duration of a's signals
    Color last = Shown(*a);
    double since = 0.0;
    int bothGreen = 0, bothRed = 0;
    for (int i = 0; i < 10000; ++i) {  // 100 s
        Step();
        const Color ca = Shown(*a), cb = Shown(*b);
        if (ca == Color::Green && cb == Color::Green) ++bothGreen;
        if (ca == Color::Red && cb == Color::Red) ++bothRed;
        if (ca != last) {
            // A signal is recorded when it ends, so the one still showing at the end of the run is
            // left out.
            runs.push_back({last, engine::Time::time() - since});
            since = engine::Time::time();
            last = ca;
        }
    }
    EXPECT_EQ(bothGreen, 0);
    ASSERT_GE(runs.size(), 6u);
    const std::vector<Color> order{Color::Red, Color::Yellow, Color::Green, Color::Yellow};
    // The clock starts at the middle of red, so the first run lasts only 5 s and is skipped.
    for (size_t i = 1; i < runs.size(); ++i) {  // the first signal started with the clock
        const Color expected = order[(i) % 4];
        EXPECT_EQ(runs[i].first, expected) << i;
        EXPECT_NEAR(runs[i].second, expected == Color::Yellow ? 3.0 : 10.0, 0.03) << i;
    }
    (void)bothRed;
}

// A sleeping light misses its switches and has to take its place from the clock on waking. Put to
// sleep in red at 3 s, it wakes at 10.3 s, when the running light has been green since 8 s.
TEST_F(TrafficLightTest, ReEnabledAgreesWithALightThatRanOn) {
    TrafficLight* running = MakeLight(true);
    TrafficLight* sleeper = MakeLight(true);
    for (double sleepAt : {3.0, 17.5, 31.2}) {
        while (engine::Time::time() < sleepAt) Step();
        sleeper->gameObject().SetActive(false);
        StepSeconds(7.3);
        sleeper->gameObject().SetActive(true);
        int differ = 0;  // frames: a switch may land one step apart on float time
        // These 15 s are longer than a 13 s pass, so the comparison takes in switches as well as
        // steady colours.
        for (int i = 0; i < 1500; ++i) {
            Step();
            if (Shown(*sleeper) != Shown(*running)) ++differ;
        }
        EXPECT_LE(differ, 4) << sleepAt;
    }
}

TEST_F(TrafficLightTest, BadTimingsAreRefusedAtWakeAndSwitchNothing) {
    // The refused lists are one with no time at all, one that starts with green instead of red,
    // and an empty one.
    const std::vector<std::vector<std::pair<Color, float>>> cases{
        {{Color::Red, 0.f}, {Color::Yellow, 0.f}, {Color::Green, 0.f}},
        {{Color::Green, 10.f}, {Color::Yellow, 3.f}, {Color::Red, 10.f}},
        {},
    };
    for (const auto& entries : cases) {
        // Cleared for each light, so the count below belongs to this one alone; exactly one error
        // means that stepping on does not repeat it.
        engine::Log::ClearCapture();
        TrafficLight* light = MakeLight(true, entries);
        StepSeconds(1.0);
        EXPECT_FALSE(light->Valid());
        EXPECT_EQ(engine::Log::CountContaining("refused", engine::LogLevel::Error), 1);
        // Without entries there are no lamps whose state could be checked.
        if (!entries.empty()) {
            EXPECT_EQ(Shown(*light), Color::None);
        }
    }
}

}  // namespace
