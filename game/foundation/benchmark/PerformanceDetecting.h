// The first-run benchmark: runs its test groups one after the other behind
// a progress bar, averages the scores, maps the mean to a level (6..9,
// announced to the quality listeners only), stores "PerformanceDetected" and
// goes back to the menu. Too little memory skips every test.
//
// Rules:
// - The conclusion's receiver name keeps the game's spelling, whose first
//   letter is the Cyrillic capital Es (kConcludeReceiver); the C++ method is
//   Conclude. Concluded is final: later reports and conclusions are ignored.
// - A group with no tests advances at once; an empty table of scores never
//   counts as below the middle level.
// - "PerformanceDetected" is set at every conclusion, whatever the score; a
//   run left before it leaves the flag false.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Text.h"
#include "game/foundation/benchmark/PerformanceTest.h"
#include "game/foundation/flow/LoadSceneController.h"

namespace Game::GlobalComponent {

class PerformanceDetecting : public engine::Behaviour {
public:
    static constexpr const char* kConcludeReceiver = "\u0421onclude";
    static constexpr const char* kDetectedKey = "PerformanceDetected";
    // The levels the scores map to (announced only; no preset of their own).
    static constexpr int kUltraLevel = 9, kHighLevel = 8, kMidLevel = 7, kLowLevel = 6;

    float ResultToUltraQuality = 95.f;
    float ResultToHighQuality = 70.f;
    float ResultToMidQuality = 50.f;
    float ResultToLowQuality = 20.f;
    float MinRam = 600.f;  // MB
    std::vector<TestGroup> TestGroups;
    engine::Ref<engine::GameObject> ResultPanel;
    engine::Ref<LoadSceneController> MainMenuLoader;
    engine::Ref<LoadSceneController> BonusGameLoader;
    engine::Ref<engine::Slider> ProgressBar;
    engine::Ref<engine::Text> ProgressText;
    engine::Ref<engine::Text> Test;  // the memory size
    bool IsDebug = false;
    float detectingTime = 0.f;  // s of progress left
    int32_t index = 0;
    std::vector<std::pair<engine::Ref<PerformanceTest>, float>> testResults;  // one score per test
    bool testEnd = false;
    bool startTesting = false;

    void Init();
    void StartTestGrop();
    void EndTest(float result, PerformanceTest* test);
    float CalcResult() const;
    void Conclude(float result);
    void PlayAnyway();
    void PlayBonusGame();
    bool MinimumRequirements() const;
    void ShowProgress();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Start() override;
    void FixedUpdate() override;
    void OnGUI() override;

private:
    bool MeanBelowMiddle() const;
    void HideResultPanel();
    static void Load(const engine::Ref<LoadSceneController>& loader, const char* what);
};

}  // namespace Game::GlobalComponent
