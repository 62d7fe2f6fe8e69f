// A headless engine with the null audio back end and a fresh sound manager
// over a new profile per test, plus a recorder of the volume events.
#pragma once

#include <vector>

#include "engine/storage/StoredSettings.h"
#include "game/foundation/sound/SoundManager.h"
#include "tests/engine/audio/AudioFixture.h"

namespace SoundTestSupport {

using Game::Managers::SoundManager;

class SoundTest : public test::AudioTest {
protected:
    void SetUp() override {
        test::AudioTest::SetUp();
        SoundManager::ResetInstance();
    }
    void TearDown() override {
        SoundManager::ResetInstance();
        test::AudioTest::TearDown();
    }
    static SoundManager& sounds() { return SoundManager::instance(); }
    static std::string Raw(const std::string& key) { return engine::StoredSettings::Current().GetString("v1_3_" + key); }
};

// Every value one event raised, in order.
struct EventLog {
    std::vector<float> values;
    void Follow(engine::Event<float>& event) {
        event.Listen([this](float v) { values.push_back(v); });
    }
};

}  // namespace SoundTestSupport
