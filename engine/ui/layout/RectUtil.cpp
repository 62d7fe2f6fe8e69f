/*
 * Turns screen points into points on a rectangle's plane by casting a ray and intersecting it with
 * that plane. The hit test builds on the local conversion, which builds on the world conversion,
 * which syncs the layout chain before the plane maths reads the transform. WorldToCanvas goes the
 * other way, projecting first and then reusing the same path with a null view.
 */
#include "engine/ui/layout/RectUtil.h"

#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/ui/layout/Canvas.h"
#include "engine/ui/layout/RectTransform.h"

namespace engine {

Vec2 RectUtil::WorldToScreenPoint(const UiView* view, Vec3 world) {
    if (!view || !view->canProject()) return world.xy();
    return view->worldToScreen(world).xy();
}

bool RectUtil::ScreenPointToWorldPointInRectangle(RectTransform& rect, Vec2 screen, const UiView* view,
                                                  Vec3& world) {
    rect.SyncChain();
    return ScreenPointToPlane(rect.transform(), screen, view, world);
}

bool RectUtil::ScreenPointToPlane(const Transform& t, Vec2 screen, const UiView* view, Vec3& world) {
    UiRay ray;
    if (view && view->screenPointToRay) {
        ray = view->screenPointToRay(screen);
    } else {
        // screen space: the screen is the world's x/y plane, looked at along +z
        ray = {Vec3{screen.x, screen.y, t.position().z - 1.f}, Vec3::forward()};
    }
    Vec3 normal = t.forward();
    float denom = Vec3::Dot(ray.direction, normal);
    // A ray almost parallel to the plane would divide by nearly zero, so it counts as a miss and
    // `world` is left untouched.
    if (std::fabs(denom) < 1e-6f) return false;
    float dist = Vec3::Dot(t.position() - ray.origin, normal) / denom;
    // Only a view's own ray can miss by pointing away. The screen-space origin is just one unit
    // before the pivot, so a tilted plane may properly be met at a negative distance.
    if (view && view->screenPointToRay && dist < 0.f) return false;
    world = ray.origin + ray.direction * dist;
    return true;
}

bool RectUtil::ScreenPointToLocalPointInRectangle(RectTransform& rect, Vec2 screen, const UiView* view,
                                                  Vec2& local) {
    Vec3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screen, view, world)) return false;
    local = rect.transform().InverseTransformPoint(world).xy();
    return true;
}

bool RectUtil::RectangleContainsScreenPoint(RectTransform& rect, Vec2 screen, const UiView* view) {
    Vec2 local;
    return ScreenPointToLocalPointInRectangle(rect, screen, view, local) && rect.rect().ContainsInclusive(local);
}

CanvasPoint RectUtil::WorldToCanvas(const UiView& camera, Vec3 world, RectTransform& canvasRect) {
    CanvasPoint out;
    if (!camera.canProject()) return out;
    Vec3 s = camera.worldToScreen(world);
    // A point behind the camera still gets a position below, so callers must look at `behind`
    // before using it.
    out.behind = s.z < 0.f;
    Vec2 local;
    if (ScreenPointToLocalPointInRectangle(canvasRect, s.xy(), nullptr, local)) {
        // relative to the rectangle's centre, where a centred child's anchors sit
        out.anchoredPosition = local - canvasRect.rect().center();
    }
    return out;
}

}  // namespace engine
