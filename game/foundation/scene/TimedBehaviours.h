// Scene components that switch their object off or destroy it on time.
//
// How they keep time, so a level designer can pick the right one:
// - delayed calls by name (DeactivateByTime, DestroyAfterRemoveParent) fire
//   on a disabled component and on a deactivated object and are dropped with
//   the component; DeactivateByTime cancels its own call when disabled, so a
//   re-enable waits the full time again;
// - routines (DisableWithTime, ObjectGetFalseWithTime, WaitingPanelController)
//   end when their object is deactivated; ObjectGetFalseWithTime counts real
//   time and also stops its wait when disabled;
// - per-frame countdowns (DelayedDisableObject, TurnOffIn10sec) run on scaled
//   time while enabled;
// - timed destroys (DestroyMe, DestroyObject, SelfDestruct, waitAndDestroy)
//   are the engine's scaled delayed destroy, safe to repeat.
//
// DestroyMe asks whether the current level has ended through the level-end
// lookup the game's content sets (the mission levels are not part of the
// foundation); without one no level ever ends.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"

namespace engine {
class ReceiverTable;
}

namespace Game::GlobalComponent {

// Makes `parentTran` its parent and sits at its origin (called by
// DisableWithTime and by scene bindings).
class BackToParent : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> parentTran;

    void SetParent();
    static void DeclareReceivers(engine::ReceiverTable& t);
};

class DeactivateByTime : public engine::Behaviour {
public:
    float DeactivateTime = 3.f;  // s

    void DeactivateThis();
    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class DelayedDisableObject : public engine::Behaviour {
public:
    float Delay = 0.f;  // s
    float delayTimer = 0.f;

protected:
    void OnEnable() override;
    void Update() override;
};

// Melee skills hang one on an effect: after the time it takes its whole
// object down when the remembered parent is gone, else only itself.
class DestroyAfterRemoveParent : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> myParent;

    void SetParentAndTimer(engine::Transform* parent, float time);
    void DestroyMe();
    static void DeclareReceivers(engine::ReceiverTable& t);
};

class DestroyMe : public engine::Behaviour {
public:
    static constexpr float kLevelEndDelay = 1.5f;  // s after a level's end

    int32_t DestroyTime = 0;  // whole seconds after start
    bool destroyImediate = false;

    // Whether the current level reports its end. Process-wide; null: never.
    using LevelEndLookup = std::function<bool()>;
    static void SetLevelEndLookup(LevelEndLookup lookup);
    static bool LevelEnded();

protected:
    void Start() override;
    void Update() override;
};

class DestroyObject : public engine::Behaviour {
public:
    float time = 3.f;  // s

protected:
    void Start() override;
};

class DisableWithTime : public engine::Behaviour {
public:
    float time = 0.f;  // s

protected:
    void OnEnable() override;

private:
    engine::Routine Wait();
};

class ObjectGetFalseWithTime : public engine::Behaviour {
public:
    float disabledTime = 0.f;  // s of real time; 0 or less: stays on

    ObjectGetFalseWithTime() = default;
    // A copy has no wait of its own yet (the source's belongs to the source).
    ObjectGetFalseWithTime(const ObjectGetFalseWithTime& o) : Behaviour(o), disabledTime(o.disabledTime) {}

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Wait();
    engine::RoutineHandle wait_;
};

class SelfDestruct : public engine::Behaviour {
public:
    float selfdestruct_in = 4.f;  // s; 0 never

protected:
    void Start() override;
};

class TurnOffIn10sec : public engine::Behaviour {
public:
    float timeDelay = 5.f;  // s
    bool isTimerOn = false;
    float timer = 0.f;

protected:
    void OnEnable() override;
    void Update() override;
};

class waitAndDestroy : public engine::Behaviour {
public:
    float waitTime = 5.f;  // s

protected:
    void Start() override;
};

// Runs a callback after the ends of the next two frames (a panel shown now
// is drawn before the slow work starts).
class WaitingPanelController : public engine::Behaviour {
public:
    // The stored one, else the first found in the scene; null when none.
    static WaitingPanelController* Instance();

    // Nothing when its object is inactive.
    void StartWaiting(std::function<void()> callback);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine Wait(std::function<void()> callback);
};

}  // namespace Game::GlobalComponent
