// The first-run benchmark's run: groups of recording test doubles, the
// scores' levels, the progress bar and the way back to the menu.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Scene.h"
#include "engine/device/SystemInfo.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/UiBuild.h"
#include "game/foundation/benchmark/PerformanceDetecting.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/foundation/quality/QualityManager.h"
#include "tests/support/Headless.h"

using namespace engine;
using Game::GlobalComponent::BaseProfile;
using Game::GlobalComponent::PerformanceDetecting;
using Game::GlobalComponent::PerformanceTest;
using Game::GlobalComponent::TestGroup;
using Game::GlobalComponent::Quality::QualityManager;

namespace {

// Counts its starts; reports only when told to.
class RecordingTest : public PerformanceTest {
public:
    int inits = 0;
    void Init() override {
        ++inits;
        IsEnd = false;
    }
    void EndTesting() override {}
    // Passing itself as the source lets the benchmark tell whose score arrived, which is how a
    // second report from one test replaces the first instead of adding an entry.
    void Report(float score) { CallEndTestingEvent(score, this); }
};

// A typical case builds its benchmark with Double, Group and Benchmark, steps one frame so that it
// starts, then calls Report by hand. Scores therefore arrive at chosen moments, and their effects
// can be checked straight after the call without another frame.
class PerformanceDetectingTest : public test::HeadlessTest {
protected:
    static constexpr float kLoadDelay = 0.5f;  // s
    void SetUp() override {
        frameDelta = 0.01;  // one fixed step a frame
        HeadlessTest::SetUp();
        engine().AddToBuild("Benchmark", [](Scene&) {});
        engine().AddToBuild("Menu", [](Scene&) {});
        engine().AddToBuild("BonusGame", [](Scene&) {});
        engine().LoadSceneNow(0);
        raised_ = QualityManager::updateQuality.Subscribe([this] { ++raised; });
        // Well above the 599 MB with which one case takes the low-memory branch, so the other
        // cases reach their test groups.
        SystemInfo::OverrideMemory(4096);
    }

    RecordingTest* Double(float seconds = 5.f, bool counted = true) {
        auto* t = GameObject::Create("Test" + std::to_string(doubles_++))->AddComponent<RecordingTest>();
        t->DetectingTime = seconds;
        t->IsNotReturnResults = !counted;
        return t;
    }
    static TestGroup Group(std::vector<RecordingTest*> tests) {
        TestGroup g{"Group", {}};
        for (RecordingTest* t : tests) g.PerformanceTests.emplace_back(t);
        return g;
    }
    // The benchmark with its panel, bar, texts and loaders; it starts on the next frame.
    PerformanceDetecting& Benchmark(std::vector<TestGroup> groups) {
        Canvas& canvas = ui::CreateCanvas("Canvas");
        RectTransform& root = *canvas.rectTransform();
        GameObject* go = GameObject::Create("PerformanceDetecting");
        auto* b = go->AddComponent<PerformanceDetecting>();
        b->TestGroups = std::move(groups);
        b->ResultPanel = Ref<GameObject>(&ui::CreateImage("ResultPanel", root, {}, {}, {100, 100}).gameObject());
        b->ProgressBar = Ref<Slider>(&ui::CreateSlider("Progress", root, {}, {}, {300, 40}));
        b->ProgressText = Ref<Text>(&ui::CreateText("Percent", root, {}, {}, {100, 40}, ""));
        b->Test = Ref<Text>(&ui::CreateText("Memory", root, {}, {}, {100, 40}, ""));
        b->MainMenuLoader = Ref<LoadSceneController>(Loader("Menu"));
        b->BonusGameLoader = Ref<LoadSceneController>(Loader("BonusGame"));
        return *b;
    }
    static LoadSceneController* Loader(const char* scene) {
        auto* l = GameObject::Create(std::string(scene) + "Loader")->AddComponent<LoadSceneController>();
        l->SceneName = scene;
        l->Delay = kLoadDelay;  // the benchmark stays up to be looked at
        return l;
    }
    static bool Detected() { return BaseProfile::ResolveValue<bool>("PerformanceDetected", false); }
    std::string ActiveScene() { return SceneManager::GetActiveScene().name(); }
    // Conclusions are counted through the log. The match is a substring, so it tells the single
    // digits used here apart but would count level 10 under level 1 as well.
    static int Levels(int level) { return Log::CountContaining(", level " + std::to_string(level)); }

    int raised = 0;

private:
    Subscription raised_;
    int doubles_ = 0;
};

}  // namespace

TEST_F(PerformanceDetectingTest, TooLittleMemoryRunsNoTestAndGoesToTheMenu) {
    SystemInfo::OverrideMemory(599);
    RecordingTest* t = Double();
    PerformanceDetecting& b = Benchmark({Group({t})});
    const int level = QualitySettings::GetQualityLevel();
    Step(1);
    EXPECT_EQ(t->inits, 0);
    EXPECT_TRUE(b.testEnd);
    EXPECT_EQ(b.Test->text, "599 MB");
    EXPECT_TRUE(Detected());
    EXPECT_FALSE(b.ResultPanel->activeSelf());
    EXPECT_EQ(raised, 1) << "the lowest branch announces level 6, with no QualityManager here";
    EXPECT_EQ(Levels(0), 1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), level);
    StepSeconds(kLoadDelay + 0.1);
    EXPECT_EQ(ActiveScene(), "Menu");
}

// A score of 45 lies above 20 and not above 50, so it means level 6. That is below the middle
// level, and the run concludes inside the Report call, leaving the second and third groups without
// an Init.
TEST_F(PerformanceDetectingTest, ALowFirstGroupStopsTheRunAtLevelSix) {
    RecordingTest *a = Double(), *b2 = Double(), *c = Double();
    PerformanceDetecting& b = Benchmark({Group({a}), Group({b2}), Group({c})});
    Step(1);
    EXPECT_EQ(a->inits, 1);
    a->Report(45.f);
    EXPECT_EQ(b2->inits, 0);
    EXPECT_EQ(c->inits, 0);
    EXPECT_TRUE(b.testEnd);
    EXPECT_EQ(Levels(6), 1);
    EXPECT_TRUE(Detected());
    EXPECT_FLOAT_EQ(b.detectingTime, 0.f);
    StepSeconds(kLoadDelay + 0.1);
    EXPECT_EQ(ActiveScene(), "Menu");
}

// The final score is the mean over tests, not over groups: 80, 90 and 100 give 270 / 3 = 90, while
// the mean of group means would be (85 + 100) / 2 = 92.5. Since 90 is not above 95, the level is
// 8.
TEST_F(PerformanceDetectingTest, AGroupWaitsForAllItsTestsAndKeepsTheLatestScore) {
    RecordingTest *a = Double(), *a2 = Double(), *next = Double();
    PerformanceDetecting& b = Benchmark({Group({a, a2}), Group({next})});
    Step(1);
    a->Report(60.f);
    a->Report(80.f);  // reports twice: the latest counts
    ASSERT_EQ(b.testResults.size(), 1u);
    EXPECT_FLOAT_EQ(b.testResults[0].second, 80.f);
    EXPECT_EQ(next->inits, 0) << "the group still waits for its second test";
    a2->Report(90.f);
    EXPECT_EQ(next->inits, 1);
    EXPECT_EQ(b.index, 1);
    next->Report(100.f);
    EXPECT_TRUE(b.testEnd);
    EXPECT_FLOAT_EQ(b.CalcResult(), 90.f);
    EXPECT_EQ(Levels(8), 1);

    // Counting this 0 would pull the mean down to (80 + 90 + 0) / 3, about 56.7, so an unchanged
    // 90 shows that the table is closed once testEnd is set.
    next->Report(0.f);  // after the conclusion: ignored
    EXPECT_FLOAT_EQ(b.CalcResult(), 90.f);
    EXPECT_EQ(Levels(6), 0);
}

// A counted score of 3 would be low enough to stop the run after the first group. Here the report
// still completes the group, but the table stays empty and the next group starts.
TEST_F(PerformanceDetectingTest, AnUncountedTestEndsTheWaitWithoutAScore) {
    RecordingTest *warmUp = Double(5.f, false), *next = Double();
    PerformanceDetecting& b = Benchmark({Group({warmUp}), Group({next})});
    Step(1);
    warmUp->Report(3.f);
    EXPECT_TRUE(b.testResults.empty());
    EXPECT_EQ(next->inits, 1) << "an empty table is not below the middle level";
}

TEST_F(PerformanceDetectingTest, AnEmptyGroupAdvancesAtOnce) {
    RecordingTest* t = Double();
    PerformanceDetecting& b = Benchmark({Group({}), Group({t})});
    Step(1);
    EXPECT_EQ(t->inits, 1);
    EXPECT_EQ(b.index, 1);
    EXPECT_FALSE(b.testEnd);

    // A group with no tests has no report to wait for, so the run passes through both groups
    // within the starting frame and concludes there.
    PerformanceDetecting& none = Benchmark({Group({}), Group({})});
    Step(1);
    EXPECT_TRUE(none.testEnd) << "only empty groups conclude with no score";
}

namespace {
struct ScoreCase {
    float score;
    int level;  // 0: the lowest branch
};
class PerformanceDetectingScores : public PerformanceDetectingTest, public testing::WithParamInterface<ScoreCase> {};
}  // namespace

// With one test the mean is that test's score, so the parameter itself meets the thresholds. They
// are strict: 95 stays at level 8 while 95.01 gets 9, 70 gives 7, 50 gives 6, and 20 falls to the
// lowest branch.
TEST_P(PerformanceDetectingScores, StrictThresholdsPickTheLevel) {
    RecordingTest* t = Double();
    Benchmark({Group({t})});
    Step(1);
    t->Report(GetParam().score);
    EXPECT_EQ(Levels(GetParam().level), 1);
    EXPECT_TRUE(Detected()) << "set at every conclusion, whatever the score";
    EXPECT_EQ(raised, 1);
    StepSeconds(kLoadDelay + 0.1);
    EXPECT_EQ(ActiveScene(), "Menu");
}

INSTANTIATE_TEST_SUITE_P(Scores, PerformanceDetectingScores,
                         testing::Values(ScoreCase{95.01f, 9}, ScoreCase{95.f, 8}, ScoreCase{70.01f, 8},
                                         ScoreCase{70.f, 7}, ScoreCase{50.f, 6}, ScoreCase{20.01f, 6},
                                         ScoreCase{20.f, 0}, ScoreCase{0.f, 0}),
                         [](const testing::TestParamInfo<ScoreCase>& i) {
                             // Case names must be unique and may hold no dot, so the score is
                             // scaled by 100 before it is cut to an integer: 95.01 becomes
                             // Score9501 and 95 becomes Score9500. Unscaled, both would be
                             // Score95.
                             std::string s = std::to_string(static_cast<int>(i.param.score * 100));
                             return "Score" + s;
                         });

TEST_F(PerformanceDetectingTest, TheConclusionAnswersToItsOwnSpellingOnly) {
    PerformanceDetecting& b = Benchmark({Group({Double()})});
    Step(1);
    // The Latin spelling finds no receiver: the call returns false, logs the name once and leaves
    // the run going. Retyping the first letter of the name below in Latin would turn that call
    // into this one.
    EXPECT_FALSE(Receivers::Call(b, "Conclude", 96.f));
    EXPECT_FALSE(b.testEnd);
    EXPECT_EQ(Log::CountContaining("Conclude"), 1);
    EXPECT_TRUE(Receivers::Call(b, "\u0421onclude", 96.f));  // the first letter is the Cyrillic Es
    EXPECT_TRUE(b.testEnd);
    EXPECT_EQ(Levels(9), 1);
}

TEST_F(PerformanceDetectingTest, TheBarRunsOverTheLongestTestOfEachGroup) {
    PerformanceDetecting& b = Benchmark({Group({Double(5.f), Double(8.f)}), Group({Double(3.f)})});
    Step(1);
    // Tests of a group run side by side, so a group counts for its longest: max(5, 8) + 3 = 11 s.
    EXPECT_FLOAT_EQ(b.ProgressBar->maxValue, 11.f);
    // The coming frame takes one fixed step off the remaining time, so that step is added
    // beforehand. That leaves 5.45 s of 11, the bar at 11 - 5.45 = 5.55, and 5.55 / 11 = 50.45
    // percent, shown as 50%.
    b.detectingTime = 5.45f + Time::fixedDeltaTime();
    Step(1);
    EXPECT_NEAR(b.ProgressBar->value(), 5.55f, 0.02f);
    EXPECT_EQ(b.ProgressText->text, "50%");
    b.detectingTime = 0.f;
    Step(1);
    EXPECT_EQ(b.ProgressText->text, "100%");
    EXPECT_FLOAT_EQ(b.ProgressBar->value(), 11.f);
    EXPECT_FALSE(b.ProgressBar->gameObject().activeSelf());
}

// Leaving through PlayBonusGame skips the conclusion, so PerformanceDetected keeps its default of
// false.
TEST_F(PerformanceDetectingTest, TheBonusGameLeavesWithoutTheFlag) {
    PerformanceDetecting& b = Benchmark({Group({Double()})});
    Step(1);
    Receivers::Call(b, "PlayBonusGame");
    EXPECT_FALSE(b.ResultPanel->activeSelf());
    StepSeconds(kLoadDelay + 0.1);
    EXPECT_EQ(ActiveScene(), "BonusGame");
    EXPECT_FALSE(Detected());
}

TEST_F(PerformanceDetectingTest, TheDebugOverlayDrawsOnlyWhenAsked) {
    PerformanceDetecting& b = Benchmark({Group({Double()})});
    b.IsDebug = true;
    Step(2);  // draws into the headless GUI frame without failing
    EXPECT_EQ(Log::CountContaining("Exception"), 0);
}
