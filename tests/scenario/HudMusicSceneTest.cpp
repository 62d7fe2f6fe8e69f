// The HUD's helpers, the music and the radio in the real "Game" scene,
// started from the start-up scene with the first-run test already done.
#include "content/scenes/game/hud/GameHudHelpers.h"
#include "engine/core/objects/GameObject.h"
#include "engine/render/camera/Camera.h"
#include "engine/time/Time.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/widgets/Button.h"
#include "game/foundation/GameplayUtils.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/foundation/sound/BackgroundMusic.h"
#include "game/foundation/sound/RadioManager.h"
#include "game/missions/GameEventManager.h"
#include "game/ui/hud/HudHelpers.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/log/InGameLogManager.h"
#include "game/ui/marks/UIMarkManager.h"
#include "game/ui/menus/UniversalYesNoPanel.h"
#include "tests/game/missions/QwestTestSupport.h"
#include "tests/scenario/GameFlowFixture.h"

using namespace engine;
using Game::GlobalComponent::BackgroundMusic;

namespace {

// Drives the loaded game scene through its live singletons and checks what reaches the player: the
// music clip, the quest mark, the time scale behind the panels, and the radio with its log line.
// Set-up stores a profile flag, boots, loads the scene and steps three frames, so a test starts
// with its objects running. The tests change state on those objects, step a few frames so that the
// game can react, and then read the result back. The two static helpers turn a missing music
// object or log into null or false.
class HudMusicSceneTest : public test::GameFlowTest {
protected:
    void SetUp() override {
        GameFlowTest::SetUp();
        // Stored between the base set-up and Boot, so that the start-up scene already finds the
        // flag when it runs.
        Game::GlobalComponent::BaseProfile::StoreValue(true, "PerformanceDetected");
        Boot();
        Load("Game");
        Step(3);
    }
    static AudioSource* MusicSource() {
        BackgroundMusic* music = BackgroundMusic::instance();
        return music ? music->GetAudioSource() : nullptr;
    }
    // Searches both of the log's lists, so the answer does not depend on how far the log has got
    // with a message. The match is by substring, so a station name inside a longer line counts.
    static bool Logged(const std::string& text) {
        auto* log = Game::GlobalComponent::InGameLogManager::TryInstance();
        if (!log) return false;
        for (const auto& m : log->messageStack) {
            if (m.text.find(text) != std::string::npos) return true;
        }
        for (const auto& t : log->showedMessage) {
            // The entries of this list are pointers, so each is tested before its text is read.
            if (t && t->text.find(text) != std::string::npos) return true;
        }
        return false;
    }
};

TEST_F(HudMusicSceneTest, TheGameplayTrackPlaysAndATimedQuestSwitchesToItsClip) {
    AudioSource* source = MusicSource();
    ASSERT_NE(source, nullptr);
    ASSERT_TRUE(source->clip());
    EXPECT_EQ(source->clip()->name, "hero_city");
    EXPECT_TRUE(source->isPlaying());

    auto* dispatcher = Game::GlobalComponent::Qwest::GameEventManager::Instance();
    ASSERT_NE(dispatcher, nullptr);
    auto quest = qtest::MakeQwest("Beat the clock", {std::make_shared<qtest::WaitTask>()});
    quest->TimerValue = 60.f;
    // The quest is built by hand, so it is entered in both of the dispatcher's lists before
    // StartQwest, which gets only the raw pointer.
    dispatcher->allQwests.push_back(quest);
    dispatcher->availableQwests.push_back(quest);
    dispatcher->StartQwest(quest.get());
    Step(2);
    // The source pointer taken at the start is used throughout, so the switch has to change the
    // clip on the existing source and not put another source in its place.
    ASSERT_TRUE(source->clip());
    EXPECT_EQ(source->clip()->name, "against_the_clock");
    EXPECT_TRUE(source->loop);
    dispatcher->QwestResolved(quest.get());
    Step(3);
    ASSERT_TRUE(source->clip());
    EXPECT_EQ(source->clip()->name, "hero_city") << "back to the gameplay track at the next fixed step";
}

TEST_F(HudMusicSceneTest, AQuestTargetStraightBehindTheCameraMarksTheLowerBorder) {
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    auto* marks = Game::UI::UIMarkManager::Instance();
    ASSERT_NE(marks, nullptr);
    GameObject* target = GameObject::Create("QuestTarget");
    const Vec3 eye = camera->transform().position();
    // Thirty units against the camera's forward direction, so the target has no sideways offset
    // and the mark should stay centred across the screen.
    target->transform().SetPosition(eye - camera->transform().forward() * 30.f);
    marks->TargetStaticMark = Ref<Transform>(&target->transform());
    marks->ActivateStaticMark(true);
    Step(2);
    // The camera may have moved during the two steps, so the target is put straight behind its
    // present pose just before the step that the reading relies on.
    target->transform().SetPosition(camera->transform().position() - camera->transform().forward() * 30.f);
    Step();
    auto* view = marks->m_StaticMark.mark.get();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->hidden());
    const Vec2 screen = EventSystem::CurrentScreenSize();
    const Vec2 at = view->Rect()->GetScreenCenter();
    // On a 1280x720 screen this accepts a y from 57.6 to 86.4, and the next check an x from 576 to
    // 704.
    EXPECT_NEAR(at.y, 0.1f * screen.y, 0.02f * screen.y) << "the lower border";
    EXPECT_NEAR(at.x, 0.5f * screen.x, 0.05f * screen.x);
}

TEST_F(HudMusicSceneTest, TheExitQuestionPausesAndTheBackKeyResumesThePausePanel) {
    auto* hud = Game::UI::UIGame::Instance();
    ASSERT_NE(hud, nullptr);
    hud->ExitInMenu();
    Step();
    EXPECT_EQ(Time::timeScale(), 0.f);
    auto* panel = Game::UI::UniversalYesNoPanel::Instance();
    ASSERT_NE(panel, nullptr);
    // The list must have an entry before back() is read. Its last entry is the button expected to
    // answer the back key.
    ASSERT_FALSE(BackButton::s_Buttons.empty()) << "the No button listed";
    EXPECT_EQ(BackButton::s_Buttons.back()->gameObject().name, "No");
    EventSystem::Current()->script().PressBackKey();  // the "No" button's back button
    Step(2);
    EXPECT_FALSE(panel->open());
    EXPECT_EQ(Time::timeScale(), 1.f);

    GameObject* pause = GameObject::Find("UI/Canvas/Game/Hud/Pause");
    ASSERT_NE(pause, nullptr);
    // The scale was back at 1 above, so the 0 read next comes from the pause panel and not from
    // the exit question.
    pause->GetComponent<Button>()->Press();
    Step(2);
    EXPECT_EQ(Time::timeScale(), 0.f);
    EventSystem::Current()->script().PressBackKey();
    Step(2);
    EXPECT_EQ(Time::timeScale(), 1.f) << "resumed through the pause panel's back button";
}

TEST_F(HudMusicSceneTest, TheRadioStartedAsACarEntryWouldPlaysAStationAndLogsItsName) {
    auto* radio = Game::GlobalComponent::RadioManager::Instance();
    ASSERT_NE(radio, nullptr);
    radio->EnableRadio();
    Step(2);
    EXPECT_TRUE(radio->isPlay);
    ASSERT_TRUE(radio->audioSource);
    EXPECT_TRUE(radio->audioSource->isPlaying());
    ASSERT_TRUE(radio->RadioPanel);
    EXPECT_TRUE(radio->RadioPanel->activeInHierarchy());
    // The name is looked up through the current index, so the test does not depend on which
    // station starts first.
    const std::string name = radio->Stations[size_t(radio->currentRadioIndex)].Name;
    EXPECT_EQ(radio->RadioNameText->text, name);
    EXPECT_TRUE(Logged(name));
    radio->DisableRadio();
    // No frame is stepped here, so DisableRadio has to switch the panel's own active flag off
    // within the call.
    EXPECT_FALSE(radio->RadioPanel->activeSelf());
}

}  // namespace
