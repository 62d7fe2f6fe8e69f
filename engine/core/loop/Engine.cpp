// The engine's set-up, its frame, time scale and application events. The
// object lifecycle is in EngineLifecycle.cpp, routines and delayed calls in
// EngineScheduling.cpp, scenes in Scene.cpp and templates in Templates.cpp.
#include "engine/core/loop/Engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <typeindex>
#include <unordered_map>

#include "engine/core/loop/EngineDetail.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"

namespace engine {

using detail::kTimeEpsilon;

namespace {

constexpr int kMaxFixedStepsPerFrame = 100;

Engine* g_current = nullptr;

// The log's frame and time tags, published by the main thread at each frame
// start and read by whichever thread logs.
std::atomic<int64_t> g_tagFrame{0};
std::atomic<double> g_tagTime{0.0};

void PublishTags(const TimeState& t) {
    g_tagFrame.store(t.frameCount, std::memory_order_relaxed);
    g_tagTime.store(t.time, std::memory_order_relaxed);
}

std::string LogTags() {
    return Format("[f{} t{:F2}]", g_tagFrame.load(std::memory_order_relaxed),
                  g_tagTime.load(std::memory_order_relaxed));
}

// Phase bits a behaviour type has shown it does not override (its call ran
// the empty default) and bits it has shown it does.
struct PhaseUse {
    uint8_t unused = 0;
    uint8_t used = 0;
};
std::unordered_map<std::type_index, PhaseUse>& PhaseUses() {
    static std::unordered_map<std::type_index, PhaseUse> m;
    return m;
}
thread_local bool tl_defaultPhaseRan = false;

}  // namespace

Engine*& detail::CurrentEngine() { return g_current; }

void Behaviour::FixedUpdate() { tl_defaultPhaseRan = true; }
void Behaviour::Update() { tl_defaultPhaseRan = true; }
void Behaviour::LateUpdate() { tl_defaultPhaseRan = true; }
void Behaviour::OnGUI() { tl_defaultPhaseRan = true; }

// The phase methods are protected on Behaviour; the engine's walks reach
// them through this (a friend), with the call known at compile time.
struct PhaseAccess {
    static void FixedUpdate(Behaviour& b) { b.FixedUpdate(); }
    static void Update(Behaviour& b) { b.Update(); }
    static void LateUpdate(Behaviour& b) { b.LateUpdate(); }
    static void OnGUI(Behaviour& b) { b.OnGUI(); }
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
    prototypes_->dormant_ = true;
    previous_ = g_current;
    g_current = this;
    PublishTags(time_);
    Log::SetTagProvider(LogTags);
}

Engine::~Engine() {
    shuttingDown_ = true;
    ForEachBehaviour([this](Behaviour& b) { SafeCall(&b, "OnApplicationQuit", [&] { b.OnApplicationQuit(); }); });
    applicationQuitting.Invoke();
    UnloadScene(*active_);
    UnloadScene(*persistent_);
    if (!active_->roots_.empty()) UnloadScene(*active_);  // what the survivors' OnDestroy spawned
    for (auto& r : routines_) r->End();
    routines_.clear();
    prototypes_->roots_.clear();
    moduleOrder_.clear();
    closingModules_ = true;
    moduleCache_.clear();
    for (auto it = modules_.rbegin(); it != modules_.rend(); ++it) it->reset();
    modules_.clear();
    g_current = previous_;
    if (g_current) {
        PublishTags(g_current->time_);
    } else {
        Log::SetTagProvider(nullptr);
    }
}

Engine& Engine::Current() {
    if (!g_current) throw GameError("No engine is running");
    return *g_current;
}

Engine* Engine::TryCurrent() { return g_current; }

size_t Engine::NextModuleTypeId() {
    static std::atomic<size_t> next{0};
    return next++;
}

void Engine::AddModule(std::unique_ptr<EngineModule> module) {
    EngineModule* raw = module.get();
    moduleCache_.clear();
    modules_.push_back(std::move(module));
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
    struct Walking {
        bool& flag;
        explicit Walking(bool& f) : flag(f) { flag = true; }
        ~Walking() { flag = false; }
    } walking(walkingModules_);
    moduleWalk_.assign(moduleOrder_.begin(), moduleOrder_.end());  // no allocation once grown
    for (EngineModule* m : moduleWalk_) fn(*m);
}

void Engine::ForEachBehaviour(const std::function<void(Behaviour&)>& fn) {
    std::vector<Ref<Behaviour>> all;
    for (Scene* s : loadedScenes()) {
        for (auto& root : s->roots_) {
            root->ForEachInTree(
                [&](GameObject& g) {
                    for (auto& c : g.components_) {
                        if (Behaviour* b = detail::AsBehaviour(*c); b && b->enabledCalled_) all.emplace_back(b);
                    }
                },
                false);
        }
    }
    for (auto& r : all) {
        if (Behaviour* b = r.get()) fn(*b);
    }
}

double Engine::RealNow() const {
    if (options_.realClock) return options_.realClock();
    return simulatedReal_;
}

void Engine::ReportException(const Component* c, const char* callback, const char* what) {
    std::string cls = c ? c->className() : std::string("Engine");
    std::string obj = c && c->gameObject_ ? c->gameObject_->name : std::string();
    std::string text = Format("Exception in {}.{} on '{}': {}", cls, callback, obj, what);
    Log::Error("{}", text);
    exceptionLogged.Invoke(text);
}

// ---------------------------------------------------------------------------
// The frame

void Engine::RunFrames(int n, double dt) {
    for (int i = 0; i < n; ++i) Frame(dt);
}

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
    detail::CurrentScope current(*this);
    auto mark = std::chrono::steady_clock::now();
    auto lap = [&mark](double& into) {
        const auto now = std::chrono::steady_clock::now();
        into = std::chrono::duration<double, std::milli>(now - mark).count();
        mark = now;
    };
    double begin = 0;

    // 1 begin
    ++time_.frameCount;
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;  // also NaN and a glitched infinite delta
    simulatedReal_ += dt;
    time_.realtime = RealNow();
    time_.unscaledDeltaTime = std::min(dt, time_.maximumDeltaTime);
    float scale = EffectiveTimeScale();
    time_.deltaTime = time_.unscaledDeltaTime * scale;
    time_.time += time_.deltaTime;
    time_.unscaledTime += time_.unscaledDeltaTime;
    PublishTags(time_);
    ForEachModule([&](EngineModule& m) { m.OnFrameBegin(); });
    lap(begin);

    // 2 input
    ForEachModule([&](EngineModule& m) { m.OnInput(); });

    // 3 hand-over: what was queued before this point, within the frame's
    // budget; what these actions queue, and what the budget leaves, waits
    // for the next frame
    queue_.Drain();
    lap(phaseTimes_.input);
    phaseTimes_.input += begin;

    // 4 fixed steps
    RunStartPoint();
    if (scale > 0.f) {
        time_.accumulator += time_.deltaTime;
        int steps = 0;
        while (time_.accumulator + kTimeEpsilon >= time_.fixedDeltaTime && time_.fixedDeltaTime > 0) {
            if (steps == kMaxFixedStepsPerFrame) {
                time_.accumulator = 0;
                break;
            }
            ++steps;
            double step = time_.fixedDeltaTime;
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
    lap(phaseTimes_.fixed);

    // 5 Update
    RunStartPoint();
    RunPhase(kUpdate);
    lap(phaseTimes_.update);
    // 6 navigation
    ForEachModule([&](EngineModule& m) { m.OnNavigation(); });
    lap(phaseTimes_.navigation);
    // 7 routines
    StepRoutines(WaitKind::NextFrames);
    // 8 delayed calls
    RunInvokes();
    // 9-11 tweens, animators, particles
    ForEachModule([&](EngineModule& m) { m.OnTweens(); });
    ForEachModule([&](EngineModule& m) { m.OnAnimators(); });
    ForEachModule([&](EngineModule& m) { m.OnParticles(); });
    lap(phaseTimes_.animation);
    // 12 LateUpdate
    RunStartPoint();
    RunPhase(kLate);
    lap(phaseTimes_.late);
    // 13 render
    ForEachModule([&](EngineModule& m) { m.OnRender(); });
    RunPhase(kGui);
    lap(phaseTimes_.ui);
    // 14 end of frame
    time_.inEndOfFrame = true;
    StepRoutines(WaitKind::EndOfFrame);
    time_.inEndOfFrame = false;
    // 15 destruction and scene switch
    RunDestruction();
    ForEachModule([&](EngineModule& m) { m.OnDestructionDone(); });
    lap(phaseTimes_.end);

    inFrame_ = false;
}

void Engine::RunStartPoint() {
    for (size_t i = 0; i < startList_.size(); ++i) {
        Behaviour* b = startList_[i].get();
        if (!b) continue;
        b->inStartList_ = false;
        if (b->started_ || b->IsPendingDestroy() || !b->enabledCalled_) continue;
        b->started_ = true;  // a throwing Start still counts as started
        SafeCall(b, "Start", [&] { b->Start(); });
    }
    startList_.clear();
}

void Engine::MergePending(PhaseList& list) {
    const int phase = static_cast<int>(&list - phases_);
    if (list.hasHoles) {
        std::erase(list.items, nullptr);
        list.hasHoles = false;
    }
    std::erase(list.pending, nullptr);  // removed while pending
    // Only what has started joins the walk; the rest waits for its start
    // point (one enabled after LateUpdate's start point, before OnGUI).
    auto waiting = std::stable_partition(list.pending.begin(), list.pending.end(),
                                         [](const Behaviour* b) { return b->started_; });
    if (waiting != list.pending.begin()) {
        auto key = [](const Behaviour* b) { return std::pair(b->executionOrder_, b->instanceId()); };
        auto less = [&](const Behaviour* a, const Behaviour* b) { return key(a) < key(b); };
        std::sort(list.pending.begin(), waiting, less);
        std::vector<Behaviour*> merged;
        merged.reserve(list.items.size() + static_cast<size_t>(waiting - list.pending.begin()));
        std::merge(list.items.begin(), list.items.end(), list.pending.begin(), waiting, std::back_inserter(merged),
                   less);
        list.items = std::move(merged);
        list.pending.erase(list.pending.begin(), waiting);
    }
    for (size_t i = 0; i < list.pending.size(); ++i) list.pending[i]->phaseSlot_[phase] = -3 - static_cast<int>(i);
    const uint8_t bit = uint8_t(1u << phase);
    list.probing = 0;
    for (size_t i = 0; i < list.items.size(); ++i) {
        list.items[i]->phaseSlot_[phase] = static_cast<int>(i);
        if (list.items[i]->probePhases_ & bit) ++list.probing;
    }
}

namespace {

// The phase's own call, chosen when the walk is compiled.
template <int P>
void CallPhase(Behaviour& b) {
    if constexpr (P == 0) {
        PhaseAccess::FixedUpdate(b);
    } else if constexpr (P == 1) {
        PhaseAccess::Update(b);
    } else if constexpr (P == 2) {
        PhaseAccess::LateUpdate(b);
    } else {
        PhaseAccess::OnGUI(b);
    }
}

}  // namespace

template <int P>
void Engine::WalkPhase(const char* name) {
    PhaseList& list = phases_[P];
    if (list.hasHoles || !list.pending.empty()) MergePending(list);
    // The list holds only what runs: started, enabled on an active object
    // and not on its way out (each leaves the list when that changes). A
    // callback may take later ones out (their entries become null) and
    // add new ones (to the pending list, for the next walk).
    const size_t n = list.items.size();
    if (list.probing == 0) {
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = list.items[i];
            if (!b) continue;
            SafeCall(b, name, [b] { CallPhase<P>(*b); });
        }
        return;
    }
    // Some of the list are of a type not yet seen in this phase: their call
    // tells whether the type overrides it.
    constexpr uint8_t bit = uint8_t(1u << P);
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = list.items[i];
        if (!b) continue;
        if (!(b->probePhases_ & bit)) {
            SafeCall(b, name, [b] { CallPhase<P>(*b); });
            continue;
        }
        tl_defaultPhaseRan = false;
        SafeCall(b, name, [b] { CallPhase<P>(*b); });
        const bool unused = tl_defaultPhaseRan;
        tl_defaultPhaseRan = false;
        if (list.items[i] != b) continue;  // gone, or taken out by its own call
        b->probePhases_ &= uint8_t(~bit);
        PhaseUse& use = PhaseUses()[typeid(*b)];
        if (unused) {
            // The type does not override this phase: take it (and its kind) out.
            use.unused |= bit;
            list.items[i] = nullptr;
            b->phaseSlot_[P] = -1;
            list.hasHoles = true;
        } else {
            use.used |= bit;
        }
    }
    list.probing = 0;
}

void Engine::RunPhase(Phase phase) {
    switch (phase) {
        case kFixed: WalkPhase<kFixed>("FixedUpdate"); break;
        case kUpdate: WalkPhase<kUpdate>("Update"); break;
        case kLate: WalkPhase<kLate>("LateUpdate"); break;
        default: WalkPhase<kGui>("OnGUI"); break;
    }
}

void Engine::AddToPhases(Behaviour& b) {
    PhaseUse use;
    auto it = PhaseUses().find(typeid(b));
    if (it != PhaseUses().end()) use = it->second;
    for (int p = 0; p < kPhaseCount; ++p) {
        const uint8_t bit = uint8_t(1u << p);
        if (use.unused & bit) continue;
        if (b.phaseSlot_[p] != -1) continue;
        // A pending behaviour's slot is -3 - its index in the pending list,
        // so taking it out again costs nothing (a scene torn down in the
        // frame it was built removes thousands).
        b.phaseSlot_[p] = -3 - static_cast<int>(phases_[p].pending.size());
        phases_[p].pending.push_back(&b);
        if (use.used & bit) {
            b.probePhases_ &= uint8_t(~bit);
        } else {
            b.probePhases_ |= bit;
        }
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
                list.items[slot] = nullptr;
                list.hasHoles = true;
            }
        } else if (slot <= -3) {
            auto& pending = phases_[p].pending;
            const size_t index = static_cast<size_t>(-3 - slot);
            if (index < pending.size() && pending[index] == &b) pending[index] = nullptr;
        }
        b.phaseSlot_[p] = -1;
    }
}

// ---------------------------------------------------------------------------
// ---------------------------------------------------------------------------
// Time scale

float Engine::EffectiveTimeScale() const {
    if (scaleRequests_.empty()) return time_.baseScale;
    const TimeScaleEntry* best = &scaleRequests_.front();
    for (const auto& r : scaleRequests_) {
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

void Engine::Quit() { quitRequested_ = true; }

// ---------------------------------------------------------------------------
}  // namespace engine
