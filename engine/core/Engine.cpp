/*
 * Drives the game: advances the clocks and, in a fixed order each frame, calls the modules, the
 * behaviours' phases, the routines, the delayed calls and finally the destruction and scene
 * switches. A component gets Awake and OnEnable when its object becomes active, Start at the next
 * start point, and its phase calls after that. Destroying usually marks an object first and frees
 * it at the end of the frame. Callbacks may create, disable or destroy nearly anything, so the
 * walks here rely on handles, indices and snapshots; a raw pointer or iterator held across a
 * callback can dangle.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <unordered_set>

#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/Receivers.h"
#include "engine/math/Random.h"

namespace engine {

namespace {

// The engine that static access reaches. Each constructor saves the previous one and each
// destructor puts it back, so engines that overlap have to end in reverse order of creation.
Engine* g_current = nullptr;

constexpr int kMaxFixedStepsPerFrame = 100;
constexpr int kMaxRepeatsPerFrame = 100;
constexpr double kTimeEpsilon = 1e-9;  // s: absorbs rounding of summed frame deltas

// Phase bits a behaviour type has shown it does not override.
std::unordered_map<std::type_index, uint8_t>& UnusedPhases() {
    // A static inside a function is built on first use, so it is ready even for calls made during
    // another file's static initialisation. What is learned about a type is shared by every engine
    // in the process.
    static std::unordered_map<std::type_index, uint8_t> m;
    return m;
}
// The base versions of the phase methods set this and RunPhase clears it before each call. Finding
// it set afterwards is taken to mean that the type has no override. An override must therefore not
// call the base version, or its type drops out of that phase.
thread_local bool tl_defaultPhaseRan = false;

std::unordered_map<std::type_index, int>& ExecutionOrders() {
    static std::unordered_map<std::type_index, int> m;
    return m;
}

// The components of `go` as handles, for walks whose callbacks may destroy
// one of them at once (DestroyImmediate) and so shift the list.
std::vector<Ref<Component>> ComponentRefs(const GameObject& go) {
    std::vector<Ref<Component>> out;
    out.reserve(go.components().size());
    for (auto& c : go.components()) out.emplace_back(c.get());
    return out;
}

const char* PhaseName(int p) {
    switch (p) {
        case 0: return "FixedUpdate";
        case 1: return "Update";
        case 2: return "LateUpdate";
        default: return "OnGUI";
    }
}

}  // namespace

// OnAttached copies the order into the behaviour, so a change made here reaches only components
// attached later.
void SetExecutionOrder(std::type_index type, int order) { ExecutionOrders()[type] = order; }

int GetExecutionOrder(std::type_index type) {
    auto it = ExecutionOrders().find(type);
    return it == ExecutionOrders().end() ? 0 : it->second;
}

void Behaviour::FixedUpdate() { tl_defaultPhaseRan = true; }
void Behaviour::Update() { tl_defaultPhaseRan = true; }
void Behaviour::LateUpdate() { tl_defaultPhaseRan = true; }
void Behaviour::OnGUI() { tl_defaultPhaseRan = true; }

// `running` is true while the routine's body or its wait condition is on the call stack. Its frame
// must not be destroyed then, so a stop only sets `stopRequested`. Entries marked `done` stay in
// the list until StepRoutines removes them, which keeps indices valid during a walk.
struct Engine::RoutineState {
    uint64_t id = 0;
    Routine::Handle handle;
    Ref<Behaviour> host;
    uint64_t parentId = 0;
    bool running = false;
    bool stopRequested = false;
    bool done = false;
};

// ---------------------------------------------------------------------------
// Construction

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    time_.fixedDeltaTime = options_.fixedDeltaTime;
    Random::InitState(static_cast<int32_t>(options_.seed));  // same seed, same run
    active_ = std::make_unique<Scene>("Untitled", -1);
    active_->loaded_ = true;
    persistent_ = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    persistent_->loaded_ = true;
    persistent_->persistent_ = true;
    prototypes_ = std::make_unique<Scene>("Prototypes", -1);
    // Objects in a dormant scene never count as active, so prototypes get no Awake and no updates.
    prototypes_->dormant_ = true;
    previous_ = g_current;
    g_current = this;
    Log::SetTagProvider([] {
        Engine* e = g_current;
        if (!e) return std::string();
        return Format("[f{} t{:F2}]", e->time_.frameCount, e->time_.time);
    });
}

// The quit callbacks run while everything still exists. The scenes go before the modules because
// unloading calls module hooks.
Engine::~Engine() {
    shuttingDown_ = true;
    ForEachBehaviour([this](Behaviour& b) { SafeCall(&b, "OnApplicationQuit", [&] { b.OnApplicationQuit(); }); });
    applicationQuitting.Invoke();
    UnloadScene(*active_);
    UnloadScene(*persistent_);
    if (!active_->roots_.empty()) UnloadScene(*active_);  // what the survivors' OnDestroy spawned
    for (auto& r : routines_) {
        if (r->handle) r->handle.destroy();
    }
    routines_.clear();
    prototypes_->roots_.clear();
    // The raw pointers go before their owners, so a module walk started from a module's destructor
    // finds nothing. Modules are then freed in reverse order of adding, so one may still use those
    // added before it.
    moduleOrder_.clear();
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) it->reset();
    modules_.clear();
    g_current = previous_;
    if (!g_current) Log::SetTagProvider(nullptr);
}

Engine& Engine::Current() {
    if (!g_current) throw GameError("No engine is running");
    return *g_current;
}

Engine* Engine::TryCurrent() { return g_current; }

void Engine::AddModule(std::unique_ptr<EngineModule> module) {
    EngineModule* raw = module.get();
    modules_.push_back(std::move(module));
    // upper_bound places the new module after those with the same order, so ties run in the order
    // they were added.
    auto at = std::upper_bound(moduleOrder_.begin(), moduleOrder_.end(), raw,
                               [](const EngineModule* a, const EngineModule* b) { return a->order() < b->order(); });
    moduleOrder_.insert(at, raw);
}

// Walks a snapshot of the modules in order: a module made while a hook runs
// (a camera enabled from a physics callback) joins from the next hook on.
void Engine::ForEachModule(const std::function<void(EngineModule&)>& fn) {
    if (moduleOrder_.empty()) return;
    if (walkingModules_) {  // a hook walking the modules again: a copy of its own
        std::vector<EngineModule*> snapshot = moduleOrder_;
        for (EngineModule* m : snapshot) fn(*m);
        return;
    }
    // The guard clears the flag even when a hook throws. The member buffer serves the outermost
    // walk alone; a nested walk would overwrite it under the outer loop.
    struct Walking {
        bool& flag;
        explicit Walking(bool& f) : flag(f) { flag = true; }
        ~Walking() { flag = false; }
    } walking(walkingModules_);
    moduleWalk_.assign(moduleOrder_.begin(), moduleOrder_.end());  // no allocation once grown
    for (EngineModule* m : moduleWalk_) fn(*m);
}

// Without a clock of its own, real time is the sum of the frame deltas passed in, so a headless
// run repeats exactly.
double Engine::RealNow() const {
    if (options_.realClock) return options_.realClock();
    return simulatedReal_;
}

void Engine::ReportException(const Component* c, const char* callback, const char* what) {
    std::string cls = c ? c->className() : std::string("Engine");
    std::string obj = c && c->gameObject_ ? c->gameObject_->name : std::string();
    std::string text = Format("Exception in {}.{} on '{}': {}", cls, callback, obj, what);
    // The text goes in as an argument and not as the format, since an exception's message may
    // contain braces.
    Log::Error("{}", text);
    exceptionLogged.Invoke(text);
}

// ---------------------------------------------------------------------------
// The frame

void Engine::RunFrames(int n, double dt) {
    for (int i = 0; i < n; ++i) Frame(dt);
}

// Measured on the unscaled clock, so the time scale does not matter. The epsilon prevents an extra
// frame: ten deltas of 0.1 add up to just under 1.0, which a plain comparison would take as not
// yet there. `dt` has to be above 0 for the loop to end.
void Engine::RunSeconds(double seconds, double dt) {
    double end = time_.unscaledTime + seconds - kTimeEpsilon;
    while (time_.unscaledTime < end) Frame(dt);
}

void Engine::Frame(double dt) {
    if (inFrame_) {
        Log::Error("Engine::Frame called from inside a frame");
        return;
    }
    inFrame_ = true;
    Engine* saved = g_current;
    g_current = this;

    // 1 begin
    ++time_.frameCount;
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;  // also NaN and a glitched infinite delta
    // Simulated real time takes the whole delta while the game clocks take the capped one, so
    // after a long hitch the real clock is ahead of unscaledTime.
    simulatedReal_ += dt;
    time_.realtime = RealNow();
    time_.unscaledDeltaTime = std::min(dt, time_.maximumDeltaTime);
    // The scale is read once per frame; a request made by a callback during this frame takes
    // effect in the next.
    float scale = EffectiveTimeScale();
    time_.deltaTime = time_.unscaledDeltaTime * scale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += time_.unscaledDeltaTime;
    ForEachModule([&](EngineModule& m) { m.OnFrameBegin(); });

    // 2 input
    ForEachModule([&](EngineModule& m) { m.OnInput(); });

    // 3 hand-over
    queue_.Drain(-1);

    // 4 fixed steps
    RunStartPoint();
    // At scale 0 no fixed step runs, and what is left in the accumulator waits for the scale to
    // return.
    if (scale > 0.f) {
        time_.accumulator += time_.deltaTime;
        int steps = 0;
        // With a step of 0.02, 0.005 left over and a delta of 0.05, the accumulator holds 0.055:
        // two steps run and 0.015 stays for the next frame.
        while (time_.accumulator + kTimeEpsilon >= time_.fixedDeltaTime && time_.fixedDeltaTime > 0) {
            if (steps == kMaxFixedStepsPerFrame) {
                // After too many steps the backlog is dropped. Carrying it over would make the
                // next frame slower still, and the game would never catch up.
                time_.accumulator = 0;
                break;
            }
            ++steps;
            double step = time_.fixedDeltaTime;
            // Repeated for each step, so a behaviour created in one step has had Start before its
            // first FixedUpdate in the next.
            RunStartPoint();
            ++time_.fixedStepCount;
            time_.inFixedStep = true;
            ForEachModule([&](EngineModule& m) { m.OnFixedStepBegin(); });
            RunPhase(kFixed);
            ForEachModule([&](EngineModule& m) { m.OnFixedUpdateDone(); });
            ForEachModule([&](EngineModule& m) { m.OnPhysicsStep(step); });
            ForEachModule([&](EngineModule& m) { m.OnFixedStepCallbacks(); });
            StepRoutines(WaitKind::FixedStep);
            ForEachModule([&](EngineModule& m) { m.OnFixedStepEnd(); });
            time_.inFixedStep = false;
            time_.fixedTime += step;
            time_.accumulator -= step;
        }
    }

    ForEachModule([&](EngineModule& m) { m.OnFixedStepsDone(); });

    // 5 Update
    RunStartPoint();
    // A behaviour enabled during Update gets Start at the start point before LateUpdate and joins
    // LateUpdate in this frame; its first Update comes in the next.
    RunPhase(kUpdate);
    // 6 navigation
    ForEachModule([&](EngineModule& m) { m.OnNavigation(); });
    // 7 routines
    StepRoutines(WaitKind::NextFrames);
    // 8 delayed calls
    RunInvokes();
    // 9-11 tweens, animators, particles
    ForEachModule([&](EngineModule& m) { m.OnTweens(); });
    ForEachModule([&](EngineModule& m) { m.OnAnimators(); });
    ForEachModule([&](EngineModule& m) { m.OnParticles(); });
    // 12 LateUpdate
    RunStartPoint();
    RunPhase(kLate);
    // 13 render
    ForEachModule([&](EngineModule& m) { m.OnRender(); });
    // No start point comes between LateUpdate and here, so a behaviour made in LateUpdate or while
    // rendering waits for the next frame.
    RunPhase(kGui);
    // 14 end of frame
    time_.inEndOfFrame = true;
    StepRoutines(WaitKind::EndOfFrame);
    time_.inEndOfFrame = false;
    // 15 destruction and scene switch
    RunDestruction();
    ForEachModule([&](EngineModule& m) { m.OnDestructionDone(); });

    // When no engine was current before the frame, this one stays current afterwards.
    g_current = saved ? saved : this;
    inFrame_ = false;
}

void Engine::RunStartPoint() {
    // The size is read again on each pass because a Start may enable further behaviours, and those
    // are started in the same walk.
    for (size_t i = 0; i < startList_.size(); ++i) {
        Behaviour* b = startList_[i].get();
        if (!b) continue;
        b->inStartList_ = false;
        // One disabled before its Start is skipped. Its list flag is already cleared, so the next
        // enabling can list it again.
        if (b->started_ || b->IsPendingDestroy() || !b->enabledCalled_) continue;
        b->started_ = true;  // a throwing Start still counts as started
        SafeCall(b, "Start", [&] { b->Start(); });
    }
    startList_.clear();
}

// The kept items are already sorted, so only the newcomers are sorted and then merged in. The key
// is the execution order and then the instance id, which makes the call order the same on every
// run.
void Engine::MergePending(PhaseList& list) {
    if (list.hasHoles) {
        // The gaps have to go first, since the comparison below dereferences each entry.
        std::erase(list.items, nullptr);
        list.hasHoles = false;
    }
    if (!list.pending.empty()) {
        auto key = [](const Behaviour* b) { return std::pair(b->executionOrder_, b->instanceId()); };
        auto less = [&](const Behaviour* a, const Behaviour* b) { return key(a) < key(b); };
        std::sort(list.pending.begin(), list.pending.end(), less);
        std::vector<Behaviour*> merged;
        merged.reserve(list.items.size() + list.pending.size());
        std::merge(list.items.begin(), list.items.end(), list.pending.begin(), list.pending.end(),
                   std::back_inserter(merged), less);
        list.items = std::move(merged);
        list.pending.clear();
    }
    // The phase number comes from the list's position in `phases_`, so only an element of that
    // array may be passed in. Every slot is rewritten because the merge moves items, and
    // RemoveFromPhases finds them by slot.
    int phase = static_cast<int>(&list - phases_);
    for (size_t i = 0; i < list.items.size(); ++i) list.items[i]->phaseSlot_[phase] = static_cast<int>(i);
}

void Engine::RunPhase(Phase phase) {
    PhaseList& list = phases_[phase];
    if (list.hasHoles || !list.pending.empty()) MergePending(list);
    // The list cannot grow during the walk: additions go to `pending` and removals leave a null in
    // place. A behaviour added meanwhile joins at the phase's next run.
    const size_t n = list.items.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list.items[i];
        if (!b || b->IsPendingDestroy() || !b->started_ || !b->enabledCalled_) continue;
        tl_defaultPhaseRan = false;
        switch (phase) {
            case kFixed: SafeCall(b, "FixedUpdate", [&] { b->FixedUpdate(); }); break;
            case kUpdate: SafeCall(b, "Update", [&] { b->Update(); }); break;
            case kLate: SafeCall(b, "LateUpdate", [&] { b->LateUpdate(); }); break;
            default: SafeCall(b, "OnGUI", [&] { b->OnGUI(); }); break;
        }
        if (tl_defaultPhaseRan) {
            // The type does not override this phase: take it (and its kind) out.
            tl_defaultPhaseRan = false;
            // The call may have disabled or freed the behaviour, and its slot is null then.
            // Comparing pointers first means `b` is dereferenced only while it is still listed.
            if (list.items[i] == b) {
                UnusedPhases()[typeid(*b)] |= uint8_t(1u << phase);
                list.items[i] = nullptr;
                b->phaseSlot_[phase] = -1;
                list.hasHoles = true;
            }
        }
    }
    (void)PhaseName;
}

// A phase slot holds the index in the list, -2 while waiting in `pending`, or -1 when absent.
// Testing for -1 prevents a double entry, and phases the type is known not to use are left out.
void Engine::AddToPhases(Behaviour& b) {
    uint8_t unused = 0;
    auto it = UnusedPhases().find(typeid(b));
    if (it != UnusedPhases().end()) unused = it->second;
    for (int p = 0; p < kPhaseCount; ++p) {
        if (unused & (1u << p)) continue;
        if (b.phaseSlot_[p] != -1) continue;
        phases_[p].pending.push_back(&b);
        b.phaseSlot_[p] = -2;
    }
    if (!b.started_ && !b.inStartList_) {
        b.inStartList_ = true;
        startList_.push_back(Ref<Behaviour>(&b));
    }
}

void Engine::RemoveFromPhases(Behaviour& b) {
    for (int p = 0; p < kPhaseCount; ++p) {
        int slot = b.phaseSlot_[p];
        if (slot >= 0) {
            PhaseList& list = phases_[p];
            if (static_cast<size_t>(slot) < list.items.size() && list.items[slot] == &b) {
                // Nulled and not erased, so a walk in progress keeps its indices; the next merge
                // closes the gap.
                list.items[slot] = nullptr;
                list.hasHoles = true;
            }
        } else if (slot == -2) {
            std::erase(phases_[p].pending, &b);
        }
        b.phaseSlot_[p] = -1;
    }
}

// ---------------------------------------------------------------------------
// Activation and enabling

void Engine::EnableComponent(Component& c) {
    c.enabledCalled_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) AddToPhases(*b);
    SafeCall(&c, "OnEnable", [&] { c.OnEnable(); });
}

void Engine::DisableComponent(Component& c) {
    // Cleared before the callback, so an OnDisable that disables the component again does not get
    // a second call.
    c.enabledCalled_ = false;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) RemoveFromPhases(*b);
    SafeCall(&c, "OnDisable", [&] { c.OnDisable(); });
}

// A component added to an inactive object gets no callbacks here; WakeBatch handles it once the
// object is activated. On an active object, outside a build, Awake and OnEnable run before this
// returns.
void Engine::OnAttached(GameObject& go, Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) b->executionOrder_ = GetExecutionOrder(typeid(c));
    if (go.pendingDestroy_) {
        // added to an object on its way out: it goes with it, with no callbacks
        c.pendingDestroy_ = true;
        return;
    }
    if (!go.activeInHierarchy_) return;
    if (buildDepth_ > 0) {
        // wakes with the batch (an object outside the build, too)
        wakeRoots_.emplace_back(&go);
        return;
    }
    if (!c.awoken_) {
        // Set before the call, so an Awake that triggers another wake of the same object is not
        // entered twice.
        c.awoken_ = true;
        SafeCall(&c, "Awake", [&] { c.Awake(); });
    }
    // The conditions are tested after Awake because it may have deactivated the object, disabled
    // the component or marked it for destruction.
    if (go.activeInHierarchy_ && !c.IsPendingDestroy() && c.enabledSelf() && !c.enabledCalled_) EnableComponent(c);
}

void Engine::OnEnabledChanged(Behaviour& b) {
    // Not yet awake: the wake (of the batch being built, or the first
    // activation) enables it. Awake ones switch at once, even during a build.
    if (!b.gameObject_ || !b.gameObject_->activeInHierarchy_ || !b.awoken_) return;
    if (b.enabled_ && !b.enabledCalled_ && !b.IsPendingDestroy()) {
        EnableComponent(b);
    } else if (!b.enabled_ && b.enabledCalled_) {
        DisableComponent(b);
    }
}

// Updates the active flags of the whole tree and lists the objects that changed, parents before
// children. No callback runs here, so the callbacks that follow see the tree in its final state.
void Engine::RefreshHierarchy(GameObject& go, bool parentActive, std::vector<GameObject*>& activated,
                              std::vector<GameObject*>& deactivated) {
    bool now = parentActive && go.activeSelf_ && go.scene_ && !go.scene_->dormant_;
    if (now != go.activeInHierarchy_) {
        go.activeInHierarchy_ = now;
        (now ? activated : deactivated).push_back(&go);
    }
    for (auto& child : go.children_) RefreshHierarchy(*child, now, activated, deactivated);
}

void Engine::OnActiveChanged(GameObject& go) {
    bool parentActive = go.parent_ ? go.parent_->activeInHierarchy_ : true;
    std::vector<GameObject*> activated, deactivated;
    RefreshHierarchy(go, parentActive, activated, deactivated);
    if (!deactivated.empty()) {
        std::vector<Ref<GameObject>> refs(deactivated.begin(), deactivated.end());
        for (auto& r : refs) {
            GameObject* g = r.get();
            if (!g) continue;
            // by handle: an OnDisable may destroy a component of the list at once
            for (Ref<Component>& cr : ComponentRefs(*g)) {
                Component* c = cr.get();
                if (!c) continue;
                // Deactivation ends the routines for good, also those of a disabled behaviour;
                // activating the object again does not resume them.
                if (auto* b = dynamic_cast<Behaviour*>(c)) StopRoutines(*b);
                // An earlier OnDisable in this loop may have switched the object back on, and then
                // the component stays enabled.
                if (c->enabledCalled_ && !g->activeInHierarchy_) DisableComponent(*c);
            }
        }
    }
    if (!activated.empty()) {
        if (buildDepth_ > 0) {
            wakeRoots_.push_back(Ref<GameObject>(&go));
            return;
        }
        // The walk covers the whole tree under `go`, not just the objects that changed. Components
        // already awake and enabled are passed over, so an extra visit does no harm.
        std::vector<GameObject*> roots{&go};
        WakeBatch(roots, false);
    }
}

void Engine::OnReparented(GameObject& go, bool wasActive) {
    bool parentActive = go.parent_ ? go.parent_->activeInHierarchy_ : true;
    bool now = parentActive && go.activeSelf_ && go.scene_ && !go.scene_->dormant_;
    // Both comparisons are needed: the state may differ from the one before the move, or the
    // stored flag may not match the new parent and scene yet.
    if (now != wasActive || now != go.activeInHierarchy_) OnActiveChanged(go);
}

// Collects every component first and then gives each its Awake and OnEnable together before going
// on to the next. Objects created by those callbacks are not part of the batch.
void Engine::WakeBatch(std::vector<GameObject*>& roots, bool sorted) {
    struct Item {
        Ref<Component> c;
        int order;
        size_t tree;
    };
    std::vector<Item> items;
    std::unordered_set<const GameObject*> seen;
    for (GameObject* root : roots) {
        if (!root) continue;
        root->ForEachInTree(
            [&](GameObject& g) {
                // Roots may overlap or repeat, and each object is taken once.
                if (!seen.insert(&g).second) return;
                for (auto& c : g.components_) {
                    int order = 0;
                    if (auto* b = dynamic_cast<Behaviour*>(c.get())) order = b->executionOrder_;
                    items.push_back({Ref<Component>(c.get()), order, items.size()});
                }
            },
            false);
    }
    if (sorted) {
        // The execution order decides first and the position in the tree settles ties: a behaviour
        // with order -10 wakes before all those with 0, however deep it sits. Components that are
        // not behaviours count as 0.
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return std::pair(a.order, a.tree) < std::pair(b.order, b.tree);
        });
    }
    for (Item& it : items) {
        Component* c = it.c.get();
        if (!c || c->IsPendingDestroy() || !c->gameObject_->activeInHierarchy_) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            SafeCall(c, "Awake", [&] { c->Awake(); });
        }
        // Fetched again through the handle because Awake may have destroyed the component.
        c = it.c.get();
        if (c && !c->IsPendingDestroy() && c->gameObject_->activeInHierarchy_ && c->enabledSelf() &&
            !c->enabledCalled_) {
            EnableComponent(*c);
        }
    }
}

void Engine::BeginBuild() { ++buildDepth_; }

void Engine::EndBuild(bool sorted) {
    // Builds nest, and only the outermost end wakes anything. A call without a matching BeginBuild
    // is ignored.
    if (buildDepth_ == 0) return;
    if (--buildDepth_ > 0) return;
    std::vector<Ref<GameObject>> refs;
    // The list is taken over before anything wakes, so a build started by an Awake collects into
    // an empty one.
    refs.swap(wakeRoots_);
    std::vector<GameObject*> roots;
    for (auto& r : refs) {
        GameObject* g = r.get();
        if (!g) continue;
        // skip objects whose ancestor is also waking
        bool covered = false;
        for (auto& o : refs) {
            GameObject* a = o.get();
            if (a && a != g && g->transform().IsChildOf(a->transform())) {
                covered = true;
                break;
            }
        }
        // An object left inactive by the build is dropped here and wakes when it is activated. The
        // same object listed twice passes this filter twice; WakeBatch sorts that out.
        if (!covered && g->activeInHierarchy_) roots.push_back(g);
    }
    WakeBatch(roots, sorted);
}

// Gathers handles to the enabled behaviours before the first call, so a callback can destroy
// others without upsetting the walk. Prototypes are not reached, as their scene is not among the
// loaded ones.
void Engine::ForEachBehaviour(const std::function<void(Behaviour&)>& fn) {
    std::vector<Ref<Behaviour>> all;
    for (Scene* s : loadedScenes()) {
        for (auto& root : s->roots_) {
            root->ForEachInTree(
                [&](GameObject& g) {
                    for (auto& c : g.components_) {
                        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->enabledCalled_) all.emplace_back(b);
                    }
                },
                false);
        }
    }
    for (auto& r : all) {
        if (Behaviour* b = r.get()) fn(*b);
    }
}

std::vector<Scene*> Engine::loadedScenes() { return {active_.get(), persistent_.get()}; }

// ---------------------------------------------------------------------------
// Time scale

float Engine::EffectiveTimeScale() const {
    if (scaleRequests_.empty()) return time_.baseScale;
    const TimeScaleEntry* best = &scaleRequests_.front();
    for (const auto& r : scaleRequests_) {
        // Requests are stored in the order they were made, and changing a value keeps its place.
        // With priorities 0, 10 and 10 the third one wins.
        if (r.priority >= best->priority) best = &r;  // newest wins ties
    }
    return best->value;
}

namespace {
// As the plain setter: NaN (which std::clamp passes through and which would
// turn every clock into NaN for good) and negatives become 0.
float ClampScale(float value) {
    if (!(value >= 0.f)) {
        Log::Warning("timeScale must be 0 or more, got {}", value);
        return 0.f;
    }
    return std::min(value, 100.f);
}
}  // namespace

uint64_t Engine::AddTimeScaleRequest(float value, int priority) {
    uint64_t id = nextScaleId_++;
    scaleRequests_.push_back({id, ClampScale(value), priority});
    return id;
}

void Engine::SetTimeScaleRequest(uint64_t id, float value) {
    for (auto& r : scaleRequests_) {
        if (r.id == id) r.value = ClampScale(value);
    }
}

void Engine::RemoveTimeScaleRequest(uint64_t id) {
    std::erase_if(scaleRequests_, [id](const TimeScaleEntry& r) { return r.id == id; });
}

// ---------------------------------------------------------------------------
// Application events

void Engine::SimulatePause(bool paused) {
    ForEachBehaviour([&](Behaviour& b) { SafeCall(&b, "OnApplicationPause", [&] { b.OnApplicationPause(paused); }); });
    applicationPaused.Invoke(paused);
}

void Engine::SimulateFocus(bool focused) {
    ForEachBehaviour([&](Behaviour& b) { SafeCall(&b, "OnApplicationFocus", [&] { b.OnApplicationFocus(focused); }); });
}

// This only raises a flag; the frame in progress runs to its end.
void Engine::Quit() { quitRequested_ = true; }

// ---------------------------------------------------------------------------
// Routines

RoutineHandle Engine::StartRoutine(Behaviour& host, Routine routine) {
    if (!routine.valid()) return {};
    if (!host.gameObject_ || !host.gameObject_->activeInHierarchy_ || host.IsPendingDestroy()) {
        Log::Warning("Routine not started: '{}' ({}) is inactive", host.gameObject_ ? host.gameObject_->name : "",
                     host.className());
        return {};
    }
    auto state = std::make_unique<RoutineState>();
    state->id = nextRoutineId_++;
    state->handle = routine.Release();
    state->host = Ref<Behaviour>(&host);
    // The state lives on the heap, so this reference stays valid when the routine starts others
    // and the list reallocates.
    RoutineState& r = *state;
    routines_.push_back(std::move(state));
    ResumeRoutine(r);
    return RoutineHandle{r.id};
}

void Engine::AttachChildRoutine(Routine::Handle parent, Routine child) {
    RoutineState* p = runningRoutine_;
    // Written before the checks below: without a usable child the wait names none, and the parent
    // simply goes on in the next frame.
    parent.promise().wait = RoutineWait{WaitKind::Routine, 0, time_.frameCount, 0, {}};
    if (!p || !child.valid()) return;
    Behaviour* host = p->host.get();
    if (!host) return;
    auto state = std::make_unique<RoutineState>();
    state->id = nextRoutineId_++;
    state->handle = child.Release();
    // The child shares its parent's host, so hiding or destroying that host ends both.
    state->host = p->host;
    state->parentId = p->id;
    parent.promise().wait.routineId = state->id;
    RoutineState& r = *state;
    routines_.push_back(std::move(state));
    // The child runs to its first wait while the parent is still on the stack. Even if it finishes
    // right there, the parent resumes in the next frame at the earliest.
    ResumeRoutine(r);
}

bool Engine::IsRoutineRunning(uint64_t id) const {
    for (const auto& r : routines_) {
        if (r->id == id) return !r->done;
    }
    // Finished routines are removed from the list, so an unknown id counts as not running.
    return false;
}

void Engine::StopRoutine(RoutineHandle handle) {
    if (!handle) return;
    for (auto& r : routines_) {
        if (r->id == handle.id && !r->done) {
            if (r->running) {
                // A routine that stops itself is still executing, and destroying its frame now
                // would pull the ground from under it. ResumeRoutine or StepRoutines completes the
                // stop once control returns.
                r->stopRequested = true;
            } else {
                r->handle.destroy();
                r->handle = {};
                r->done = true;
            }
            // children end with their parent
            for (auto& c : routines_) {
                if (c->parentId == handle.id && !c->done) StopRoutine(RoutineHandle{c->id});
            }
            return;
        }
    }
}

// Walks by index because destroying a frame runs the destructors of its local variables, and game
// code in there may start another routine.
void Engine::StopRoutines(const Behaviour& host) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineState& r = *routines_[i];
        if (r.done || r.host.get() != &host) continue;
        if (r.running) {
            r.stopRequested = true;
        } else {
            r.handle.destroy();
            r.handle = {};
            r.done = true;
        }
    }
}

bool Engine::RoutineReady(const RoutineState& r, WaitKind phase) const {
    const RoutineWait& w = r.handle.promise().wait;
    switch (w.kind) {
        // The count has to have moved past the one stored in the wait, so a routine waiting inside
        // a fixed step resumes in a later step, not the same one.
        case WaitKind::FixedStep: return phase == WaitKind::FixedStep && time_.fixedStepCount > static_cast<int64_t>(w.value);
        // A wait for the end of the frame can be met in the frame it was made in, unlike those
        // below.
        case WaitKind::EndOfFrame: return phase == WaitKind::EndOfFrame && time_.frameCount >= w.frame;
        default: break;
    }
    // The remaining kinds are tested once per frame, after Update, and not in the frame the wait
    // began: a wait made in frame 10 is first looked at in frame 11, even for 0 seconds.
    if (phase != WaitKind::NextFrames || time_.frameCount <= w.frame) return false;
    switch (w.kind) {
        case WaitKind::NextFrames: return time_.frameCount >= static_cast<int64_t>(w.value);
        case WaitKind::Seconds: return time_.time + kTimeEpsilon >= w.value;
        case WaitKind::RealSeconds: return time_.realtime + kTimeEpsilon >= w.value;
        case WaitKind::Until: return !w.predicate || w.predicate();
        case WaitKind::Routine: return !IsRoutineRunning(w.routineId);
        case WaitKind::None: return true;
        default: return false;
    }
}

void Engine::ResumeRoutine(RoutineState& r) {
    // Resuming nests when a routine starts another, so the outer one is put back afterwards.
    // AttachChildRoutine finds the parent through this pointer.
    RoutineState* saved = runningRoutine_;
    runningRoutine_ = &r;
    r.running = true;
    // Cleared before resuming because the body writes its next wait while it runs.
    r.handle.promise().wait = {};
    r.handle.resume();
    r.running = false;
    runningRoutine_ = saved;
    auto& promise = r.handle.promise();
    // An exception from the body is held in the promise instead of leaving resume(). It is
    // reported with its host and ends this routine; the others carry on.
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            ReportException(r.host.get(), "Routine", e.what());
        } catch (...) {
            ReportException(r.host.get(), "Routine", "unknown exception");
        }
        promise.error = nullptr;
        r.stopRequested = true;
    }
    if (r.stopRequested || r.handle.done()) {
        r.handle.destroy();
        r.handle = {};
        r.done = true;
    }
}

void Engine::StepRoutines(WaitKind phase) {
    // The count is fixed at the start: a routine begun during this pass has already run to its
    // first wait and is not stepped again.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n && i < routines_.size(); ++i) {
        RoutineState& r = *routines_[i];
        if (r.done || r.running) continue;
        Behaviour* host = r.host.get();
        if (!host || host->IsPendingDestroy() || !host->gameObject_->activeInHierarchy_) {
            r.handle.destroy();
            r.handle = {};
            r.done = true;
            continue;
        }
        // A wait condition is game code living in the routine's frame: a stop
        // it causes (it hides or destroys the host) waits until it returns.
        bool ready = false;
        bool threw = false;
        r.running = true;
        try {
            ready = RoutineReady(r, phase);
        } catch (const std::exception& e) {
            ReportException(r.host.get(), "Routine", e.what());
            threw = true;
        } catch (...) {
            ReportException(r.host.get(), "Routine", "unknown exception");
            threw = true;
        }
        r.running = false;
        if (threw || r.stopRequested) {
            r.handle.destroy();
            r.handle = {};
            r.done = true;
            continue;
        }
        if (ready) ResumeRoutine(r);
    }
    // Entries are erased only when no routine is on the call stack, because ResumeRoutine holds a
    // reference into one while its body runs.
    if (!runningRoutine_) {
        std::erase_if(routines_, [](const std::unique_ptr<RoutineState>& r) { return r->done; });
    }
}

// ---------------------------------------------------------------------------
// Delayed calls

void Engine::AddInvoke(Behaviour& b, const std::string& method, double delay, double period, bool unscaled) {
    double now = unscaled ? time_.realtime : time_.time;
    InvokeEntry e;
    e.target = Ref<Behaviour>(&b);
    e.method = method;
    // The due time belongs to the clock chosen here, real or scaled, and RunInvokes has to compare
    // it with the same one. A negative delay counts as 0.
    e.due = now + std::max(0.0, delay);
    e.period = period;
    e.unscaled = unscaled;
    e.seq = ++invokeSeq_;
    invokes_.push_back(std::move(e));
}

void Engine::CancelInvokes(const Behaviour& b, const std::string* method) {
    for (auto& e : invokes_) {
        // The entry stays in the list without a target, since RunInvokes may be walking it by
        // index. A null method cancels every call of this behaviour.
        if (e.target.get() == &b && (!method || e.method == *method)) e.target.reset();
    }
}

bool Engine::HasInvokes(const Behaviour& b, const std::string* method) const {
    for (const auto& e : invokes_) {
        if (e.target.get() == &b && (!method || e.method == *method)) return true;
    }
    return false;
}

void Engine::RunInvokes() {
    if (invokes_.empty()) return;
    // Entries keep their index while calls run: new ones are appended, cancelled
    // ones only lose their target, and the list is compacted afterwards.
    struct Due {
        double due;
        uint64_t seq;
        size_t index;
        bool operator<(const Due& o) const { return std::pair(due, seq) < std::pair(o.due, o.seq); }
    };
    std::vector<Due> due;
    for (size_t i = 0; i < invokes_.size(); ++i) {
        const InvokeEntry& e = invokes_[i];
        if (!e.target) continue;
        double now = e.unscaled ? time_.realtime : time_.time;
        if (e.due <= now + kTimeEpsilon) due.push_back({e.due, e.seq, i});
    }
    // Calls run by due time, and those due at the same moment in the order they were requested.
    std::sort(due.begin(), due.end());
    for (const Due& d : due) {
        // A repeating call catches up within the frame: first due at 0.1 with a period of 0.1, at
        // time 0.35 it fires three times and is next due at 0.4. What exceeds the limit stays due
        // for the following frame.
        for (int fired = 0; fired < kMaxRepeatsPerFrame; ++fired) {
            InvokeEntry& e = invokes_[d.index];
            Behaviour* b = e.target.get();
            if (!b || b->IsPendingDestroy()) {
                e.target.reset();
                break;
            }
            // Copied because the call may add entries and so move the one it was read from.
            std::string method = e.method;
            double now = e.unscaled ? time_.realtime : time_.time;
            // Updated before the call, so the method can cancel its own repetition or ask whether
            // it is pending and get the right answer. The period is added to the due time and not
            // to now, so late frames cause no drift.
            if (e.period > 0) {
                e.due += e.period;
            } else {
                e.target.reset();
            }
            Receivers::Call(*b, method);
            const InvokeEntry& after = invokes_[d.index];  // the call may have appended (and moved) entries
            if (!after.target || after.period <= 0 || after.due > now + kTimeEpsilon) break;
        }
    }
    std::erase_if(invokes_, [](const InvokeEntry& e) { return !e.target; });
}

// ---------------------------------------------------------------------------
// Destruction

void Engine::ScheduleDestroy(Object* obj, float delay) {
    // A second request for an object already on its way out does nothing, which keeps it from
    // being queued twice.
    if (!obj || obj->pendingDestroy_) return;
    if (auto* t = dynamic_cast<Transform*>(obj)) {
        Log::Warning("Cannot destroy the Transform of '{}'; destroy the object instead", t->gameObject().name);
        return;
    }
    if (delay > 0.f) {
        // A delayed destroy runs on the scaled clock and leaves the object unmarked, so until it
        // is due the object behaves as usual.
        timedDestroys_.push_back({Ref<Object>(obj), time_.time + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        std::vector<GameObject*> tree;
        // The whole tree is marked at once, so its behaviours get no further phase calls even
        // though they are freed only at the end of the frame.
        go->ForEachInTree([&](GameObject& g) {
            g.pendingDestroy_ = true;
            for (auto& c : g.components_) c->pendingDestroy_ = true;
            tree.push_back(&g);
        });
        // The root first; its descendants follow, so one moved out of the tree
        // before the destruction phase still goes (the root's own destruction
        // frees the others, and their handles are skipped then).
        for (GameObject* g : tree) destroyQueue_.emplace_back(g);
        return;
    }
    obj->pendingDestroy_ = true;
    destroyQueue_.emplace_back(obj);
}

// Two passes over the tree: everything is disabled before the first OnDestroy runs, so that
// callback finds the whole tree already switched off. Nothing is freed here.
void Engine::CallDestroyCallbacks(GameObject& go) {
    // OnDisable in pre-order for what is still enabled, routines end
    std::vector<Ref<Component>> all;
    go.ForEachInTree([&](GameObject& g) {
        for (auto& c : g.components_) all.emplace_back(c.get());
    });
    for (auto& r : all) {
        Component* c = r.get();
        if (!c) continue;
        if (auto* b = dynamic_cast<Behaviour*>(c)) StopRoutines(*b);
        if (c->enabledCalled_) DisableComponent(*c);
    }
    // OnDestroy children first
    std::vector<GameObject*> order;
    go.ForEachInTree([&](GameObject& g) { order.push_back(&g); });
    // The tree was walked parents first, so the reverse order reaches children before their
    // parents.
    std::vector<Ref<GameObject>> refs(order.rbegin(), order.rend());
    for (auto& r : refs) {
        GameObject* g = r.get();
        if (!g) continue;
        for (Ref<Component>& cr : ComponentRefs(*g)) {
            Component* c = cr.get();
            // A component that never had Awake gets no OnDestroy. The flag keeps the call to one
            // when an object is destroyed again from inside its own callbacks.
            if (c && c->awoken_ && !c->destroyCalled_) {
                c->destroyCalled_ = true;
                SafeCall(c, "OnDestroy", [&] { c->OnDestroy(); });
            }
        }
    }
}

// Frees without OnDisable or OnDestroy, so CallDestroyCallbacks has to run first where they are
// wanted. The phase lists hold raw pointers, so the tree's behaviours must leave them before the
// memory goes.
void Engine::FreeObject(GameObject& go) {
    go.ForEachInTree([&](GameObject& g) {
        g.pendingDestroy_ = true;
        for (auto& c : g.components_) {
            c->pendingDestroy_ = true;
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                StopRoutines(*b);
                RemoveFromPhases(*b);
            }
        }
    });
    auto& siblings = go.parent_ ? go.parent_->children_ : go.scene_->roots_;
    auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& p) { return p.get() == &go; });
    if (it != siblings.end()) {
        // Moved out and erased before it is destroyed, so the list is consistent while the
        // destructors run.
        std::unique_ptr<GameObject> owned = std::move(*it);
        siblings.erase(it);
        owned.reset();
    }
}

void Engine::FreeComponent(Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        StopRoutines(*b);
        RemoveFromPhases(*b);
    }
    GameObject* go = c.gameObject_;
    auto it = std::find_if(go->components_.begin(), go->components_.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != go->components_.end()) {
        std::unique_ptr<Component> owned = std::move(*it);
        go->components_.erase(it);
        owned.reset();
    }
}

void Engine::DestroyNow(Object* obj) {
    if (!obj) return;
    if (auto* go = dynamic_cast<GameObject*>(obj)) {
        go->ForEachInTree([](GameObject& g) {
            g.pendingDestroy_ = true;
            for (auto& c : g.components_) c->pendingDestroy_ = true;
        });
        // The callbacks may already have destroyed the object, so it is freed only if the handle
        // still finds it.
        Ref<GameObject> ref(go);
        CallDestroyCallbacks(*go);
        if (GameObject* g = ref.get()) FreeObject(*g);
    } else if (auto* c = dynamic_cast<Component*>(obj)) {
        if (dynamic_cast<Transform*>(c)) {
            Log::Warning("Cannot destroy the Transform of '{}'; destroy the object instead", c->gameObject().name);
            return;
        }
        c->pendingDestroy_ = true;
        Ref<Component> ref(c);
        if (auto* b = dynamic_cast<Behaviour*>(c)) StopRoutines(*b);
        if (c->enabledCalled_) DisableComponent(*c);
        if (c->awoken_ && !c->destroyCalled_) {
            c->destroyCalled_ = true;
            SafeCall(c, "OnDestroy", [&] { c->OnDestroy(); });
        }
        if (Component* alive = ref.get()) FreeComponent(*alive);
    }
}

void Engine::RunDestruction() {
    // due timed destroys
    if (!timedDestroys_.empty()) {
        std::vector<Ref<Object>> now;
        std::erase_if(timedDestroys_, [&](const TimedDestroy& t) {
            if (!t.target) return true;
            if (t.due <= time_.time + kTimeEpsilon) {
                now.push_back(t.target);
                return true;
            }
            return false;
        });
        for (auto& r : now) ScheduleDestroy(r.get(), 0.f);
    }
    // deferred destroys in call order (ones queued by OnDestroy run too)
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        // A copy of the handle, because an OnDestroy that queues more can reallocate the list.
        Ref<Object> r = destroyQueue_[i];
        if (Object* o = r.get()) DestroyNow(o);
    }
    destroyQueue_.clear();

    // scene switches
    if (pendingLoad_ >= 0) {
        int index = pendingLoad_;
        // Cleared before the switch, so a LoadScene call made while the new scene is built or
        // woken is kept for the next frame.
        pendingLoad_ = -1;
        DoSceneSwitch(index);
    } else if (pendingAsync_ && time_.frameCount > asyncStartFrame_) {
        pendingAsync_->progress = 0.9f;
        if (pendingAsync_->allowSceneActivation) {
            auto op = std::move(pendingAsync_);
            pendingAsync_.reset();
            DoSceneSwitch(pendingAsyncIndex_);
            op->Complete();
        }
    }
}

// ---------------------------------------------------------------------------
// Scenes

void Engine::AddToBuild(const std::string& name, SceneBuilder builder) {
    build_.emplace_back(name, std::move(builder));
}

int Engine::BuildIndexOf(const std::string& name) const {
    for (size_t i = 0; i < build_.size(); ++i) {
        if (build_[i].first == name) return static_cast<int>(i);
    }
    return -1;
}

// Only records the request; the switch happens at the end of the frame, after the queued destroys.
// Of several calls in one frame the last one counts.
void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= buildCount()) {
        Log::Error("Scene with build index {} is not in the build list", buildIndex);
        return;
    }
    if (pendingAsync_) {
        Log::Warning("Loading '{}' cancels the pending asynchronous load", build_[buildIndex].first);
        pendingAsync_.reset();
    }
    pendingLoad_ = buildIndex;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    if (buildIndex < 0 || buildIndex >= buildCount()) {
        Log::Error("Scene with build index {} is not in the build list", buildIndex);
        return op;
    }
    pendingAsync_ = op;
    pendingAsyncIndex_ = buildIndex;
    asyncStartFrame_ = time_.frameCount;
    return op;
}

// Switches before it returns. The active scene's objects are freed during the call, so a caller
// living in that scene does not survive it.
void Engine::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= buildCount()) {
        Log::Error("Scene with build index {} is not in the build list", buildIndex);
        return;
    }
    Engine* saved = g_current;
    g_current = this;
    DoSceneSwitch(buildIndex);
    g_current = saved ? saved : this;
}

void Engine::UnloadScene(Scene& scene) {
    // Objects made by the unload's own callbacks (a farewell effect spawned in
    // OnDestroy) land in this scene too: they go the same way, in later rounds.
    constexpr int kMaxUnloadRounds = 100;
    bool announced = false;
    for (int round = 0; round < kMaxUnloadRounds && !scene.roots_.empty(); ++round) {
        std::vector<Ref<GameObject>> roots;
        for (auto& r : scene.roots_) roots.emplace_back(r.get());
        for (auto& r : roots) {
            if (GameObject* g = r.get()) {
                g->ForEachInTree([](GameObject& o) {
                    o.pendingDestroy_ = true;
                    for (auto& c : o.components_) c->pendingDestroy_ = true;
                });
            }
        }
        // The callbacks of all the trees run before any tree is freed, so an OnDestroy can still
        // reach objects elsewhere in the scene. The modules are told in between, once, while the
        // objects are still there.
        for (auto& r : roots) {
            if (GameObject* g = r.get()) CallDestroyCallbacks(*g);
        }
        if (!announced) {
            announced = true;
            ForEachModule([&](EngineModule& m) { m.OnSceneUnloading(scene); });
        }
        for (auto& r : roots) {
            if (GameObject* g = r.get()) FreeObject(*g);
        }
    }
    // A scene without objects skips the loop, and the modules still have to hear about it.
    if (!announced) ForEachModule([&](EngineModule& m) { m.OnSceneUnloading(scene); });
    // Whatever still spawns after that is freed without callbacks, but always
    // through FreeObject, so no phase list keeps a pointer to it.
    while (!scene.roots_.empty()) FreeObject(*scene.roots_.back());
    scene.loaded_ = false;
}

// A scene owns only its root objects, so a child is detached first. Ownership then moves with the
// pointer, and each object of the tree gets the new scene.
void Engine::MoveRootToScene(GameObject& go, Scene& target) {
    if (go.parent_) go.transform().SetParent(nullptr, true);
    Scene* from = go.scene_;
    if (!from || from == &target) return;
    auto it = std::find_if(from->roots_.begin(), from->roots_.end(), [&](const auto& p) { return p.get() == &go; });
    if (it == from->roots_.end()) return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    from->roots_.erase(it);
    go.ForEachInTree([&](GameObject& g) { g.scene_ = &target; });
    target.roots_.push_back(std::move(owned));
}

void Engine::DoSceneSwitch(int buildIndex) {
    // Copied, since the old scene is gone by the time the event needs its name.
    std::string oldName = active_->name();
    UnloadScene(*active_);
    active_ = std::make_unique<Scene>(build_[buildIndex].first, buildIndex);
    active_->loaded_ = true;
    Scene& scene = *active_;
    ForEachModule([&](EngineModule& m) { m.OnSceneLoaded(scene); });
    buildScene_ = &scene;
    BeginBuild();
    // A builder that throws leaves what it had made so far, and that part of the scene is woken as
    // usual.
    try {
        build_[buildIndex].second(scene);
    } catch (const std::exception& e) {
        Log::Error("Building scene '{}' failed: {}", scene.name(), e.what());
    }
    buildScene_ = nullptr;
    // Every root is listed, so the whole scene wakes as one batch sorted by execution order. The
    // events follow after that, when the new objects have had Awake and OnEnable.
    for (auto& r : scene.roots_) wakeRoots_.emplace_back(r.get());
    time_.levelLoadTime = time_.time;
    EndBuild(true);
    sceneUnloaded.Invoke(oldName);
    sceneLoaded.Invoke(scene.name());
}

// ---------------------------------------------------------------------------
// Templates

void Engine::RegisterTemplate(const std::string& name, TemplateBuilder builder) {
    if (auto it = prototypesByName_.find(name); it != prototypesByName_.end()) {
        // The prototype made by the old builder is dropped, so the next request builds one with
        // the new builder.
        if (GameObject* p = it->second.get()) FreeObject(*p);
        prototypesByName_.erase(it);
    }
    templates_[name] = std::move(builder);
}

GameObject* Engine::TemplatePrototype(const std::string& name) {
    if (auto it = prototypesByName_.find(name); it != prototypesByName_.end()) {
        // An empty handle means the prototype was destroyed, and it is built again below.
        if (GameObject* p = it->second.get()) return p;
    }
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        Log::Warning("No template named '{}'", name);
        return nullptr;
    }
    Scene* savedTarget = buildScene_;
    buildScene_ = prototypes_.get();
    std::vector<Ref<GameObject>> outerWake;
    // A template may be requested in the middle of a scene build. That build's list is set aside
    // so that nothing made for the prototype gets into it.
    outerWake.swap(wakeRoots_);
    BeginBuild();
    GameObject* root = GameObject::Create(name);
    try {
        it->second(*root);
    } catch (const std::exception& e) {
        Log::Error("Building template '{}' failed: {}", name, e.what());
    }
    wakeRoots_ = std::move(outerWake);  // prototypes never wake
    // Lowered by hand, since EndBuild would start a wake batch.
    --buildDepth_;
    buildScene_ = savedTarget;
    prototypesByName_[name] = Ref<GameObject>(root);
    return root;
}

}  // namespace engine
