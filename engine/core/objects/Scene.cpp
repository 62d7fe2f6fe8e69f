/*
 * Carries scene requests from game code to the engine and performs the switch between scenes.
 * SceneManager resolves names to build indices and forwards to the current Engine, where LoadScene
 * and LoadSceneAsync only record a request. DoSceneSwitch does the work: it unloads the active
 * scene, runs the new scene's builder, queues the new roots for waking and then raises the events.
 * A scene owns its roots, so moving an object between scenes means handing over that ownership.
 */
#include "engine/core/objects/Scene.h"

#include <algorithm>

#include "engine/core/objects/GameObject.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/loop/EngineDetail.h"
#include "engine/core/Log.h"

namespace engine {

Scene::~Scene() = default;

void SceneManager::AddToBuild(const std::string& name, SceneBuilder builder) {
    Engine::Current().AddToBuild(name, std::move(builder));
}

int SceneManager::sceneCountInBuildSettings() { return Engine::Current().buildCount(); }

void SceneManager::LoadScene(const std::string& name) {
    Engine& e = Engine::Current();
    int index = e.BuildIndexOf(name);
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
        // The caller gets a usable pointer rather than null, but the engine does not hold this
        // operation, so it stays at progress 0 and not done.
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
    // Scenes own only roots, so the whole tree above `obj` moves, not just `obj` itself.
    Transform& root = obj->transform().root();
    GameObject& go = root.gameObject();
    Scene& target = e.persistentScene();
    if (go.scene() == &target) return;
    if (go.scene() && go.scene()->isDormant()) {
        Log::Warning("DontDestroyOnLoad on a template prototype '{}' is ignored", go.name);
        return;
    }
    e.MoveRootToScene(go, target);
}

// ---------------------------------------------------------------------------
// Scenes, as the engine runs them

namespace {

bool InBuild(const Engine& e, int buildIndex) {
    if (buildIndex >= 0 && buildIndex < e.buildCount()) return true;
    Log::Error("Scene with build index {} is not in the build list", buildIndex);
    return false;
}

}  // namespace

void Engine::AddToBuild(const std::string& name, SceneBuilder builder) {
    build_.emplace_back(name, std::move(builder));
}

int Engine::BuildIndexOf(const std::string& name) const {
    for (size_t i = 0; i < build_.size(); ++i) {
        // The first match wins, so a later entry with the same name can be reached only by its
        // index.
        if (build_[i].first == name) return static_cast<int>(i);
    }
    return -1;
}

void Engine::LoadScene(int buildIndex) {
    if (!InBuild(*this, buildIndex)) return;
    if (pendingAsync_) {
        Log::Warning("Loading '{}' cancels the pending asynchronous load", build_[buildIndex].first);
        // Only the engine lets go here: a caller still holding the operation sees it remain not
        // done.
        pendingAsync_.reset();
    }
    // Holds a single request, so the last one wins: loading 2 and then 3 before the switch leaves
    // 3.
    pendingLoad_ = buildIndex;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    if (!InBuild(*this, buildIndex)) return op;
    pendingAsync_ = op;
    pendingAsyncIndex_ = buildIndex;
    asyncStartFrame_ = time_.frameCount;
    return op;
}

void Engine::LoadSceneNow(int buildIndex) {
    if (!InBuild(*this, buildIndex)) return;
    detail::CurrentScope current(*this);
    // Unlike LoadScene, this frees the active scene's objects before returning, so raw pointers
    // into that scene must not be used afterwards.
    DoSceneSwitch(buildIndex);
}

// Each round marks all the trees, then calls their destroy callbacks, then frees them, so a
// callback can still reach objects in the other roots. An object spawned in OnDestroy during round
// 1 is handled in round 2.
void Engine::UnloadScene(Scene& scene) {
    // Objects made by the unload's own callbacks (a farewell effect spawned in
    // OnDestroy) land in this scene too: they go the same way, in later rounds.
    constexpr int kMaxUnloadRounds = 100;
    bool announced = false;
    for (int round = 0; round < kMaxUnloadRounds && !scene.roots_.empty(); ++round) {
        // Weak handles, because callbacks may add to `roots_` or free a root while these loops
        // run.
        std::vector<Ref<GameObject>> roots;
        for (auto& r : scene.roots_) roots.emplace_back(r.get());
        for (auto& r : roots) {
            if (GameObject* g = r.get()) MarkTreeForDestruction(*g);
        }
        for (auto& r : roots) {
            if (GameObject* g = r.get()) CallDestroyCallbacks(*g);
        }
        // Modules hear of the unload once, after the first round's callbacks and before its
        // objects are freed.
        if (!announced) {
            announced = true;
            ForEachModule([&](EngineModule& m) { m.OnSceneUnloading(scene); });
        }
        for (auto& r : roots) {
            if (GameObject* g = r.get()) FreeObject(*g);
        }
    }
    // A scene with no roots runs no round, yet its modules still have to be told.
    if (!announced) ForEachModule([&](EngineModule& m) { m.OnSceneUnloading(scene); });
    // Whatever still spawns after that is freed without callbacks, but always
    // through FreeObject, so no phase list keeps a pointer to it.
    while (!scene.roots_.empty()) FreeObject(*scene.roots_.back());
    scene.loaded_ = false;
}

void Engine::MoveRootToScene(GameObject& go, Scene& target) {
    // Only a root is listed in `roots_`, so a child must be detached before the search below can
    // find it.
    if (go.parent_) go.transform().SetParent(nullptr, true);
    Scene* from = go.scene_;
    if (!from || from == &target) return;
    auto it = std::find_if(from->roots_.begin(), from->roots_.end(), [&](const auto& p) { return p.get() == &go; });
    if (it == from->roots_.end()) return;
    // Ownership is taken out before the erase; erasing first would destroy the object.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from->roots_.erase(it);
    go.ForEachInTree([&](GameObject& g) { g.scene_ = &target; });
    target.roots_.push_back(std::move(owned));
}

void Engine::DoSceneSwitch(int buildIndex) {
    // Copied because the old scene, and the name inside it, is destroyed when `active_` is
    // replaced, while the event below still needs it.
    std::string oldName = active_->name();
    UnloadScene(*active_);
    active_ = std::make_unique<Scene>(build_[buildIndex].first, buildIndex);
    active_->loaded_ = true;
    Scene& scene = *active_;
    ForEachModule([&](EngineModule& m) { m.OnSceneLoaded(scene); });
    // Names the scene being built while the builder runs; it is cleared again below even when the
    // builder throws.
    buildScene_ = &scene;
    BeginBuild();
    try {
        build_[buildIndex].second(scene);
    } catch (const std::exception& e) {
        // A failed builder does not undo the switch: the roots it made so far stay and are woken
        // like any others.
        Log::Error("Building scene '{}' failed: {}", scene.name(), e.what());
    }
    buildScene_ = nullptr;
    for (auto& r : scene.roots_) wakeRoots_.emplace_back(r.get());
    time_.levelLoadTime = time_.time;
    EndBuild(true);
    // Raised after the new scene is built, so listeners to either event already find the new scene
    // active.
    sceneUnloaded.Invoke(oldName);
    sceneLoaded.Invoke(scene.name());
}

std::vector<Scene*> Engine::loadedScenes() { return {active_.get(), persistent_.get()}; }

}  // namespace engine
