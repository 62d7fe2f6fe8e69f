// One evaluation of an animator (the steps listed in Animator.h).
#include <algorithm>
#include <cmath>

#include "engine/anim/clips/AnimatedProperty.h"
#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/AnimatorRuntime.h"
#include "engine/anim/clips/ClipPose.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/MotionReceiver.h"
#include "engine/core/objects/Receivers.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {
constexpr int kMaxLoopsPerEvaluation = 100;  // event walks over many loops stop here
}

// Read-only views of the playing states.
struct StateReader {
    using Runtime = Animator::Runtime;
    // Plain references that keep nothing alive. The queries at the end of the file use a reader
    // just for one expression, while AnimatorEval holds shared pointers to both objects.
    const AnimatorController& c;
    const Runtime& r;

    // Neither index is checked. A state of -1, which marks an unused slot, must be filtered out by
    // the caller, as Info and Notify do.
    const AnimatorState& State(int li, int s) const { return c.layers[size_t(li)].states[size_t(s)]; }

    // Without a speed parameter the factor is 1, unlike Param, where a missing slot reads as 0. A
    // state speed of 1.5 with a parameter of 2 gives 3; a parameter of 0 holds the state still,
    // and a negative one runs it backwards.
    float StateSpeed(const AnimatorState& s) const {
        float mult = 1.f;
        if (s.speedIndex >= 0) mult = r.params[size_t(s.speedIndex)].f;
        return s.speed * mult;
    }
    float Param(int slot) const { return slot < 0 ? 0.f : r.params[size_t(slot)].f; }
    void Weights(const AnimatorState& s, std::vector<float>& w) const {
        BlendWeights(s, Param(s.blendIndex), Param(s.blendIndexY), w);
    }
    // The length depends on the blend weights and so on the current parameters. It is worked out
    // anew on every call, because a callback may have changed a parameter since the last one.
    float Length(const AnimatorState& s) const {
        std::vector<float> w;
        Weights(s, w);
        return StateLength(s, w);
    }

    AnimatorStateInfo Info(int li, const Runtime::Playing& p) const {
        AnimatorStateInfo info;
        if (p.state < 0) return info;
        const AnimatorState& s = State(li, p.state);
        info.name = s.name;
        info.layerName = c.layers[size_t(li)].name;
        info.tag = s.tag;
        info.shortNameHash = s.nameHash;
        info.fullPathHash = s.fullPathHash;
        info.tagHash = s.tagHash;
        // Counts whole passes as well: 2.25 in a looping state is a quarter of the way through its
        // third pass.
        info.normalizedTime = p.time;
        info.length = Length(s);
        info.speed = StateSpeed(s);
        info.loop = StateLoops(s);
        return info;
    }

    // The share of the next state; the current one gets the remainder. After 0.1 s of a 0.4 s
    // transition this is 0.25, leaving 0.75. A transition without length counts as complete, which
    // also avoids dividing by zero.
    float TransitionWeight(const Runtime::Layer& L) const {
        if (L.transition == -1 || L.next.state < 0) return 0.f;
        return L.transitionDuration <= 0.f ? 1.f : Mathf::Clamp01(L.transitionElapsed / L.transitionDuration);
    }

};

struct AnimatorEval : StateReader {
    Animator& a;
    std::shared_ptr<Runtime> holdRun;                // a swap or rebind inside a callback
    std::shared_ptr<const AnimatorController> keep;  // must not free these under us
    // Hides the base's const reference to the same runtime, so that the evaluation can write to it
    // while the inherited readers cannot.
    Runtime& r;
    Ref<Animator> self;
    uint64_t generation;
    // An animator that was already disabled when the evaluation began may run to the end; going
    // from enabled to disabled during it is what stops it.
    bool startedEnabled;

    // Members are initialised in the order they are declared, so holdRun must stay above r, which
    // is bound through it. The generation is noted here so that a later rebind can be recognised.
    explicit AnimatorEval(Animator& an)
        : StateReader{*an.controller_, *an.run_}, a(an), holdRun(an.run_), keep(an.controller_), r(*holdRun), self(&an), generation(an.generation_),
          startedEnabled(an.enabled()) {}

    // False once a callback destroyed, deactivated, disabled or re-bound the animator.
    bool Alive() const {
        // Asks the Ref and not `a`, because after a callback has destroyed the animator `a` would
        // dangle. A changed generation means that state and layer indices still in use may no
        // longer fit the animator.
        Animator* p = self.get();
        return p && p->Live() && p->generation_ == generation && (p->enabled() || !startedEnabled);
    }

    // Runs a callback, through SafeCall when there is an engine, and then reports whether the
    // evaluation may go on. On false the callers return at once without touching `a` again.
    template <class F>
    bool Call(const char* what, F&& fn) {
        if (Engine* e = Engine::TryCurrent()) e->SafeCall(&a, what, fn);
        else fn();
        return Alive();
    }

    // --- behaviours --------------------------------------------------------------

    using List = std::vector<std::shared_ptr<StateMachineBehaviour>>;
    // Returns a copy, the state's own behaviours first and then its group's. The shared pointers
    // in it keep the behaviours alive while a callback runs.
    List Behaviours(int li, int s) const {
        const Runtime::Layer& L = r.layers[size_t(li)];
        List out = L.stateBehaviours[size_t(s)];
        const AnimatorLayer& def = c.layers[size_t(li)];
        const std::string& g = def.states[size_t(s)].group;
        for (size_t gi = 0; !g.empty() && gi < def.groups.size(); ++gi)
            if (def.groups[gi].name == g) out.insert(out.end(), L.groupBehaviours[gi].begin(), L.groupBehaviours[gi].end());
        return out;
    }
    List GroupBehaviours(int li, const std::string& g) const {
        const AnimatorLayer& def = c.layers[size_t(li)];
        for (size_t gi = 0; gi < def.groups.size(); ++gi)
            if (def.groups[gi].name == g) return r.layers[size_t(li)].groupBehaviours[gi];
        return {};
    }

    // The order is exit from the old group, entry to the new group, then entry to the state.
    // Moving within one group makes neither group call, and a fromState of -1 counts as coming
    // from no group. During a transition the old group is thus left at the start, while the old
    // state's own exit waits for Finish.
    bool Enter(int li, const Runtime::Playing& p, int fromState) {
        const std::string& to = State(li, p.state).group;
        const std::string from = fromState >= 0 ? State(li, fromState).group : std::string();
        if (from != to) {
            for (auto& b : GroupBehaviours(li, from))
                if (!Call("OnStateMachineExit", [&] { b->OnStateMachineExit(a, StringToHash(from)); })) return false;
            for (auto& b : GroupBehaviours(li, to))
                if (!Call("OnStateMachineEnter", [&] { b->OnStateMachineEnter(a, StringToHash(to)); })) return false;
        }
        return Notify(li, p, "OnStateEnter", &StateMachineBehaviour::OnStateEnter);
    }
    bool Exit(int li, const Runtime::Playing& p) {
        return Notify(li, p, "OnStateExit", &StateMachineBehaviour::OnStateExit);
    }
    bool Updated(int li, const Runtime::Playing& p) {
        return Notify(li, p, "OnStateUpdate", &StateMachineBehaviour::OnStateUpdate);
    }
    using StateCallback = void (StateMachineBehaviour::*)(Animator&, const AnimatorStateInfo&, int);
    // The info is taken once before the loop, so all behaviours see the same values even if one of
    // them changes a parameter. An unused slot is a success, which lets callers pass L.next
    // without checking it.
    bool Notify(int li, const Runtime::Playing& p, const char* what, StateCallback fn) {
        if (p.state < 0) return true;
        AnimatorStateInfo info = Info(li, p);
        for (auto& b : Behaviours(li, p.state))
            if (!Call(what, [&] { ((*b).*fn)(a, info, li); })) return false;
        return true;
    }

    // --- transitions -------------------------------------------------------------

    bool ConditionsHold(const AnimatorTransition& t) const {
        // All conditions must hold, and an empty list holds.
        for (const AnimatorCondition& cond : t.conditions) {
            int i = cond.parameterIndex;
            const Runtime::Param& p = r.params[size_t(i)];
            bool isInt = c.parameters[size_t(i)].type == AnimatorParameterType::Int;
            float v = isInt ? float(p.i) : p.f;
            bool ok = false;
            switch (cond.mode) {
                case ConditionMode::If: ok = p.b; break;
                case ConditionMode::IfNot: ok = !p.b; break;
                case ConditionMode::Greater: ok = v > cond.threshold; break;
                case ConditionMode::Less: ok = v < cond.threshold; break;
                // The threshold is stored as a float and rounded to the nearest whole number,
                // halves away from zero, so 2.5 compares as 3.
                case ConditionMode::Equals: ok = p.i == int(std::lround(cond.threshold)); break;
                case ConditionMode::NotEqual: ok = p.i != int(std::lround(cond.threshold)); break;
            }
            if (!ok) return false;
        }
        return true;
    }

    bool ExitTimeMet(int li, const Runtime::Playing& p, float exitTime) const {
        if (StateLoops(State(li, p.state)) && exitTime < 1.f) {
            // crossed k + exitTime during the last advance, in whichever loop
            float k = std::floor(p.time - exitTime);
            // Takes the latest exit point at or before the present time and asks whether this step
            // passed it. With an exit time of 0.75 and a step from 1.6 to 1.8, k is 1 and the
            // point 1.75, which lies after 1.6, so it is met; the next step, from 1.8 to 1.9,
            // finds 1.75 again and fails.
            float at = k + exitTime;
            // On the first advance the starting point itself counts, so an exit time equal to the
            // state's starting time is not missed.
            return at > p.prevTime || (p.fromStart && at >= p.prevTime);
        }
        // States that do not loop, and exit times of 1 or more, use the total time and stay met
        // once passed. An exit time of 2 on a looping state waits for two full passes.
        return p.time >= exitTime;
    }

    // Resets the triggers of the transition being taken and no others, so a trigger that another
    // transition waits for stays set.
    void ConsumeTriggers(const AnimatorTransition& t) {
        for (const AnimatorCondition& cond : t.conditions) {
            int i = cond.parameterIndex;
            if (c.parameters[size_t(i)].type == AnimatorParameterType::Trigger) r.params[size_t(i)].b = false;
        }
    }

    // index is a position in the layer's transition list, or -2 for a requested fade; -1 is
    // reserved for "no transition". The layer is filled in before Enter, so callbacks that query
    // the animator already see the new transition.
    bool Start(int li, int index, int to, float duration, bool fixed, float offset) {
        Runtime::Layer& L = r.layers[size_t(li)];
        L.transition = index;
        L.next = Runtime::Playing{to, offset, offset, true};
        // A duration that is not fixed is a share of the source state's length: 0.25 of a 2 s
        // state lasts 0.5 s. This needs the source to be L.current still, so it must come before
        // Finish.
        L.transitionDuration = fixed ? duration : duration * Length(State(li, L.current.state));
        L.transitionElapsed = 0.f;
        if (!Enter(li, L.next, L.current.state)) return false;
        // A transition without length is completed on the spot, so the new state's entry callbacks
        // run before the old state's exit.
        if (L.transitionDuration <= 0.f) return Finish(li);
        return true;
    }

    bool Finish(int li) {
        Runtime::Layer& L = r.layers[size_t(li)];
        // Copied because L.current is overwritten next. The layer is fully switched before Exit is
        // called, so a callback asking for the current state gets the new one.
        Runtime::Playing old = L.current;
        L.current = L.next;
        L.next = Runtime::Playing{};
        L.transition = -1;
        L.transitionElapsed = L.transitionDuration = 0.f;
        return Exit(li, old);
    }

    bool CheckTransitions(int li) {
        const AnimatorLayer& def = c.layers[size_t(li)];
        Runtime::Layer& L = r.layers[size_t(li)];
        for (int i = 0; i < int(def.transitions.size()); ++i) {
            const AnimatorTransition& t = def.transitions[size_t(i)];
            if (t.from >= 0 && t.from != L.current.state) continue;
            // An "Any" transition into the state that is already playing would restart it for as
            // long as its conditions hold, so it has to be allowed explicitly.
            if (t.from < 0 && t.to == L.current.state && !t.canTransitionToSelf) continue;
            if (!ConditionsHold(t)) continue;
            if (t.hasExitTime && !ExitTimeMet(li, L.current, t.exitTime)) continue;
            // Comes before Start, whose callbacks may set the same trigger again; resetting it
            // afterwards would lose that.
            ConsumeTriggers(t);
            // Takes one transition and stops looking. A chain of instant transitions from A to B
            // to C therefore needs two evaluations.
            return Start(li, i, t.to, t.duration, t.fixedDuration, t.offset);
        }
        return true;
    }

    bool ApplyRequest(int li) {
        Runtime::Layer& L = r.layers[size_t(li)];
        Runtime::Request q = L.request;
        // Cleared before any callback runs, so a request made inside one is kept for the next
        // evaluation.
        L.request = {};
        // enterPending means the current state has not had its entry callbacks yet. Such a state
        // must not get exit callbacks either, and there is nothing to fade from.
        bool entered = !L.enterPending;
        L.enterPending = false;
        if (q.fade) {
            if (!entered) {
                L.current = Runtime::Playing{q.state, q.time, q.time, true};
                return Enter(li, L.current, -1);
            }
            // A running transition is completed first, so the fade starts from its destination and
            // not from its source.
            if (L.transition != -1 && !Finish(li)) return false;
            return Start(li, -2, q.state, q.duration, q.fixed, q.time);
        }
        // Asking for the state that is already playing, without giving a time, changes nothing, so
        // a caller may repeat the request every frame. During a transition it does take effect and
        // ends the transition.
        if (entered && q.time == Animator::kKeepTime && q.state == L.current.state && L.transition == -1) return true;
        float t = q.time == Animator::kKeepTime ? 0.f : q.time;
        Runtime::Playing old = L.current, oldNext = L.next;
        L.current = Runtime::Playing{q.state, t, t, true};
        L.next = Runtime::Playing{};
        L.transition = -1;
        // A jump in the middle of a transition leaves two states, as both had been entered.
        // Without a transition oldNext is unused and its Exit does nothing.
        if (entered && (!Exit(li, old) || !Exit(li, oldNext))) return false;
        return Enter(li, L.current, old.state);
    }

    // --- time and events ---------------------------------------------------------

    void Advance(int li, Runtime::Playing& p, float dt) {
        if (p.state < 0) return;
        // The stretch from prevTime to time is what Events and ExitTimeMet search, so both rely on
        // this having run in the same step.
        p.prevTime = p.time;
        p.fromStart = p.fresh;
        // A step of zero length, as when the animator's speed is 0, leaves the state fresh. Events
        // at its very start then still fire on the first step that moves.
        if (dt != 0.f) p.fresh = false;
        const AnimatorState& s = State(li, p.state);
        // Time is counted in lengths of the state: 0.1 s at speed 2 in a 0.8 s state adds 0.25.
        // The lower limit keeps a state with no length from dividing by zero.
        p.time += dt * StateSpeed(s) / std::max(Length(s), 1e-4f);
    }

    bool Events(int li, Runtime::Playing& p, float weight) {
        if (p.state < 0) return true;
        const bool fresh = p.fromStart;
        // Nothing fires for a state without weight, nor when time stands still or runs backwards.
        if (weight <= 0.f || !(p.time > p.prevTime)) return true;
        const AnimatorState& s = State(li, p.state);
        bool loop = StateLoops(s);
        std::vector<float> w;
        Weights(s, w);
        for (size_t ci = 0; ci < s.children.size(); ++ci) {
            if (w[ci] <= 0.f) continue;
            auto clip = s.children[ci].resolved;  // held: a callback may rebind
            if (clip->events.empty()) continue;
            const float len = clip->length;
            // The stretch is converted to seconds of this clip, so blended clips of different
            // lengths stay in step. For a 2 s clip going from 0.9 to 1.1 it is 1.8 to 2.2, which
            // touches passes 0 and 1; an event at 0.1 s falls at 2.1 in pass 1 and fires.
            const float t0 = p.prevTime * len, t1 = p.time * len;
            int first = loop ? int(std::floor(t0 / len)) : 0;
            int last = loop ? int(std::floor(t1 / len)) : 0;
            // Both ends are walked, so a very long step covers at most 101 passes and events
            // beyond them are left out.
            last = std::min(last, first + kMaxLoopsPerEvaluation);
            for (int n = first; n <= last; ++n) {
                for (const AnimationEvent& e : clip->events) {
                    float at = float(n) * len + e.time;
                    // The start is excluded and the end included, so an event on the border
                    // between two steps fires once. On the first step the start counts too, or an
                    // event at time 0 would be lost.
                    if (!(at > t0 || (fresh && at >= t0)) || at > t1) continue;
                    Receivers::SendMessage(a.gameObject(), e.function, e.argument);
                    if (!Alive()) return false;
                }
            }
        }
        return true;
    }

    // One layer's step: request, pending entry, time, events, end of a transition, start of a new
    // one, update callbacks. False means a callback ended the evaluation, and the caller must
    // stop.
    bool StepLayer(int li, float dt) {
        const AnimatorLayer& def = c.layers[size_t(li)];
        if (def.states.empty()) return true;
        Runtime::Layer& L = r.layers[size_t(li)];
        if (L.request.valid && !ApplyRequest(li)) return false;
        // ApplyRequest clears this flag when it enters a state itself, so entry callbacks are not
        // run twice.
        if (L.enterPending) {
            L.enterPending = false;
            if (!Enter(li, L.current, -1)) return false;
        }
        Advance(li, L.current, dt);
        Advance(li, L.next, dt);
        if (L.transition != -1) L.transitionElapsed += dt;
        // Taken before a due transition is finished, so events are judged by the weights of the
        // step just made. On the step that completes a transition the outgoing state has weight 0
        // and fires none.
        float tw = TransitionWeight(L);
        if (!Events(li, L.current, 1.f - tw)) return false;
        if (!Events(li, L.next, tw)) return false;
        if (L.transition != -1 && L.transitionElapsed >= L.transitionDuration && !Finish(li)) return false;
        // A running transition is not interrupted by others in the list; a request can still
        // replace it. Because Finish ran just above, a new transition can begin in the step in
        // which the last one ended.
        if (L.transition == -1 && !CheckTransitions(li)) return false;
        // Reads the layer after any change, so a state entered in this step gets its first update
        // in the same step.
        if (!Updated(li, L.current)) return false;
        return Updated(li, L.next);
    }

    // --- poses -------------------------------------------------------------------

    void WritePoses() {
        const auto& bones = r.bind.bones;
        const auto& props = r.bind.properties;
        PoseBuffer out(bones.size(), props.size());
        for (int li = 0; li < int(c.layers.size()); ++li) {
            const Runtime::Layer& L = r.layers[size_t(li)];
            // The first layer counts fully whatever its weight says, as there is nothing below it
            // to blend with.
            float weight = li == 0 ? 1.f : L.weight;
            if (weight <= 0.f || c.layers[size_t(li)].states.empty()) continue;
            PoseBuffer layer(bones.size(), props.size());
            float tw = TransitionWeight(L);
            Sample(li, L.current, 1.f - tw, layer);
            Sample(li, L.next, tw, layer);
            layer.FillRest(bones);
            // Layers are blended in list order, so a later layer lies over the earlier ones where
            // its mask allows. The objects are written once after the loop and do not pass through
            // half-blended poses.
            out.Blend(layer, weight, L.mask, bones, props);
        }
        out.Write(bones, props);
    }

    void Sample(int li, const Runtime::Playing& p, float weight, PoseBuffer& into) {
        if (p.state < 0 || weight <= 0.f) return;
        const AnimatorState& s = State(li, p.state);
        std::vector<float> w;
        Weights(s, w);
        bool loop = StateLoops(s);
        for (size_t ci = 0; ci < s.children.size(); ++ci) {
            if (w[ci] <= 0.f) continue;
            const AnimationClip& clip = *s.children[ci].resolved;
            const ClipBinding* binding = r.bind.Find(clip);
            if (!binding) continue;
            // The share of a clip is the state's share of the transition times the clip's share of
            // the blend: 0.75 and 0.5 give 0.375.
            into.Add(clip, *binding, ClipTime(clip, p.time, loop), weight * w[ci], r.bind.bones);
        }
    }

    // --- root motion -------------------------------------------------------------

    void RootMotionOf(int li, const Runtime::Playing& p, float weight, float dt, Vec3& move, float& yaw) {
        // Adds to move and yaw instead of setting them, so both states of a transition contribute
        // by weight. At 2 units per second, half weight, speed 1.5 and a step of 0.1 s, a lone
        // clip adds 0.15.
        if (p.state < 0 || weight <= 0.f) return;
        const AnimatorState& s = State(li, p.state);
        if (!s.rootMotion) return;
        std::vector<float> w;
        Weights(s, w);
        float spd = StateSpeed(s);
        bool loop = StateLoops(s);
        for (size_t ci = 0; ci < s.children.size(); ++ci) {
            if (w[ci] <= 0.f) continue;
            const AnimationClip& clip = *s.children[ci].resolved;
            float t = ClipTime(clip, p.time, loop);
            move += clip.rootMotion.VelocityAt(t) * (weight * w[ci] * spd * dt);
            yaw += clip.rootMotion.YawRateAt(t) * weight * w[ci] * spd * dt;
        }
    }

    // Root motion comes from the first layer alone. The velocities divide by the unscaled frame
    // time, so they give the real speed: with animator speed 2, a 0.1 s frame and a clip moving 1
    // unit per second, the step is 0.2 and the velocity 2.
    bool RootMotion(float frameDelta, float dt) {
        Vec3 local;
        float yaw = 0.f;
        if (!r.layers.empty()) {
            const Runtime::Layer& L = r.layers[0];
            float tw = TransitionWeight(L);
            RootMotionOf(0, L.current, 1.f - tw, dt, local, yaw);
            RootMotionOf(0, L.next, tw, dt, local, yaw);
        }
        Transform& tr = a.transform();
        // Turned into world space by the rotation before this step's yaw is added.
        a.deltaPosition_ = tr.rotation() * local;
        a.deltaRotation_ = Quat::AngleAxis(yaw, Vec3::up());
        a.velocity_ = frameDelta > 0.f ? a.deltaPosition_ / frameDelta : Vec3::zero();
        a.angularVelocity_ = frameDelta > 0.f ? Vec3(0.f, yaw / frameDelta, 0.f) : Vec3::zero();
        a.rootPosition_ = tr.position() + a.deltaPosition_;
        a.rootRotation_ = a.deltaRotation_ * tr.rotation();

        bool hooked = false;
        for (Behaviour* b : Listeners()) {
            bool defined = false;
            if (!Call("OnAnimatorMove", [&] { defined = AnimationCallbacks::AnimatorMove(*b); })) return false;
            // There is no early exit: every listener is asked, and a single one that handles the
            // call is enough to suppress the built-in movement below.
            hooked = hooked || defined;
        }
        if (hooked || !a.applyRootMotion) return true;
        if (a.deltaPosition_.sqrMagnitude() > 0.f) {
            MotionReceiver* receiver = a.gameObject().GetComponent<MotionReceiver>();
            if (receiver) receiver->ReceiveMotion(a.deltaPosition_);
            else tr.SetPosition(tr.position() + a.deltaPosition_);
            // The receiver may have run code that ended the animator, so this is checked before
            // the transform is used again.
            if (!Alive()) return false;
        }
        if (yaw != 0.f) tr.SetRotation(a.rootRotation_);
        return true;
    }

    // The object's enabled behaviours other than the animator, as of now.
    std::vector<Behaviour*> Listeners() const {
        std::vector<Behaviour*> out;
        for (auto& comp : a.gameObject().components()) {
            auto* b = dynamic_cast<Behaviour*>(comp.get());
            if (b && b != &a && !b->IsPendingDestroy() && b->enabled()) out.push_back(b);
        }
        return out;
    }

    // --- IK ----------------------------------------------------------------------

    bool Ik() {
        for (int li = 0; li < int(c.layers.size()); ++li) {
            if (!c.layers[size_t(li)].ikPass) continue;
            // Goals start empty for each layer, so those set for one do not carry over into the
            // next.
            a.ik_.Reset();
            // Held as Refs because a callback may destroy or disable a listener whose turn has not
            // come yet; each one is checked again just before its call.
            std::vector<Ref<Behaviour>> targets;
            for (Behaviour* b : Listeners()) targets.emplace_back(b);
            for (auto& ref : targets) {
                Behaviour* b = ref.get();
                if (!b || b->IsPendingDestroy() || !b->enabled()) continue;
                if (!Call("OnAnimatorIK", [&] { AnimationCallbacks::AnimatorIK(*b, li); })) return false;
            }
            SolveGoals(a, a.ik_);
        }
        return true;
    }

    // All layers advance before a single pose is written, and IK comes last because it corrects
    // bones that the pose has already placed. dt includes the animator's speed, while frameDelta
    // is passed on unscaled for the velocities.
    void Run(float frameDelta) {
        float dt = frameDelta * a.speed;
        for (int li = 0; li < int(c.layers.size()); ++li)
            if (!StepLayer(li, dt)) return;
        WritePoses();
        if (!Alive()) return;  // an "active" curve may have hidden the object
        if (!RootMotion(frameDelta, dt)) return;
        Ik();
    }
};

void Animator::Update(float deltaTime) {
    if (!isInitialized() || !Live()) return;
    // The temporary lives until Run returns, and with it the shared pointers that keep the runtime
    // and controller alive through the callbacks.
    AnimatorEval(*this).Run(deltaTime);
}

}  // namespace engine

namespace engine {

// During a transition this is still the source state; the destination becomes current when the
// transition finishes. A bad layer index gives an empty info.
AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (!isInitialized() || layer < 0 || layer >= int(run_->layers.size())) return {};
    return StateReader{*controller_, *run_}.Info(layer, run_->layers[size_t(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (!isInitialized() || layer < 0 || layer >= int(run_->layers.size())) return {};
    const Runtime::Layer& L = run_->layers[size_t(layer)];
    return L.transition == -1 ? AnimatorStateInfo{} : StateReader{*controller_, *run_}.Info(layer, L.next);
}

// Also true for a requested fade, whose marker is -2.
bool Animator::IsInTransition(int layer) const {
    return isInitialized() && layer >= 0 && layer < int(run_->layers.size()) &&
           run_->layers[size_t(layer)].transition != -1;
}

// Lists the clips of the current state that have weight. The weights are those of its blend and
// are not reduced during a transition.
std::vector<AnimatorClipInfo> Animator::GetCurrentAnimatorClipInfo(int layer) const {
    std::vector<AnimatorClipInfo> out;
    if (!isInitialized() || layer < 0 || layer >= int(run_->layers.size())) return out;
    const Runtime::Layer& L = run_->layers[size_t(layer)];
    if (L.current.state < 0) return out;
    const AnimatorState& s = controller_->layers[size_t(layer)].states[size_t(L.current.state)];
    std::vector<float> w;
    StateReader{*controller_, *run_}.Weights(s, w);
    for (size_t i = 0; i < s.children.size(); ++i)
        if (w[i] > 0.f) out.push_back({s.children[i].resolved, w[i]});
    return out;
}

}  // namespace engine
