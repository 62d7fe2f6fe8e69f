/*
 * Turns a camera's fields and its transform into matrices, rays, frustum planes and point
 * conversions, and hands the renderer a filled CameraFrame. Conversions chain through two middle
 * spaces: world to camera space to viewport to screen, and back the same way. Almost everything
 * rests on pixelRect, which supplies the aspect ratio and the screen mapping, so a change there
 * moves projection, picking and markers together. Nothing is cached: results follow the fields and
 * transform at the time of the call.
 */
#include "engine/render/camera/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.f;
constexpr float kTiny = 1e-6f;

// Enabled, active and not on its way out.
bool Usable(const Camera& c) {
    // The component and its object are tested separately, since either can be waiting for
    // destruction without the other.
    return c.isActiveAndEnabled() && !c.IsPendingDestroy() && !c.gameObject().IsPendingDestroy();
}

// Keeps the sign while holding the depth away from zero, so a division stays finite and a point
// just behind the camera stays behind. For example -1e-9 becomes -1e-6, and exactly 0 becomes
// +1e-6.
float SafeDepth(float z) {
    if (std::abs(z) >= kTiny) return z;
    return z < 0.f ? -kTiny : kTiny;
}
}  // namespace

void Camera::OnEnable() { RenderModule::Current().cameras().Add(*this); }

// Only clears the registered flag, so it needs no running module. The entry stays listed until the
// next walk, and enabling again before that reuses it instead of adding a second one.
void Camera::OnDisable() { RenderList<Camera>::Remove(*this); }

Camera* Camera::main() {
    RenderModule* m = RenderModule::TryCurrent();
    if (!m) return nullptr;
    Camera* found = nullptr;
    m->cameras().ForEach([&](Camera& c) {
        // ForEach cannot stop early, so the found test keeps the first match while the rest of the
        // walk passes by.
        if (!found && Usable(c) && c.gameObject().CompareTag("MainCamera")) found = &c;
    });
    return found;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (RenderModule* m = RenderModule::TryCurrent()) {
        m->cameras().ForEach([&](Camera& c) {
            if (Usable(c)) out.push_back(&c);
        });
    }
    return out;
}

int Camera::allCamerasCount() { return int(allCameras().size()); }

Rect Camera::pixelRect() const {
    float w = targetTexture ? float(targetTexture->width()) : float(Screen::width());
    float h = targetTexture ? float(targetTexture->height()) : float(Screen::height());
    // The edges are clamped, not the size, so a rect hanging off the side is cut. With x 0.75 and
    // width 0.5 on an 800 pixel wide target, the edges become 0.75 and 1, giving x 600 and width
    // 200.
    float x0 = std::clamp(rect.x, 0.f, 1.f), y0 = std::clamp(rect.y, 0.f, 1.f);
    float x1 = std::clamp(rect.x + rect.width, 0.f, 1.f), y1 = std::clamp(rect.y + rect.height, 0.f, 1.f);
    return Rect(x0 * w, y0 * h, std::max(0.f, x1 - x0) * w, std::max(0.f, y1 - y0) * h);
}

// At least 1 even for an empty rect, which keeps aspect() from dividing by zero.
int Camera::pixelWidth() const { return std::max(1, int(std::lround(pixelRect().width))); }
int Camera::pixelHeight() const { return std::max(1, int(std::lround(pixelRect().height))); }
float Camera::aspect() const { return float(pixelWidth()) / float(pixelHeight()); }

// Scale is fixed at one, so a scaled parent cannot stretch the view.
Mat4 Camera::cameraToWorldMatrix() const { return TRS(transform().position(), transform().rotation(), Vec3::one()); }

Mat4 Camera::worldToCameraMatrix() const { return glm::inverse(cameraToWorldMatrix()); }

Mat4 Camera::projectionMatrix() const {
    // The near plane is kept above zero and the far plane beyond it, because the terms below
    // divide by f - n.
    float n = std::max(nearClipPlane, 1e-5f);
    float f = std::max(farClipPlane, n + 1e-3f);
    float a = aspect();
    Mat4 p(0.f);
    if (orthographic) {
        float s = std::max(orthographicSize, 1e-5f);
        p[0][0] = 1.f / (s * a);
        p[1][1] = 1.f / s;
        p[2][2] = 2.f / (f - n);
        p[3][2] = -(f + n) / (f - n);
        p[3][3] = 1.f;
    } else {
        float t = 1.f / std::tan(std::clamp(fieldOfView, 0.01f, 179.f) * 0.5f * kDegToRad);
        p[0][0] = t / a;
        p[1][1] = t;
        // Indices are [column][row]. Clip w is the camera-space z, because forward is positive
        // here. At z = n the depth row gives -n, which over w is -1; at z = f it gives f, which is
        // +1.
        p[2][2] = (f + n) / (f - n);
        p[2][3] = 1.f;
        p[3][2] = -2.f * f * n / (f - n);
    }
    return p;
}

Vec3 Camera::CameraSpaceToViewport(Vec3 c) const {
    float a = aspect();
    if (orthographic) {
        float s = std::max(orthographicSize, 1e-5f);
        return {0.5f + 0.5f * c.x / (s * a), 0.5f + 0.5f * c.y / s, c.z};
    }
    float t = std::tan(std::clamp(fieldOfView, 0.01f, 179.f) * 0.5f * kDegToRad);
    float z = SafeDepth(c.z);
    // With a 90 degree view and aspect 1, the point (1, 0, 2) lands at x = 0.5 + 0.5 * 1 / 2 =
    // 0.75. The unmodified c.z is returned, so callers can still tell a point behind the camera.
    return {0.5f + 0.5f * c.x / (z * t * a), 0.5f + 0.5f * c.y / (z * t), c.z};
}

Vec3 Camera::ViewportToCameraSpace(Vec3 v) const {
    float a = aspect();
    if (orthographic) {
        float s = std::max(orthographicSize, 1e-5f);
        return {(2.f * v.x - 1.f) * s * a, (2.f * v.y - 1.f) * s, v.z};
    }
    float t = std::tan(std::clamp(fieldOfView, 0.01f, 179.f) * 0.5f * kDegToRad);
    // Undoes CameraSpaceToViewport for the given depth. The sideways offset grows with v.z, so in
    // perspective a depth of 0 gives the camera's own position whatever x and y are.
    return {(2.f * v.x - 1.f) * t * a * v.z, (2.f * v.y - 1.f) * t * v.z, v.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 c = transform().rotation().inverse() * (world - transform().position());
    return CameraSpaceToViewport(c);
}

Vec3 Camera::ViewportToScreenPoint(Vec3 v) const {
    Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 s) const {
    Rect r = pixelRect();
    // The floor of 1 pixel avoids dividing by zero when the rect is empty.
    return {(s.x - r.x) / std::max(r.width, 1.f), (s.y - r.y) / std::max(r.height, 1.f), s.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vec3 Camera::WorldToScreenPoint(Vec3 world, bool& behind) const {
    Vec3 s = WorldToScreenPoint(world);
    behind = s.z < 0.f;
    return s;
}

Vec3 Camera::ViewportToWorldPoint(Vec3 v) const {
    return transform().position() + transform().rotation() * ViewportToCameraSpace(v);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const { return ViewportToWorldPoint(ScreenToViewportPoint(s)); }

Ray Camera::ViewportPointToRay(Vec3 v) const {
    Vec3 onNear = ViewportToWorldPoint({v.x, v.y, nearClipPlane});
    if (orthographic) return Ray(onNear, transform().forward());
    // Depth 1 gives a direction from the eye through the viewport point. Orthographic rays all
    // share the forward direction and differ only in origin.
    Vec3 dir = transform().rotation() * ViewportToCameraSpace({v.x, v.y, 1.f});
    return Ray(onNear, dir);
}

Ray Camera::ScreenPointToRay(Vec3 s) const { return ViewportPointToRay(ScreenToViewportPoint(s)); }

std::array<Plane, 6> Camera::frustumPlanes() const {
    return GeometryUtility::CalculateFrustumPlanes(projectionMatrix() * worldToCameraMatrix());
}

void Camera::FillFrame(CameraFrame& out) const {
    out.name = gameObject().name;
    out.view = worldToCameraMatrix();
    out.projection = projectionMatrix();
    out.position = transform().position();
    Quat q = transform().rotation();
    out.forward = q * Vec3::forward();
    out.right = q * Vec3::right();
    out.up = q * Vec3::up();
    out.nearClip = nearClipPlane;
    out.farClip = farClipPlane;
    out.fieldOfView = fieldOfView;
    out.aspect = aspect();
    out.orthographic = orthographic;
    out.orthographicSize = orthographicSize;
    out.pixelRect = pixelRect();
    out.clearFlags = clearFlags;
    out.background = backgroundColor;
    // A raw pointer: the frame does not keep the texture alive, so targetTexture must outlast its
    // use.
    out.target = targetTexture.get();
}

std::array<Plane, 6> GeometryUtility::CalculateFrustumPlanes(const Mat4& m) {
    // glm stores columns, so a row is gathered across all four.
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Each clip condition, such as -w <= x, becomes a plane by adding or subtracting rows: r3 + r0
    // is x + w >= 0. The order must match the one promised for frustumPlanes().
    const glm::vec4 raw[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    std::array<Plane, 6> planes;
    for (int i = 0; i < 6; ++i) {
        glm::vec3 n(raw[i]);
        float len = glm::length(n);
        // A degenerate matrix can give a zero normal, and this avoids dividing by it.
        if (len < 1e-12f) len = 1.f;
        planes[size_t(i)] = Plane(Vec3(n / len), raw[i].w / len);
    }
    return planes;
}

bool GeometryUtility::TestPlanesAABB(const std::array<Plane, 6>& planes, const Bounds& box) {
    for (const Plane& p : planes) {
        // How far the box extends along the plane's normal. With extents of 1 and normal (1, 0, 0)
        // the reach is 1, so a centre at distance -0.5 passes and one at -1.5 is rejected.
        float reach = box.extents.x * std::abs(p.normal.x) + box.extents.y * std::abs(p.normal.y) +
                      box.extents.z * std::abs(p.normal.z);
        if (p.GetDistanceToPoint(box.center) + reach < 0.f) return false;
    }
    return true;
}

bool GeometryUtility::TestPlanesPoint(const std::array<Plane, 6>& planes, Vec3 point) {
    for (const Plane& p : planes) {
        if (p.GetDistanceToPoint(point) < 0.f) return false;
    }
    return true;
}

}  // namespace engine
