#include "engine/ui/widgets/ScreenMarker.h"

#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/ui/events/EventSystem.h"

namespace engine {

namespace {
constexpr float kBehindDistance = 20.f;  // viewport units: far past any border
}

Vec2 ScreenMarker::ClampToBorder(Vec2 c, Vec2 p, const Rect& rect) {
    Vec2 d = p - c;
    float t = 1e30f;
    for (int a = 0; a < 2; ++a) {
        if (d[a] > 1e-9f) t = std::min(t, (rect.max()[a] - c[a]) / d[a]);
        if (d[a] < -1e-9f) t = std::min(t, (rect.min()[a] - c[a]) / d[a]);
    }
    if (t > 1e29f) return c;
    return c + d * t;
}

MarkerPlacement ScreenMarker::Place(const UiView& view, Vec3 targetPosition, Vec3 offset, Rect rect, Vec2 center) {
    MarkerPlacement out;
    if (!view.canProject()) return out;
    Vec3 v = view.WorldToViewport(targetPosition + offset);
    Vec2 p{v.x, v.y};
    if (v.z > 0.f) {
        out.inside = rect.ContainsInclusive(p);
        if (!out.inside) p = ClampToBorder(center, p, rect);
    } else {
        // Behind: the projection is mirrored, so head from the target's
        // (mirrored) point through the centre to the opposite border.
        out.behind = true;
        Vec3 w = view.WorldToViewport(targetPosition);
        Vec2 dir = center - Vec2{w.x, w.y};
        // Straight behind leaves no direction; the bottom border reads as "turn round".
        if (dir.sqrMagnitude() < 1e-12f) dir = {0.f, -1.f};
        p = ClampToBorder(center, center + dir.normalized() * kBehindDistance, rect);
    }
    out.viewport = p;
    out.screen = view.ViewportToScreen(p);
    Vec2 d = p - center;
    out.angle = d.sqrMagnitude() > 0.f ? std::atan2(d.y, d.x) * 57.2957795f : 0.f;
    return out;
}

void ScreenMarker::LateUpdate() {
    Transform* t = target.get();
    EventSystem* es = EventSystem::Current();
    if (!t || !es) return;
    std::optional<UiView> view = es->ResolveView(camera.get());
    if (!view || !view->canProject()) return;
    placement_ = Place(*view, t->position(), offset, viewportRect, center);
    if (auto* rt = GetComponent<RectTransform>()) {
        rt->SyncChain();
        Vec3 p = transform().position();
        transform().SetPosition({placement_.screen.x, placement_.screen.y, p.z});
        rt->Sync();  // adopts the move as the anchored position
    }
    if (RectTransform* a = arrow.get()) {
        a->gameObject().SetActive(!placement_.inside);
        a->SetRotationZ(placement_.angle - 90.f);  // the arrow picture points up
    }
}

void FaceCamera::LateUpdate() {
    EventSystem* es = EventSystem::Current();
    if (!es) return;
    if (std::optional<UiView> view = es->ResolveView(camera.get())) transform().SetRotation(view->rotation);
}

}  // namespace engine
