// Haptics through the game's manager: the vibration value switches every
// trigger on or off, and the device is set up when the manager is created
// and released once when it is disabled.
#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "engine/device/Haptics.h"
#include "game/foundation/NiceVibrationnManager.h"
#include "tests/game/foundation/sound/SoundTestSupport.h"

using namespace SoundTestSupport;
using Game::GlobalComponent::NiceVibrationnManager;
using engine::HapticPattern;

namespace {

// The recorder stands in for the device and logs each call, so the tests can check which patterns
// were played and how often the device was set up and released.
class NiceVibrationnManagerTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        auto owned = std::make_unique<engine::HapticsRecorder>();
        // Ownership passes to Haptics on the next line; this plain pointer is kept for reading and
        // is valid until the backend is replaced in TearDown.
        recorder = owned.get();
        engine::Haptics::SetBackend(std::move(owned));
        // The manager sets the device up as it is created, so the recorder must already be
        // installed or that call would be missed.
        manager = engine::GameObject::Create("Vibration")->AddComponent<NiceVibrationnManager>();
    }
    void TearDown() override {
        engine::Haptics::SetBackend(nullptr);
        SoundTest::TearDown();
    }
    // Calls the triggers in the same order as the expected list in the test, so the two must be
    // changed together.
    void TriggerAll() {
        NiceVibrationnManager& m = *NiceVibrationnManager::instance();
        m.TriggerDefault();
        m.TriggerVibrate();
        m.TriggerSelection();
        m.TriggerSuccess();
        m.TriggerWarning();
        m.TriggerFailure();
        m.TriggerLightImpact();
        m.TriggerMediumImpact();
        m.TriggerHeavyImpact();
    }

    engine::HapticsRecorder* recorder = nullptr;
    NiceVibrationnManager* manager = nullptr;
};

TEST_F(NiceVibrationnManagerTest, TheVibrationValueIsAnOnOffSwitch) {
    EXPECT_EQ(NiceVibrationnManager::instance(), manager);
    EXPECT_EQ(recorder->initializeCount, 1);

    sounds().SetVibrationValue(0.f);
    TriggerAll();
    EXPECT_TRUE(recorder->played.empty());

    // Even 0.01 plays everything: the value is compared with zero and does not scale the strength.
    sounds().SetVibrationValue(0.01f);
    TriggerAll();
    const std::vector<HapticPattern> all = {
        HapticPattern::Default,     HapticPattern::Vibrate,      HapticPattern::Selection,
        HapticPattern::Success,     HapticPattern::Warning,      HapticPattern::Failure,
        HapticPattern::LightImpact, HapticPattern::MediumImpact, HapticPattern::HeavyImpact};
    EXPECT_EQ(recorder->played, all);
}

TEST_F(NiceVibrationnManagerTest, DisablingReleasesOnceAndDestructionDoesNotAgain) {
    // Disabling already releases the device. Destroying the object afterwards must not release it
    // a second time, so the count stays at 1.
    manager->SetEnabled(false);
    EXPECT_EQ(recorder->releaseCount, 1);
    engine::Object::Destroy(&manager->gameObject());
    Step();
    EXPECT_EQ(recorder->releaseCount, 1);
    EXPECT_EQ(NiceVibrationnManager::instance(), nullptr);
}

}  // namespace
