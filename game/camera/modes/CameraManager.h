// The registry of the camera modes on the camera rig: one CameraMode per
// Type, collected from the siblings of the manager's object when it is
// created, their objects switched off. Its mode selection hands back the
// current mode, which stays none, so no mode ever runs and the player camera
// keeps the view. What does act: the registry and its lookup, the target
// handed to modes (a "DummyTarget" object when none is given), switching the
// player camera's camera object on and off, and the frustum test.
//
// Decisions (logged, never raised out of the manager's creation):
// - A manager without a parent object registers nothing.
// - A second mode of a type already registered is left out; the first stays.
// - A mode on the manager's own object is left out (switching it off would
//   switch the manager off).
// - SetCameraStatus without a player camera (or its camera object) does
//   nothing.
// An unregistered type asked of GetCameraModeByType, SetMode(Type, ...) or
// SetDefaultConfiguration raises engine::GameError with the game's message.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/loop/Routine.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Vector.h"
#include "engine/render/camera/Camera.h"
#include "game/camera/modes/CameraMode.h"
#include "game/camera/modes/CameraTransform.h"

namespace Game::Character {

class CameraManager final : public engine::Behaviour {
public:
    static constexpr engine::Vec3 PointBounds{0.1f, 0.1f, 0.1f};
    static constexpr const char* kDummyTargetName = "DummyTarget";

    // The set manager, else the first found in the scene (then kept); raises
    // when there is none. TryInstance gives null instead.
    static CameraManager& Instance();
    static CameraManager* TryInstance();

    engine::Ref<engine::Camera> ViewCamera;
    float NormalTransitionSpeed = 0.5f;
    float NormalTransitionTimeMax = 1.f;  // s
    float FastTransitionSpeed = 0.2f;
    float FastTransitionTimeMax = 0.5f;  // s
    bool FastTranslation = false;
    engine::Ref<engine::Object> GuiSkin;               // not read
    engine::Ref<Modes::CameraMode> ActivateModeOnStart;  // not read
    engine::Ref<engine::Transform> CameraTarget;

    std::map<Modes::Type, engine::Ref<Modes::CameraMode>> cameraModes;
    bool transition = false;
    engine::Ref<Modes::CameraMode> currMode;
    CameraTransform oldModeTransform;
    engine::Event<> finishedCallbak;  // OnTransitionFinished

    float TransitionSpeed() const { return FastTranslation ? FastTransitionSpeed : NormalTransitionSpeed; }
    float TransitionTimeMax() const { return FastTranslation ? FastTransitionTimeMax : NormalTransitionTimeMax; }

    // Adds the mode under its type and switches its object off; false (with
    // a log line) when it is left out.
    bool RegisterMode(Modes::CameraMode* mode);
    Modes::CameraMode* SetMode(Modes::CameraMode* mode, bool fast);
    Modes::CameraMode* SetMode(Modes::Type type, bool fast);
    Modes::CameraMode& GetCameraModeByType(Modes::Type type) const;
    void ResetCameraMode() {}
    void Initialize() {}
    void SetCameraStatus(bool status);
    void SetDefaultConfiguration(Modes::Type type, const std::string& name);
    void SetCameraTarget(engine::Transform* target);
    Modes::CameraMode* GetCurrentCameraMode() const { return currMode.get(); }
    [[nodiscard]] engine::Subscription RegisterTransitionCallback(std::function<void()> callback);
    void UnregisterTransitionCallback(engine::Subscription& callback) { finishedCallbak.Remove(callback); }
    bool IsInCameraFrustrum(engine::Vec3 point) const;
    // Steps the current mode's fixed update five times per fixed step, in
    // real time, for ever. Nothing starts it.
    engine::Routine ManualUpdate();

protected:
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;
};

}  // namespace Game::Character
