// The game's sound content: the sound table covers every sound type and the
// named sounds, every clip recipe renders, the ambience zones sit under a
// root that holds the sources, the ambient layer meets only the player's,
// and the settings sliders reach the volumes.
#include <gtest/gtest.h>

#include <set>

#include "content/scenes/BuildList.h"
#include "content/scenes/game/GameSound.h"
#include "content/scenes/game/SoundSettings.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/objects/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/events/UiProbe.h"
#include "game/foundation/sound/AmbientSoundPoint.h"
#include "game/foundation/NiceVibrationnManager.h"
#include "game/foundation/sound/PointSoundManager.h"
#include "game/foundation/sound/SoundManager.h"
#include "tests/support/FirstRun.h"
#include "tests/support/Headless.h"

using namespace engine;
using namespace Game::GlobalComponent;
using Game::Managers::SoundManager;

namespace {

// Loads scenes from the registered build list into a headless engine and checks their sound
// content. One test reads the game scene's sound table, ambience zones and layer matrix; the other
// moves the menu's sliders and reads the volumes back. The SoundManager instance and the
// listener's volume are reached through static calls and the slider test changes both, so each
// test resets them at both ends. The base set-up runs first because the build list is registered
// on its engine, and the base tear-down runs last.
class GameSoundTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        test::HeadlessTest::SetUp();
        SoundManager::ResetInstance();
        AudioListener::SetVolume(1.f);
        content::RegisterBuildList(engine());
    }
    void TearDown() override {
        SoundManager::ResetInstance();
        AudioListener::SetVolume(1.f);
        test::HeadlessTest::TearDown();
    }
};

TEST_F(GameSoundTest, TheGameSceneHasTheSoundTableTheManagersAndTheZones) {
    SceneManager::LoadScene("Game");
    Step(2);
    PointSoundManager* sounds = PointSoundManager::Instance();
    ASSERT_NE(sounds, nullptr);
    ASSERT_NE(NiceVibrationnManager::instance(), nullptr);
    // Sets, because several rows may share a type: the checks below ask for at least one row of
    // each, not exactly one.
    std::set<int> types;
    std::set<std::string> names;
    for (const AudioClipConfig& row : sounds->AudioClips) {
        // Must be an ASSERT: the next line dereferences the clip.
        ASSERT_NE(row.clip, nullptr) << row.name;
        EXPECT_GT(row.clip->length(), 0.f) << row.name;
        types.insert(int(row.type));
        names.insert(row.name);
    }
    // Walks the enum by its integer values, both ends included. A type numbered outside Explosion
    // to Fail is not looked for here, so one added past either end needs the bounds moved.
    for (int t = int(TypeOfSound::Explosion); t <= int(TypeOfSound::Fail); ++t) {
        EXPECT_TRUE(types.count(t)) << "no row for sound type " << t;
    }
    EXPECT_TRUE(names.count("QwestFailed"));

    GameObject* root = GameObject::Find(content::kAmbientSoundsObject);
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->transform().Find(AmbientSoundPoint::PointsParetName), nullptr);
    std::vector<AmbientSoundPoint*> zones = root->GetComponentsInChildren<AmbientSoundPoint>();
    ASSERT_GE(zones.size(), 3u);
    for (AmbientSoundPoint* zone : zones) {
        ASSERT_FALSE(zone->AmbientPoints.empty()) << zone->gameObject().name;
        for (const AmbientPoint& p : zone->AmbientPoints) {
            ASSERT_NE(p.AmbientSound, nullptr) << zone->gameObject().name;
            EXPECT_LT(p.MinVolume, p.MaxVolume) << zone->gameObject().name;
        }
    }

    const int ambient = LayerMask::NameToLayer(AmbientSoundPoint::AmbiantSoundLayerName);
    const int player = LayerMask::NameToLayer("Player");
    // The content constants are fixed numbers while the lookup goes by name, so the two must agree
    // before the matrix below means anything.
    ASSERT_EQ(ambient, content::kAmbiantSoundLayer);
    ASSERT_EQ(player, content::kPlayerLayer);
    for (int other = 0; other < kLayerCount; ++other) {
        // The expected value is true, meaning ignored, for each layer but the player's. That
        // includes the ambient layer against itself, so zones do not meet one another.
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(ambient, other), other != player) << "layer " << other;
    }

    StepSeconds(0.6);  // the zones set up: no player yet, so all stay silent
    for (AmbientSoundPoint* zone : zones) {
        EXPECT_EQ(zone->gameObject().layer, ambient);
        EXPECT_FALSE(zone->IsPlaing);
    }
}

TEST_F(GameSoundTest, TheMenusSlidersSetTheVolumes) {
    test::SkipFirstRunBenchmark();
    SceneManager::LoadScene("Menu");
    Step(2);
    struct Case {
        const char* slider;
        float value;
        SoundManager::SoundType type;
        float expected;
    };
    // Sound and music read back just what the slider was given. Vibration does not: 0.2 is set and
    // 0 is expected.
    for (Case c : {Case{content::kSoundSlider, 0.35f, SoundManager::SoundType::Sound, 0.35f},
                   Case{content::kMusicSlider, 0.6f, SoundManager::SoundType::Music, 0.6f},
                   Case{content::kVibrationSlider, 0.2f, SoundManager::SoundType::Vibration, 0.f}}) {
        auto* slider = UiProbe::Get<Slider>(c.slider);
        ASSERT_NE(slider, nullptr) << c.slider;
        // No frame is stepped before the read below, so the slider has to pass its value on within
        // this call.
        slider->SetValue(c.value);
        EXPECT_FLOAT_EQ(SoundManager::instance().GetValueByType(c.type), c.expected) << c.slider;
    }
    // Music and vibration were moved after sound, yet the listener still holds 0.35: only the
    // sound slider may drive it.
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.35f);

    SoundManager::ResetInstance();  // the next visit shows the stored values
    SceneManager::LoadScene("Menu");
    Step(2);
    // The sliders are looked up again because the scene was loaded anew. Vibration shows the
    // stored 0, not the 0.2 it was dragged to.
    EXPECT_FLOAT_EQ(UiProbe::Get<Slider>(content::kSoundSlider)->value(), 0.35f);
    EXPECT_FLOAT_EQ(UiProbe::Get<Slider>(content::kVibrationSlider)->value(), 0.f);
}

}  // namespace
