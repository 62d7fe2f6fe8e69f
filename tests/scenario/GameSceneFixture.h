// Scenario tests in the "Game" scene: the build list's scene 2 loaded
// headless, with a scripted input source for touches, keys and the mouse.
#pragma once

#include <memory>

#include "content/scenes/BuildList.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputScript.h"
#include "engine/storage/StoredSettings.h"
#include "engine/time/Time.h"
#include "game/character/player/PlayerManager.h"
#include "tests/support/Headless.h"

namespace test {

class GameSceneTest : public HeadlessTest {
protected:
    static constexpr int kGameScene = 2;

    // Loads the scene, then runs `frames` frames. Unless a test stored
    // "CutScene" first, the player is a returning one (no intro, no tutorial).
    void LoadGameScene(int frames) {
        if (!engine::StoredSettings::Current().HasKey("CutScene")) engine::StoredSettings::Current().SetInt("CutScene", 1);
        script_ = &engine().RequireModule<engine::InputModule>().system().AddSource(
            std::make_unique<engine::InputScript>());
        content::RegisterBuildList(engine());
        engine().LoadSceneNow(kGameScene);
        // The same street point on every load, so runs repeat.
        if (auto* players = Game::Character::PlayerManager::TryInstance()) players->spawnDrawSeed = 1;
        Step(frames);
    }
    engine::InputScript& script() { return *script_; }
    // The next frame number the script can use.
    int Next() const { return engine::Time::frameCount() + 1; }

private:
    engine::InputScript* script_ = nullptr;
};

}  // namespace test
