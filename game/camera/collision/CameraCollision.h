// The collision service of the configurable camera modes: how far the camera
// may stand behind its target before something cuts the view (one of three
// ray patterns, chosen by the configuration's "CollisionAlgorithm"), and the
// fading of see-through obstacles. In the game what runs is its set-up (the
// camera's near clip from "NearClipPlane"), the switch of its parameter set
// when the player is reset, and the collider classification.
//
// Classification (GetCollisionClass): a trigger is Trigger; an object tagged
// with the configured "IgnoreCollisionTag" Ignore; an object with a
// TransparentCollision marker or the "TransparentCollisionTag" tag
// IgnoreTransparent; anything else blocks the view (Collision). Without an
// instance the code defaults "Player" and "CameraTransparent" apply.
//
// IgnoreCollision marks an object no camera ray of the player camera stops at
// (a driven car).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/objects/Component.h"
#include "engine/physics/Collider.h"
#include "engine/render/camera/Camera.h"
#include "game/camera/collision/ViewCollision.h"

enum class CollisionClass { Collision = 0, Trigger = 1, Ignore = 2, IgnoreTransparent = 3 };

class IgnoreCollision : public engine::Behaviour {
public:
    bool IsWorkingForCurrentCamera() const { return false; }
};

class TransparentCollision : public engine::Behaviour {};

class CollisionConfig;

class CameraCollision final : public engine::Behaviour {
public:
    static constexpr float DistanceToSwitchNearClipPlanes = 2.0f;  // m
    static constexpr float LowDistanceNearClipPlanes = 0.07f;      // m
    static constexpr const char* DefaultIgnoreCollisionTag = "Player";
    static constexpr const char* DefaultTransparentCollisionTag = "CameraTransparent";

    static CameraCollision* Instance();

    engine::Ref<engine::Camera> camera;  // the rendering camera (its object's own when unset)
    engine::Ref<CollisionConfig> config;
    bool Enabled = true;
    float standartNeapClipPlane = 0.f;
    float cameraNearClipPlanes = 0.f;

    void SetCollisionConfig(const std::string& modeName);
    void Enable(bool status) { Enabled = status; }
    static CollisionClass GetCollisionClass(const engine::Collider& collider);

    // collisionTarget: the fraction of the way from the head to the camera
    // target that is clear; collisionDistance: how far behind the look point
    // the camera may stand.
    void ProcessCollision(engine::Vec3 cameraTarget, engine::Vec3 targetHead, engine::Vec3 dir, float distance,
                          float& collisionTarget, float& collisionDistance);

    float GetRaycastTolerance() const;
    float GetClipSpeed() const;
    float GetTargetClipSpeed() const;
    float GetReturnSpeed() const;
    float GetReturnTargetSpeed() const;
    float GetHeadOffset() const;
    // "Simple", "Spherical" or "Volumetric"; null for other names.
    ViewCollision* GetCollisionAlgorithm(std::string_view name);

    // Reads the configuration's current mode (it must be set).
    float ConfigFloat(std::string_view key) const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void UpdateNearClip(float collisionDistance);

    std::unique_ptr<TargetCollision> targetCollision;
    std::unique_ptr<SimpleCollision> simpleCollision;
    std::unique_ptr<VolumetricCollision> volumetricCollision;
    std::unique_ptr<SphericalCollision> sphericalCollision;
};
