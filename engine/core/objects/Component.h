// Components live on game objects; behaviours add an enabled flag, the
// per-frame phases, routines and delayed calls by name.
//
// Lifecycle: Awake once when first active in hierarchy (even if disabled);
// OnEnable / OnDisable each time it starts / stops being enabled on an active
// object (also through a parent, before destruction and at unload); Start
// once, before its first fixed, frame or late update; OnDestroy once, in the
// destruction phase. A behaviour that does not override a phase costs nothing
// in it: the first call of a phase's empty default takes the type out of that
// phase.
//
// An override never calls the base class's phase method (Behaviour::Update()
// and the like): the engine would take the type out of that phase the first
// time the empty default runs, and its updates would silently stop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/objects/Object.h"
#include "engine/core/loop/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
struct Collision;
struct ControllerColliderHit;
class ReceiverTable;

class Component : public Object {
public:
    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    // Effective enabled state of this component alone (behaviours override).
    virtual bool enabledSelf() const { return true; }
    // Awake has run (the component has been active at least once).
    bool awoken() const { return awoken_; }
    // The demangled class name, for logs ("Game::PoolManager" -> "PoolManager").
    std::string className() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    bool CompareTag(std::string_view tag) const;

protected:
    Component() = default;
    Component(const Component& o) : Object(o) {}
    Component& operator=(const Component& o) {
        Object::operator=(o);
        return *this;
    }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class Engine;
    friend class GameObject;
    friend class Behaviour;
    using Cloner = std::unique_ptr<Component> (*)(const Component&);
    GameObject* gameObject_ = nullptr;  // the owner, which outlives it
    Cloner cloner_ = nullptr;
    bool awoken_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not
    bool destroyCalled_ = false;
};

struct InvokeOptions {
    bool unscaled = false;  // counts real time (for calls made at time scale 0)
};

class Behaviour : public Component {
public:
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool enabledSelf() const override { return enabled_; }
    bool isActiveAndEnabled() const;

    // Routines run on this behaviour; see Routine.h.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Delayed calls by receiver name (see Receivers.h). They fire on a disabled
    // behaviour and on a deactivated object, and are dropped when it is destroyed.
    void Invoke(const std::string& method, float delay, InvokeOptions options = {});
    void InvokeRepeating(const std::string& method, float firstDelay, float period, InvokeOptions options = {});
    void CancelInvoke(const std::string& method);  // every pending call of that name
    void CancelInvoke();
    bool IsInvoking(const std::string& method) const;
    bool IsInvoking() const;

    int executionOrder() const { return executionOrder_; }

    // Receivers callable by name on every behaviour (derived classes add theirs).
    static void DeclareReceivers(ReceiverTable&) {}

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_), executionOrder_(o.executionOrder_) {}
    Behaviour& operator=(const Behaviour& o) {
        Component::operator=(o);
        enabled_ = o.enabled_;
        return *this;
    }

    virtual void Start() {}
    virtual void FixedUpdate();
    virtual void Update();
    virtual void LateUpdate();
    virtual void OnGUI();
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // Physics (delivered by the physics module).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}
    virtual void OnJointBreak(float /*breakForce*/) {}
    virtual void OnParticleCollision(GameObject& /*other*/) {}
    // Animation (delivered by the animation module). A class that defines
    // OnAnimatorMove takes the animator's root motion over.
    virtual void OnAnimatorMove();
    virtual void OnAnimatorIK(int /*layer*/) {}

private:
    friend class Engine;
    friend class GameObject;
    friend struct PhysicsCallbacks;
    friend struct AnimationCallbacks;
    friend struct PhaseAccess;
    bool enabled_ = true;
    bool started_ = false;
    bool inStartList_ = false;
    int executionOrder_ = 0;
    int phaseSlot_[4] = {-1, -1, -1, -1};  // index in each phase list; -1 absent, -3 - i pending at i
    uint8_t probePhases_ = 0;              // phases whose next call tells whether its type overrides them
};

// Lets engine modules deliver physics callbacks (protected on Behaviour).
struct PhysicsCallbacks {
    static void TriggerEnter(Behaviour& b, Collider& c) { b.OnTriggerEnter(c); }
    static void TriggerStay(Behaviour& b, Collider& c) { b.OnTriggerStay(c); }
    static void TriggerExit(Behaviour& b, Collider& c) { b.OnTriggerExit(c); }
    static void CollisionEnter(Behaviour& b, const Collision& c) { b.OnCollisionEnter(c); }
    static void CollisionStay(Behaviour& b, const Collision& c) { b.OnCollisionStay(c); }
    static void CollisionExit(Behaviour& b, const Collision& c) { b.OnCollisionExit(c); }
    static void ControllerHit(Behaviour& b, const ControllerColliderHit& h) { b.OnControllerColliderHit(h); }
    static void JointBreak(Behaviour& b, float force) { b.OnJointBreak(force); }
    static void ParticleCollision(Behaviour& b, GameObject& other) { b.OnParticleCollision(other); }
};

struct AnimationCallbacks {
    // Runs b's OnAnimatorMove; false when its class does not define one.
    static bool AnimatorMove(Behaviour& b);
    static void AnimatorIK(Behaviour& b, int layer) { b.OnAnimatorIK(layer); }
};

// Sets the phase order of a behaviour type (lower runs first, default 0).
void SetExecutionOrder(std::type_index type, int order);
int GetExecutionOrder(std::type_index type);
template <class T>
void ExecutionOrder(int order) {
    SetExecutionOrder(typeid(T), order);
}

}  // namespace engine
