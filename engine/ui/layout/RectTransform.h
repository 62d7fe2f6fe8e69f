// The layout of a UI element: anchors in the parent's rectangle, pivot,
// anchored position and size.
//
// Decision: the Transform is always component 0 and cannot be replaced, so the
// RectTransform is a second component beside it. It owns the 2D layout values;
// the Transform keeps rotation, scale and z, and its x/y follow the layout
// (written by Sync, which every query, the event system and the drawing run
// first). Code that moves the Transform directly (a tween, a paging list that
// sets the local x) is adopted as a change of the anchored position.
//
// Re-parenting (SetParent here, or the Transform's own SetParent, which the
// next Sync recognises): between two UI parents with the world placement kept,
// the world corners stay (anchored position and size are solved again); into
// or out of a parent without a RectTransform (a pool holder), and whenever the
// world placement is not kept, the local layout values stay, together with the
// local rotation, scale and z, so pooled UI lines come back intact. A direct
// Transform re-parent counts as "world kept" when it moved the local x/y.
// An instance (Instantiate) keeps its source's local layout under the parent
// it is created in.
#pragma once

#include <array>
#include <type_traits>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Canvas;
class Graphic;
class LayoutGroup;
class LayoutElement;
class ContentSizeFitter;
class AspectRatioFitter;
class CanvasGroup;
class RectMask2D;

class RectTransform final : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform() = default;
    RectTransform(const RectTransform& o);

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    // Corner offsets from the anchors (lower-left and upper-right).
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // The rectangle in this element's own space (the pivot is the origin).
    Rect rect() const;
    Vec2 size() const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors to one edge of the parent, `inset` from it, `size` long (layout groups).
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Corners in order bottom-left, top-left, top-right, bottom-right.
    std::array<Vec3, 4> GetLocalCorners() const;
    std::array<Vec3, 4> GetWorldCorners();
    // The bounding box of the element on the screen (pixels from the bottom-left).
    Rect GetScreenRect();
    Vec2 GetScreenCenter() { return GetScreenRect().center(); }

    // Takes another element's anchors; CopyLayoutFrom also takes its anchored
    // position, size and pivot.
    void CopyAnchorsFrom(const RectTransform& other);
    void CopyLayoutFrom(const RectTransform& other);

    // Re-parents by the rules in the header comment.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    // Rotation about the screen axis, degrees (kept on the Transform).
    float rotationZ() const;
    void SetRotationZ(float degrees);

    // The parent's RectTransform, or null under a non-UI parent or at the root.
    RectTransform* parentRect() const;
    // The nearest enabled canvas at or above this element, and its root canvas.
    Canvas* canvas() const;
    Canvas* rootCanvas() const;

    // Brings the Transform's x/y in line with the layout (after recognising a
    // re-parent or a direct move). SyncChain first syncs every ancestor.
    void Sync();
    void SyncChain();

    // The UI components on this element's object (the first of each kind,
    // null when absent or being destroyed). Found once and kept until the
    // object's component list changes: layout and hit tests ask every frame.
    Graphic* graphicPart() const;
    Canvas* canvasPart() const;
    CanvasGroup* canvasGroupPart() const;
    RectMask2D* maskPart() const;
    LayoutGroup* layoutGroupPart() const;
    LayoutElement* layoutElementPart() const;
    ContentSizeFitter* sizeFitterPart() const;
    AspectRatioFitter* aspectFitterPart() const;
    template <class T>
    T* part() const;
    // The RectTransform of `obj`, or null.
    static RectTransform* Of(const GameObject& obj);

private:
    friend class Canvas;
    Vec2 ParentSize() const;
    Rect ParentRectLocal() const;
    Vec2 LocalPivotPosition() const;
    void TakeSnapshot();
    void Apply(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta);
    void Changed();  // re-syncs this element and its UI descendants

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_;
    Vec2 sizeDelta_{100.f, 100.f};
    bool driven_ = false;  // a root canvas sets this element's size and pose

    struct Parts {
        size_t count = ~size_t(0);
        int lastId = 0;
        Ref<Graphic> graphic;
        Ref<Canvas> canvas;
        Ref<CanvasGroup> canvasGroup;
        Ref<RectMask2D> mask;
        Ref<LayoutGroup> layoutGroup;
        Ref<LayoutElement> layoutElement;
        Ref<ContentSizeFitter> sizeFitter;
        Ref<AspectRatioFitter> aspectFitter;
    };
    const Parts& RefreshParts() const;
    mutable Parts parts_;
    // The parent's RectTransform as last looked up, with what it depends on.
    mutable Ref<GameObject> parentObjectCache_;
    mutable size_t parentComponentCount_ = 0;
    mutable Ref<RectTransform> parentRectCache_;

    // What the last Sync left, to recognise outside changes.
    bool synced_ = false;
    Ref<Transform> lastParent_;
    bool lastParentWasUi_ = false;
    Vec3 lastLocalPosition_;
    Quat lastLocalRotation_;
    Vec3 lastLocalScale_ = Vec3::one();
    Vec2 lastSize_;
    // A copy (Instantiate) keeps its source's local rotation, scale and z.
    bool freshCopy_ = false;
    Quat copyLocalRotation_;
    Vec3 copyLocalScale_ = Vec3::one();
    float copyLocalZ_ = 0.f;
};

template <class T>
T* RectTransform::part() const {
    if constexpr (std::is_same_v<T, Graphic>) return graphicPart();
    else if constexpr (std::is_same_v<T, Canvas>) return canvasPart();
    else if constexpr (std::is_same_v<T, CanvasGroup>) return canvasGroupPart();
    else if constexpr (std::is_same_v<T, RectMask2D>) return maskPart();
    else if constexpr (std::is_same_v<T, LayoutGroup>) return layoutGroupPart();
    else if constexpr (std::is_same_v<T, LayoutElement>) return layoutElementPart();
    else if constexpr (std::is_same_v<T, ContentSizeFitter>) return sizeFitterPart();
    else if constexpr (std::is_same_v<T, AspectRatioFitter>) return aspectFitterPart();
    else static_assert(sizeof(T) == 0, "not a cached UI part");
}

// Creates a UI object (a GameObject with a RectTransform) under `parent`.
RectTransform& CreateUiObject(std::string name, Transform* parent = nullptr);
inline RectTransform& CreateUiObject(std::string name, RectTransform& parent) {
    return CreateUiObject(std::move(name), &parent.transform());
}

}  // namespace engine
