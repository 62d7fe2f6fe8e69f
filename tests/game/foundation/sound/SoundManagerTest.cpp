// The three volumes: the profile they come from and go to, the order of the
// change events and the listener, the in-game mute, and the sources that
// follow them (BaseSoundController, LocalSoundManager).
#include <gtest/gtest.h>

#include "engine/audio/AudioListener.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/Scene.h"
#include "game/foundation/sound/BackgroundMusic.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/foundation/sound/BaseSoundController.h"
#include "game/foundation/sound/LocalSoundManager.h"
#include "tests/game/foundation/sound/SoundTestSupport.h"

using namespace SoundTestSupport;
using namespace Game::GlobalComponent;
using Type = SoundManager::SoundType;
using engine::AudioSource;
using engine::GameObject;

namespace {

// Drives the singleton sound manager through its setters and checks three places where a value
// must arrive: the stored profile, the audio listener and the handlers on the change events. The
// tests lean on ResetInstance, which discards the manager in memory and leaves the profile, so a
// value read afterwards must have come from storage. Later tests put real audio sources and a
// settings component behind the same events and look at the resulting source volumes. The manager
// is shared by everything in a test, so a handler that captures a local must not be raised after
// that local is gone.
class SoundManagerTest : public SoundTest {};

TEST_F(SoundManagerTest, AFreshProfileGivesFullVolumesAndStoredOnesComeBack) {
    EXPECT_EQ(sounds().GetSoundValue(), 1.f);
    EXPECT_EQ(sounds().GetMusicValue(), 1.f);
    EXPECT_EQ(sounds().GetVibrationValue(), 1.f);

    sounds().SetSoundValue(0.25f);
    sounds().SetMusicValue(0.5f);
    sounds().SetVibrationValue(0.f);
    SoundManager::ResetInstance();  // the next run reads the profile
    EXPECT_EQ(sounds().GetSoundValue(), 0.25f);
    EXPECT_EQ(sounds().GetMusicValue(), 0.5f);
    EXPECT_EQ(sounds().GetVibrationValue(), 0.f);
}

TEST_F(SoundManagerTest, TheInGameMuteSilencesOnlyTheInGameEvent) {
    EventLog sound, game;
    sound.Follow(sounds().SoundChanged);
    game.Follow(sounds().GameSoundChanged);
    sounds().SetGameSoundMuted(true);  // applies the current value at once
    // Muting raises both events again with the value in force: the plain event carries 1, the
    // in-game one 0. A listener added earlier therefore hears the mute without any volume having
    // changed.
    EXPECT_EQ(sound.values, std::vector<float>{1.f});
    EXPECT_EQ(game.values, std::vector<float>{0.f});

    // The listener is set before either event is raised.
    float listenerAtEvent = -1.f;
    sounds().SoundChanged.Listen([&](float) { listenerAtEvent = engine::AudioListener::volume(); });
    sounds().SetSoundValue(0.4f);
    EXPECT_EQ(sound.values.back(), 0.4f);
    EXPECT_EQ(game.values.back(), 0.f);
    EXPECT_EQ(listenerAtEvent, 0.4f);
    EXPECT_EQ(engine::AudioListener::volume(), 0.4f);
    // The profile stores a double, so the float 0.4 is widened first and its rounding error shows
    // in the text as 0.400000005960464.
    EXPECT_EQ(Raw("SoundVolume"), R"({"$content":0.400000005960464,"$type":"System.Double"})");

    sounds().SetGameSoundMuted(false);
    EXPECT_EQ(sound.values.back(), 0.4f);
    EXPECT_EQ(game.values.back(), 0.4f);
    // The three entries are 1 from muting, 0.4 from the setter and 0.4 again from unmuting, so
    // each call raised the plain event exactly once.
    EXPECT_EQ(sound.values.size(), 3u);
}

TEST_F(SoundManagerTest, ValuesByTypeGoToTheirOwnSetterAndEvent) {
    // Sound and GameSound share one stored value: writing through GameSound changes what
    // GetSoundValue returns, and the later 0.3 written through Sound is read back under both
    // types.
    sounds().SetValueByType(0.2f, Type::GameSound);
    EXPECT_EQ(sounds().GetSoundValue(), 0.2f);
    sounds().SetValueByType(0.3f, Type::Sound);
    sounds().SetValueByType(0.6f, Type::Music);
    sounds().SetValueByType(0.9f, Type::Vibration);
    EXPECT_EQ(sounds().GetValueByType(Type::Sound), 0.3f);
    EXPECT_EQ(sounds().GetValueByType(Type::GameSound), 0.3f);
    EXPECT_EQ(sounds().GetValueByType(Type::Music), 0.6f);
    EXPECT_EQ(sounds().GetValueByType(Type::Vibration), 0.9f);
    EXPECT_EQ(BaseProfile::MusicVolume(), 0.6f);
    EXPECT_EQ(BaseProfile::VibrationVolume(), 0.9f);

    // By the GameSound pass the shared value is already 0.7 from the Sound pass, yet one call is
    // still expected, so a setter must raise its event even when the value does not change.
    for (Type type : {Type::Sound, Type::Music, Type::GameSound, Type::Vibration}) {
        std::vector<float> heard;
        sounds().AddValueChangeByType(type, [&](float v) { heard.push_back(v); }, nullptr);
        sounds().SetValueByType(0.7f, type);
        EXPECT_EQ(heard, std::vector<float>{0.7f}) << int(type);
        // The handler refers to a vector that dies with this pass. Left in place on SoundChanged,
        // it would be called again by the GameSound pass, since setting either type raises both
        // events.
        sounds().EventOf(type).Clear();
    }
}

TEST_F(SoundManagerTest, ValuesAreNotClamped) {
    sounds().SetSoundValue(1.5f);
    EXPECT_EQ(engine::AudioListener::volume(), 1.5f);
    // Reloading shows that 1.5 also passes through the profile unclamped, not just through the
    // listener.
    SoundManager::ResetInstance();
    EXPECT_EQ(sounds().GetSoundValue(), 1.5f);
}

// A source with a BaseSoundController, made on an active object.
AudioSource* ControlledSource(float effect, bool inGame, bool musicPlayer) {
    GameObject* go = GameObject::Create("Controlled");
    auto* source = go->AddComponent<AudioSource>();
    source->playOnAwake = false;
    // The object is switched off while the controller is added and filled in, so the three fields
    // hold their final values by the time it is activated and takes its first volume.
    go->SetActive(false);
    auto* c = go->AddComponent<BaseSoundController>();
    c->VolumeEffect = effect;
    c->IsInGameSound = inGame;
    c->IsMusicPlayer = musicPlayer;
    go->SetActive(true);
    return source;
}

TEST_F(SoundManagerTest, AControlledSourceFollowsItsEventAndAMusicPlayerTheMusicValueOnlyThen) {
    sounds().SetSoundValue(0.8f);
    sounds().SetMusicValue(0.5f);
    AudioSource* music = ControlledSource(0.5f, false, true);
    AudioSource* inGame = ControlledSource(1.f, true, false);
    // A music player multiplies all three factors: sound 0.8 x music 0.5 x effect 0.5 = 0.2. The
    // in-game source ignores the music value and gets 0.8 x 1.
    EXPECT_FLOAT_EQ(music->volume(), 0.2f);
    EXPECT_FLOAT_EQ(inGame->volume(), 0.8f);

    sounds().SetMusicValue(1.f);  // not followed until the sound value moves
    EXPECT_FLOAT_EQ(music->volume(), 0.2f);
    sounds().SetGameSoundMuted(true);
    // Muting raises the plain sound event with an unchanged 0.8, and that makes the music source
    // pick up the new music value: 0.8 x 1 x 0.5 = 0.4.
    EXPECT_FLOAT_EQ(music->volume(), 0.4f);
    EXPECT_FLOAT_EQ(inGame->volume(), 0.f);
    sounds().SetGameSoundMuted(false);
    EXPECT_FLOAT_EQ(inGame->volume(), 0.8f);
}

TEST_F(SoundManagerTest, ADestroyedSourcesHandlerIsDropped) {
    const size_t before = sounds().SoundChanged.count();
    for (int i = 0; i < 5; ++i) {
        AudioSource* source = ControlledSource(1.f, false, false);
        EXPECT_EQ(sounds().SoundChanged.count(), before + 1);
        engine::Object::Destroy(&source->gameObject());
        // The count is read only after a frame has run, which gives the engine the chance to carry
        // out the destruction and the controller to remove its handler.
        Step();
        EXPECT_EQ(sounds().SoundChanged.count(), before) << "pass " << i;
    }
    sounds().SetSoundValue(0.5f);  // reaches no freed controller (the sanitizer would tell)
}

class LocalSoundManagerTest : public SoundTest {
protected:
    // A scene with the music object (its trail sound at full volume) and the settings entry.
    static void BuildScene(engine::Scene&) {
        GameObject* music = GameObject::Create("BackgroundMusic");
        auto* trail = GameObject::Create("Trail", &music->transform())->AddComponent<AudioSource>();
        trail->playOnAwake = false;
        music->AddComponent<BackgroundMusic>()->PlayerTrailsMusic = engine::Ref<AudioSource>(trail);
        GameObject::Create("Settings")->AddComponent<LocalSoundManager>();
    }
};

TEST_F(LocalSoundManagerTest, TheSoundSliderSetsTheTrailSoundOnlyInTheGameScene) {
    engine().AddToBuild("Menu", &BuildScene);
    engine().AddToBuild("Game", &BuildScene);
    sounds().SetSoundValue(0.6f);
    struct Case {
        const char* scene;
        float trailAtStart, trailAfter;
    };
    // In the menu the trail keeps its own volume of 1 throughout. In the game scene it starts at
    // the stored 0.6 and then follows the slider to 0.3.
    for (Case c : {Case{"Menu", 1.f, 1.f}, Case{"Game", 0.6f, 0.3f}}) {
        engine::SceneManager::LoadScene(c.scene);
        Step(2);  // loaded, then started (Start applies the stored values again)
        BackgroundMusic* music = BackgroundMusic::instance();
        ASSERT_NE(music, nullptr);
        AudioSource* trail = music->PlayerTrailsMusic.get();
        EXPECT_FLOAT_EQ(trail->volume(), c.trailAtStart) << c.scene;
        auto* settings = GameObject::Find("Settings")->GetComponent<LocalSoundManager>();
        // The setter is called by its name, so the result also proves that the name is registered
        // as a receiver with a float argument.
        EXPECT_TRUE(engine::Receivers::Call(*settings, "SetSoundVolume", 0.3f));
        EXPECT_FLOAT_EQ(trail->volume(), c.trailAfter) << c.scene;
        EXPECT_EQ(settings->playersprint.get(), c.scene == std::string("Game") ? trail : nullptr);
        EXPECT_EQ(engine::AudioListener::volume(), 0.3f);
        // Puts the stored value back to 0.6, which the next case expects as its starting trail
        // volume; without it the game scene would start at 0.3.
        settings->SetSoundVolume(0.6f);
    }
}

TEST_F(LocalSoundManagerTest, ItsSettersStoreTheMusicAndVibrationValues) {
    engine().AddToBuild("Menu", &BuildScene);
    engine::SceneManager::LoadScene("Menu");
    Step(2);
    auto* settings = GameObject::Find("Settings")->GetComponent<LocalSoundManager>();
    EXPECT_TRUE(engine::Receivers::Call(*settings, "SetMusicVolume", 0.25f));
    EXPECT_TRUE(engine::Receivers::Call(*settings, "SetVibration", 0.f));
    // Read from the profile rather than from the manager, so the values must have been stored and
    // not merely held in memory.
    EXPECT_EQ(BaseProfile::MusicVolume(), 0.25f);
    EXPECT_EQ(BaseProfile::VibrationVolume(), 0.f);
}

}  // namespace
