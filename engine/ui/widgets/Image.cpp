/*
 * Builds the meshes for sprites and raw textures, and mixes the values those meshes depend on into
 * signatures. PopulateMesh fits the rectangle to the sprite's ratio if asked, flips the uv region
 * to texture rows, then emits one quad, a nine-slice grid or a fill. Radial fills are worked out
 * as a fan in a unit square and mapped to the rectangle and uv region only when emitted. A field
 * that newly affects the geometry must also be mixed into the signature.
 */
#include "engine/ui/widgets/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/objects/Receivers.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/drawing/UiSignature.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;

// Where a ray from `c` (inside or on the unit square) at `deg` leaves the square.
Vec2 ExitPoint(Vec2 c, float deg) {
    // Takes the nearest side the ray reaches. From (0.5, 0.5) at 45 degrees both sides are about
    // 0.707 away, which gives the corner (1, 1).
    Vec2 d{std::cos(deg * kDegToRad), std::sin(deg * kDegToRad)};
    float t = 1e30f;
    // The small threshold ignores the rounding left in cos and sin at right angles, where a tiny
    // component would otherwise be used as a divisor.
    if (d.x > 1e-6f) t = std::min(t, (1.f - c.x) / d.x);
    if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
    if (d.y > 1e-6f) t = std::min(t, (1.f - c.y) / d.y);
    if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
    if (t > 1e29f) t = 0.f;
    Vec2 p = c + d * t;
    // Clamping removes rounding overshoot, so the fan never reaches outside the rectangle.
    return {std::clamp(p.x, 0.f, 1.f), std::clamp(p.y, 0.f, 1.f)};
}

float Wrap360(float a) {
    a = std::fmod(a, 360.f);
    return a < 0.f ? a + 360.f : a;
}

struct RadialSetup {
    Vec2 center;
    float lo, hi;  // the interior angles seen from the centre, degrees
};

RadialSetup Radial(Image::FillMethod method, int origin) {
    // Brings any origin into 0..3, negative ones included: -1 becomes 3.
    int o = ((origin % 4) + 4) % 4;
    switch (method) {
        case Image::FillMethod::Radial90: {
            // Angles run counter-clockwise from +x with y up. The top-left corner (0, 1) therefore
            // sees the square between -90 and 0.
            static const RadialSetup s[4] = {{{0, 0}, 0, 90}, {{0, 1}, -90, 0}, {{1, 1}, 180, 270}, {{1, 0}, 90, 180}};
            return s[o];
        }
        case Image::FillMethod::Radial180: {
            static const RadialSetup s[4] = {
                {{0.5f, 0}, 0, 180}, {{0, 0.5f}, -90, 90}, {{0.5f, 1}, 180, 360}, {{1, 0.5f}, 90, 270}};
            return s[o];
        }
        default: {
            // 360: starts pointing at the origin edge
            static const float start[4] = {-90.f, 0.f, 90.f, 180.f};
            return {{0.5f, 0.5f}, start[o], start[o] + 360.f};
        }
    }
}

// Sprite regions count v upward from the picture's bottom; meshes use the
// texture's own rows (v down).
Rect ToTextureUv(const Rect& r) { return {r.x, 1.f - r.y, r.width, -r.height}; }

// Draws a triangle fan around `centre`. The points must already be in sweep order, and fewer than
// two of them give no triangle.
void Emit(UiMesh& out, const Rect& rect, const Rect& uv, Color c, const std::vector<Vec2>& fan, Vec2 centre) {
    uint32_t ci = out.AddVertex(rect.PointAt(centre), uv.PointAt(centre), c);
    uint32_t prev = 0;
    for (size_t i = 0; i < fan.size(); ++i) {
        uint32_t v = out.AddVertex(rect.PointAt(fan[i]), uv.PointAt(fan[i]), c);
        if (i > 0) out.AddTriangle(ci, prev, v);
        prev = v;
    }
}

}  // namespace

void Image::SetFillAmount(float v) {
    // NaN fails every comparison, so the clamp below would let it through.
    if (!(v == v)) v = 0.f;  // NaN
    fillAmount_ = std::clamp(v, 0.f, 1.f);
}

void Image::DeclareReceivers(ReceiverTable& t) {
    Graphic::DeclareReceivers(t);
    t.Add("SetFillAmount", &Image::SetFillAmount);
}

void Image::BuildFill(UiMesh& out, const Rect& rect, const Rect& uv, Color c, FillMethod method, int origin,
                      float amount, bool clockwise) {
    amount = std::clamp(amount, 0.f, 1.f);
    if (amount <= 0.f) return;
    if (method == FillMethod::Horizontal || method == FillMethod::Vertical) {
        int axis = method == FillMethod::Horizontal ? 0 : 1;
        // Origin 1 fills from the far end: an amount of 0.25 covers 0.75 to 1. Other origins start
        // at 0.
        float lo = origin == 1 ? 1.f - amount : 0.f;
        float hi = lo + amount;
        Vec2 nMin{0.f, 0.f}, nMax{1.f, 1.f};
        nMin[axis] = lo;
        nMax[axis] = hi;
        Rect part = Rect::MinMaxRect(rect.PointAt(nMin), rect.PointAt(nMax));
        Rect partUv = Rect::MinMaxRect(uv.PointAt(nMin), uv.PointAt(nMax));
        out.AddQuad(part, partUv, c);
        return;
    }
    // Radial: the part of the (normalised) square swept from the start angle.
    // Working in the square keeps the covered share equal to `amount` for any
    // rectangle, since the mapping to the rectangle is affine.
    RadialSetup s = Radial(method, origin);
    float span = s.hi - s.lo;
    // For a quarter of Radial360 from the bottom, clockwise, the start is 270 and the total 90.
    // The sweep meets (0.5, 0), the corner (0, 0) at 45 degrees and then (0, 0.5), which with the
    // centre make a quarter of the square.
    float total = amount * span;
    float dir = clockwise ? -1.f : 1.f;
    float start = clockwise ? s.hi : s.lo;
    struct Point {
        float rel;
        Vec2 p;
    };
    std::vector<Point> pts;
    pts.push_back({0.f, ExitPoint(s.center, start)});
    const Vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (Vec2 k : corners) {
        Vec2 d = k - s.center;
        // For Radial90 the centre is itself a corner and has no direction from there, so it is
        // skipped.
        if (d.sqrMagnitude() < 1e-8f) continue;
        float ang = std::atan2(d.y, d.x) / kDegToRad;
        float rel = Wrap360(dir * (ang - start));
        // Corners at either end of the sweep are left out because the exit points already stand
        // there; keeping them would add slivers without area.
        if (rel > 1e-3f && rel < total - 1e-3f) pts.push_back({rel, k});
    }
    pts.push_back({total, ExitPoint(s.center, start + dir * total)});
    // The corners were gathered in a fixed order that need not match the sweep, so without sorting
    // the fan could fold over itself.
    std::stable_sort(pts.begin(), pts.end(), [](const Point& a, const Point& b) { return a.rel < b.rel; });
    std::vector<Vec2> fan;
    fan.reserve(pts.size());
    for (const Point& p : pts) fan.push_back(p.p);
    Emit(out, rect, uv, c, fan, s.center);
}

Rect Image::DrawRect() const {
    RectTransform* rt = rectTransform();
    if (!rt) return {};
    Rect r = rt->rect();
    // The sizes must be above zero because both ratios and the new side are found by division.
    if (preserveAspect && sprite && sprite->size.x > 0.f && sprite->size.y > 0.f && r.width > 0.f && r.height > 0.f) {
        float spriteRatio = sprite->size.x / sprite->size.y;
        float rectRatio = r.width / r.height;
        Vec2 pivot = rt->pivot();
        if (spriteRatio > rectRatio) {
            float h = r.width / spriteRatio;
            // The spare space is shared out by the pivot. A 200 by 100 sprite in a 100 by 100
            // rectangle becomes 50 high, and a pivot of 0.5 moves it up by 25.
            r.y += (r.height - h) * pivot.y;
            r.height = h;
        } else {
            float w = r.height * spriteRatio;
            r.x += (r.width - w) * pivot.x;
            r.width = w;
        }
    }
    return r;
}

void Image::PopulateMesh(UiMesh& out) const {
    if (!rectTransform()) return;
    Rect r = DrawRect();
    Rect uv = ToTextureUv(sprite ? sprite->uv : Rect{0, 0, 1, 1});
    if (sprite && sprite->texture) {
        out.texture = UiTextureKind::Picture;
        out.picture = sprite->texture;
    }
    switch (type) {
        case Type::Filled:
            BuildFill(out, r, uv, color, fillMethod, fillOrigin, fillAmount_, fillClockwise);
            return;
        case Type::Sliced: {
            Vec4 b = sprite ? sprite->border : Vec4{};
            // Without a sprite or any border there is nothing to slice, so this falls to the plain
            // quad at the end.
            if (!sprite || (b.x <= 0 && b.y <= 0 && b.z <= 0 && b.w <= 0)) break;
            // borders keep their pixel size, shrunk together when the rectangle is smaller
            float sx = std::min(1.f, (b.x + b.z) > 0 ? r.width / (b.x + b.z) : 1.f);
            float sy = std::min(1.f, (b.y + b.w) > 0 ? r.height / (b.y + b.w) : 1.f);
            // Borders of 30 and 30 in a width of 40 are scaled to 20 each, leaving nothing for the
            // middle column, which the loop then skips.
            float xs[4] = {r.x, r.x + b.x * sx, r.xMax() - b.z * sx, r.xMax()};
            float ys[4] = {r.y, r.y + b.y * sy, r.yMax() - b.w * sy, r.yMax()};
            Vec2 sz = sprite->size;
            float us[4] = {uv.x, uv.x + uv.width * b.x / sz.x, uv.xMax() - uv.width * b.z / sz.x, uv.xMax()};
            // The uv cuts use the unscaled borders, so a shrunken border still shows its whole
            // strip. uv.height is negative here: for a full region, a bottom border of 10 in 100
            // pixels cuts at v = 0.9.
            float vs[4] = {uv.y, uv.y + uv.height * b.y / sz.y, uv.yMax() - uv.height * b.w / sz.y, uv.yMax()};
            for (int iy = 0; iy < 3; ++iy) {
                for (int ix = 0; ix < 3; ++ix) {
                    Rect cell = Rect::MinMaxRect({xs[ix], ys[iy]}, {xs[ix + 1], ys[iy + 1]});
                    if (cell.width <= 0.f || cell.height <= 0.f) continue;
                    out.AddQuad(cell, Rect::MinMaxRect({us[ix], vs[iy]}, {us[ix + 1], vs[iy + 1]}), color);
                }
            }
            return;
        }
        case Type::Simple:
        case Type::Tiled:  // drawn stretched: no tiled pictures in the game
            break;
    }
    out.AddQuad(r, uv, color);
}

void Image::MixLayoutInputs(UiSignature& s) const { s.Mix(static_cast<const void*>(sprite.get())); }

void Image::MixMeshInputs(UiSignature& s) const {
    Graphic::MixMeshInputs(s);
    MixLayoutInputs(s);
    // Type and method get four bits each, then one bit per flag. An enum value above 15 would
    // spill into its neighbour and blur different states.
    const uint32_t kinds = static_cast<uint32_t>(type) | static_cast<uint32_t>(fillMethod) << 4 |
                           (fillClockwise ? 1u : 0u) << 8 | (preserveAspect ? 1u : 0u) << 9;
    s.Mix(UiSignature::Pack(kinds, static_cast<uint32_t>(fillOrigin)));
    s.Mix(fillAmount_);
}

void RawImage::MixLayoutInputs(UiSignature& s) const {
    s.Mix(static_cast<const void*>(texture.get()));
    // The size goes in beside the pointer, so the same texture object reporting a new size still
    // changes the signature.
    if (texture) {
        s.Mix(texture->width());
        s.Mix(texture->height());
    }
}

void RawImage::MixMeshInputs(UiSignature& s) const {
    Graphic::MixMeshInputs(s);
    MixLayoutInputs(s);
    s.Mix(uvRect);
}

Vec2 RawImage::preferredSize() const {
    return texture ? Vec2{static_cast<float>(texture->width()), static_cast<float>(texture->height())} : Vec2{};
}

std::shared_ptr<UiSprite> UiSprite::FromTexture(std::shared_ptr<const Texture> texture, std::string name) {
    auto s = std::make_shared<UiSprite>();
    s->name = name.empty() && texture ? texture->name : std::move(name);
    if (texture) s->size = {static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    // The move comes last because the name and size above still read `texture`.
    s->texture = std::move(texture);
    return s;
}

void RawImage::PopulateMesh(UiMesh& out) const {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    if (texture) {
        out.texture = UiTextureKind::Picture;
        out.picture = texture;
    }
    out.AddQuad(rt->rect(), ToTextureUv(uvRect), color);
}

}  // namespace engine
