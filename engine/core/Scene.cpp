/*
 * Forwards the static scene calls to the current Engine, which holds the build list, the active
 * scene and the persistent scene. Loading by name first resolves the name to a build index, then
 * takes the same engine call as loading by index. DontDestroyOnLoad moves an object's whole
 * hierarchy into the persistent scene.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Engine.h"

namespace engine {

Scene::~Scene() = default;

void SceneManager::AddToBuild(const std::string& name, SceneBuilder builder) {
    Engine::Current().AddToBuild(name, std::move(builder));
}

int SceneManager::sceneCountInBuildSettings() { return Engine::Current().buildCount(); }

void SceneManager::LoadScene(const std::string& name) {
    Engine& e = Engine::Current();
    int index = e.BuildIndexOf(name);
    // A negative index means the name is not in the build list; the error is logged and no load is
    // requested.
    if (index < 0) {
        Log::Error("Scene '{}' couldn't be loaded because it is not in the build list", name);
        return;
    }
    e.LoadScene(index);
}

void SceneManager::LoadScene(int buildIndex) { Engine::Current().LoadScene(buildIndex); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    Engine& e = Engine::Current();
    int index = e.BuildIndexOf(name);
    if (index < 0) {
        Log::Error("Scene '{}' couldn't be loaded because it is not in the build list", name);
        // An unknown name still yields a non-null operation, so the caller can hold and query the
        // result without a null check.
        return std::make_shared<AsyncOperation>();
    }
    return e.LoadSceneAsync(index);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return Engine::Current().LoadSceneAsync(buildIndex);
}

Scene& SceneManager::GetActiveScene() { return Engine::Current().activeScene(); }

void SceneManager::ReloadActiveScene() {
    Engine& e = Engine::Current();
    int index = e.activeScene().buildIndex();
    // Reloading goes through the build index, so an active scene without one cannot be reloaded.
    if (index < 0) {
        Log::Error("The active scene '{}' is not in the build list", e.activeScene().name());
        return;
    }
    e.LoadScene(index);
}

Event<const std::string&>& SceneManager::sceneLoaded() { return Engine::Current().sceneLoaded; }
Event<const std::string&>& SceneManager::sceneUnloaded() { return Engine::Current().sceneUnloaded; }

void DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    Engine& e = Engine::Current();
    // The move works on roots, so passing a child takes its topmost ancestor and everything under
    // it along.
    Transform& root = obj->transform().root();
    GameObject& go = root.gameObject();
    Scene& target = e.persistentScene();
    // Already persistent, so repeated calls do nothing.
    if (go.scene() == &target) return;
    if (go.scene() && go.scene()->isDormant()) {
        Log::Warning("DontDestroyOnLoad on a template prototype '{}' is ignored", go.name);
        return;
    }
    e.MoveRootToScene(go, target);
}

}  // namespace engine
