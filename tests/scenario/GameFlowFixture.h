// Scenario tests of the game's own flow: the real build list started from
// its start-up scene over one temporary store, restartable as the game is.
#pragma once

#include <string>

#include "content/Startup.h"
#include "engine/core/objects/Scene.h"
#include "engine/storage/StoredSettings.h"
#include "game/foundation/serialization/VelsaSerializier.h"
#include "tests/support/Headless.h"

namespace test {

class GameFlowTest : public HeadlessTest {
public:
    // The start-up scene, then one frame (every Start has run).
    void Boot() {
        content::StartUp(engine());
        engine().LoadSceneNow(0);
        Step(1);
    }
    // The game quits and starts again over the same store.
    void Reboot() {
        RestartEngine();
        Boot();
    }
    // Loads a scene by name as the game does, and lets it start.
    void Load(const std::string& scene) {
        engine::SceneManager::LoadScene(scene);
        Step(2);
    }
    std::string ActiveScene() { return engine::SceneManager::GetActiveScene().name(); }
    static engine::StoredSettings& Settings() { return engine::StoredSettings::Current(); }
    // The profile text under `key` as the disk holds it now (read through a
    // second connection, so only what was saved counts).
    std::string OnDisk(const std::string& key) {
        auto disk = engine::StoredSettings::Open(folder());
        return disk->GetString("v1_3_" + key);
    }
    static std::string IntText(int32_t value) {
        return Game::GlobalComponent::VelsaSerializier::JSONSerialize<int32_t>(value);
    }
};

}  // namespace test
