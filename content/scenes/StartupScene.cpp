/*
 * Creates the main-thread executer object and sets its per-frame run limit to the class's own
 * default, so the figure lives in one place.
 */
#include "content/scenes/StartupScene.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "game/foundation/MainThreadExecuter.h"

namespace content {

void BuildStartupScene(engine::Scene&) {
    engine::GameObject* executer = engine::GameObject::Create(kMainThreadExecuterObject);
    executer->AddComponent<Game::GlobalComponent::MainThreadExecuter>()->RunsPerFrame =
        Game::GlobalComponent::MainThreadExecuter::kDefaultRunsPerFrame;
}

}  // namespace content
