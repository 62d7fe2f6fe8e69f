/*
 * Holds what the camera modes share. Init collects the camera, input, collision service and
 * configuration; after that GameUpdate sets the projection and the target marker, while a derived
 * mode works out its pose with the configuration readers and hands it to Apply. The references are
 * checked at each use, so a mode that lacks one falls back or skips that part instead of failing.
 * Before Init the readers therefore give their fallbacks, unless the references were set by other
 * means.
 */
#include "game/camera/modes/CameraMode.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/math/Quat.h"
#include "game/camera/collision/CameraCollision.h"
#include "game/camera/config/ConfigClasses.h"
#include "game/camera/modes/CameraManager.h"
#include "game/camera/utils/RingPrimitive.h"
#include "game/input/slots/InputManager.h"


namespace Game::Character::Modes {

namespace {
// Indexed by the number of the Type, so the order must match the enumeration; a new type needs its
// name at the same place and a higher kTypeCount.
constexpr const char* kTypeNames[kTypeCount] = {"ThirdPerson", "ThirdPersonVehicle", "RTS",   "RPG",  "LookAt",
                                                "Orbit",       "Dead",               "FPS",   "Debug", "None",
                                                "Shop",        "Fly",                "ThirdPersonBig"};
constexpr float kDummyRadius = 0.5f;  // m, the target marker's ring
}  // namespace

std::string_view TypeName(Modes::Type type) {
    const int i = static_cast<int>(type);
    // An enum can hold a number outside its named values through a cast, so the index is checked
    // before the table is read.
    return i >= 0 && i < kTypeCount ? kTypeNames[i] : "Unknown";
}

void CameraMode::Init() {
    engine::Camera* cam = nullptr;
    if (CameraManager* m = CameraManager::TryInstance()) cam = m->ViewCamera.get();
    if (!cam) cam = engine::Camera::main();
    UnityCamera = engine::Ref<engine::Camera>(cam);
    if (!cam) engine::Log::Warning("Camera mode '{}' found no camera to drive", TypeName(Type()));
    InputManager = engine::Ref<CameraInput::InputManager>(CameraInput::InputManager::TryInstance());
    collision = engine::Ref<CameraCollision>(CameraCollision::Instance());
    // FindConfig is virtual, so a derived mode gets its own configuration class here. This has to
    // come before SetCameraConfigMode, which returns at once while config is empty.
    config = engine::Ref<Config>(&FindConfig());
    SetCameraConfigMode(DefaultConfiguration);
    if (engine::Transform* t = Target.get()) cameraTarget = t->position();
    initialized_ = true;
}

Config& CameraMode::FindConfig() { return ConfigOf<EmptyConfig>(); }

void CameraMode::SetCameraTarget(engine::Transform* target) {
    Target = engine::Ref<engine::Transform>(target);
    // A null target clears Target but leaves cameraTarget at the last known point.
    if (target) cameraTarget = target->position();
}

void CameraMode::SetCameraConfigMode(const std::string& modeName) {
    Config* c = config.get();
    if (!c) return;
    // A refused switch is not enough for a warning: the name must also be missing from Params.
    if (!c->SetCameraMode(modeName) && !c->Params.contains(modeName))
        engine::Log::Warning("Camera mode '{}': its configuration has no mode '{}'", TypeName(Type()), modeName);
}

void CameraMode::GameUpdate() {
    engine::Camera* cam = UnityCamera.get();
    if (cam && config.get()) {
        // The camera's present projection is the fallback, so a configuration without the key
        // leaves it as it is.
        bool ortho = Bool("Orthographic", cam->orthographic);
#if HEROCITY_DEVELOPMENT_BUILD
        if (engine::Input::GetKeyDown(engine::KeyCode::O)) {
            ortho = !cam->orthographic;
            // Stored in the configuration because the key is read again next frame; a value set
            // only on the camera would be overwritten by the stored one.
            config.get()->SetBool(config.get()->GetCurrentMode(), "Orthographic", ortho);
        }
#endif
        cam->orthographic = ortho;
    }
    UpdateTargetDummy();
}

void CameraMode::UpdateTargetDummy() {
    if (!ShowTargetDummy) {
        // The marker is switched off rather than destroyed, so showing it again reuses the same
        // ring.
        if (engine::GameObject* d = targetDummy.get()) d->SetActive(false);
        return;
    }
    if (!targetDummy.get()) {
        engine::GameObject* ring = CameraUtils::RingPrimitive::Create(kDummyRadius, kDummyRadius, 0.05f, 24,
                                                                      engine::Color{1.f, 0.8f, 0.1f, 1.f});
        // Without a ring targetDummy stays empty, and the next update tries again.
        if (!ring) return;
        targetDummy = engine::Ref<engine::GameObject>(ring);
    }
    targetDummy.get()->SetActive(true);
    targetDummy.get()->transform().SetPosition(cameraTarget);
}

engine::Vec3 CameraMode::GetTargetHeadPos() const {
    const engine::Transform* t = Target.get();
    if (!t) return {};
    const CameraCollision* c = collision.get();
    float offset = 0.f;
    if (c && c->config.get()) {
        // A head offset that can't be read counts as 0, so the caller still gets the target's
        // plain position.
        try {
            offset = c->GetHeadOffset();
        } catch (const std::exception&) {
            offset = 0.f;
        }
    }
    return t->position() + engine::Vec3{0.f, offset, 0.f};
}

void CameraMode::EnableCollision(bool status) {
    if (CameraCollision* c = collision.get()) c->Enable(status);
}

float CameraMode::Float(std::string_view key, float fallback) const {
    const Config* c = config.get();
    // The type is asked before the value, so a key that holds another type gives the fallback too.
    return c && c->IsFloat(key) ? c->GetFloat(key) : fallback;
}

bool CameraMode::Bool(std::string_view key, bool fallback) const {
    const Config* c = config.get();
    return c && c->IsBool(key) ? c->GetBool(key) : fallback;
}

engine::Vec3 CameraMode::Vector3(std::string_view key, engine::Vec3 fallback) const {
    const Config* c = config.get();
    return c && c->IsVector3(key) ? c->GetVector3(key) : fallback;
}

engine::Vec2 CameraMode::RotateInput() const {
    const CameraInput::InputManager* m = InputManager.get();
    if (disableInput || !m) return {};
    return m->GetInput<engine::Vec2>(CameraInput::InputType::Rotate, engine::Vec2{});
}

void CameraMode::Apply(engine::Vec3 position, engine::Vec3 lookAt, float fov) {
    engine::Camera* cam = UnityCamera.get();
    if (!cam) return;
    engine::Transform& t = cam->transform();
    t.SetPosition(position);
    const engine::Vec3 dir = lookAt - position;
    // A look point closer than 0.0001 to the camera gives no usable direction (the limit is on the
    // squared length), so the old rotation stays.
    if (dir.sqrMagnitude() > 1e-8f) t.SetRotation(engine::Quat::LookRotation(dir));
    // A field of view of 0 or less means leave the camera's own value.
    if (fov > 0.f) cam->fieldOfView = fov;
}

}  // namespace Game::Character::Modes
