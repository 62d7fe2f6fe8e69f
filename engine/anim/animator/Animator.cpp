/*
 * Binds an AnimatorController to an object and keeps what callers can change: parameter values,
 * layer weights, pending plays and IK goals. Binding builds a Runtime in run_, whose arrays run
 * parallel to the controller's parameters, layers and states, so an index found in one serves the
 * other. Parameter calls go from a name to a hash, then to a slot checked for its type. Plays are
 * only stored as a request on their layer and wait there for the next evaluation. Parameters,
 * layer weights and plays need a bound run_; the IK setters don't.
 */
#include "engine/anim/animator/Animator.h"

#include <unordered_set>

#include "engine/anim/clips/AnimatedProperty.h"
#include "engine/anim/animator/AnimatorModule.h"
#include "engine/anim/animator/AnimatorRuntime.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {

// One bit per parameter type, so a lookup can accept several types at once, as GetBool does with
// kBoolKinds | kTriggerKinds.
constexpr int kFloatKinds = 1 << int(AnimatorParameterType::Float);
constexpr int kIntKinds = 1 << int(AnimatorParameterType::Int);
constexpr int kBoolKinds = 1 << int(AnimatorParameterType::Bool);
constexpr int kTriggerKinds = 1 << int(AnimatorParameterType::Trigger);

// The enum value indexes the table, so the names must stay in the enum's order. HintName depends
// on the same rule.
const char* GoalName(AvatarIKGoal g) {
    static const char* kNames[] = {"LeftFoot", "RightFoot", "LeftHand", "RightHand"};
    return kNames[static_cast<int>(g)];
}
const char* HintName(AvatarIKHint h) {
    static const char* kNames[] = {"LeftKnee", "RightKnee", "LeftElbow", "RightElbow"};
    return kNames[static_cast<int>(h)];
}

// Whether `t` or one of its ancestors below `root` is named in `mask`.
bool InMask(const Transform* t, const Transform& root, const std::unordered_set<std::string>& mask) {
    // The walk starts at `t` itself and stops before `root`, so naming the animator's own object
    // in a mask selects nothing. A null `t` gives false.
    for (; t && t != &root; t = t->parent())
        if (mask.count(t->gameObject().name)) return true;
    return false;
}

}  // namespace

// The controller is shared, but run_, the records and the IK goals are left out. With run_ null,
// the copy binds to its own bones in Awake or OnEnable instead of driving the source's.
Animator::Animator(const Animator& o)
    : Behaviour(o),
      speed(o.speed),
      updateMode(o.updateMode),
      applyRootMotion(o.applyRootMotion),
      controller_(o.controller_),
      recording_(o.recording_) {}

Animator::Animator() = default;
Animator::~Animator() = default;

// --- binding ------------------------------------------------------------------

void Animator::Awake() {
    // SetController may already have bound on an active object; binding again here would throw
    // away parameters and plays set since.
    if (controller_ && !run_) Bind();
}

// Catches a controller that was assigned while the object was inactive, when SetController leaves
// run_ null.
void Animator::OnEnable() {
    if (controller_ && !run_) Bind();
    if (Engine* e = Engine::TryCurrent()) e->RequireModule<AnimatorModule>().Add(*this);
}

void Animator::OnDisable() {
    // Deactivation (not a plain disable) starts over at the default state.
    if (!gameObject().activeInHierarchy()) ResetState();
}

// Releases only the animator's own reference; an evaluation holding another keeps the Runtime
// alive until it finishes.
void Animator::OnDestroy() { run_.reset(); }

// Both are needed: a controller assigned to an inactive object is set but not yet bound.
bool Animator::isInitialized() const { return controller_ && run_; }

bool Animator::Live() const { return !IsPendingDestroy() && gameObject().activeInHierarchy(); }

// An unfinished controller is finished on a private copy, since the one passed in is const and may
// be shared. Null is accepted and leaves the animator without a controller or run_.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    if (controller && !controller->finished()) {
        auto copy = std::make_shared<AnimatorController>(*controller);
        copy->Finish(copy->name);
        controller = std::move(copy);
    }
    controller_ = std::move(controller);
    // Dropping run_ first means Bind finds no old bindings to pass on, unlike Rebind, which hands
    // them over.
    run_.reset();
    // Bumped here too because Bind may not run. On an active object one call adds 3 (here, Bind,
    // ResetState), so compare the counter only for change, not for a step of 1.
    ++generation_;
    if (controller_ && gameObject().activeInHierarchy()) Bind();
}

void Animator::Rebind() {
    if (!controller_) return;
    Bind();
}

void Animator::Bind() {
    // The old Runtime is kept to the end of Bind because its bindings are passed to each Add
    // below.
    auto old = std::move(run_);
    run_ = std::make_shared<Runtime>();
    ++generation_;
    Runtime& r = *run_;
    const AnimatorController& c = *controller_;
    r.params.resize(c.parameters.size());
    // Ids map to indices into both r.params and c.parameters. If two names give the same id, the
    // later parameter takes it.
    for (size_t i = 0; i < c.parameters.size(); ++i) r.paramById[StringToHash(c.parameters[i].name)] = int(i);

    // Bones and properties every clip of the controller drives.
    for (const AnimatorLayer& l : c.layers)
        for (const AnimatorState& s : l.states)
            for (const BlendChild& ch : s.children)
                if (ch.resolved) r.bind.Add(*ch.resolved, transform(), old ? &old->bind : nullptr);

    r.layers.resize(c.layers.size());
    for (size_t li = 0; li < c.layers.size(); ++li) {
        const AnimatorLayer& def = c.layers[li];
        Runtime::Layer& L = r.layers[li];
        L.weight = def.weight;
        for (const AnimatorState& s : def.states) {
            // A list is added even for a state without behaviours, so the list index stays equal
            // to the state index. The groups below follow the same rule. Names for which Create
            // returns null are skipped.
            auto& list = L.stateBehaviours.emplace_back();
            for (const std::string& n : s.behaviours)
                if (auto b = StateMachineBehaviours::Create(n)) list.emplace_back(std::move(b));
        }
        for (const StateGroup& g : def.groups) {
            auto& list = L.groupBehaviours.emplace_back();
            for (const std::string& n : g.behaviours)
                if (auto b = StateMachineBehaviours::Create(n)) list.emplace_back(std::move(b));
        }
        // Needs the complete bone list, hence after the clips are added: L.mask gets one entry per
        // bone in the same order. A layer without mask names keeps an empty L.mask.
        if (!def.mask.empty()) {
            std::unordered_set<std::string> names(def.mask.begin(), def.mask.end());
            for (const auto& b : r.bind.bones) L.mask.push_back(InMask(b.target.get(), transform(), names) ? 1 : 0);
        }
    }
    // Fills in the parameter defaults and starting states, which the new Runtime lacks until now.
    ResetState();
}

// Does nothing while unbound. It clears root motion deltas and velocities, but leaves
// rootPosition_, rootRotation_ and the IK goals as they were.
void Animator::ResetState() {
    if (!run_ || !controller_) return;
    ++generation_;
    Runtime& r = *run_;
    const AnimatorController& c = *controller_;
    for (size_t i = 0; i < c.parameters.size(); ++i) {
        const AnimatorParameter& p = c.parameters[i];
        // The last 0 clears the damping velocity, so a damped SetFloat starts from rest.
        r.params[i] = Runtime::Param{p.defaultFloat, p.defaultInt, p.defaultBool, 0.f};
    }
    for (size_t li = 0; li < r.layers.size(); ++li) {
        Runtime::Layer& L = r.layers[li];
        // A layer without states gets -1, which also keeps enterPending false below.
        L.current = Runtime::Playing{c.layers[li].states.empty() ? -1 : c.layers[li].defaultState};
        L.next = Runtime::Playing{};
        L.transition = -1;
        L.transitionElapsed = L.transitionDuration = 0.f;
        L.enterPending = L.current.state >= 0;
        // Drops a play still waiting, so a Play made before Rebind or SetController is lost; call
        // it afterwards.
        L.request = {};
        L.weight = c.layers[li].weight;
    }
    deltaPosition_ = velocity_ = angularVelocity_ = Vec3::zero();
    deltaRotation_ = Quat::identity();
}

// --- parameters -----------------------------------------------------------------

void Animator::Record(const char* call, const std::string& name, float value, Vec3 position) {
    // Callers record before they check anything, so ignored or failed calls show up too. The list
    // grows until ClearRecords.
    if (recording_) records_.push_back({call, name, value, position});
}

// Stays silent when unbound, so getters can be called early; only writes warn about that.
int Animator::ReadableParameter(int id, const std::string& name, int kindMask) const {
    if (!isInitialized()) return -1;
    auto it = run_->paramById.find(id);
    // The slot's type must be in the mask: GetFloat on an Int parameter fails here just like an
    // unknown id, and the getter returns 0.
    if (it == run_->paramById.end() || !(kindMask & (1 << int(controller_->parameters[size_t(it->second)].type)))) {
        // The key holds the controller and id but not the object, so animators sharing a
        // controller share one message, naming the first object to hit it.
        Log::Once("animator.param." + controller_->name + "." + std::to_string(id),
                  "Animator on '{}': no parameter '{}' of that kind in '{}'", gameObject().name,
                  name.empty() ? std::to_string(id) : name, controller_->name);
        return -1;
    }
    return it->second;
}

int Animator::WritableParameter(int id, const std::string& name, int kindMask, const char* call) {
    if (!isInitialized()) {
        Log::Once("animator.uninit." + std::to_string(instanceId()),
                  "Animator on '{}' is not initialized: {} '{}' ignored", gameObject().name, call,
                  name.empty() ? std::to_string(id) : name);
        return -1;
    }
    return ReadableParameter(id, name, kindMask);
}

// The pointer goes into run_->params, so use it at once: a bind or controller swap replaces that
// array.
AnimatorParameterValue* Animator::Write(int id, const std::string& name, int kinds, const char* call, float value) {
    Record(call, name.empty() ? std::to_string(id) : name, value);
    int i = WritableParameter(id, name, kinds, call);
    return i < 0 ? nullptr : &run_->params[size_t(i)];
}

const AnimatorParameterValue* Animator::Read(int id, const std::string& name, int kinds) const {
    int i = ReadableParameter(id, name, kinds);
    return i < 0 ? nullptr : &run_->params[size_t(i)];
}

// The name is passed along with its hash for logs and records. The id overloads pass an empty
// name, which makes those show the number instead.
void Animator::SetFloat(const std::string& name, float value) { SetFloat(StringToHash(name), name, value); }
void Animator::SetFloat(int id, float value) { SetFloat(id, "", value); }
void Animator::SetFloat(int id, const std::string& name, float value) {
    if (Runtime::Param* p = Write(id, name, kFloatKinds, "SetFloat", value)) p->f = value;
}
void Animator::SetFloat(const std::string& name, float value, float dampTime, float deltaTime) {
    SetFloatDamped(StringToHash(name), name, value, dampTime, deltaTime);
}
void Animator::SetFloat(int id, float value, float dampTime, float deltaTime) {
    SetFloatDamped(id, "", value, dampTime, deltaTime);
}
void Animator::SetFloatDamped(int id, const std::string& name, float value, float dampTime, float deltaTime) {
    // p->velocity carries over between calls, so this is meant to be called repeatedly. The record
    // holds the target `value`, not the damped result.
    if (Runtime::Param* p = Write(id, name, kFloatKinds, "SetFloat", value))
        p->f = Mathf::SmoothDamp(p->f, value, p->velocity, dampTime, Mathf::Infinity, deltaTime);
}
float Animator::GetFloat(const std::string& name) const { return GetFloat(StringToHash(name), name); }
float Animator::GetFloat(int id) const { return GetFloat(id, ""); }
float Animator::GetFloat(int id, const std::string& name) const {
    const Runtime::Param* p = Read(id, name, kFloatKinds);
    return p ? p->f : 0.f;
}

void Animator::SetInteger(const std::string& name, int value) { SetInteger(StringToHash(name), name, value); }
void Animator::SetInteger(int id, int value) { SetInteger(id, "", value); }
void Animator::SetInteger(int id, const std::string& name, int value) {
    // Only the record goes through float: 16777217 is recorded as 16777216, while p->i keeps the
    // exact value.
    if (Runtime::Param* p = Write(id, name, kIntKinds, "SetInteger", float(value))) p->i = value;
}
int Animator::GetInteger(const std::string& name) const { return GetInteger(StringToHash(name), name); }
int Animator::GetInteger(int id) const { return GetInteger(id, ""); }
int Animator::GetInteger(int id, const std::string& name) const {
    const Runtime::Param* p = Read(id, name, kIntKinds);
    return p ? p->i : 0;
}

void Animator::SetBool(const std::string& name, bool value) { SetFlag(StringToHash(name), name, kBoolKinds, "SetBool", value); }
void Animator::SetBool(int id, bool value) { SetFlag(id, "", kBoolKinds, "SetBool", value); }
bool Animator::GetBool(const std::string& name) const { return GetBool(StringToHash(name), name); }
bool Animator::GetBool(int id) const { return GetBool(id, ""); }
bool Animator::GetBool(int id, const std::string& name) const {
    // Triggers are accepted as well, so a caller can see whether one is still set without
    // consuming it.
    const Runtime::Param* p = Read(id, name, kBoolKinds | kTriggerKinds);
    return p && p->b;
}
void Animator::SetTrigger(const std::string& name) { SetFlag(StringToHash(name), name, kTriggerKinds, "SetTrigger", true); }
void Animator::SetTrigger(int id) { SetFlag(id, "", kTriggerKinds, "SetTrigger", true); }
void Animator::ResetTrigger(const std::string& name) {
    SetFlag(StringToHash(name), name, kTriggerKinds, "ResetTrigger", false);
}
void Animator::ResetTrigger(int id) { SetFlag(id, "", kTriggerKinds, "ResetTrigger", false); }
// Bools and triggers share the `b` field, so setting a trigger twice before it is used leaves just
// one pending.
void Animator::SetFlag(int id, const std::string& name, int kinds, const char* call, bool value) {
    if (Runtime::Param* p = Write(id, name, kinds, call, value ? 1.f : 0.f)) p->b = value;
}

// --- layers and plays ---------------------------------------------------------------

int Animator::layerCount() const { return controller_ ? int(controller_->layers.size()) : 0; }
int Animator::GetLayerIndex(const std::string& name) const { return controller_ ? controller_->FindLayer(name) : -1; }
std::string Animator::GetLayerName(int layer) const {
    return layer >= 0 && layer < layerCount() ? controller_->layers[size_t(layer)].name : std::string();
}
float Animator::GetLayerWeight(int layer) const {
    if (!run_ || layer < 0 || layer >= int(run_->layers.size())) return 0.f;
    // Layer 0 reports full weight whatever is stored: after SetLayerWeight(0, 0.5f) this still
    // returns 1.
    return layer == 0 ? 1.f : run_->layers[size_t(layer)].weight;
}
void Animator::SetLayerWeight(int layer, float weight) {
    if (!run_ || layer < 0 || layer >= int(run_->layers.size())) {
        Log::Once("animator.layer." + gameObject().name, "Animator on '{}': no layer {}", gameObject().name, layer);
        return;
    }
    run_->layers[size_t(layer)].weight = Mathf::Clamp01(weight);
}

// Layers are searched in order and the first match takes the request; a negative `layer` searches
// them all. An empty `name` means the search goes by `hash`.
void Animator::RequestPlay(const std::string& name, int hash, int layer, float time, float duration, bool fixed,
                           bool fade) {
    Record(fade ? "CrossFade" : "Play", name.empty() ? std::to_string(hash) : name, fade ? duration : time);
    if (!isInitialized()) {
        Log::Once("animator.uninit." + std::to_string(instanceId()),
                  "Animator on '{}' is not initialized: play of '{}' ignored", gameObject().name, name);
        return;
    }
    const AnimatorController& c = *controller_;
    for (int li = 0; li < int(c.layers.size()); ++li) {
        if (layer >= 0 && li != layer) continue;
        const AnimatorLayer& l = c.layers[size_t(li)];
        for (int si = 0; si < int(l.states.size()); ++si) {
            const AnimatorState& s = l.states[size_t(si)];
            // A state answers to its short or full name: "Run" and "Base.Run" both find Run in
            // layer Base, and the two hashes work likewise.
            bool match = name.empty() ? (s.nameHash == hash || s.fullPathHash == hash)
                                      : (s.name == name || l.name + "." + s.name == name);
            if (!match) continue;
            // Overwrites a request already waiting on this layer, so the last call before an
            // evaluation wins. Nothing about the playing state changes here.
            run_->layers[size_t(li)].request = Runtime::Request{true, si, time, duration, fixed, fade};
            return;
        }
    }
    // Reached when no state matched, which includes a `layer` beyond the last one.
    Log::Once("animator.play." + c.name + "." + (name.empty() ? std::to_string(hash) : name),
              "Animator on '{}': no state '{}' to play", gameObject().name, name.empty() ? std::to_string(hash) : name);
}

void Animator::Play(const std::string& state, int layer, float t) { RequestPlay(state, 0, layer, t, 0.f, true, false); }
void Animator::Play(int hash, int layer, float t) { RequestPlay("", hash, layer, t, 0.f, true, false); }
void Animator::CrossFade(const std::string& state, float duration, int layer, float offset) {
    RequestPlay(state, 0, layer, offset, duration, false, true);
}
void Animator::CrossFadeInFixedTime(const std::string& state, float seconds, int layer, float offset) {
    RequestPlay(state, 0, layer, offset, seconds, true, true);
}

// --- IK -----------------------------------------------------------------------

void Animator::SetIKPosition(AvatarIKGoal g, Vec3 p) {
    Record("SetIKPosition", GoalName(g), 0.f, p);
    ik_.goals[size_t(g)].position = p;
}
void Animator::SetIKRotation(AvatarIKGoal g, Quat q) {
    Record("SetIKRotation", GoalName(g));
    ik_.goals[size_t(g)].rotation = q;
}
void Animator::SetIKPositionWeight(AvatarIKGoal g, float w) {
    Record("SetIKPositionWeight", GoalName(g), w);
    // Goal and hint weights are clamped to 0..1, but the record above keeps the value as passed.
    ik_.goals[size_t(g)].positionWeight = Mathf::Clamp01(w);
}
void Animator::SetIKRotationWeight(AvatarIKGoal g, float w) {
    Record("SetIKRotationWeight", GoalName(g), w);
    ik_.goals[size_t(g)].rotationWeight = Mathf::Clamp01(w);
}
Vec3 Animator::GetIKPosition(AvatarIKGoal g) const { return ik_.goals[size_t(g)].position; }
Quat Animator::GetIKRotation(AvatarIKGoal g) const { return ik_.goals[size_t(g)].rotation; }
void Animator::SetIKHintPosition(AvatarIKHint h, Vec3 p) {
    Record("SetIKHintPosition", HintName(h), 0.f, p);
    ik_.hints[size_t(h)].position = p;
}
void Animator::SetIKHintPositionWeight(AvatarIKHint h, float w) {
    Record("SetIKHintPositionWeight", HintName(h), w);
    ik_.hints[size_t(h)].weight = Mathf::Clamp01(w);
}
void Animator::SetLookAtPosition(Vec3 p) {
    Record("SetLookAtPosition", "LookAt", 0.f, p);
    ik_.lookAt.position = p;
}
// These weights are stored unclamped, unlike those of goals and hints, and only the overall
// `weight` is recorded.
void Animator::SetLookAtWeight(float weight, float body, float head, float eyes, float clamp) {
    Record("SetLookAtWeight", "LookAt", weight);
    ik_.lookAt.weight = weight;
    ik_.lookAt.bodyWeight = body;
    ik_.lookAt.headWeight = head;
    ik_.lookAt.eyesWeight = eyes;
    ik_.lookAt.clampWeight = clamp;
}

Transform* Animator::GetBoneTransform(HumanBone role) const {
    // A Skeleton's answer is final, even a null one; the search by name runs only when there is no
    // Skeleton.
    if (Skeleton* s = gameObject().GetComponentInChildren<Skeleton>(true)) return s->Bone(role);
    Transform* found = nullptr;
    std::string_view want = HumanBoneName(role);
    gameObject().ForEachInTree([&](GameObject& g) {
        // Keeps the first object with the name; the walk goes on, but later matches are ignored.
        if (!found && g.name == want) found = &g.transform();
    });
    return found;
}

}  // namespace engine
