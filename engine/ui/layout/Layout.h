// Automatic layout: horizontal, vertical and grid groups that place their
// active children, the content-size and aspect-ratio fitters, and the
// per-element overrides. Run by the canvas pass before drawing and before
// pointer events: fitters bottom-up first, then groups top-down.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/drawing/TextLayout.h"

namespace engine {

struct UiSignature;

struct RectOffset {
    float left = 0.f, right = 0.f, top = 0.f, bottom = 0.f;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

// Per-element layout values; negative means "not set".
class LayoutElement : public Behaviour {
public:
    bool ignoreLayout = false;
    float minWidth = -1.f, minHeight = -1.f;
    float preferredWidth = -1.f, preferredHeight = -1.f;
    float flexibleWidth = -1.f, flexibleHeight = -1.f;

    // The settings, for the canvas to see a change (every class here has one).
    void MixSettings(UiSignature& s) const;
};

class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    // Places the active children of this element.
    virtual void Arrange(RectTransform& self) = 0;
    virtual float MinSize(RectTransform& self, int axis) = 0;
    virtual float PreferredSize(RectTransform& self, int axis) = 0;
    virtual float FlexibleSize(RectTransform& self, int axis);
    virtual void MixSettings(UiSignature& s) const;

protected:
    // Active children that take part (not ignoring layout).
    static std::vector<RectTransform*> LayoutChildren(RectTransform& self);
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.f;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool reverseArrangement = false;

    void Arrange(RectTransform& self) override;
    float MinSize(RectTransform& self, int axis) override;
    float PreferredSize(RectTransform& self, int axis) override;
    float FlexibleSize(RectTransform& self, int axis) override;
    void MixSettings(UiSignature& s) const override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : vertical_(vertical) {}

private:
    float Total(RectTransform& self, int axis, int which);  // 0 min, 1 preferred, 2 flexible
    void ChildSizes(RectTransform& child, int axis, bool control, bool expand, float& min, float& pref, float& flex);
    bool vertical_;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

class GridLayoutGroup : public LayoutGroup {
public:
    enum class Corner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Constraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

    Vec2 cellSize{100.f, 100.f};
    Vec2 spacing;
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void Arrange(RectTransform& self) override;
    float MinSize(RectTransform& self, int axis) override;
    float PreferredSize(RectTransform& self, int axis) override;
    void MixSettings(UiSignature& s) const override;

private:
    void Counts(RectTransform& self, int n, int& cols, int& rows);
};

class ContentSizeFitter : public Behaviour {
public:
    enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void MixSettings(UiSignature& s) const;
};

class AspectRatioFitter : public Behaviour {
public:
    enum class AspectMode { None = 0, WidthControlsHeight = 1, HeightControlsWidth = 2, FitInParent = 3, EnvelopeParent = 4 };
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1.f;  // width / height
    void MixSettings(UiSignature& s) const;
};

// The sizes layout groups read from an element (LayoutElement overrides,
// then layout groups, texts and images on the element).
class LayoutUtility {
public:
    static float GetMinSize(RectTransform& rt, int axis);
    static float GetPreferredSize(RectTransform& rt, int axis);
    static float GetFlexibleSize(RectTransform& rt, int axis);
};

class UiLayout {
public:
    // Fitters bottom-up, then aspect fitters, Transform sync and groups top-down.
    static void Run(GameObject& root);
};

}  // namespace engine
