/*
 * Shows the panel, then runs a coroutine that starts the load, copies its progress to the slider
 * once per frame and lets the scene activate when it is ready.
 */
#include "game/foundation/flow/AsyncSceneLoader.h"

#include "engine/core/objects/Receivers.h"

void AsyncSceneLoader::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("LoadScene", &AsyncSceneLoader::LoadScene);
}

void AsyncSceneLoader::LoadScene(const std::string& scene) {
    loading = true;
    progress = 0.f;
    if (engine::GameObject* panel = m_Panel.get()) panel->SetActive(true);
    StartRoutine(Load(scene));
}

// Takes the name by value: the coroutine outlives the call, so a reference could dangle after the
// first wait.
engine::Routine AsyncSceneLoader::Load(std::string scene) {
    co_await engine::NextFrame();
    std::shared_ptr<engine::AsyncOperation> op = engine::SceneManager::LoadSceneAsync(scene);
    if (!op) {
        loading = false;  // no such scene (the engine logged it)
        co_return;
    }
    op->allowSceneActivation = false;
    while (true) {
        // Reached one frame after activation was allowed.
        if (op->allowSceneActivation) {
            loading = false;
            co_return;
        }
        progress = op->progress;
        if (engine::Slider* slider = m_Slider.get()) slider->SetValue(progress);
        if (progress >= kReadyProgress) op->allowSceneActivation = true;
        co_await engine::NextFrame();
    }
}
