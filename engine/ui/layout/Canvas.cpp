/*
 * Maps canvases to the screen and answers which canvas a nested one scales, sorts and takes
 * pointer input with. Enabling a canvas registers it with the event system and sizes its root
 * rectangle; UpdateLayout sizes it again and then runs the layout pass below it. For a
 * screen-space root, UpdateRoot owns the rectangle and the Transform and marks the rectangle as
 * driven; nested and world canvases keep their own values. The ancestor searches pass over
 * canvases that are disabled or inactive, so a nested canvas can become a root while those above
 * it are off.
 */
#include "engine/ui/layout/Canvas.h"

#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/render/camera/Camera.h"
#include "engine/ui/events/EventSystem.h"
#include "engine/ui/layout/Layout.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/layout/RectValueStamp.h"

namespace engine {

// Returns 1 when a size is not positive, since its logarithm would be unusable. For a 3840x1080
// screen and a 1920x1080 reference, the logs are 1 and 0: matching width gives 2, matching height
// gives 1, and halfway gives 2 to the power 0.5, about 1.41.
float CanvasScaler::ComputeScale(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.f ? scaleFactor : 1.f;
    if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f || screen.x <= 0.f || screen.y <= 0.f) return 1.f;
    // blend in log space so a 2x wider and 2x narrower screen scale symmetrically
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    return std::exp2(lw + (lh - lw) * m);
}

void Canvas::SetRenderMode(RenderMode mode) {
    if (mode == renderMode_) return;
    renderMode_ = mode;
    if (RectTransform* rt = rectTransform()) {
        bool wasDriven = rt->driven_;
        // Cleared for the new mode; UpdateRoot below sets it again if the canvas is still a
        // screen-space root.
        rt->driven_ = false;
        if (wasDriven && mode == RenderMode::WorldSpace) {
            // the world rectangle starts where the screen rectangle was drawn
            rt->synced_ = false;
        }
    }
    if (isActiveAndEnabled()) UpdateRoot();
}

namespace {
// The canvas on an ancestor UI object (canvases always have a RectTransform).
Canvas* CanvasOn(const GameObject& g) {
    RectTransform* rt = RectTransform::Of(g);
    Canvas* c = rt ? rt->canvasPart() : nullptr;
    return c && c->isActiveAndEnabled() ? c : nullptr;
}
}  // namespace

bool Canvas::isRootCanvas() const {
    for (GameObject* g = gameObject().parent(); g; g = g->parent()) {
        if (CanvasOn(*g)) return false;
    }
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (GameObject* g = gameObject().parent(); g; g = g->parent()) {
        // No early exit: later matches overwrite earlier ones, so the topmost live canvas wins.
        if (Canvas* c = CanvasOn(*g)) root = c;
    }
    return root;
}

// Stops at the nearest live ancestor that overrides sorting or is a root, so a canvas nested
// inside an overriding one sorts with that one and not with the root.
Canvas* Canvas::sortingCanvas() {
    if (overrideSorting) return this;
    for (GameObject* g = gameObject().parent(); g; g = g->parent()) {
        Canvas* c = CanvasOn(*g);
        if (c && (c->overrideSorting || c->isRootCanvas())) return c;
    }
    return this;
}

RectTransform* Canvas::rectTransform() const { return RectTransform::Of(gameObject()); }

float Canvas::scaleFactor() const {
    // The scaler is looked up on the root, so one on a nested canvas has no effect. The const_cast
    // is there just to call the non-const search.
    const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
    if (root->renderMode_ == RenderMode::WorldSpace) return 1.f;
    auto* scaler = root->GetComponent<CanvasScaler>();
    if (!scaler || !scaler->enabled()) return 1.f;
    return scaler->ComputeScale(root->pixelRect().size());
}

Rect Canvas::pixelRect() const {
    Vec2 screen = EventSystem::CurrentScreenSize();
    Rect full{0.f, 0.f, screen.x, screen.y};
    if (renderMode_ == RenderMode::ScreenSpaceCamera) {
        // Without a view, or with an empty viewport, a camera canvas falls back to the full
        // screen.
        if (std::optional<UiView> v = view(); v && v->pixelRect.width > 0.f && v->pixelRect.height > 0.f) {
            return v->pixelRect;
        }
    }
    return full;
}

std::optional<UiView> Canvas::view() const {
    if (renderMode_ == RenderMode::ScreenSpaceOverlay) return std::nullopt;
    EventSystem* es = EventSystem::Current();
    if (!es) return std::nullopt;
    return es->ResolveView(worldCamera.get());
}

std::optional<UiView> Canvas::eventView() const {
    // Mode and camera both come from the root, so elements on a nested canvas convert pointers the
    // same way as the rest of the tree.
    const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
    if (root->renderMode_ != RenderMode::WorldSpace) return std::nullopt;
    return root->view();
}

int Canvas::modeRank() const {
    switch (renderMode_) {
        case RenderMode::WorldSpace: return 0;
        case RenderMode::ScreenSpaceCamera: return 1;
        case RenderMode::ScreenSpaceOverlay: return 2;
    }
    return 2;
}

void Canvas::UpdateRoot() {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    if (!isRootCanvas() || renderMode_ == RenderMode::WorldSpace) {
        rt->driven_ = false;
        return;
    }
    // A screen-space root covers its pixel rectangle; its world space is the
    // screen in pixels, so world corners are screen points.
    Rect px = pixelRect();
    float s = scaleFactor();
    // Written as a negated comparison so that NaN is caught too, before s divides the size.
    if (!(s > 0.f)) s = 1.f;
    rt->driven_ = true;
    // A 3840x2160 area at scale 2 gives a rectangle of 1920x1080 units; the local scale of 2 set
    // below brings it back to pixels.
    Vec2 size = px.size() / s;
    // Compared before the fields are overwritten, so an unchanged rectangle does not note a change
    // on each update.
    bool resized = !(size == rt->sizeDelta_);
    if (resized || !(rt->anchorMin_ == Vec2{}) || !(rt->anchorMax_ == Vec2{}) || !(rt->pivot_ == Vec2{0.5f, 0.5f}) ||
        !(rt->anchoredPosition_ == Vec2{})) {
        NoteRectValueChange();
    }
    // With both anchors on the same point, sizeDelta is the full size and no parent rectangle adds
    // to it.
    rt->anchorMin_ = {0.f, 0.f};
    rt->anchorMax_ = {0.f, 0.f};
    rt->pivot_ = {0.5f, 0.5f};
    rt->anchoredPosition_ = {};
    rt->sizeDelta_ = size;
    Transform& t = transform();
    Vec3 center{px.center().x, px.center().y, 0.f};
    if (!(t.position() == center)) t.SetPosition(center);
    if (!(t.rotation() == Quat::identity())) t.SetRotation(Quat::identity());
    Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3::one();
    auto safe = [](float v) { return v == 0.f ? 1.f : v; };
    // Divides out the parent's scale so that the canvas ends up at s in the world: s of 2 under a
    // parent scaled 0.5 needs a local 4. A zero parent scale counts as 1 to avoid dividing by
    // zero.
    Vec3 local{s / safe(parentScale.x), s / safe(parentScale.y), s / safe(parentScale.z)};
    if (!(t.localScale() == local)) t.SetLocalScale(local);
    rt->TakeSnapshot();
    // Children may be anchored to this rectangle, so a new size is passed on to the direct ones.
    if (resized) {
        for (size_t i = 0; i < gameObject().children().size(); ++i) {
            if (auto* child = RectTransform::Of(*gameObject().children()[i])) child->Changed();
        }
    }
}

void Canvas::UpdateLayout() {
    if (!isActiveAndEnabled()) return;
    // Must come before the layout pass, which reads the root's size to place what is below it.
    UpdateRoot();
    UiLayout::Run(gameObject());
}

void Canvas::ForceUpdateCanvases() {
    if (EventSystem* es = EventSystem::Current()) es->ForceUpdateCanvases();
}

void Canvas::OnEnable() {
    EventSystem::Require().Register(*this);
    UpdateRoot();
}

void Canvas::OnDisable() {
    if (RectTransform* rt = rectTransform()) rt->driven_ = false;
    // Uses Current and not Require, so disabling a canvas works when there is no event system.
    if (EventSystem* es = EventSystem::Current()) es->Unregister(*this);
}

}  // namespace engine
