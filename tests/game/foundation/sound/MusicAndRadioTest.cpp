// The music object (waiting for the first-run test, the shuffle, volumes,
// swaps and the timed-quest clip) and the car radio (stations that play on
// like live broadcasts, the radio control, stations and clips missing).
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/Scene.h"
#include "engine/math/Random.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/foundation/sound/BackgroundMusic.h"
#include "game/foundation/sound/RadioManager.h"
#include "tests/game/foundation/sound/SoundTestSupport.h"

using namespace SoundTestSupport;
using namespace Game::GlobalComponent;
using engine::AudioClipPtr;
using engine::AudioSource;
using engine::GameObject;

namespace {

// Starts each test in the loaded "Menu" scene with a fixed random seed, so that the shuffles
// repeat from run to run. The tests build the music object themselves, because several need a
// profile or volume set before it wakes.
class MusicTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        frameDelta = 0.05;
        engine::Random::InitState(7);
        // Both scenes are built empty. What a test finds after a load has either survived it or
        // was made by the test.
        for (const char* name : {"Menu", "Game"}) engine().AddToBuild(name, [](engine::Scene&) {});
        engine::SceneManager::LoadScene("Menu");
        Step();
    }
    // Fills the object while it is inactive and activates it last, so that BackgroundMusic wakes
    // with its source and clips in place.
    BackgroundMusic* Music(std::vector<AudioClipPtr> clips) {
        GameObject* go = GameObject::Create("BackgroundMusic");
        go->SetActive(false);
        auto* source = go->AddComponent<AudioSource>();
        // With this off, a playing source proves that the music object started it, not the source
        // itself.
        source->playOnAwake = false;
        auto* music = go->AddComponent<BackgroundMusic>();
        music->Clips = std::move(clips);
        music->gameplayBGSound = test::MakeClip(30, "Gameplay");
        music->TimeQuestClip = test::MakeClip(10, "TimedQuest");
        go->SetActive(true);
        return music;
    }
    static std::vector<AudioClipPtr> Tracks(int n) {
        std::vector<AudioClipPtr> out;
        for (int i = 0; i < n; ++i) out.push_back(test::MakeClip(20, ("Track" + std::to_string(i)).c_str()));
        return out;
    }
};

TEST_F(MusicTest, MusicWaitsForTheFirstRunTestThenShufflesAfterTheNextLoad) {
    BackgroundMusic* music = Music(Tracks(3));
    AudioSource* source = music->GetAudioSource();
    Step(20);
    EXPECT_FALSE(source->isPlaying()) << "no performance test yet";
    // The question is asked with the opposite default: a missing value would come back as true, so
    // false can only be one that was stored.
    EXPECT_FALSE(BaseProfile::ResolveValue<bool>("PerformanceDetected", true)) << "the default was stored";

    BaseProfile::StoreValue(true, "PerformanceDetected");
    Step(5);
    EXPECT_FALSE(source->isPlaying()) << "read again only at a scene load";
    // Loading the same scene again counts as a load, and that is when the stored value is read
    // anew.
    engine::SceneManager::LoadScene("Menu");
    Step(2);
    ASSERT_EQ(BackgroundMusic::instance(), music) << "the music object lived through the load";
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(std::ranges::find(music->Clips, source->clip()) != music->Clips.end());

    engine::SceneManager::LoadScene("Game");
    Step(2);
    // Stopping the source makes the music object choose again. In "Game" it then takes
    // gameplayBGSound instead of a clip from the shuffle list.
    source->Stop();
    Step(2);
    EXPECT_EQ(source->clip(), music->gameplayBGSound) << "the game scene's own track";
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(MusicTest, TheShuffleNeverRepeatsTheSetTrackAndEmptyClipsDoNothing) {
    // With two clips, avoiding the current one leaves a single choice, so a pick that ignored the
    // rule would almost surely repeat within forty rounds.
    BackgroundMusic* music = Music(Tracks(2));
    AudioSource* source = music->GetAudioSource();
    for (int i = 0; i < 40; ++i) {
        const AudioClipPtr before = source->clip();
        music->PlayOther();
        EXPECT_NE(source->clip(), before) << "pick " << i;
    }
    // An empty list must be handled before an index is drawn. The source's clip is cleared first,
    // so that anything set by PlayOther would show.
    music->Clips.clear();
    source->SetClip(nullptr);
    music->PlayOther();
    EXPECT_FALSE(source->clip());
}

TEST_F(MusicTest, TheFirstVolumeIsTheMusicValueAndLaterOnesTakeTheFactor) {
    // The value is set before the music object exists, so the object starts with the full 0.6 and
    // no factor.
    sounds().SetMusicValue(0.6f);
    BackgroundMusic* music = Music(Tracks(1));
    AudioSource* source = music->GetAudioSource();
    EXPECT_FLOAT_EQ(source->volume(), 0.6f);
    // The same value now arrives as a change and is scaled: 0.6 x 0.5 = 0.3.
    sounds().SetMusicValue(0.6f);
    EXPECT_FLOAT_EQ(source->volume(), 0.3f);
    // While a ClosingAudio exists the factor is left out, and the same call gives 0.6 again.
    GameObject::Create("Closing")->AddComponent<ClosingAudio>();
    sounds().SetMusicValue(0.6f);
    EXPECT_FLOAT_EQ(source->volume(), 0.6f);

    GameObject* second = GameObject::Create("BackgroundMusic2");
    second->AddComponent<AudioSource>()->playOnAwake = false;
    second->AddComponent<BackgroundMusic>();
    // The surplus object is removed as a whole, not just its component. The step lets that happen
    // before the lookup.
    Step();
    EXPECT_EQ(BackgroundMusic::instance(), music) << "the first one wins";
    EXPECT_EQ(GameObject::Find("BackgroundMusic2"), nullptr);
}

TEST_F(MusicTest, ASwappedTrackGivesBackTheClipAndVolume) {
    BackgroundMusic* music = Music(Tracks(1));
    AudioSource* source = music->GetAudioSource();
    // This clip and volume are what the swap has to remember when it is activated and hand back
    // when it is deactivated.
    source->SetClip(music->Clips[0]);
    source->SetVolume(0.4f);
    GameObject* go = GameObject::Create("Arena");
    go->SetActive(false);
    auto* change = go->AddComponent<ChangeBGMusic>();
    change->bgMusic = test::MakeClip(5, "Arena");
    change->volume = 0.9f;
    go->SetActive(true);
    EXPECT_EQ(source->clip(), change->bgMusic);
    EXPECT_FLOAT_EQ(source->volume(), 0.9f);
    EXPECT_TRUE(source->isPlaying());
    // Deactivating is the signal to restore. The old track must also be playing again, not merely
    // be set.
    go->SetActive(false);
    EXPECT_EQ(source->clip(), music->Clips[0]);
    EXPECT_FLOAT_EQ(source->volume(), 0.4f);
    EXPECT_TRUE(source->isPlaying());
}

// Runs a radio whose outside contacts are replaced: station names are collected in posted, and the
// control is read from axis_. A test can thus press the control by setting a number.
class RadioTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        frameDelta = 0.05;
        engine::Random::InitState(11);
        GameObject* go = GameObject::Create("Radio");
        go->AddComponent<AudioSource>()->playOnAwake = false;
        radio = go->AddComponent<RadioManager>();
        panel = GameObject::Create("RadioPanel");
        // The panel starts hidden, so a visible panel shows that the radio was really turned on.
        panel->SetActive(false);
        radio->RadioPanel = engine::Ref<GameObject>(panel);
        RadioManager::SetNamePoster([this](const std::string& name) { posted.push_back(name); });
        RadioManager::SetAxisReader([this](const std::string& axis) { return axis == "Radio" ? axis_ : 0.f; });
    }
    void TearDown() override {
        // The hooks are static and capture this fixture. Left in place they would point to a
        // destroyed object during the next test.
        RadioManager::SetNamePoster({});
        RadioManager::SetAxisReader({});
        SoundTest::TearDown();
    }
    // Lengths are in seconds, and the clips are named after the station and their index, such as
    // Rock0 and Rock1. An empty list gives a station without clips.
    static RadioStation Station(const char* name, std::vector<double> lengths) {
        RadioStation s;
        s.Name = name;
        for (size_t i = 0; i < lengths.size(); ++i) {
            s.AudioClips.push_back(test::MakeClip(lengths[i], (std::string(name) + std::to_string(i)).c_str()));
        }
        return s;
    }
    // Goes to a station directly, without EnableRadio and its conditions. The index has to be set
    // first, because EnableStation works on the current one.
    void Tune(int index) {
        radio->currentRadioIndex = index;
        radio->isPlay = true;
        radio->EnableStation();
    }
    AudioSource& source() { return *radio->audioSource.get(); }
    RadioStation& station(int i) { return radio->Stations[size_t(i)]; }

    RadioManager* radio = nullptr;
    GameObject* panel = nullptr;
    std::vector<std::string> posted;
    float axis_ = 0.f;
};

TEST_F(RadioTest, AStationPlaysOnLikeABroadcastWhileAway) {
    struct Case {
        const char* name;
        double away;  // s
        bool sameClip;
    };
    // The clip is left at 10 s of 180. After 20 s away it would stand at 30 s, so it is still on.
    // After 175 s it would stand at 185 s, past its end, so another one must be playing.
    for (const Case& c : {Case{"back after 20 s: the same clip, 20 s on", 20.0, true},
                          Case{"back after 175 s: another clip", 175.0, false}}) {
        // New stations for each case, so that no clip index or time stored by the case before
        // carries over.
        radio->Stations = {Station("Rock", {180, 180}), Station("Jazz", {60})};
        Tune(0);
        // The first tune-in picks a clip itself, so the index is noted here rather than assumed.
        const int clip = station(0).CurrentClipIndex;
        source().SetTime(10.f);
        Step();
        // Leaving a station stores the place reached in its LastClipTime. It is slightly over 10 s
        // because of the step just taken, hence the tolerance below.
        radio->NextStation();
        const float left = station(0).LastClipTime;
        EXPECT_NEAR(left, 10.f, 0.1f) << c.name;
        StepSeconds(c.away);
        radio->PrevStation();
        if (c.sameClip) {
            EXPECT_EQ(station(0).CurrentClipIndex, clip) << c.name;
            EXPECT_NEAR(source().time(), left + c.away, 0.2f) << c.name;
        } else {
            EXPECT_NE(station(0).CurrentClipIndex, clip) << c.name;
            // The newly picked clip may start anywhere, but at least ClipOffset before its end.
            EXPECT_LE(source().time(), 180.f - RadioManager::ClipOffset) << c.name;
        }
        EXPECT_EQ(source().clip(), station(0).AudioClips[size_t(station(0).CurrentClipIndex)]) << c.name;
        EXPECT_TRUE(source().isPlaying()) << c.name;
    }
}

TEST_F(RadioTest, AFirstTuneInStartsAnotherClipAtTheGameTimeSoFar) {
    // The time already played becomes the starting place of a first tune-in. Every clip here is
    // longer than 20 s, so the place fits into whichever one is picked.
    StepSeconds(20.0);
    radio->Stations = {Station("News", {180, 120, 90}), Station("Solo", {60})};
    Tune(0);
    // Index 0 is what a new station holds and is avoided while there are others. A station with
    // one clip has to fall back to it.
    EXPECT_NE(station(0).CurrentClipIndex, 0);
    EXPECT_NEAR(source().time(), engine::Time::fixedTime(), 0.1f);
    EXPECT_NEAR(source().time(), 20.f, 0.2f);
    Tune(1);
    EXPECT_EQ(station(1).CurrentClipIndex, 0) << "a one-clip station";
    EXPECT_TRUE(source().isPlaying());
}

TEST_F(RadioTest, RandomIndicesAvoidTheExclusion) {
    // The upper bound is not included, so the first range is empty and the second holds nothing
    // but the excluded 0. Both must return 0 instead of searching on for a value that does not
    // exist.
    EXPECT_EQ(RadioManager::GetRandomIndex(0, 0, 0), 0);
    EXPECT_EQ(RadioManager::GetRandomIndex(0, 1, 0), 0);
    for (int i = 0; i < 30; ++i) EXPECT_NE(RadioManager::GetRandomIndex(0, 3, 1), 1);
}

TEST_F(RadioTest, AStationWithoutClipsStopsTheSourceAndNamesReachTheLog) {
    radio->Stations = {Station("Rock", {60}), Station("Silent", {})};
    radio->EnableRadio();
    EXPECT_TRUE(panel->activeSelf());
    // EnableRadio may have settled on either station, and the test needs "Rock" playing before it
    // moves on.
    radio->currentRadioIndex = 0;
    radio->EnableStation();
    ASSERT_TRUE(source().isPlaying());
    // Moving to the silent station must stop the clip of the one before, or "Rock" would play on
    // under another name. The name is posted all the same.
    radio->NextStation();
    EXPECT_FALSE(source().isPlaying());
    ASSERT_FALSE(posted.empty());
    EXPECT_EQ(posted.back(), "Silent");
    radio->DisableRadio();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_FALSE(radio->isPlay);
}

TEST_F(RadioTest, TheControlChangesStationOnRelease) {
    radio->Stations = {Station("A", {60}), Station("B", {60}), Station("C", {60})};
    Tune(0);
    struct Case {
        float held;
        int after;
    };
    // The cases run on from each other: 0 goes forward to 1, back to 0, then back again past the
    // start to the last station, 2.
    for (const Case& c : {Case{1.f, 1}, Case{-1.f, 0}, Case{-1.f, 2}}) {
        axis_ = c.held;
        const int before = radio->currentRadioIndex;
        Step(5);
        EXPECT_EQ(radio->currentRadioIndex, before) << "held: nothing yet";
        // The return to zero is what triggers the change. Acting while the control is held would
        // move on in every frame.
        axis_ = 0.f;
        Step();
        EXPECT_EQ(radio->currentRadioIndex, c.after);
    }
    EXPECT_EQ(posted.back(), "C");
}

TEST_F(RadioTest, NoStationsLeaveTheRadioOffWithOneLogLine) {
    // Clears lines captured earlier, since the check below counts them. The radio is then turned
    // on twice, yet may warn only once.
    engine::Log::ClearCapture();
    radio->EnableRadio();
    radio->EnableRadio();
    EXPECT_FALSE(radio->isPlay);
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(engine::Log::CountContaining("no stations", engine::LogLevel::Warning), 1);
}

TEST_F(RadioTest, TheTimedQuestClipTurnsTheRadioOffAndBlocksItUntilItEnds) {
    GameObject* go = GameObject::Create("BackgroundMusic");
    go->AddComponent<AudioSource>()->playOnAwake = false;
    auto* music = go->AddComponent<BackgroundMusic>();
    music->TimeQuestClip = test::MakeClip(10, "TimedQuest");
    radio->Stations = {Station("Rock", {60})};
    radio->EnableRadio();
    ASSERT_TRUE(radio->isPlay);
    // The music object reaches over to the radio: it turns it off, sets BlockRadio and takes its
    // own source for the quest clip.
    music->PlayTimeQuestClip();
    AudioSource* m = music->GetAudioSource();
    EXPECT_FALSE(radio->isPlay);
    EXPECT_TRUE(radio->BlockRadio);
    EXPECT_EQ(m->clip(), music->TimeQuestClip);
    // Looping lets the 10 s clip last as long as the quest. It must be switched off again
    // afterwards, or the next track would repeat for ever.
    EXPECT_TRUE(m->loop);
    EXPECT_TRUE(m->isPlaying());
    radio->EnableRadio();
    EXPECT_FALSE(radio->isPlay) << "blocked";
    music->StopTimeQuestClip();
    EXPECT_FALSE(m->isPlaying());
    EXPECT_FALSE(m->loop);
    // The same call that was refused a moment ago now works, which shows that the block was lifted
    // along with the clip.
    radio->EnableRadio();
    EXPECT_TRUE(radio->isPlay);
}

}  // namespace
