// Scenes own their root objects. The build list (name, builder) comes from
// content/; loads take effect in the destruction phase of the frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name, int buildIndex = -1) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    // Persistent (survives loads) or the prototype store of templates.
    bool isPersistent() const { return persistent_; }
    bool isDormant() const { return dormant_; }

private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
    bool persistent_ = false;
    bool dormant_ = false;  // prototypes: never active, never called back
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// An asynchronous load. Held (allowSceneActivation false), progress stays at
// exactly 0.9; allowed, the switch happens in that frame's destruction phase,
// then progress is 1, isDone true and `completed` is raised.
class AsyncOperation {
public:
    float progress = 0.f;
    bool isDone = false;
    bool allowSceneActivation = true;
    Event<AsyncOperation&> completed;
    // Marks an operation done (for operations that are not scene loads).
    void Complete() {
        progress = 1.f;
        isDone = true;
        completed.Invoke(*this);
    }
};

using SceneBuilder = std::function<void(Scene&)>;

// Scene flow, reachable from game code without the engine object.
class SceneManager {
public:
    static void AddToBuild(const std::string& name, SceneBuilder builder);
    static int sceneCountInBuildSettings();
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static Scene& GetActiveScene();
    static void ReloadActiveScene();
    static Event<const std::string&>& sceneLoaded();
    static Event<const std::string&>& sceneUnloaded();
};

// Moves the root of `obj` into the persistent scene: it survives loads.
void DontDestroyOnLoad(GameObject* obj);

}  // namespace engine
