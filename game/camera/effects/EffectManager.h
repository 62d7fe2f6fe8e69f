// The camera effects (shakes, the fall dip, the recoil kick, nods, pushes)
// of the scene: the effect components on this one object, stepped once per
// frame by the player camera's late update, before the rig is posed.
//
// Decisions:
// - Create<T> makes the effect on demand when the object does not carry it
//   (callers never find a missing shake), registered and initialised.
// - Register ignores an effect that is already registered, so none is
//   stepped twice a frame.
#pragma once

#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Object.h"
#include "game/camera/effects/CameraEffect.h"

class EffectManager : public engine::Behaviour {
public:
    // The kinds Create(Type) knows (the fall effect is made by its class).
    enum class Type {
        Explosion = 0,
        Stomp = 1,
        Earthquake = 2,
        Yes = 3,
        No = 4,
        FireKick = 5,
        SprintShake = 6,
        CameraShake = 7,
        CameraShakeMild = 8,
    };

    // The scene's manager, or null when there is none.
    static EffectManager* Instance() { return engine::Instance<EffectManager>::TryGet(); }

    std::vector<engine::Ref<CameraEffect>> effects;  // in registration order

    // The kind's effect (Explosion is ExplosionCFX); null outside the kinds.
    CameraEffect* Create(Type type);
    // The T on this object, else a new one, registered and initialised.
    template <class T>
    T* Create();
    void Register(CameraEffect* effect);
    void Delete(CameraEffect* effect);
    // Steps every registered effect that is playing, in order.
    void PostUpdate();
    void StopAll();

    // What the hero's step plays and stops: the sprint shake stopped, the
    // mild shake played, the fall dip played at an impact speed (m/s).
    void StopSprintShake();
    void PlayCameraShakeMild();
    void PlayFall(float impactVelocity);
    // A shot of the player's gun: the recoil kick at the shot's kick power (degrees).
    void PlayFireKick(float kickAngle);

protected:
    void Awake() override { engine::Instance<EffectManager>::Set(this); }
    void OnDestroy() override { engine::Instance<EffectManager>::Clear(this); }
};

template <class T>
T* EffectManager::Create() {
    if (T* found = gameObject().GetComponent<T>()) return found;
    T* made = gameObject().AddComponent<T>();
    Register(made);
    made->Init();
    return made;
}
