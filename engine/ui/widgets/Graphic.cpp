/*
 * Builds the quads the UI draws, measures meshes, and works out the colour multiplier for a
 * graphic. The geometry carries the graphic's own colour, while the selectable's tint and the
 * alphas stay apart in DrawMultiplier, so a fade needs no new mesh. Geometry, sizing and canvas
 * lookup share the rectangle cached by rectTransform().
 */
#include "engine/ui/widgets/Graphic.h"

#include <algorithm>
#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/ui/layout/Canvas.h"
#include "engine/ui/layout/CanvasGroup.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/widgets/Selectable.h"
#include "engine/ui/drawing/UiSignature.h"

namespace engine {

void UiMesh::AddQuad(const Rect& r, const Rect& uv, Color c) {
    // The corners run around the edge from the minimum, and the uv array must keep the same order.
    Vec2 p[4] = {r.min(), {r.x, r.yMax()}, r.max(), {r.xMax(), r.y}};
    Vec2 t[4] = {uv.min(), {uv.x, uv.yMax()}, uv.max(), {uv.xMax(), uv.y}};
    AddQuad(p, t, c);
}

void UiMesh::AddQuad(const Vec2 (&p)[4], const Vec2 (&uv)[4], Color c) {
    uint32_t a = AddVertex(p[0], uv[0], c);
    uint32_t b = AddVertex(p[1], uv[1], c);
    uint32_t d = AddVertex(p[2], uv[2], c);
    uint32_t e = AddVertex(p[3], uv[3], c);
    // Both triangles share the diagonal from p[0] to p[2], so the four points must go round the
    // outline and not zigzag.
    AddTriangle(a, b, d);
    AddTriangle(d, e, a);
}

// Takes each triangle's absolute area, so winding does not matter but overlaps count twice. A 4 by
// 3 quad gives 6 + 6 = 12.
float UiMesh::Area() const {
    double sum = 0;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vec2 a = vertices[indices[i]].position;
        Vec2 b = vertices[indices[i + 1]].position;
        Vec2 c = vertices[indices[i + 2]].position;
        sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
    }
    return static_cast<float>(sum);
}

Rect UiMesh::Bounds() const {
    if (vertices.empty()) return {};
    Vec2 lo = vertices[0].position, hi = lo;
    for (const UiVertex& v : vertices) {
        lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y)};
        hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y)};
    }
    return Rect::MinMaxRect(lo, hi);
}

float Graphic::GetMaterialFloat(const std::string& name, float fallback) const {
    auto it = materialFloats.find(name);
    return it == materialFloats.end() ? fallback : it->second;
}

RectTransform* Graphic::rectTransform() const {
    // The cached reference is tried first; when it gives nothing, the lookup runs again, so a
    // rectangle added later is still found.
    if (RectTransform* rt = rect_.get()) return rt;
    RectTransform* rt = RectTransform::Of(gameObject());
    rect_ = Ref<RectTransform>(rt);
    return rt;
}

Canvas* Graphic::canvas() const {
    RectTransform* rt = rectTransform();
    return rt ? rt->canvas() : nullptr;
}

void Graphic::Awake() {
    if (!rectTransform()) gameObject().AddComponent<RectTransform>();
}

void Graphic::PopulateMesh(UiMesh& out) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    out.AddQuad(rt->rect(), Rect{0, 0, 1, 1}, color);
}

void Graphic::MixMeshInputs(UiSignature& s) const { s.Mix(color); }

void Graphic::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !hasPreferredSize()) return;
    Vec2 s = preferredSize();
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, s.x);
    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, s.y);
}

Color Graphic::DrawMultiplier() const {
    return DrawMultiplier(CanvasGroup::EffectiveAlpha(gameObject()), CanvasGroup::AllowsInteraction(gameObject()));
}

Color Graphic::DrawMultiplier(float groupAlpha, bool groupsAllowInteraction) const {
    Color c = Color::white();
    // The tint counts only while the selectable is active and still targets this graphic;
    // otherwise the colour stays white.
    if (Selectable* s = tintSource_.get(); s && s->isActiveAndEnabled() && s->targetGraphic == this) {
        // the groups known are this object's; a selectable elsewhere asks its own
        c = &s->gameObject() == &gameObject() ? s->CurrentTint(groupsAllowInteraction) : s->CurrentTint();
    }
    // The alphas multiply: a canvasAlpha of 0.5 under a group alpha of 0.5 leaves a quarter of the
    // tint's alpha.
    c.a *= std::clamp(canvasAlpha, 0.f, 1.f) * groupAlpha;
    return c;
}

}  // namespace engine
