// The engine: one deterministic frame, its clocks, the scenes, the per-phase
// behaviour lists, routines, delayed calls and destruction.
//
// Engine::Frame(dt) runs, in order:
//   1 begin (frame count, clocks)          9  tweens and timelines (modules)
//   2 input (modules)                      10 animators (modules)
//   3 hand-over queue                      11 particles (modules)
//   4 fixed steps, 0..n, none at scale 0:  12 LateUpdate
//     FixedUpdate, physics step, contact   13 render and OnGUI (modules)
//     calls, fixed-step routines           14 end-of-frame routines
//   5 Update   6 navigation (modules)      15 destruction, pending scene
//   7 routines 8 delayed calls                switch, module frame end
// Start points come before the fixed loop, before each fixed step, before
// Update and before LateUpdate. Every call into game code is wrapped: an
// exception is logged with the class, callback and object, and the frame
// goes on.
//
// One engine is current at a time (the newest); game code reaches it through
// the static facades (Time, SceneManager, Templates, Object::Destroy).
//
// Sources: Engine.cpp (set-up, the frame, time scale, application events),
// EngineLifecycle.cpp (activation, enabling, destruction), EngineScheduling.cpp
// (routines, delayed calls), Scene.cpp and Templates.cpp (scenes and templates
// beside their facades); EngineDetail.h holds what they share.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/loop/EngineModule.h"
#include "engine/core/Event.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/loop/MainThreadQueue.h"
#include "engine/core/loop/Routine.h"

namespace engine {

struct EngineOptions {
    uint32_t seed = 1;
    double fixedDeltaTime = 0.01;
    bool headless = true;
    // Seconds since start. Empty: headless runs count the raw frame deltas
    // (deterministic), windowed runs read the monotonic clock.
    std::function<double()> realClock;
};

struct TimeState {
    double deltaTime = 0, unscaledDeltaTime = 0;
    double time = 0, unscaledTime = 0, fixedTime = 0;
    double fixedDeltaTime = 0.01;
    double realtime = 0;
    double levelLoadTime = 0;
    double maximumDeltaTime = 1.0 / 3.0;
    double accumulator = 0;
    int64_t frameCount = 0;
    int64_t fixedStepCount = 0;
    bool inFixedStep = false;
    bool inEndOfFrame = false;
    float baseScale = 1.f;
};

// Wall time (ms) the last frame spent in its phases, for benchmarks and the
// autoplay summary: input and hand-over (2-3), fixed steps with physics (4),
// Update (5), navigation (6), routines, delayed calls, tweens, animators and
// particles (7-11), LateUpdate (12), render and UI (13), end of frame and
// destruction (14-15).
struct FramePhaseTimes {
    double input = 0, fixed = 0, update = 0, navigation = 0, animation = 0, late = 0, ui = 0, end = 0;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    // One frame of `dt` real seconds.
    void Frame(double dt);
    void RunFrames(int n, double dt);
    // Runs frames of `dt` until `seconds` of unscaled time have passed.
    void RunSeconds(double seconds, double dt);
    const EngineOptions& options() const { return options_; }
    // Headless real clock: moves it on without a frame (BlockMainThread).
    void AdvanceSimulatedRealTime(double seconds) {
        simulatedReal_ += seconds;
        time_.realtime = RealNow();
    }
    bool headless() const { return options_.headless; }

    // Modules.
    // The first module of type M, or null. The answer, null included, is
    // kept per type until a module is added (looked up on every rigid body
    // or collider call, it would otherwise try each module in turn); while
    // the engine takes its modules down it is looked up afresh each time.
    template <class M>
    M* GetModule() const {
        const size_t id = ModuleTypeId<M>();
        if (!closingModules_ && id < moduleCache_.size() && moduleCache_[id].known)
            return static_cast<M*>(moduleCache_[id].module);
        M* found = nullptr;
        for (auto& m : modules_) {
            if (auto* p = dynamic_cast<M*>(m.get())) {
                found = p;
                break;
            }
        }
        if (closingModules_) return found;
        if (id >= moduleCache_.size()) moduleCache_.resize(id + 1);
        moduleCache_[id] = {found, true};
        return found;
    }
    template <class M>
    M& RequireModule() {
        if (M* m = GetModule<M>()) return *m;
        auto owned = std::make_unique<M>();
        M& ref = *owned;
        AddModule(std::move(owned));
        return ref;
    }
    void AddModule(std::unique_ptr<EngineModule> module);

    // Scenes.
    Scene& activeScene() { return *active_; }
    Scene& persistentScene() { return *persistent_; }
    void AddToBuild(const std::string& name, SceneBuilder builder);
    int buildCount() const { return static_cast<int>(build_.size()); }
    int BuildIndexOf(const std::string& name) const;
    void LoadScene(int buildIndex);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Loads at once (tests and start-up; not from inside a callback).
    void LoadSceneNow(int buildIndex);
    Event<const std::string&> sceneLoaded;
    Event<const std::string&> sceneUnloaded;
    // Every loaded scene: the active one, then the persistent one.
    std::vector<Scene*> loadedScenes();

    // Time.
    TimeState& time() { return time_; }
    const FramePhaseTimes& phaseTimes() const { return phaseTimes_; }
    float EffectiveTimeScale() const;
    uint64_t AddTimeScaleRequest(float value, int priority);
    void SetTimeScaleRequest(uint64_t id, float value);
    void RemoveTimeScaleRequest(uint64_t id);

    // The engine's own hand-over queue, drained in phase 3 (what was queued
    // before the drain; what its actions queue waits for the next frame).
    MainThreadQueue& mainThreadQueue() { return queue_; }

    // Application events, as the device would send them.
    void SimulatePause(bool paused);
    void SimulateFocus(bool focused);
    void Quit();  // after this frame
    bool quitRequested() const { return quitRequested_; }
    Event<bool> applicationPaused;
    Event<> applicationQuitting;

    // Runs `fn` as a call into game code: exceptions are logged as
    // "Exception in <Class>.<callback> on '<object>': <what>".
    template <class F>
    bool SafeCall(const Component* c, const char* callback, F&& fn) {
        try {
            fn();
            return true;
        } catch (const std::exception& e) {
            ReportException(c, callback, e.what());
        } catch (...) {
            ReportException(c, callback, "unknown exception");
        }
        return false;
    }
    void ReportException(const Component* c, const char* callback, const char* what);
    Event<const std::string&> exceptionLogged;  // for the crash log

    // --- internal, used by the core classes ---
    // Lifecycle.
    void ScheduleDestroy(Object* obj, float delay);
    void DestroyNow(Object* obj);
    void OnAttached(GameObject& go, Component& c);
    void OnActiveChanged(GameObject& go);
    void OnEnabledChanged(Behaviour& b);
    void OnReparented(GameObject& go, bool wasActive);
    bool suppressingCallbacks() const { return buildDepth_ > 0; }
    // Builds without callbacks; the batch wakes (sorted by execution order,
    // then tree order when `sorted`) when the outermost build ends.
    void BeginBuild();
    void EndBuild(bool sorted);
    Scene& prototypeScene() { return *prototypes_; }
    void MoveRootToScene(GameObject& root, Scene& target);
    Scene* BuildTarget() { return buildScene_ ? buildScene_ : active_.get(); }

    // Routines and delayed calls.
    RoutineHandle StartRoutine(Behaviour& host, Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopRoutines(const Behaviour& host);
    bool IsRoutineRunning(uint64_t id) const;
    void AttachChildRoutine(Routine::Handle parent, Routine child);

    void AddInvoke(Behaviour& b, const std::string& method, double delay, double period, bool unscaled);
    void CancelInvokes(const Behaviour& b, const std::string* method);
    bool HasInvokes(const Behaviour& b, const std::string* method) const;

    // Templates.
    void RegisterTemplate(const std::string& name, TemplateBuilder builder);
    bool HasTemplate(const std::string& name) const { return templates_.count(name) != 0; }
    GameObject* TemplatePrototype(const std::string& name);
    GameObject* InstantiateCopy(const GameObject& source, const Placement& placement, const std::string& templateName);

private:
    // A phase's walk: `items` in execution order, only behaviours that run
    // (started, enabled, not on their way out); `pending` what joins at the
    // next walk; `probing` how many of `items` are of a type whose use of
    // the phase is not known yet.
    struct PhaseList {
        std::vector<Behaviour*> items;
        std::vector<Behaviour*> pending;
        bool hasHoles = false;
        size_t probing = 0;
    };
    enum Phase { kFixed = 0, kUpdate = 1, kLate = 2, kGui = 3, kPhaseCount = 4 };
    struct RoutineState;  // EngineDetail.h
    struct InvokeEntry {
        Ref<Behaviour> target;
        std::string method;
        double due = 0;
        double period = -1;
        bool unscaled = false;
        uint64_t seq = 0;
    };
    struct TimedDestroy {
        Ref<Object> target;
        double due;
    };
    struct TimeScaleEntry {
        uint64_t id;
        float value;
        int priority;
    };

    // The frame (Engine.cpp).
    void RunStartPoint();
    void RunPhase(Phase phase);
    template <int P>
    void WalkPhase(const char* name);
    void MergePending(PhaseList& list);
    void AddToPhases(Behaviour& b);
    void RemoveFromPhases(Behaviour& b);
    void ForEachBehaviour(const std::function<void(Behaviour&)>& fn);
    void ForEachModule(const std::function<void(EngineModule&)>& fn);
    double RealNow() const;
    // Activation, enabling and destruction (EngineLifecycle.cpp).
    void AwakeOnce(Component& c);
    void EnableComponent(Component& c);
    void DisableComponent(Component& c);
    void WakeBatch(std::vector<GameObject*>& roots, bool sorted);
    void RefreshHierarchy(GameObject& go, bool parentActive, std::vector<GameObject*>& activated,
                          std::vector<GameObject*>& deactivated);
    void MarkTreeForDestruction(GameObject& root);  // and takes its behaviours out of the phases
    void DetachBehaviour(Behaviour& b);  // its routines end, it leaves the phases
    void CallOnDestroy(Component& c);
    void CallDestroyCallbacks(GameObject& go);
    void RunDestruction();
    void FreeObject(GameObject& go);
    void FreeComponent(Component& c);
    // Routines and delayed calls (EngineScheduling.cpp).
    RoutineState& AddRoutine(Routine routine, Ref<Behaviour> host, uint64_t parentId);
    void StepRoutines(WaitKind phase);
    bool RoutineReady(const RoutineState& r, WaitKind phase) const;
    void ResumeRoutine(RoutineState& r);
    void RunInvokes();
    // Scenes (Scene.cpp).
    void DoSceneSwitch(int buildIndex);
    void UnloadScene(Scene& scene);

    EngineOptions options_;
    TimeState time_;
    std::vector<std::unique_ptr<EngineModule>> modules_;  // in creation order
    struct CachedModule {
        EngineModule* module = nullptr;
        bool known = false;
    };
    static size_t NextModuleTypeId();
    template <class M>
    static size_t ModuleTypeId() {
        static const size_t id = NextModuleTypeId();
        return id;
    }
    mutable std::vector<CachedModule> moduleCache_;  // by ModuleTypeId
    bool closingModules_ = false;
    std::vector<EngineModule*> moduleOrder_;               // by order(), then creation
    std::vector<EngineModule*> moduleWalk_;                // the snapshot a hook walks
    bool walkingModules_ = false;
    std::unique_ptr<Scene> active_, persistent_, prototypes_;
    Scene* buildScene_ = nullptr;
    std::vector<std::pair<std::string, SceneBuilder>> build_;
    int pendingLoad_ = -1;
    std::shared_ptr<AsyncOperation> pendingAsync_;
    int pendingAsyncIndex_ = -1;
    int64_t asyncStartFrame_ = 0;

    PhaseList phases_[kPhaseCount];
    FramePhaseTimes phaseTimes_;
    std::vector<Ref<Behaviour>> startList_;
    std::vector<std::unique_ptr<RoutineState>> routines_;
    uint64_t nextRoutineId_ = 1;
    RoutineState* runningRoutine_ = nullptr;
    std::vector<InvokeEntry> invokes_;
    uint64_t invokeSeq_ = 0;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<TimeScaleEntry> scaleRequests_;
    uint64_t nextScaleId_ = 1;

    int buildDepth_ = 0;
    std::vector<Ref<GameObject>> wakeRoots_;

    std::unordered_map<std::string, TemplateBuilder> templates_;
    std::unordered_map<std::string, Ref<GameObject>> prototypesByName_;
    std::unordered_map<std::string, int> templateCounters_;

    MainThreadQueue queue_;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    bool shuttingDown_ = false;
    double simulatedReal_ = 0;
    Engine* previous_ = nullptr;
};

}  // namespace engine
