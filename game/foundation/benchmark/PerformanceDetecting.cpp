/*
 * Drives the benchmark as a chain of events. Start calls Init, which either concludes at once for
 * lack of memory or starts the first group; each test's report comes back through EndTest, which
 * moves index on and starts the next group. When the groups run out or the mean score falls too
 * low, Conclude turns the score into a level and leads back to the menu. The progress display runs
 * apart from this: it counts down the planned time in FixedUpdate and does not follow the tests
 * themselves.
 */
#include "game/foundation/benchmark/PerformanceDetecting.h"

#include <imgui.h>

#include <algorithm>
#include <string>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "engine/device/SystemInfo.h"
#include "engine/time/Time.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/foundation/quality/QualityManager.h"

namespace Game::GlobalComponent {

namespace {
// The debug overlay, in screen pixels.
constexpr float kBoxX = 15.f, kBoxY = 60.f, kBoxW = 500.f, kBoxH = 200.f;
constexpr float kShadowFont = 62.f, kLabelFont = 60.f, kShadowOffset = 2.f;
// Three lines at this step start at y 60, 122 and 184, so they fit the box, which ends at 260.
constexpr float kLineStep = 62.f;
}  // namespace

// Callers reach these methods by the text, so changing a string breaks whoever goes by it, even
// when the method stays.
void PerformanceDetecting::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("Init", &PerformanceDetecting::Init);
    t.Add("StartTestGrop", &PerformanceDetecting::StartTestGrop);
    t.Add(kConcludeReceiver, &PerformanceDetecting::Conclude);
    t.Add("PlayAnyway", &PerformanceDetecting::PlayAnyway);
    t.Add("PlayBonusGame", &PerformanceDetecting::PlayBonusGame);
    t.Add("ShowProgress", &PerformanceDetecting::ShowProgress);
}

void PerformanceDetecting::Start() { Init(); }

// True means the device falls short: 512 MB against the default 600 gives true, exactly 600 gives
// false.
bool PerformanceDetecting::MinimumRequirements() const {
    return MinRam > static_cast<float>(engine::SystemInfo::systemMemorySize());
}

void PerformanceDetecting::Init() {
    startTesting = true;
    if (engine::Text* text = Test.get()) text->text = std::to_string(engine::SystemInfo::systemMemorySize()) + " MB";
    if (MinimumRequirements()) {
        Conclude(0.f);
        return;
    }
    index = 0;
    StartTestGrop();

    // The tests of a group run side by side, so a group lasts as long as its longest test: one
    // group of 5 s and 3 s, then one of 4 s, make 9 s.
    float total = 0.f;
    for (const TestGroup& g : TestGroups) {
        float longest = 0.f;
        for (const auto& test : g.PerformanceTests) {
            if (const PerformanceTest* p = test.get()) longest = std::max(longest, p->DetectingTime);
        }
        total += longest;
    }
    if (engine::Slider* bar = ProgressBar.get()) bar->maxValue = total;
    // StartTestGrop concludes before it returns when no group holds a test; the 0 that Conclude
    // left must then stand.
    if (!testEnd) detectingTime = total;  // a run concluded already shows no progress
}

float PerformanceDetecting::CalcResult() const {
    if (testResults.empty()) return 0.f;
    float sum = 0.f;
    for (const auto& r : testResults) sum += r.second;
    return sum / static_cast<float>(testResults.size());
}

// Without the check for no scores, the 0 from CalcResult would count as low and end the run before
// its first group.
bool PerformanceDetecting::MeanBelowMiddle() const {
    return !testResults.empty() && CalcResult() < ResultToMidQuality;
}

// Starts every test of the group at index and returns; EndTest calls it again for the next group.
// A low mean ends the run early: after scores of 40 and 55 the mean is 47.5, under the default 50,
// so the groups still to come are skipped.
void PerformanceDetecting::StartTestGrop() {
    if (testEnd) return;
    while (index < static_cast<int32_t>(TestGroups.size()) && !MeanBelowMiddle()) {
        bool started = false;
        // A copy: the list is scene data a test could change.
        const std::vector<engine::Ref<PerformanceTest>> tests = TestGroups[index].PerformanceTests;
        for (const auto& ref : tests) {
            PerformanceTest* test = ref.get();
            if (!test) continue;
            test->Init();
            test->EndTestingEvent.Listen(this, [this](float result, PerformanceTest* t) { EndTest(result, t); });
            started = true;
        }
        if (started) return;
        engine::Log::Info("PerformanceDetecting: group '{}' has no tests", TestGroups[index].Name);
        ++index;  // nothing to wait for
    }
    Conclude(CalcResult());
}

void PerformanceDetecting::EndTest(float result, PerformanceTest* test) {
    if (testEnd || !test) return;
    if (!test->IsNotReturnResults) {
        // A second report from the same test replaces its first, so no test weighs twice in the
        // mean.
        auto it = std::find_if(testResults.begin(), testResults.end(),
                               [test](const auto& r) { return r.first.get() == test; });
        if (it != testResults.end()) {
            it->second = result;
        } else {
            testResults.emplace_back(engine::Ref<PerformanceTest>(test), result);
        }
    }
    if (index < 0 || index >= static_cast<int32_t>(TestGroups.size())) return;
    // CallEndTestingEvent sets IsEnd before it reports, so the reporting test already counts as
    // ended here. An empty reference can never report and must not hold the group back.
    bool allEnded = true;
    for (const auto& ref : TestGroups[index].PerformanceTests) {
        if (const PerformanceTest* t = ref.get(); t && !t->IsEnd) allEnded = false;
    }
    // A low mean does not wait for the rest of the group; StartTestGrop then goes straight to
    // Conclude.
    if (allEnded || MeanBelowMiddle()) {
        ++index;
        StartTestGrop();
    }
}

// The limits are strict: with the defaults, 95 gives level 8 and 95.1 gives 9. A score of 20 or
// less, such as the 0 for too little memory, leaves level at 0 and takes the last branch, which
// goes through PlayAnyway and ends on kLowLevel too.
void PerformanceDetecting::Conclude(float result) {
    if (testEnd) return;
    testEnd = true;
    detectingTime = 0.f;
    int level = 0;
    if (result > ResultToUltraQuality) {
        level = kUltraLevel;
    } else if (result > ResultToHighQuality) {
        level = kHighLevel;
    } else if (result > ResultToMidQuality) {
        level = kMidLevel;
    } else if (result > ResultToLowQuality) {
        level = kLowLevel;
    }
    engine::Log::Info("PerformanceDetecting: score {}, level {}", result, level);
    if (level != 0) {
        Quality::QualityManager::ChangeQuality(level, false);
        BaseProfile::StoreValue(true, kDetectedKey);
        HideResultPanel();
        Load(MainMenuLoader, "main-menu");
        return;
    }
    HideResultPanel();
    PlayAnyway();
    Quality::QualityManager::ChangeQuality(kLowLevel, false);
}

void PerformanceDetecting::HideResultPanel() {
    if (engine::GameObject* panel = ResultPanel.get()) panel->SetActive(false);
}

void PerformanceDetecting::Load(const engine::Ref<LoadSceneController>& loader, const char* what) {
    if (LoadSceneController* l = loader.get()) {
        l->Load();
        return;
    }
    engine::Log::Warning("PerformanceDetecting: no {} loader", what);
}

void PerformanceDetecting::PlayAnyway() {
    HideResultPanel();
    BaseProfile::StoreValue(true, kDetectedKey);
    Load(MainMenuLoader, "main-menu");
}

void PerformanceDetecting::PlayBonusGame() {
    HideResultPanel();
    Load(BonusGameLoader, "bonus-game");
}

void PerformanceDetecting::FixedUpdate() {
    if (startTesting) ShowProgress();
}

void PerformanceDetecting::ShowProgress() {
    detectingTime -= engine::Time::fixedDeltaTime();
    engine::Slider* bar = ProgressBar.get();
    engine::Text* text = ProgressText.get();
    const float maximum = bar ? bar->maxValue : 0.f;
    // With no bar or a total of 0 there is nothing to divide by below, so the progress shows as
    // finished.
    if (detectingTime <= 0.f || maximum <= 0.f) {
        if (text) text->text = "100%";
        if (bar) {
            bar->SetValue(maximum);
            bar->gameObject().SetActive(false);
        }
        return;
    }
    // With a maximum of 10 and 2.5 s left the fraction is 0.75: the bar stands at 7.5 and the text
    // reads 75%. The cast to int drops decimals.
    const float fraction = 1.f - detectingTime / maximum;
    if (bar) bar->SetValue(maximum * fraction);
    if (text) text->text = std::to_string(static_cast<int>(fraction * 100.f)) + "%";
}

void PerformanceDetecting::OnGUI() {
    // ImGui's draw calls need a current context.
    if (!IsDebug || !ImGui::GetCurrentContext()) return;
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    draw->AddRectFilled(ImVec2(kBoxX, kBoxY), ImVec2(kBoxX + kBoxW, kBoxY + kBoxH), IM_COL32(128, 128, 128, 200));
    const std::string lines[] = {
        engine::Format("Result: {}", CalcResult()),
        "Test ended: " + std::to_string(testResults.size()),
        "RAM: " + (Test.get() ? Test.get()->text : std::string()),
    };
    ImFont* font = ImGui::GetFont();
    float y = kBoxY;
    for (const std::string& line : lines) {
        // The shadow goes first so that the label is drawn over it.
        draw->AddText(font, kShadowFont, ImVec2(kBoxX + kShadowOffset, y + kShadowOffset), IM_COL32(0, 0, 0, 255),
                      line.c_str());
        draw->AddText(font, kLabelFont, ImVec2(kBoxX, y), IM_COL32(255, 255, 255, 255), line.c_str());
        y += kLineStep;
    }
}

}  // namespace Game::GlobalComponent
