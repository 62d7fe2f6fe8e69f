// The animator: plays an AnimatorController on its object. Evaluation, in
// the animator phase (or after FixedUpdate in each fixed step, or on the
// unscaled clock, by `updateMode`), with dt = delta × `speed`:
//   1. Play / CrossFade requests made since the last evaluation take effect.
//   2. Normalised times advance by dt × state speed / length; a running
//      transition advances and, at its end, the old state exits.
//   3. With no transition running, "Any" transitions and then the current
//      state's are checked in list order; the first whose conditions and
//      exit time hold starts and consumes its triggers (other triggers stay
//      set until used or ResetTrigger). An exit time below 1 on a looping
//      state is met when play crosses it, in every loop; otherwise once
//      play has reached it. Only Play / CrossFade interrupt a transition.
//   4. State behaviours: OnStateEnter when a state becomes next or current,
//      OnStateUpdate each evaluation, OnStateExit at the end of the
//      transition out.
//   5. Poses are written to the bound bones (layers override by weight and
//      mask; channels a clip lacks take the bone's pose at binding), then
//      property curves.
//   6. Events of every playing clip with weight > 0 whose time was crossed,
//      once per crossing, loop wraps included, as SendMessage.
//   7. Root motion: deltaPosition, deltaRotation, velocity from the base
//      layer's states. Every behaviour defining OnAnimatorMove() on the
//      object is called and nothing is applied; otherwise `applyRootMotion`
//      hands deltaPosition to the object's first MotionReceiver (the
//      character controller) or moves the transform, and turns it.
//   8. IK: for each `ikPass` layer the goals are reset, OnAnimatorIK(layer)
//      runs on the object's behaviours, then the goals are solved.
// A receiver or behaviour that destroys, deactivates or disables the
// animator (or swaps its controller) ends the evaluation at once.
//
// Rules: parameters by name or StringToHash id; a missing one logs once and
// reads its default. Before `isInitialized` (a controller, bound while the
// object was active) writes are ignored with a warning. Play and CrossFade
// act at the next evaluation; Update(0) evaluates at once. Assigning a
// controller or Rebind() resets states and parameters to the defaults.
// `speed` 0 stops time (no events); disabling freezes; deactivating the
// object resets to the default state, so a re-shown object restarts.
// Play(state) with no time given leaves a state that is already current
// alone and starts any other from 0.
#pragma once

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animator/AnimatorController.h"
#include "engine/anim/skeleton/Ik.h"
#include "engine/anim/animator/StateMachineBehaviour.h"
#include "engine/core/objects/Component.h"
#include "engine/core/HumanoidBones.h"
#include "engine/math/Quat.h"

namespace engine {

enum class AnimatorUpdateMode { Normal, AnimatePhysics, UnscaledTime };

struct AnimatorClipInfo {
    std::shared_ptr<const AnimationClip> clip;
    float weight = 0.f;
};

// One call seen in recording mode (parameter writes, triggers, plays, IK goals).
struct AnimatorRecord {
    std::string call;  // "SetFloat", "SetTrigger", "Play", "SetIKPosition", ...
    std::string name;  // parameter, state or goal
    float value = 0.f;
    Vec3 position;
};

// A parameter's live value (internal; read through the Animator's getters).
struct AnimatorParameterValue {
    float f = 0.f;
    int i = 0;
    bool b = false;
    float velocity = 0.f;  // damped SetFloat
};

class Animator : public Behaviour {
public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    Animator();
    Animator(const Animator& o);  // copies the set-up; the copy binds anew
    ~Animator() override;

    // --- controller -------------------------------------------------------
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    bool isInitialized() const;
    // Re-reads bones (after a skeleton or model switch) and resets states
    // and parameters.
    void Rebind();
    void StopPlayback() {}  // nothing records playback; kept for callers

    float speed = 1.f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    bool applyRootMotion = true;

    // --- parameters -------------------------------------------------------
    void SetFloat(const std::string& name, float value);
    void SetFloat(int id, float value);
    // SmoothDamp toward `value` with the parameter's own velocity.
    void SetFloat(const std::string& name, float value, float dampTime, float deltaTime);
    void SetFloat(int id, float value, float dampTime, float deltaTime);
    float GetFloat(const std::string& name) const;
    float GetFloat(int id) const;
    void SetInteger(const std::string& name, int value);
    void SetInteger(int id, int value);
    int GetInteger(const std::string& name) const;
    int GetInteger(int id) const;
    void SetBool(const std::string& name, bool value);
    void SetBool(int id, bool value);
    bool GetBool(const std::string& name) const;
    bool GetBool(int id) const;
    void SetTrigger(const std::string& name);
    void SetTrigger(int id);
    void ResetTrigger(const std::string& name);
    void ResetTrigger(int id);

    // --- states -----------------------------------------------------------
    int layerCount() const;
    int GetLayerIndex(const std::string& name) const;  // -1 when missing
    std::string GetLayerName(int layer) const;
    float GetLayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;  // empty outside a transition
    bool IsInTransition(int layer) const;
    std::vector<AnimatorClipInfo> GetCurrentAnimatorClipInfo(int layer) const;

    // `layer` -1: the first layer having the state ("Layer.State" names one).
    void Play(const std::string& state, int layer = -1, float normalizedTime = kKeepTime);
    void Play(int stateHash, int layer = -1, float normalizedTime = kKeepTime);
    // `duration` in the current state's lengths.
    void CrossFade(const std::string& state, float duration, int layer = -1, float normalizedOffset = 0.f);
    void CrossFadeInFixedTime(const std::string& state, float seconds, int layer = -1, float normalizedOffset = 0.f);
    // The behaviour's argument-less Update stays visible beside the
    // animator's own step.
    using Behaviour::Update;
    // Evaluates now by `deltaTime` seconds (× speed); Update(0) applies
    // pending plays and shows the state at once.
    void Update(float deltaTime);

    // --- root motion (the last evaluation) ---------------------------------
    Vec3 deltaPosition() const { return deltaPosition_; }
    Quat deltaRotation() const { return deltaRotation_; }
    Vec3 velocity() const { return velocity_; }
    Vec3 angularVelocity() const { return angularVelocity_; }  // degrees/s about each axis
    Quat rootRotation() const { return rootRotation_; }
    Vec3 rootPosition() const { return rootPosition_; }

    // --- IK (inside OnAnimatorIK) ------------------------------------------
    void SetIKPosition(AvatarIKGoal goal, Vec3 position);
    void SetIKRotation(AvatarIKGoal goal, Quat rotation);
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    Vec3 GetIKPosition(AvatarIKGoal goal) const;
    Quat GetIKRotation(AvatarIKGoal goal) const;
    void SetIKHintPosition(AvatarIKHint hint, Vec3 position);
    void SetIKHintPositionWeight(AvatarIKHint hint, float weight);
    void SetLookAtPosition(Vec3 position);
    void SetLookAtWeight(float weight, float bodyWeight = 0.f, float headWeight = 1.f, float eyesWeight = 0.f,
                         float clampWeight = 0.5f);
    const IkGoals& ikGoals() const { return ik_; }

    // The humanoid bone of a role (the Skeleton below this object, else a
    // descendant with the rig's name for it), or null.
    Transform* GetBoneTransform(HumanBone role) const;

    // --- recording (tests) --------------------------------------------------
    void SetRecording(bool on) { recording_ = on; }
    const std::vector<AnimatorRecord>& records() const { return records_; }
    void ClearRecords() { records_.clear(); }

    struct Runtime;  // the bound controller's live state (Animator.cpp)

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AnimatorModule;
    friend struct AnimatorEval;
    void Bind();
    void ResetState();
    bool Live() const;
    void Record(const char* call, const std::string& name, float value = 0.f, Vec3 position = {});
    // The parameter slot of `id` for a write of `type`, or -1 (logged).
    int WritableParameter(int id, const std::string& name, int kindMask, const char* call);
    int ReadableParameter(int id, const std::string& name, int kindMask) const;
    // Records the call and finds the slot; null when it cannot be written.
    AnimatorParameterValue* Write(int id, const std::string& name, int kinds, const char* call, float value);
    const AnimatorParameterValue* Read(int id, const std::string& name, int kinds) const;
    void SetFloat(int id, const std::string& name, float value);
    void SetFloatDamped(int id, const std::string& name, float value, float dampTime, float deltaTime);
    float GetFloat(int id, const std::string& name) const;
    void SetInteger(int id, const std::string& name, int value);
    int GetInteger(int id, const std::string& name) const;
    bool GetBool(int id, const std::string& name) const;
    void SetFlag(int id, const std::string& name, int kinds, const char* call, bool value);
    void RequestPlay(const std::string& name, int hash, int layer, float time, float duration, bool fixed, bool fade);

    std::shared_ptr<const AnimatorController> controller_;
    std::shared_ptr<Runtime> run_;  // shared: an evaluation holds it through callbacks
    uint64_t generation_ = 0;  // bumps on every bind, swap and reset
    Vec3 deltaPosition_, velocity_, angularVelocity_, rootPosition_;
    Quat deltaRotation_, rootRotation_;
    IkGoals ik_;
    bool recording_ = false;
    std::vector<AnimatorRecord> records_;
    bool listed_ = false;
};

}  // namespace engine
