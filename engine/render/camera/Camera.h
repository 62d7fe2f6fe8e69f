// Cameras: projection, view and the screen / viewport / world conversions,
// frustum planes and the box test. The maths runs headless too (the null
// renderer keeps cameras, markers and culling working in tests).
//
// Conventions: left-handed camera space (x right, y up, z forward), screen
// pixels from the bottom-left of the camera's pixel rectangle. In a screen or
// viewport point, z is the depth along the camera's forward in metres: a
// point behind the camera has a negative z (the "behind" flag).
//
// Depth: the GL renderer uses reversed float depth (32-bit float buffer,
// glClipControl 0..1, far at 0) where GL 4.5 or ARB_clip_control is there,
// which keeps a near plane of 0.01 m with a far plane of 1000 m free of
// z-fighting; otherwise a standard 24-bit buffer (coarse far away: about 6 m
// steps at 1000 m with near 0.01, so keep near planes sensible there).
// projectionMatrix() is always the standard GL form (depth -1..1).
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/Layers.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/math/Geometry.h"
#include "engine/render/backend/RenderLink.h"
#include "engine/render/drawables/Texture.h"

namespace engine {

class Camera final : public Behaviour {
public:
    Camera() = default;
    Camera(const Camera& o) = default;

    float fieldOfView = 60.f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.f;
    bool orthographic = false;
    float orthographicSize = 5.f;  // half the view height, metres
    // Higher draws later (on top).
    float depth = 0.f;
    uint32_t cullingMask = kAllLayers;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.f};
    // The normalized part of the screen (or target) drawn into.
    Rect rect{0.f, 0.f, 1.f, 1.f};
    // Draw into a texture (the mini-map) instead of the screen.
    std::shared_ptr<RenderTexture> targetTexture;

    // The first enabled camera tagged "MainCamera" (null when none).
    static Camera* main();
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();

    // The pixel rectangle on the screen or target texture.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Mat4 worldToCameraMatrix() const;  // view (left-handed, z forward)
    Mat4 projectionMatrix() const;     // GL convention, depth -1..1
    Mat4 cameraToWorldMatrix() const;

    Vec3 WorldToScreenPoint(Vec3 world) const;
    Vec3 WorldToScreenPoint(Vec3 world, bool& behind) const;
    Vec3 WorldToViewportPoint(Vec3 world) const;
    // z: depth in front of the camera in metres.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    Vec3 ScreenToViewportPoint(Vec3 screen) const;
    Vec3 ViewportToScreenPoint(Vec3 viewport) const;
    // From the near plane through the point; through the centre it is the
    // camera's forward.
    Ray ScreenPointToRay(Vec3 screen) const;
    Ray ViewportPointToRay(Vec3 viewport) const;

    // Left, right, bottom, top, near, far; normals point inwards.
    std::array<Plane, 6> frustumPlanes() const;
    // The frame the camera would hand the renderer (matrices and clear state).
    void FillFrame(CameraFrame& out) const;

    // --- engine use ---
    RenderLink renderLink_;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Vec3 CameraSpaceToViewport(Vec3 c) const;
    Vec3 ViewportToCameraSpace(Vec3 v) const;
};

class GeometryUtility {
public:
    static std::array<Plane, 6> CalculateFrustumPlanes(const Camera& camera) { return camera.frustumPlanes(); }
    static std::array<Plane, 6> CalculateFrustumPlanes(const Mat4& worldToClip);
    // True when the box is inside or crosses every plane (conservative).
    static bool TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& box);
    static bool TestPlanesPoint(const std::array<Plane, 6>& planes, Vec3 point);
};

}  // namespace engine
