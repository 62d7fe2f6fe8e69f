/*
 * Load schedules DelayLoad, which picks the scene name and either passes it to the background
 * loader or switches directly.
 */
#include "game/foundation/flow/LoadSceneController.h"

#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Scene.h"
#include "engine/time/Time.h"
#include "game/foundation/flow/MApplication.h"

void LoadSceneController::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("Load", &LoadSceneController::Load);
    t.Add("DelayLoad", &LoadSceneController::DelayLoad);
}

// Invoke goes by the name registered above, so the two strings must match.
void LoadSceneController::Load() { Invoke("DelayLoad", Delay); }

void LoadSceneController::DelayLoad() {
    const std::string scene = SceneName.empty() ? Constants::SceneName(SceneToLoad) : SceneName;
    if (AsyncSceneLoader* loader = Loader.get()) {
        loader->LoadScene(scene);
        return;
    }
    engine::Time::BlockMainThread(kBlockMs);
    // None leaves the page set earlier in place.
    if (MenuState != Constants::MenuState::None) MApplication::MenuState = MenuState;
    engine::SceneManager::LoadScene(scene);
}
