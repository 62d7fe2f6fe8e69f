/*
 * Turns anchors, pivot, anchored position and size delta into the local x/y of the Transform
 * beside them, and turns outside changes of that Transform back into layout values. Setters funnel
 * through Apply, which stores the values, raises a global stamp and has Changed sync the element
 * and then its UI descendants. Sync compares the Transform with the snapshot left by the previous
 * Sync to detect a new parent or a direct move, then writes the position the layout asks for.
 * Sizes and positions derive from the parent's rectangle, so ancestors must be synced before their
 * children.
 */
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/layout/RectValueStamp.h"

#include <cmath>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/layout/Canvas.h"
#include "engine/ui/layout/CanvasGroup.h"
#include "engine/ui/widgets/Graphic.h"
#include "engine/ui/layout/Layout.h"
#include "engine/ui/widgets/Mask.h"
#include "engine/ui/layout/RectUtil.h"

namespace engine {

namespace {

// Raised whenever stored layout values change, including when Sync adopts a move, so an unchanged
// stamp means no element's values changed in between.
uint64_t g_valueStamp = 1;  // main thread only, like every element

Vec2 Lerp2(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
template <class T>
void TakePart(Ref<T>& slot, Component* c) {
    // The first component of a kind wins; later ones are ignored.
    if (!slot.isNull()) return;
    if (auto* t = dynamic_cast<T*>(c)) slot = Ref<T>(t);
}

// The tolerance keeps float rounding from looking like a move. z is left out because the layout
// does not own it.
bool SameXY(Vec3 a, Vec3 b) { return std::fabs(a.x - b.x) < 1e-4f && std::fabs(a.y - b.y) < 1e-4f; }

}  // namespace

Vec3 UiView::WorldToViewport(Vec3 world) const {
    // Without a projection function the result is zero, not the world point. Otherwise x and y are
    // normalized to the pixel rectangle and z passes through.
    if (!worldToScreen) return {};
    Vec3 s = worldToScreen(world);
    Vec2 n = pixelRect.NormalizedOf({s.x, s.y});
    return {n.x, n.y, s.z};
}

// ---------------------------------------------------------------------------
// Values

uint64_t RectValueStamp() { return g_valueStamp; }
void NoteRectValueChange() { ++g_valueStamp; }

void RectTransform::Apply(Vec2 amin, Vec2 amax, Vec2 piv, Vec2 pos, Vec2 size) {
    // Leaving here also skips Sync, so a pending direct move of the Transform stays unadopted
    // until the next one.
    if (amin == anchorMin_ && amax == anchorMax_ && piv == pivot_ && pos == anchoredPosition_ && size == sizeDelta_) {
        return;  // layout passes set the same values every frame: no cascade then
    }
    anchorMin_ = amin;
    anchorMax_ = amax;
    pivot_ = piv;
    anchoredPosition_ = pos;
    sizeDelta_ = size;
    ++g_valueStamp;
    Changed();
}

void RectTransform::SetAnchorMin(Vec2 v) { Apply(v, anchorMax_, pivot_, anchoredPosition_, sizeDelta_); }
void RectTransform::SetAnchorMax(Vec2 v) { Apply(anchorMin_, v, pivot_, anchoredPosition_, sizeDelta_); }
void RectTransform::SetAnchors(Vec2 min, Vec2 max) { Apply(min, max, pivot_, anchoredPosition_, sizeDelta_); }
void RectTransform::SetPivot(Vec2 v) { Apply(anchorMin_, anchorMax_, v, anchoredPosition_, sizeDelta_); }
void RectTransform::SetAnchoredPosition(Vec2 v) {
    // Example: the layout put x at 10, a tween moved it to 15, and 20 is requested. Without this
    // Sync, the one inside Apply would add the tween's 5 and end at 25.
    Sync();  // adopt any direct Transform move first, so this value wins
    Apply(anchorMin_, anchorMax_, pivot_, v, sizeDelta_);
}
void RectTransform::SetSizeDelta(Vec2 v) { Apply(anchorMin_, anchorMax_, pivot_, anchoredPosition_, v); }

// With position 10, size delta 100 and pivot 0.5, the offsets are -40 and 60.
Vec2 RectTransform::offsetMin() const { return anchoredPosition_ - Vec2::Scale(sizeDelta_, pivot_); }
Vec2 RectTransform::offsetMax() const { return anchoredPosition_ + Vec2::Scale(sizeDelta_, Vec2::one() - pivot_); }

void RectTransform::SetOffsetMin(Vec2 v) {
    // Moves the lower-left corner and leaves offsetMax where it was. From offsets -40 and 60 at
    // pivot 0.5, setting -20 gives d = 20, position 10 + 10 = 20 and size delta 80, so offsetMax
    // is still 20 + 40 = 60.
    Vec2 d = v - offsetMin();
    Apply(anchorMin_, anchorMax_, pivot_, anchoredPosition_ + Vec2::Scale(d, Vec2::one() - pivot_), sizeDelta_ - d);
}

void RectTransform::SetOffsetMax(Vec2 v) {
    // Mirror case: the size grows by d and the position shifts by d times the pivot, which holds
    // offsetMin in place.
    Vec2 d = v - offsetMax();
    Apply(anchorMin_, anchorMax_, pivot_, anchoredPosition_ + Vec2::Scale(d, pivot_), sizeDelta_ + d);
}

Vec2 RectTransform::ParentSize() const {
    RectTransform* p = parentRect();
    // A zero parent size makes the anchors count for nothing, so the size is then the size delta
    // alone.
    return p ? p->size() : Vec2{};
}

Rect RectTransform::ParentRectLocal() const {
    RectTransform* p = parentRect();
    return p ? p->rect() : Rect{};
}

Vec2 RectTransform::size() const {
    // A driven element's size delta is its full size, whatever its anchors. Otherwise the anchor
    // span of the parent is added: anchors 0 to 1 in a parent 400 wide with delta -20 give 380.
    // The parent's size is worked out the same way, up the chain, on each call.
    if (driven_) return sizeDelta_;
    return Vec2::Scale(anchorMax_ - anchorMin_, ParentSize()) + sizeDelta_;
}

Rect RectTransform::rect() const {
    Vec2 s = size();
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vec2 RectTransform::LocalPivotPosition() const {
    Rect pr = ParentRectLocal();
    // The parent's rectangle has the parent's pivot as origin, so the result is directly a local
    // position. In a parent 400 wide with pivot 0.5, the rectangle starts at -200; anchors at 0
    // and an anchored position of 30 give -170.
    Vec2 reference = pr.PointAt(Lerp2(anchorMin_, anchorMax_, pivot_));
    return reference + anchoredPosition_;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float value) {
    int i = static_cast<int>(axis);
    Vec2 parent = ParentSize();
    Vec2 sd = sizeDelta_;
    // Solves size() for the delta: 300 wanted in a parent of 400 with an anchor span of 0.5 gives
    // 300 - 200 = 100. The other axis keeps its delta.
    sd[i] = value - parent[i] * (anchorMax_[i] - anchorMin_[i]);
    Apply(anchorMin_, anchorMax_, pivot_, anchoredPosition_, sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float value) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool end = edge == Edge::Top || edge == Edge::Right;
    float anchor = end ? 1.f : 0.f;
    Vec2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_, pos = anchoredPosition_;
    // Both anchors meet on the edge, so the span is zero and the size no longer follows the parent
    // on this axis.
    amin[axis] = anchor;
    amax[axis] = anchor;
    sd[axis] = value;
    // The anchored position refers to the pivot, so the pivot's distance from the edge is added.
    // Right edge, inset 10, size 100, pivot 0.5 gives -10 - 50 = -60, which covers -110 to -10
    // from that edge.
    pos[axis] = end ? -inset - value * (1.f - pivot_[axis]) : inset + value * pivot_[axis];
    Apply(amin, amax, pivot_, pos, sd);
}

std::array<Vec3, 4> RectTransform::GetLocalCorners() const {
    Rect r = rect();
    return {Vec3{r.x, r.y, 0.f}, Vec3{r.x, r.yMax(), 0.f}, Vec3{r.xMax(), r.yMax(), 0.f}, Vec3{r.xMax(), r.y, 0.f}};
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() {
    // The world matrix depends on every ancestor, so the whole chain has to be up to date first.
    SyncChain();
    std::array<Vec3, 4> c = GetLocalCorners();
    Mat4 m = transform().localToWorldMatrix();
    for (Vec3& p : c) p = TransformPoint(m, p);
    return c;
}

Rect RectTransform::GetScreenRect() {
    std::array<Vec3, 4> c = GetWorldCorners();
    Canvas* root = rootCanvas();
    std::optional<UiView> view;
    // Only a world-space root supplies a view; other modes, and elements without a canvas, pass
    // null.
    if (root && root->renderMode() == RenderMode::WorldSpace) view = root->view();
    // Inverted limits let the first corner replace both. All four corners are needed because
    // rotation can make any of them the extreme.
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec3 p : c) {
        Vec2 s = RectUtil::WorldToScreenPoint(view ? &*view : nullptr, p);
        lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
        hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
    }
    return Rect::MinMaxRect(lo, hi);
}

void RectTransform::CopyAnchorsFrom(const RectTransform& o) { SetAnchors(o.anchorMin_, o.anchorMax_); }

void RectTransform::CopyLayoutFrom(const RectTransform& o) {
    // Adopts a pending direct move first; otherwise it would be added on top of the copied
    // position.
    Sync();
    Apply(o.anchorMin_, o.anchorMax_, o.pivot_, o.anchoredPosition_, o.sizeDelta_);
}

float RectTransform::rotationZ() const { return transform().localEulerAngles().z; }

void RectTransform::SetRotationZ(float degrees) {
    Vec3 e = transform().localEulerAngles();
    transform().SetLocalEulerAngles({e.x, e.y, degrees});
}

RectTransform* RectTransform::parentRect() const {
    GameObject* p = gameObject().parent();
    if (!p) return nullptr;
    // The cached answer holds while the parent object and its component count are the same. A
    // remembered "no RectTransform" counts as an answer too, but a reference whose target is gone
    // forces a new lookup.
    if (Ref<GameObject>(p) == parentObjectCache_ && p->components().size() == parentComponentCount_) {
        RectTransform* cached = parentRectCache_.get();
        if (cached || parentRectCache_.isNull()) return cached;
    }
    RectTransform* found = Of(*p);
    parentObjectCache_ = Ref<GameObject>(p);
    parentComponentCount_ = p->components().size();
    parentRectCache_ = Ref<RectTransform>(found);
    return found;
}

RectTransform* RectTransform::Of(const GameObject& obj) {
    const auto& comps = obj.components();
    // almost always right after the Transform
    if (comps.size() > 1) {
        const Component& second = *comps[1];
        // The class is final, so an exact type match is enough and avoids the search below.
        if (typeid(second) == typeid(RectTransform) && !second.IsPendingDestroy())
            return static_cast<RectTransform*>(comps[1].get());
    }
    return obj.GetComponent<RectTransform>();
}

const RectTransform::Parts& RectTransform::RefreshParts() const {
    // Components are only ever appended, so the count and the newest one tell
    // whether the list changed; a part being destroyed is skipped on access.
    const auto& comps = gameObject().components();
    size_t count = comps.size();
    int last = count ? comps.back()->instanceId() : 0;
    // The count alone would miss one component removed and another added; the newest id then
    // differs.
    if (count == parts_.count && last == parts_.lastId) return parts_;
    parts_ = Parts{};
    parts_.count = count;
    parts_.lastId = last;
    // Index 0 is the Transform, so the search starts after it.
    for (size_t i = 1; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (c->IsPendingDestroy() || c == this) continue;
        TakePart(parts_.graphic, c);
        TakePart(parts_.canvas, c);
        TakePart(parts_.canvasGroup, c);
        TakePart(parts_.mask, c);
        TakePart(parts_.layoutGroup, c);
        TakePart(parts_.layoutElement, c);
        TakePart(parts_.sizeFitter, c);
        TakePart(parts_.aspectFitter, c);
    }
    return parts_;
}

namespace {
template <class T>
T* Live(const Ref<T>& r) {
    // Checked on each access because a part can start being destroyed while the component list,
    // and so the cache, is still unchanged.
    T* p = r.get();
    return p && !p->IsPendingDestroy() ? p : nullptr;
}
}  // namespace

Graphic* RectTransform::graphicPart() const { return Live(RefreshParts().graphic); }
Canvas* RectTransform::canvasPart() const { return Live(RefreshParts().canvas); }
CanvasGroup* RectTransform::canvasGroupPart() const { return Live(RefreshParts().canvasGroup); }
RectMask2D* RectTransform::maskPart() const { return Live(RefreshParts().mask); }
LayoutGroup* RectTransform::layoutGroupPart() const { return Live(RefreshParts().layoutGroup); }
LayoutElement* RectTransform::layoutElementPart() const { return Live(RefreshParts().layoutElement); }
ContentSizeFitter* RectTransform::sizeFitterPart() const { return Live(RefreshParts().sizeFitter); }
AspectRatioFitter* RectTransform::aspectFitterPart() const { return Live(RefreshParts().aspectFitter); }

Canvas* RectTransform::canvas() const {
    for (const GameObject* g = &gameObject(); g; g = g->parent()) {
        RectTransform* rt = Of(*g);
        Canvas* c = rt ? rt->canvasPart() : g->GetComponent<Canvas>();
        // A disabled canvas does not end the search; the walk goes on to the one above.
        if (c && c->enabled()) return c;
    }
    return nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* c = canvas();
    return c ? c->rootCanvas() : nullptr;
}

// ---------------------------------------------------------------------------
// Keeping the Transform in line

void RectTransform::TakeSnapshot() {
    // Must run after the last write to the Transform, or the next Sync would take our own write
    // for an outside move.
    Transform& t = transform();
    Transform* p = t.parent();
    lastParent_ = Ref<Transform>(p);
    lastParentWasUi_ = p && parentRect() != nullptr;
    lastLocalPosition_ = t.localPosition();
    lastLocalRotation_ = t.localRotation();
    lastLocalScale_ = t.localScale();
    lastSize_ = size();
    synced_ = true;
}

// Parent and part caches are not copied, since they belong to the source's object, and driven_
// starts false. The source's local pose is stored here and applied to the copy's own Transform by
// its first Sync.
RectTransform::RectTransform(const RectTransform& o)
    : Component(o),
      anchorMin_(o.anchorMin_),
      anchorMax_(o.anchorMax_),
      pivot_(o.pivot_),
      anchoredPosition_(o.anchoredPosition_),
      sizeDelta_(o.sizeDelta_),
      synced_(o.synced_),
      lastParent_(o.lastParent_),
      lastParentWasUi_(o.lastParentWasUi_),
      lastLocalPosition_(o.lastLocalPosition_),
      lastLocalRotation_(o.lastLocalRotation_),
      lastLocalScale_(o.lastLocalScale_),
      lastSize_(o.lastSize_),
      freshCopy_(true) {
    const Transform& t = o.transform();
    copyLocalRotation_ = t.localRotation();
    copyLocalScale_ = t.localScale();
    copyLocalZ_ = t.localPosition().z;
}

void RectTransform::Sync() {
    Transform& t = transform();
    // The canvas owns this pose, so nothing is adopted or written; only the snapshot is renewed.
    if (driven_) {
        freshCopy_ = false;
        TakeSnapshot();
        return;
    }
    Transform* parent = t.parent();
    // Tested first because the copied snapshot describes the source's parent, and the copy would
    // otherwise pass for a re-parented element.
    if (freshCopy_) {
        // An instance keeps its source's local layout under its new parent.
        freshCopy_ = false;
        t.SetLocalRotation(copyLocalRotation_);
        t.SetLocalScale(copyLocalScale_);
        Vec3 lp = t.localPosition();
        t.SetLocalPosition({lp.x, lp.y, copyLocalZ_});
    } else if (synced_ && !(Ref<Transform>(parent) == lastParent_)) {
        // Re-parented by the Transform. Its x/y is what this component last
        // wrote unless the world placement was kept.
        bool worldKept = !SameXY(t.localPosition(), lastLocalPosition_);
        bool newUi = parentRect() != nullptr;
        if (!lastParentWasUi_ || !newUi) {
            if (worldKept) {
                // into or out of a pool holder: undo the world keeping, so the
                // local layout comes back intact
                Transform* old = lastParent_.get();
                Vec3 lp = lastLocalPosition_;
                Quat lr = lastLocalRotation_;
                Vec3 ls = lastLocalScale_;
                // If the old parent no longer exists, the world pose cannot be converted back and
                // the last snapshot is used. A null reference means there was no parent, so the
                // world pose is the local one.
                if (old || lastParent_.isNull()) {
                    Vec3 wp = t.position();
                    Vec3 ws = t.lossyScale();
                    Quat wr = t.rotation();
                    lp = old ? old->InverseTransformPoint(wp) : wp;
                    lr = old ? Quat::Inverse(old->rotation()) * wr : wr;
                    Vec3 ps = old ? old->lossyScale() : Vec3::one();
                    // World scale divided by parent scale gives the local scale: 6 under 3 gives
                    // 2. A zero parent scale leaves the value undivided.
                    auto d = [](float a, float b) { return b == 0.f ? a : a / b; };
                    ls = {d(ws.x, ps.x), d(ws.y, ps.y), d(ws.z, ps.z)};
                }
                t.SetLocalRotation(lr);
                t.SetLocalScale(ls);
                Vec3 cur = t.localPosition();
                // Only z is restored here; x and y are written from the layout at the end.
                t.SetLocalPosition({cur.x, cur.y, lp.z});
            }
        } else if (worldKept) {
            // between two UI parents with the world pose kept: keep the corners
            Vec2 span = anchorMax_ - anchorMin_;
            // lastSize_ is the size under the old parent. If it was 200 and the new parent is 400
            // with an anchor span of 0.5, the delta becomes 0. The position below is
            // LocalPivotPosition solved for the anchored position.
            sizeDelta_ = lastSize_ - Vec2::Scale(span, ParentSize());
            Rect pr = ParentRectLocal();
            anchoredPosition_ = t.localPosition().xy() - pr.PointAt(Lerp2(anchorMin_, anchorMax_, pivot_));
            ++g_valueStamp;
        }
    } else if (synced_ && !SameXY(t.localPosition(), lastLocalPosition_)) {
        // moved directly (a tween, a paging list): adopt the move
        anchoredPosition_ += t.localPosition().xy() - lastLocalPosition_.xy();
        ++g_valueStamp;
    }
    // Computed after the branches above, so adopted values are included. The write is skipped
    // within tolerance, and z is kept.
    Vec2 target = LocalPivotPosition();
    Vec3 lp = t.localPosition();
    if (!SameXY(lp, Vec3{target, lp.z})) t.SetLocalPosition({target.x, target.y, lp.z});
    TakeSnapshot();
}

void RectTransform::SyncChain() {
    std::vector<GameObject*> chain;
    for (GameObject* g = &gameObject(); g; g = g->parent()) chain.push_back(g);
    // The list runs from this element to the root, so it is walked backwards. A root canvas
    // updates before its element syncs, so that everything below works from its current size.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        GameObject* g = *it;
        RectTransform* rt = Of(*g);
        if (!rt) continue;
        if (Canvas* c = rt->canvasPart(); c && c->isActiveAndEnabled() && c->isRootCanvas()) c->UpdateRoot();
        rt->Sync();
    }
}

void RectTransform::Changed() {
    // The parent goes first because the children measure themselves against it. The walk stops at
    // a child without a RectTransform, as elements under it have no parent rectangle to follow.
    Sync();
    GameObject& go = gameObject();
    for (size_t i = 0; i < go.children().size(); ++i) {
        GameObject& child = *go.children()[i];
        if (RectTransform* rt = Of(child)) rt->Changed();
    }
}

void RectTransform::SetParent(Transform* parent, bool worldPositionStays) {
    Transform& t = transform();
    if (parent == t.parent()) return;
    // Both chains are synced before anything is measured, so pending moves are adopted under the
    // old parent and the new parent's size is current.
    SyncChain();
    RectTransform* newParentRect = parent ? Of(parent->gameObject()) : nullptr;
    if (newParentRect) newParentRect->SyncChain();
    bool oldUi = parentRect() != nullptr;
    Vec2 oldSize = size();
    if (worldPositionStays && oldUi && newParentRect) {
        t.SetParent(parent, true);
        if (t.parent() != parent) return;  // refused (a descendant)
        // Uses the size measured before the move, so the element keeps its size while the delta
        // absorbs the difference between the parents.
        sizeDelta_ = oldSize - Vec2::Scale(anchorMax_ - anchorMin_, newParentRect->size());
        Rect pr = newParentRect->rect();
        anchoredPosition_ = t.localPosition().xy() - pr.PointAt(Lerp2(anchorMin_, anchorMax_, pivot_));
        ++g_valueStamp;
    } else {
        // Keeps the local pose, and the layout values stay as they were.
        t.SetParent(parent, false);
        if (t.parent() != parent) return;
    }
    TakeSnapshot();  // this re-parent is handled; Sync must not handle it again
    // Has to follow TakeSnapshot, which sets it to true. While false, Sync skips the re-parent and
    // direct-move checks and just writes the layout position.
    synced_ = false;
    Changed();
}

RectTransform& CreateUiObject(std::string name, Transform* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent);
    // Added straight after creation, so it sits right behind the Transform, where Of looks first.
    // The object owns the returned component.
    return *go->AddComponent<RectTransform>();
}

}  // namespace engine
