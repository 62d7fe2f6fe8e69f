// The settings panels' sound toggles and buttons, and the credits screen's
// music list and scrolling.
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "game/foundation/sound/BackgroundMusic.h"
#include "game/foundation/sound/LocalSoundManager.h"
#include "game/foundation/sound/RadioManager.h"
#include "game/ui/menus/CreditsManager.h"
#include "game/ui/menus/SoundButtons.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;
using Game::Managers::SoundManager;
using Game::UI::SoundButton;
using Game::UI::SoundButtonToggle;
using Game::UI::SoundType;

namespace {

// Checks that the sound controls agree with one another through the shared SoundManager, and that
// the credits scroll by elapsed time. The manager outlives a single test, so the base fixture
// resets it at both ends; the sound tests then change a control and read the result back from the
// manager. The credits tests build the screen inactive, fill its fields and activate it, since
// activation completes the line list and shows the first line. The clips hold 800 zero samples, as
// the tests compare their names and not their sound.
AudioClipPtr Clip(const char* name) { return AudioClip::Create(name, 1, 8000, std::vector<float>(800)); }

class SoundSettingsTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Keeps a volume left by an earlier test in the same process out of this one.
        SoundManager::ResetInstance();
    }
    void TearDown() override {
        UiTest::TearDown();
        // Follows the base teardown, so whatever runs there still sees the manager that the test
        // used.
        SoundManager::ResetInstance();
    }
    static SoundManager& sounds() { return SoundManager::instance(); }
};

// One starting state, the value handed to ToggleAction and the state expected afterwards. Volume
// and slider are separate fields because they may disagree, as in the second case with 0.8 against
// 0.3.
struct ToggleCase {
    const char* name;
    float volume;
    float slider;
    bool on;
    float volumeAfter;
    float sliderAfter;
};

// Each case runs as a test of its own, so the manager is reset between cases.
class MusicToggle : public SoundSettingsTest, public testing::WithParamInterface<ToggleCase> {};

TEST_P(MusicToggle, SetsTheVolumeAndMovesTheSlider) {
    const ToggleCase& c = GetParam();
    sounds().SetMusicValue(c.volume);
    Slider& slider = ui::CreateSlider("MusicSlider", root(), {}, {}, {300.f, 30.f}, 0.f, 1.f, c.slider);
    // Starts opposite to the requested state. In the 0.8 case it is created off and must be on
    // after one frame, which shows that the component takes its state from the volume.
    Toggle& toggle = ui::CreateToggle("MusicToggle", root(), {}, {}, 60.f, !c.on);
    auto* action = toggle.gameObject().AddComponent<SoundButtonToggle>();
    action->Type = SoundType::Music;
    action->ValueSlider = Ref<Slider>(&slider);
    Step();
    EXPECT_EQ(toggle.isOn(), c.volume > 0.f) << c.name;
    // Called directly, as the toggle's event is not wired to the action here. The toggle check
    // below therefore shows, in the first and third case, that ToggleAction sets the toggle
    // itself.
    action->ToggleAction(c.on);
    EXPECT_FLOAT_EQ(sounds().GetMusicValue(), c.volumeAfter) << c.name;
    EXPECT_FLOAT_EQ(slider.value(), c.sliderAfter) << c.name;
    EXPECT_EQ(toggle.isOn(), c.on) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, MusicToggle,
                         testing::Values(ToggleCase{"on from 0: half volume, the slider follows", 0.f, 0.f, true,
                                                    0.5f, 0.5f},
                                         ToggleCase{"on at 0.8: kept, a set slider stays", 0.8f, 0.3f, true, 0.8f,
                                                    0.3f},
                                         ToggleCase{"off: 0 and the slider to 0", 0.7f, 0.7f, false, 0.f, 0.f}));

TEST_F(SoundSettingsTest, AClickedToggleSwitchesItsKind) {
    Toggle& toggle = ui::CreateToggle("SoundToggle", root(), {0.5f, 0.5f}, {}, 60.f, true);
    auto* action = toggle.gameObject().AddComponent<SoundButtonToggle>();
    action->Type = SoundType::Vibration;
    // Wired by method name, so the SetIsOn calls below reach ToggleAction through the event and
    // need no pointer input.
    toggle.onValueChanged.calls.Add(action, "ToggleAction");
    Step();
    toggle.SetIsOn(false);
    EXPECT_EQ(sounds().GetVibrationValue(), 0.f);
    toggle.SetIsOn(true);
    // Switching off stored 0 and the earlier value is not remembered, so switching on comes back
    // at half.
    EXPECT_EQ(sounds().GetVibrationValue(), 0.5f);
    EXPECT_EQ(sounds().GetSoundValue(), 1.f) << "only its own kind";
}

// Follows one change along the whole chain: the slider calls SetSoundVolume, that changes the
// manager's value, and the button swaps its On and Off objects.
TEST_F(SoundSettingsTest, AButtonFollowsASliderMovedElsewhere) {
    auto* entry = GameObject::Create("SoundSettings")->AddComponent<Game::GlobalComponent::LocalSoundManager>();
    Slider& slider = ui::CreateSlider("SoundSlider", root(), {}, {}, {300.f, 30.f}, 0.f, 1.f, 1.f);
    slider.onValueChanged.calls.Add(entry, "SetSoundVolume");
    GameObject* on = GameObject::Create("On");
    GameObject* off = GameObject::Create("Off");
    GameObject* go = GameObject::Create("SoundButton");
    // Inactive while the fields are filled, so the button's first enabling already finds its type
    // and both objects.
    go->SetActive(false);
    auto* button = go->AddComponent<SoundButton>();
    button->Type = SoundType::Sound;
    button->On = Ref<GameObject>(on);
    button->Off = Ref<GameObject>(off);
    go->SetActive(true);
    Step();
    EXPECT_TRUE(on->activeSelf());
    EXPECT_FALSE(off->activeSelf());
    slider.SetValue(0.f);
    // No frame is stepped after SetValue, so the button has to react during the call and not at
    // its next update.
    EXPECT_FALSE(on->activeSelf());
    EXPECT_TRUE(off->activeSelf());
    button->SetValue(true);
    // The button restores full volume, unlike SoundButtonToggle, which comes back from 0 at 0.5.
    EXPECT_FLOAT_EQ(sounds().GetSoundValue(), 1.f);
    EXPECT_TRUE(on->activeSelf());
}

class CreditsTest : public SoundSettingsTest {
protected:
    // A credits screen 300 units tall whose lines are 30 high; built inactive.
    Game::GlobalComponent::CreditsManager* Credits(std::vector<std::string> lines, float speed) {
        RectTransform& panel = ui::CreateRect("Credits", root(), {0.5f, 0.5f}, {}, {600.f, 400.f});
        // Start and end lie at -150 and 150, a path of 300 units. At speed 100 a line therefore
        // lives 300 / 100 = 3 s.
        RectTransform& start = ui::CreateRect("Start", panel, {0.5f, 0.5f}, {0.f, -150.f}, {10.f, 10.f});
        RectTransform& end = ui::CreateRect("End", panel, {0.5f, 0.5f}, {0.f, 150.f}, {10.f, 10.f});
        // The sample's height of 30 sets the gap between lines: at speed 100 the next one follows
        // after 30 / 100 = 0.3 s.
        Text& sample = ui::CreateText("Sample", panel, {0.5f, 0.5f}, {}, {500.f, 30.f}, "");
        sample.gameObject().SetActive(false);
        GameObject* go = GameObject::Create("CreditsManager");
        // Activation reads the fields below, so the caller gets the screen inactive and can still
        // change it, for instance by naming a radio template.
        go->SetActive(false);
        auto* credits = go->AddComponent<Game::GlobalComponent::CreditsManager>();
        credits->CreditsLines = std::move(lines);
        credits->ScrollSpeed = speed;
        credits->TextSample = Ref<Text>(&sample);
        credits->StartTextPosition = Ref<RectTransform>(&start);
        credits->EndTextPosition = Ref<RectTransform>(&end);
        credits->CreditsPanel = Ref<RectTransform>(&panel);
        return credits;
    }
    // Lists the lines on screen, oldest first. A text whose reference has died appears as "?"
    // instead of being dropped, so a comparison fails visibly.
    static std::vector<std::string> Shown(Game::GlobalComponent::CreditsManager* c) {
        std::vector<std::string> out;
        for (auto& [text, at] : c->initedTexts) out.push_back(text ? text->text : "?");
        return out;
    }
    // An empty screen gives "", which matches neither "One" nor " ", so the checks and the wait
    // loop below can call this at any time.
    static std::string Last(Game::GlobalComponent::CreditsManager* c) {
        std::vector<std::string> shown = Shown(c);
        return shown.empty() ? "" : shown.back();
    }
};

TEST_F(CreditsTest, TheListEndsWithTheMusicUsedEachNameOnce) {
    GameObject* musicObject = GameObject::Create("BackgroundMusic");
    auto* source = musicObject->AddComponent<AudioSource>();
    source->playOnAwake = false;
    auto* music = musicObject->AddComponent<Game::GlobalComponent::BackgroundMusic>();
    music->Clips = {Clip("Menu A"), Clip("Menu B"), Clip("Menu C")};
    // The clip set on the source is listed first, hence "Menu B" before "Menu A". The second "Menu
    // B", in the first radio station, is then skipped.
    source->SetClip(music->Clips[1]);
    // The credits find the radio by template name, so no radio object has to stand in the scene.
    Templates::Register("TestRadio", [](GameObject& root) {
        auto* radio = root.AddComponent<Game::GlobalComponent::RadioManager>();
        radio->Stations.resize(2);
        radio->Stations[0].AudioClips = {Clip("Talk 1"), Clip("Menu B")};
        radio->Stations[1].AudioClips = {Clip("Beat 1")};
    });
    auto* credits = Credits({"Hero City", "Made by the team"}, 100.f);
    credits->RadioManagerPrefub = "TestRadio";
    credits->gameObject().SetActive(true);
    EXPECT_EQ(credits->CreditsLines,
              (std::vector<std::string>{"Hero City", "Made by the team", " ", "Used music:", "Menu B", "Menu A",
                                        "Menu C", "Talk 1", "Beat 1", " "}));
    EXPECT_FLOAT_EQ(credits->textLifeTime, 3.f) << "300 units at 100 per second";
}

TEST_F(CreditsTest, LinesFollowOneAnotherThenPauseAndStartAgain) {
    auto* credits = Credits({"One", "Two"}, 100.f);
    credits->gameObject().SetActive(true);
    EXPECT_EQ(Shown(credits), (std::vector<std::string>{"One"}));
    StepSeconds(0.25);
    EXPECT_EQ(Shown(credits), (std::vector<std::string>{"One"})) << "25 units: not a line's height yet";
    // 0.35 s in total makes 35 units, which is past the line height of 30, so the second line has
    // appeared.
    StepSeconds(0.1);
    EXPECT_EQ(Shown(credits), (std::vector<std::string>{"One", "Two"}));
    // " ", "Used music:" and " " follow a line's height (0.3 s) apart; then the pause
    int frames = 0;
    while (credits->waitTimer <= 0.f && frames++ < 600) Step();
    // The loop above also gives up after 600 frames, so this tells a pause that began from one
    // that never came.
    ASSERT_GT(credits->waitTimer, 0.f);
    // The two lines given plus " ", "Used music:" and " ". The heading is added even though this
    // scene has no music.
    EXPECT_EQ(credits->CreditsLines.size(), 5u);
    EXPECT_EQ(Last(credits), " ");
    EXPECT_EQ(credits->currentLineIndex, 0);
    const float pauseFrom = Time::time();
    frames = 0;
    while (Last(credits) != "One" && frames++ < 600) Step();
    EXPECT_NEAR(Time::time() - pauseFrom, 3.f, 0.05f) << "line 0 again after 3 s";
    EXPECT_LE(Shown(credits).size(), 2u) << "the first pass faded out meanwhile";
}

TEST_F(CreditsTest, ALineCrossesInTheSameTimeAtAnyFrameRate) {
    for (double fps : {30.0, 60.0}) {
        // Set before the screen is built, so the line runs at this rate from its first frame.
        frameDelta = 1.0 / fps;
        auto* credits = Credits({"Only"}, 100.f);
        credits->gameObject().SetActive(true);
        Text* first = credits->initedTexts.front().first.get();
        RectTransform* rt = first->GetComponent<RectTransform>();
        const float from = rt->anchoredPosition().y;
        StepSeconds(1.0);
        // 1 s at speed 100 is 100 units. The tolerance of 4 covers one frame at 30 fps, which is
        // about 3.3 units.
        EXPECT_NEAR(rt->anchoredPosition().y - from, 100.f, 4.f) << fps << " fps";
        // Opacity falls evenly over the 3 s life, so after 1 s two thirds of it is left.
        EXPECT_NEAR(first->color.a, 1.f - 1.f / 3.f, 0.03f) << fps << " fps";
        // Stops this screen before the next rate builds its own, so two credits never run
        // together.
        credits->gameObject().SetActive(false);
        Step();
    }
}

TEST_F(CreditsTest, ASpeedOfZeroIsRefusedAtWake) {
    // Drops earlier messages, so the count below covers this activation alone.
    Log::ClearCapture();
    auto* credits = Credits({"Only"}, 0.f);
    credits->gameObject().SetActive(true);
    EXPECT_GT(credits->ScrollSpeed, 0.f);
    // The life time is the path divided by the speed, so a speed of 0 must be replaced before that
    // division.
    EXPECT_GT(credits->textLifeTime, 0.f);
    EXPECT_EQ(Log::CountContaining("scroll speed", LogLevel::Error), 1);
    // Lets the credits update with the replacement speed for a few frames.
    Step(3);
}

}  // namespace
