// Switches to one of the game's scenes after a delay: through its
// background loader when it has one; otherwise it blocks the main thread for
// 500 ms, hands the menu page on and loads the scene at once. A scene outside
// Constants::Scenes (the benchmark, the bonus game) is named in SceneName;
// when that is empty, SceneToLoad is used.
#pragma once

#include <string>

#include "engine/core/objects/Component.h"
#include "game/foundation/flow/AsyncSceneLoader.h"
#include "game/foundation/flow/Constants.h"

class LoadSceneController : public engine::Behaviour {
public:
    static constexpr int kBlockMs = 500;

    Constants::Scenes SceneToLoad = Constants::Scenes::Menu;
    std::string SceneName;  // by name, before SceneToLoad
    Constants::MenuState MenuState = Constants::MenuState::None;
    engine::Ref<AsyncSceneLoader> Loader;  // may be empty
    float Delay = 0.f;                     // s of game time

    void Load();
    void DelayLoad();

    static void DeclareReceivers(engine::ReceiverTable& t);
};
