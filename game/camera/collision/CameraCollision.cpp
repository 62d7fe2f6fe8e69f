/*
 * Works out how far the camera may sit from its look point, using the settings of the config's
 * current mode. Awake looks up the config before it builds the four algorithms, which are
 * constructed with it; Start then applies the standard near clip plane. ProcessCollision settles
 * the look point first, lets the selected algorithm shorten the distance from there, and finally
 * picks the near clip plane for the result. Classifying a collider also works without an instance,
 * on the default tags.
 */
#include "game/camera/collision/CameraCollision.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "game/camera/config/ConfigClasses.h"

CameraCollision* CameraCollision::Instance() { return engine::Instance<CameraCollision>::TryGet(); }

void CameraCollision::Awake() {
    engine::Instance<CameraCollision>::Set(this);
    Enabled = true;
    if (!config.get()) config = engine::Ref<CollisionConfig>(gameObject().GetComponent<CollisionConfig>());
    if (!config.get()) engine::Log::Warning("CameraCollision on '{}' has no CollisionConfig", gameObject().name);
    targetCollision = std::make_unique<TargetCollision>(config);
    simpleCollision = std::make_unique<SimpleCollision>(config);
    volumetricCollision = std::make_unique<VolumetricCollision>(config);
    sphericalCollision = std::make_unique<SphericalCollision>(config);
}

void CameraCollision::Start() {
    if (!camera.get()) camera = engine::Ref<engine::Camera>(gameObject().GetComponent<engine::Camera>());
    standartNeapClipPlane = config.get() ? ConfigFloat("NearClipPlane") : 0.f;
    if (!config.get()) return;
    // The cached value has to match the camera's, because UpdateNearClip skips its write when the
    // wanted value equals the cache.
    cameraNearClipPlanes = standartNeapClipPlane;
    if (engine::Camera* cam = camera.get()) cam->nearClipPlane = standartNeapClipPlane;
}

void CameraCollision::OnDestroy() { engine::Instance<CameraCollision>::Clear(this); }

void CameraCollision::SetCollisionConfig(const std::string& modeName) {
    if (CollisionConfig* c = config.get()) c->SetCameraMode(modeName);
}

CollisionClass CameraCollision::GetCollisionClass(const engine::Collider& collider) {
    if (collider.isTrigger()) return CollisionClass::Trigger;
    std::string_view ignoreTag = DefaultIgnoreCollisionTag;
    std::string_view transparentTag = DefaultTransparentCollisionTag;
    if (CameraCollision* self = Instance())
        if (const CollisionConfig* c = self->config.get()) {
            const std::string& mode = c->GetCurrentMode();
            // The cast yields null for a missing parameter or one of another type, and the default
            // tag then stays in force.
            if (auto* t = dynamic_cast<const StringParam*>(c->GetParam(mode, "IgnoreCollisionTag"))) ignoreTag = t->value;
            if (auto* t = dynamic_cast<const StringParam*>(c->GetParam(mode, "TransparentCollisionTag")))
                transparentTag = t->value;
        }
    engine::GameObject& go = collider.gameObject();
    if (go.CompareTag(ignoreTag)) return CollisionClass::Ignore;
    if (go.GetComponent<TransparentCollision>() || go.CompareTag(transparentTag))
        return CollisionClass::IgnoreTransparent;
    return CollisionClass::Collision;
}

// Settings are read on each call, so the getters below follow a mode change at once; without a
// config they return 0.
float CameraCollision::ConfigFloat(std::string_view key) const {
    const CollisionConfig* c = config.get();
    return c ? c->GetFloat(c->GetCurrentMode(), key) : 0.f;
}

float CameraCollision::GetRaycastTolerance() const { return ConfigFloat("RaycastTolerance"); }
float CameraCollision::GetClipSpeed() const { return ConfigFloat("ClipSpeed"); }
float CameraCollision::GetTargetClipSpeed() const { return ConfigFloat("TargetClipSpeed"); }
float CameraCollision::GetReturnSpeed() const { return ConfigFloat("ReturnSpeed"); }
float CameraCollision::GetReturnTargetSpeed() const { return ConfigFloat("ReturnTargetSpeed"); }
float CameraCollision::GetHeadOffset() const { return ConfigFloat("HeadOffset"); }

// The component keeps ownership of the returned object. An unknown name gives null, which
// ProcessCollision takes as leaving the distance unchanged.
ViewCollision* CameraCollision::GetCollisionAlgorithm(std::string_view name) {
    if (name == "Simple") return simpleCollision.get();
    if (name == "Spherical") return sphericalCollision.get();
    if (name == "Volumetric") return volumetricCollision.get();
    return nullptr;
}

void CameraCollision::ProcessCollision(engine::Vec3 cameraTarget, engine::Vec3 targetHead, engine::Vec3 dir,
                                       float distance, float& collisionTarget, float& collisionDistance) {
    const CollisionConfig* c = config.get();
    if (!Enabled || !c || !targetCollision) {
        // A fraction of 1 means the look point is cameraTarget itself, so both results pass
        // through unshortened.
        collisionTarget = 1.f;
        collisionDistance = distance;
    } else {
        collisionTarget = targetCollision->CalculateTarget(targetHead, cameraTarget);
        // The fraction runs from the head (0) to cameraTarget (1): with heights 2 and 1, a
        // fraction of 0.5 looks from height 1.5.
        const engine::Vec3 look = targetHead + (cameraTarget - targetHead) * collisionTarget;
        const auto* choice = dynamic_cast<const SelectionParam*>(c->GetParam(c->GetCurrentMode(), "CollisionAlgorithm"));
        // The sign is tested before the cast, since -1 as size_t would be a huge number; an index
        // outside the list selects no algorithm.
        const bool chosen = choice && choice->index >= 0 && size_t(choice->index) < choice->value.size();
        ViewCollision* algorithm = chosen ? GetCollisionAlgorithm(choice->value[size_t(choice->index)]) : nullptr;
        collisionDistance = algorithm ? algorithm->Process(look, dir, distance) : distance;
    }
    // Runs for both branches, so the near plane follows the distance even while collision is
    // switched off.
    UpdateNearClip(collisionDistance);
}

void CameraCollision::UpdateNearClip(float collisionDistance) {
    // The comparison is strict: a distance exactly at the threshold keeps the standard plane.
    const float wanted =
        collisionDistance < DistanceToSwitchNearClipPlanes ? LowDistanceNearClipPlanes : standartNeapClipPlane;
    if (wanted == cameraNearClipPlanes) return;
    cameraNearClipPlanes = wanted;
    if (engine::Camera* cam = camera.get()) cam->nearClipPlane = wanted;
}
