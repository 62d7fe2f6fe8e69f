/*
 * Computes the sizes and positions of elements under a root in two passes. The first goes from the
 * leaves up and lets content size fitters resize their elements to the minimum or preferred size;
 * the second goes from the root down, applying aspect ratios and letting groups place their
 * children. Both rest on LayoutUtility, which answers for one element and asks its group, which in
 * turn asks about the children, so a measurement can recurse through nested groups. Axis 0 is
 * horizontal and 1 vertical throughout, and the horizontal axis is handled first because some
 * heights depend on the width.
 */
#include "engine/ui/layout/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/ui/widgets/Graphic.h"
#include "engine/ui/drawing/UiSignature.h"

namespace engine {

namespace {

// A disabled or inactive component is treated as absent, so switching one off returns its element
// to the default behaviour.
template <class T>
T* Live(const RectTransform& rt) {
    T* c = rt.part<T>();
    return c && c->isActiveAndEnabled() ? c : nullptr;
}

// Vertical positions are measured down from the parent's top edge, so a larger pos places the
// child lower.
void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

float AlignFactor(TextAnchor a, int axis) { return axis == 0 ? AnchorFactorX(a) : AnchorFactorY(a); }

// Rounds up: 7 children in rows of 3 need 3 rows. A zero or negative divisor returns a unchanged.
int CeilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : a; }

}  // namespace

// ---------------------------------------------------------------------------
// Sizes of elements

float LayoutUtility::GetMinSize(RectTransform& rt, int axis) {
    if (auto* le = Live<LayoutElement>(rt)) {
        float v = axis == 0 ? le->minWidth : le->minHeight;
        // A negative value means not set and falls through to the group; zero is a real setting
        // that overrides it.
        if (v >= 0.f) return v;
    }
    if (auto* g = Live<LayoutGroup>(rt)) return g->MinSize(rt, axis);
    return 0.f;
}

// An explicit preferred size replaces what the group and graphic ask for; otherwise the larger of
// those two counts. Either way the result is not below the minimum: preferred 40 with minimum 60
// gives 60.
float LayoutUtility::GetPreferredSize(RectTransform& rt, int axis) {
    float min = GetMinSize(rt, axis);
    if (auto* le = Live<LayoutElement>(rt)) {
        float v = axis == 0 ? le->preferredWidth : le->preferredHeight;
        if (v >= 0.f) return std::max(v, min);
    }
    float pref = 0.f;
    if (auto* g = Live<LayoutGroup>(rt)) pref = std::max(pref, g->PreferredSize(rt, axis));
    if (auto* gr = Live<Graphic>(rt); gr && gr->hasPreferredSize()) pref = std::max(pref, gr->preferredSize()[axis]);
    return std::max(pref, min);
}

// The weight with which an element shares spare space, not a length. Zero takes none of it.
float LayoutUtility::GetFlexibleSize(RectTransform& rt, int axis) {
    if (auto* le = Live<LayoutElement>(rt)) {
        float v = axis == 0 ? le->flexibleWidth : le->flexibleHeight;
        if (v >= 0.f) return v;
    }
    if (auto* g = Live<LayoutGroup>(rt)) return g->FlexibleSize(rt, axis);
    return 0.f;
}

// ---------------------------------------------------------------------------
// Groups

float LayoutGroup::FlexibleSize(RectTransform&, int) { return 0.f; }

// Keeps the order of the child list, which is the order of placement. Inactive children, those
// without a RectTransform and those set to ignore layout take up no slot and no spacing.
std::vector<RectTransform*> LayoutGroup::LayoutChildren(RectTransform& self) {
    std::vector<RectTransform*> out;
    for (const auto& child : self.gameObject().children()) {
        if (!child->activeInHierarchy()) continue;
        RectTransform* rt = RectTransform::Of(*child);
        if (!rt) continue;
        if (auto* le = Live<LayoutElement>(*rt); le && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, bool control, bool expand,
                                                 float& min, float& pref, float& flex) {
    // A child the group does not control counts with its current size as both minimum and
    // preferred, so its share of the line cannot be squeezed.
    if (!control) {
        min = pref = child.size()[axis];
        flex = 0.f;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        pref = std::max(LayoutUtility::GetPreferredSize(child, axis), min);
        flex = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Forced expansion applies to uncontrolled children as well: their slot grows even though they
    // keep their own size.
    if (expand) flex = std::max(flex, 1.f);
}

// The argument which selects minimum (0), preferred (1) or flexible (2). Along the group's
// direction the children add up; across it the largest decides. Preferred widths 100, 50 and 70
// with spacing 10 and padding 5 on both sides make 220 + 20 + 10 = 250 in a row.
float HorizontalOrVerticalLayoutGroup::Total(RectTransform& self, int axis, int which) {
    std::vector<RectTransform*> kids = LayoutChildren(self);
    bool isMain = axis == (vertical_ ? 1 : 0);
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    float total = 0.f;
    for (RectTransform* c : kids) {
        float mn, pr, fl;
        ChildSizes(*c, axis, control, expand, mn, pr, fl);
        float v = which == 0 ? mn : (which == 1 ? pr : fl);
        total = isMain ? total + v : std::max(total, v);
    }
    // Flexible totals are weights, so spacing and padding are not added.
    if (which == 2) return total;
    if (isMain && kids.size() > 1) total += spacing * static_cast<float>(kids.size() - 1);
    return total + pad;
}

float HorizontalOrVerticalLayoutGroup::MinSize(RectTransform& self, int axis) { return Total(self, axis, 0); }
float HorizontalOrVerticalLayoutGroup::PreferredSize(RectTransform& self, int axis) { return Total(self, axis, 1); }
float HorizontalOrVerticalLayoutGroup::FlexibleSize(RectTransform& self, int axis) { return Total(self, axis, 2); }

// Lays out one axis completely before the other, so the vertical sizes are measured after the
// children have received their new widths.
void HorizontalOrVerticalLayoutGroup::Arrange(RectTransform& self) {
    std::vector<RectTransform*> kids = LayoutChildren(self);
    if (reverseArrangement) std::reverse(kids.begin(), kids.end());
    Vec2 size = self.size();
    const int main = vertical_ ? 1 : 0;
    for (int axis = 0; axis < 2; ++axis) {
        bool control = axis == 0 ? childControlWidth : childControlHeight;
        bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
        float padStart = axis == 0 ? padding.left : padding.top;
        float inner = size[axis] - (axis == 0 ? padding.horizontal() : padding.vertical());
        float align = AlignFactor(childAlignment, axis);
        std::vector<float> mins, prefs, flexes, currents;
        for (RectTransform* c : kids) {
            float mn, pr, fl;
            ChildSizes(*c, axis, control, expand, mn, pr, fl);
            mins.push_back(mn);
            prefs.push_back(pr);
            flexes.push_back(fl);
            currents.push_back(c->size()[axis]);
        }
        if (axis != main) {
            for (size_t i = 0; i < kids.size(); ++i) {
                // Across the group's direction, a flexible child fills the inner size and others
                // stop at their preferred size. With inner 100, minimum 20 and preferred 60, a
                // rigid child gets 60 and, when centred, starts 20 in. The inner max keeps the
                // upper bound from falling below the lower one, which std::clamp requires. A
                // minimum larger than inner wins, and the child overflows.
                float s = control ? std::clamp(inner, mins[i], std::max(mins[i], flexes[i] > 0.f ? inner : prefs[i]))
                                  : currents[i];
                SetChildAlongAxis(*kids[i], axis, padStart + (inner - s) * align, s);
            }
            continue;
        }
        float gaps = kids.size() > 1 ? spacing * static_cast<float>(kids.size() - 1) : 0.f;
        float totalMin = gaps, totalPref = gaps, totalFlex = 0.f;
        for (size_t i = 0; i < kids.size(); ++i) {
            totalMin += mins[i];
            totalPref += prefs[i];
            totalFlex += flexes[i];
        }
        float pos = padStart;
        float t = 0.f, extra = 0.f;
        if (inner < totalPref) {
            // Too little room: t says how far the children get from minimum to preferred. Minimums
            // 50 and 50, preferred 100 and 150, no spacing and inner 175 give t = 75 / 150 = 0.5,
            // so slots of 75 and 100. If inner is below the total minimum, t is 0 and the line
            // overflows. Equal totals would divide by zero, hence the test.
            t = totalPref > totalMin ? std::clamp((inner - totalMin) / (totalPref - totalMin), 0.f, 1.f) : 0.f;
        } else {
            // Spare room goes to the children by flexible weight: 40 spare units with weights 1
            // and 3 add 10 and 30. When no child is flexible, the whole line is shifted by the
            // alignment instead.
            extra = inner - totalPref;
            if (totalFlex <= 0.f) pos += extra * align;
        }
        for (size_t i = 0; i < kids.size(); ++i) {
            float slot = inner < totalPref ? mins[i] + (prefs[i] - mins[i]) * t
                                           : prefs[i] + (totalFlex > 0.f ? extra * flexes[i] / totalFlex : 0.f);
            float s = control ? slot : currents[i];
            // The slot is the space reserved in the line, s the size the child really gets. They
            // differ for uncontrolled children: one of 60 in an expanded slot of 100 starts 20 in
            // when centred. The next position follows the slot, not the child.
            SetChildAlongAxis(*kids[i], axis, pos + (slot - s) * align, s);
            pos += slot + spacing;
        }
    }
}

// Gives the grid's capacity, at least one column and one row; it may exceed the number of
// children.
void GridLayoutGroup::Counts(RectTransform& self, int n, int& cols, int& rows) {
    Vec2 size = self.size();
    int count = std::max(1, constraintCount);
    if (constraint == Constraint::FixedColumnCount) {
        cols = count;
        rows = std::max(1, CeilDiv(n, cols));
    } else if (constraint == Constraint::FixedRowCount) {
        rows = count;
        cols = std::max(1, CeilDiv(n, rows));
    } else {
        // One spacing is added because n cells have n - 1 gaps: width 320 with cells of 100 and
        // spacing 10 gives 330 / 110 = 3 columns. The small constant keeps rounding from losing a
        // column that fits exactly.
        float w = size.x - padding.horizontal() + spacing.x + 0.001f;
        float h = size.y - padding.vertical() + spacing.y + 0.001f;
        cols = cellSize.x + spacing.x > 0.f ? std::max(1, static_cast<int>(std::floor(w / (cellSize.x + spacing.x)))) : 1;
        rows = cellSize.y + spacing.y > 0.f ? std::max(1, static_cast<int>(std::floor(h / (cellSize.y + spacing.y)))) : 1;
        // The count along the start axis comes from the available size; the other is recomputed
        // from n so that every child has a cell, even if the grid then overflows.
        if (startAxis == Axis::Horizontal) {
            rows = std::max(1, CeilDiv(n, cols));
        } else {
            cols = std::max(1, CeilDiv(n, rows));
        }
    }
}

void GridLayoutGroup::Arrange(RectTransform& self) {
    std::vector<RectTransform*> kids = LayoutChildren(self);
    int n = static_cast<int>(kids.size());
    // Must return here: with no children the clamps below would have an upper bound under their
    // lower one.
    if (n == 0) return;
    int cols, rows;
    Counts(self, n, cols, rows);
    // perMain is how many cells are filled before wrapping, and the actual counts are the occupied
    // columns and rows. Two children in a five-column grid give actualX 2, so alignment centres
    // the two cells and not five.
    int perMain, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        perMain = cols;
        actualX = std::clamp(cols, 1, n);
        actualY = std::clamp(rows, 1, CeilDiv(n, perMain));
    } else {
        perMain = rows;
        actualY = std::clamp(rows, 1, n);
        actualX = std::clamp(cols, 1, CeilDiv(n, perMain));
    }
    Vec2 size = self.size();
    Vec2 required{actualX * cellSize.x + (actualX - 1) * spacing.x, actualY * cellSize.y + (actualY - 1) * spacing.y};
    Vec2 start{padding.left + (size.x - padding.horizontal() - required.x) * AlignFactor(childAlignment, 0),
               padding.top + (size.y - padding.vertical() - required.y) * AlignFactor(childAlignment, 1)};
    int corner = static_cast<int>(startCorner);
    for (int i = 0; i < n; ++i) {
        // With perMain 3, child 5 lands in column 2, row 1 when filling horizontally, and in
        // column 1, row 2 when filling vertically.
        int x = startAxis == Axis::Horizontal ? i % perMain : i / perMain;
        int y = startAxis == Axis::Horizontal ? i / perMain : i % perMain;
        // Odd corner values mirror the columns, values 2 and 3 mirror the rows. Mirroring uses the
        // occupied counts, so in a grid with 3 occupied columns, column 0 becomes 2.
        if (corner % 2 == 1) x = actualX - 1 - x;
        if (corner / 2 == 1) y = actualY - 1 - y;
        SetChildAlongAxis(*kids[i], 0, start.x + (cellSize.x + spacing.x) * x, cellSize.x);
        SetChildAlongAxis(*kids[i], 1, start.y + (cellSize.y + spacing.y) * y, cellSize.y);
    }
}

// Counts cells along the axis, at least one even for an empty grid, and takes off the spacing
// after the last: 3 columns of 100 with spacing 10 make 320 plus padding. Without a fixed count
// the width aims for a square, so 7 children ask for 3 columns.
float GridLayoutGroup::PreferredSize(RectTransform& self, int axis) {
    int n = static_cast<int>(LayoutChildren(self).size());
    int count = std::max(1, constraintCount);
    if (axis == 0) {
        int c = constraint == Constraint::FixedColumnCount ? count
                : constraint == Constraint::FixedRowCount  ? CeilDiv(n, count)
                                                           : static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
        c = std::max(c, 1);
        return padding.horizontal() + (cellSize.x + spacing.x) * c - spacing.x;
    }
    int r;
    if (constraint == Constraint::FixedColumnCount) {
        r = CeilDiv(n, count);
    } else if (constraint == Constraint::FixedRowCount) {
        r = count;
    } else {
        // A flexible grid's height depends on its present width, so the width has to be settled
        // before this is asked.
        float w = self.size().x - padding.horizontal() + spacing.x + 0.001f;
        int c = cellSize.x + spacing.x > 0.f ? std::max(1, static_cast<int>(std::floor(w / (cellSize.x + spacing.x)))) : 1;
        r = CeilDiv(n, c);
    }
    r = std::max(r, 1);
    return padding.vertical() + (cellSize.y + spacing.y) * r - spacing.y;
}

float GridLayoutGroup::MinSize(RectTransform& self, int axis) {
    // A flexible grid can shrink to a single column; with a fixed count the minimum equals the
    // preferred size.
    if (axis == 0 && constraint == Constraint::Flexible) return padding.horizontal() + cellSize.x;
    return PreferredSize(self, axis);
}

// ---------------------------------------------------------------------------
// The pass

namespace {

void FitPass(GameObject& go) {
    if (!go.activeInHierarchy()) return;
    // Children first: a group measures uncontrolled children by their current size, so their own
    // fitters must have run before the parent is fitted.
    for (size_t i = 0; i < go.children().size(); ++i) FitPass(*go.children()[i]);
    RectTransform* rt = RectTransform::Of(go);
    if (!rt) return;
    auto* fit = Live<ContentSizeFitter>(*rt);
    if (!fit) return;
    using Mode = ContentSizeFitter::FitMode;
    const Mode modes[2] = {fit->horizontalFit, fit->verticalFit};
    for (int axis = 0; axis < 2; ++axis) {
        if (modes[axis] == Mode::Unconstrained) continue;
        float want = modes[axis] == Mode::MinSize ? LayoutUtility::GetMinSize(*rt, axis)
                                                  : LayoutUtility::GetPreferredSize(*rt, axis);
        // Applied at once, so the vertical turn of this loop measures with the fitted width in
        // place.
        rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), want);
    }
}

void ApplyAspect(RectTransform& rt) {
    auto* f = Live<AspectRatioFitter>(rt);
    // The negated comparison turns away zero, negative and NaN ratios, which would spoil the
    // divisions below.
    if (!f || !(f->aspectRatio > 0.f)) return;
    float ratio = f->aspectRatio;
    Vec2 size = rt.size();
    using Mode = AspectRatioFitter::AspectMode;
    switch (f->aspectMode) {
        case Mode::None: return;
        case Mode::WidthControlsHeight:
            rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, size.x / ratio);
            return;
        case Mode::HeightControlsWidth:
            rt.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, size.y * ratio);
            return;
        case Mode::FitInParent:
        case Mode::EnvelopeParent: {
            RectTransform* parent = rt.parentRect();
            if (!parent) return;
            Vec2 p = parent->size();
            // In a 400x200 parent with ratio 1, the parent is the wider one: FitInParent takes its
            // height and gives 200x200, EnvelopeParent takes its width and gives 400x400.
            bool parentWider = p.y * ratio < p.x;
            bool byHeight = f->aspectMode == Mode::FitInParent ? parentWider : !parentWider;
            Vec2 s = byHeight ? Vec2{p.y * ratio, p.y} : Vec2{p.x, p.x / ratio};
            rt.SetAnchors({0.f, 0.f}, {1.f, 1.f});
            rt.SetAnchoredPosition({});
            // With anchors stretched to the parent, the size is the parent's plus sizeDelta, so
            // the difference is stored: 200x200 in 400x200 becomes (-200, 0).
            rt.SetSizeDelta(s - p);
            return;
        }
    }
}

// Parents go before their children, because a group may resize a child that arranges children of
// its own. The aspect ratio is applied ahead of the group so that the group divides up the final
// size.
void ArrangePass(GameObject& go) {
    if (!go.activeInHierarchy()) return;
    if (RectTransform* rt = RectTransform::Of(go)) {
        ApplyAspect(*rt);
        rt->Sync();
        if (auto* group = Live<LayoutGroup>(*rt)) group->Arrange(*rt);
    }
    for (size_t i = 0; i < go.children().size(); ++i) ArrangePass(*go.children()[i]);
}

}  // namespace

void UiLayout::Run(GameObject& root) {
    // Fitting must come first: it settles the sizes from the content up, and arranging then places
    // elements using them.
    FitPass(root);
    ArrangePass(root);
}

// ---------------------------------------------------------------------------
// Settings, as the canvas compares them

void LayoutElement::MixSettings(UiSignature& s) const {
    // A new setting that affects layout has to be mixed in as well, or changing it would leave the
    // signature as it was.
    s.Mix(ignoreLayout);
    for (float v : {minWidth, minHeight, preferredWidth, preferredHeight, flexibleWidth, flexibleHeight}) s.Mix(v);
}

void LayoutGroup::MixSettings(UiSignature& s) const {
    for (float v : {padding.left, padding.right, padding.top, padding.bottom}) s.Mix(v);
    s.Mix(static_cast<int>(childAlignment));
}

void HorizontalOrVerticalLayoutGroup::MixSettings(UiSignature& s) const {
    // The base call brings in padding and alignment; leaving it out would hide changes to them.
    LayoutGroup::MixSettings(s);
    s.Mix(spacing);
    for (bool b : {childForceExpandWidth, childForceExpandHeight, childControlWidth, childControlHeight,
                   reverseArrangement, vertical_}) {
        s.Mix(b);
    }
}

void GridLayoutGroup::MixSettings(UiSignature& s) const {
    LayoutGroup::MixSettings(s);
    s.Mix(cellSize);
    s.Mix(spacing);
    s.Mix(static_cast<int>(startCorner));
    s.Mix(static_cast<int>(startAxis));
    s.Mix(static_cast<int>(constraint));
    // Mixed in flexible mode too, where the cell counts do not use it.
    s.Mix(constraintCount);
}

void ContentSizeFitter::MixSettings(UiSignature& s) const {
    s.Mix(static_cast<int>(horizontalFit));
    s.Mix(static_cast<int>(verticalFit));
}

void AspectRatioFitter::MixSettings(UiSignature& s) const {
    s.Mix(static_cast<int>(aspectMode));
    s.Mix(aspectRatio);
}

}  // namespace engine
