// Behaviours attached to animator states (and to state groups) by registered
// name. Each animator makes its own instance per state and name when it
// binds its controller, so a behaviour may keep per-character fields.
//
//   class FireOnEnter : public engine::StateMachineBehaviour {
//       void OnStateEnter(engine::Animator& a, const engine::AnimatorStateInfo&, int) override { ... }
//   };
//   engine::StateMachineBehaviours::Register<FireOnEnter>("FireOnEnter");
//
// OnStateEnter runs when its state becomes the next (a transition starts) or
// the current one (Play, or the default state at the first evaluation);
// OnStateUpdate at each evaluation while it plays; OnStateExit when the
// transition out of it ends. A group's behaviours also hear these for every
// state in the group, plus OnStateMachineEnter / Exit when play enters or
// leaves the group. Exceptions are logged and the evaluation goes on.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class Animator;

struct AnimatorStateInfo {
    std::string name, layerName, tag;
    int shortNameHash = 0, fullPathHash = 0, tagHash = 0;
    // Looping states count completed loops in the integer part; others grow
    // past 1 on their last pose.
    float normalizedTime = 0.f;
    float length = 0.f;  // seconds of one play at speed 1
    float speed = 1.f;   // the state's speed (× its parameter)
    bool loop = false;

    // "S" or "Layer.S", or their hashes.
    bool IsName(const std::string& n) const { return n == name || n == layerName + "." + name; }
    bool IsName(int hash) const { return hash == shortNameHash || hash == fullPathHash; }
    bool IsTag(const std::string& t) const { return t == tag; }
    bool IsTag(int hash) const { return hash == tagHash; }
};

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;
    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*info*/, int /*layer*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*info*/, int /*layer*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*info*/, int /*layer*/) {}
    virtual void OnStateMachineEnter(Animator& /*animator*/, int /*groupHash*/) {}
    virtual void OnStateMachineExit(Animator& /*animator*/, int /*groupHash*/) {}
};

using BehaviourFactory = std::function<std::unique_ptr<StateMachineBehaviour>()>;

class StateMachineBehaviours {
public:
    static void Register(const std::string& name, BehaviourFactory factory);
    template <class T>
    static void Register(const std::string& name) {
        Register(name, [] { return std::make_unique<T>(); });
    }
    static bool Has(const std::string& name);
    static std::unique_ptr<StateMachineBehaviour> Create(const std::string& name);  // null when unknown
};

}  // namespace engine
