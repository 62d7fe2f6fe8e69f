/*
 * Gathers the camera modes found beside the manager into a map by type, and runs the late part of
 * the camera's frame. In LateUpdate the current mode poses the camera first, a running transition
 * then blends that pose, and the effects go on top, so each stage builds on what the one before
 * wrote. Without a current mode LateUpdate returns before all three. Awake fills in the target and
 * the view camera before it looks for modes, so both are there even when no mode is registered.
 */
#include "game/camera/modes/CameraManager.h"

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/time/Time.h"
#include "game/camera/PlayerCamera.h"
#include "game/camera/effects/EffectManager.h"

namespace Game::Character {

namespace {
constexpr float kManualStepShare = 0.2f;  // of the fixed step
}

CameraManager& CameraManager::Instance() { return engine::Instance<CameraManager>::FindOrThrow(); }
CameraManager* CameraManager::TryInstance() { return engine::Instance<CameraManager>::Find(); }

void CameraManager::Awake() {
    if (!CameraTarget.get()) {
        engine::GameObject* dummy = engine::GameObject::Create(kDummyTargetName);
        CameraTarget = engine::Ref<engine::Transform>(&dummy->transform());
    }
    engine::Instance<CameraManager>::Set(this);
    cameraModes.clear();
    currMode.reset();
    // A camera assigned beforehand wins, then one on the manager's own object, then the main
    // camera.
    if (!ViewCamera.get()) {
        engine::Camera* own = gameObject().GetComponent<engine::Camera>();
        ViewCamera = engine::Ref<engine::Camera>(own ? own : engine::Camera::main());
    }
    engine::Transform* parent = transform().parent();
    if (!parent) {
        engine::Log::Warning("CameraManager on '{}' has no parent object: no camera modes are registered",
                             gameObject().name);
        // Leaves only the registry empty: the instance, the target and the view camera are already
        // set, so the target calls and the frustum test still work.
        return;
    }
    for (int i = 0; i < parent->childCount(); ++i) {
        engine::Transform* child = parent->GetChild(i);
        if (!child) continue;
        // Looks at direct children only. The manager's own object is one of them, which is why
        // RegisterMode has to check for it.
        if (auto* mode = child->gameObject().GetComponent<Modes::CameraMode>()) RegisterMode(mode);
    }
}

void CameraManager::OnDestroy() { engine::Instance<CameraManager>::Clear(this); }

bool CameraManager::RegisterMode(Modes::CameraMode* mode) {
    if (!mode) return false;
    if (&mode->gameObject() == &gameObject()) {
        engine::Log::Warning("CameraManager: the {} mode on the manager's own object '{}' is left out",
                             Modes::TypeName(mode->Type()), gameObject().name);
        return false;
    }
    const Modes::Type type = mode->Type();
    auto found = cameraModes.find(type);
    // An entry whose reference gives null counts as free, so a new mode can take its place;
    // insert_or_assign is needed below because a plain insert would keep the dead entry.
    if (found != cameraModes.end() && found->second.get()) {
        engine::Log::Warning("CameraManager: a second {} mode on '{}' is left out; the one on '{}' stays",
                             Modes::TypeName(type), mode->gameObject().name, found->second.get()->gameObject().name);
        return false;
    }
    cameraModes.insert_or_assign(type, engine::Ref<Modes::CameraMode>(mode));
    mode->gameObject().SetActive(false);
    return true;
}

Modes::CameraMode* CameraManager::SetMode(Modes::CameraMode*, bool) { return currMode.get(); }

// The lookup is made only for the exception it raises on an unregistered type; its result is
// dropped and the current mode comes back whatever type was asked for.
Modes::CameraMode* CameraManager::SetMode(Modes::Type type, bool) {
    (void)GetCameraModeByType(type);
    return currMode.get();
}

Modes::CameraMode& CameraManager::GetCameraModeByType(Modes::Type type) const {
    auto found = cameraModes.find(type);
    // A type that was never registered and one whose mode reference has become null end in the
    // same exception, so the returned reference is never made from null.
    if (found == cameraModes.end() || !found->second.get())
        throw engine::GameError("Camera Manager not contains moode for '" + std::string(Modes::TypeName(type)) +
                                "' mode type.");
    return *found->second.get();
}

void CameraManager::SetCameraStatus(bool status) {
    PlayerCamera* player = PlayerCamera::Instance();
    // Switches the player camera's own camera, not ViewCamera, which may be a different one.
    engine::Camera* cam = player ? player->camera.get() : nullptr;
    if (!cam) {
        engine::Log::Warning("CameraManager.SetCameraStatus({}): there is no player camera to switch", status);
        return;
    }
    cam->gameObject().SetActive(status);
}

void CameraManager::SetDefaultConfiguration(Modes::Type type, const std::string& name) {
    GetCameraModeByType(type).DefaultConfiguration = name;
}

void CameraManager::SetCameraTarget(engine::Transform* target) {
    CameraTarget = engine::Ref<engine::Transform>(target);
    // Only the current mode is told; the other registered modes keep the Target they had.
    if (Modes::CameraMode* m = currMode.get()) m->SetCameraTarget(target);
}

engine::Subscription CameraManager::RegisterTransitionCallback(std::function<void()> callback) {
    return finishedCallbak.Subscribe(std::move(callback));
}

bool CameraManager::IsInCameraFrustrum(engine::Vec3 point) const {
    const engine::Camera* cam = ViewCamera.get();
    if (!cam) {
        engine::Log::Once("CameraManager.NoViewCamera", "CameraManager has no view camera: nothing is in its frustum");
        return false;
    }
    // The point is tested as a small box around itself, so one lying just outside a frustum plane
    // can still count as visible.
    return engine::GeometryUtility::TestPlanesAABB(cam->frustumPlanes(), engine::Bounds(point, PointBounds));
}

void CameraManager::LateUpdate() {
    Modes::CameraMode* mode = currMode.get();
    if (!mode) return;
    // A frame with no elapsed game time leaves the mode's pose alone, while the transition and the
    // effects below still get their turn.
    if (engine::Time::deltaTime() > 0.f) mode->PostUpdate();
    if (transition) {
        if (engine::Camera* cam = ViewCamera.get())
            transition = oldModeTransform.Interpolate(*cam, TransitionSpeed(), TransitionTimeMax());
        else
            transition = false;
        // Runs in the one frame where the transition ends, also when it ends because the view
        // camera is gone, so subscribers are told in both cases.
        if (!transition) finishedCallbak.Invoke();
    }
    if (EffectManager* effects = EffectManager::Instance()) effects->PostUpdate();
}

engine::Routine CameraManager::ManualUpdate() {
    for (;;) {
        // The current mode is read again on each pass, so a change of mode is picked up at the
        // next step.
        if (Modes::CameraMode* mode = currMode.get()) mode->FixedStepUpdate();
        // With a fixed step of 0.02 s this waits 0.004 s.
        co_await engine::RealSeconds(engine::Time::fixedDeltaTime() * kManualStepShare);
    }
}

}  // namespace Game::Character
