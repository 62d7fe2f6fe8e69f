/*
 * Measures the rectangles that layout groups and fitters give to their children or to themselves.
 * Panels sit at the screen's origin and the canvas scale is 1, so screen pixels equal panel units,
 * with y growing upward. A test changes fields and then reads through Screen(), which runs a
 * layout pass first; that is why a changed field can be measured on the next line. PreferredSize
 * takes an axis, 0 for width and 1 for height.
 */
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/Layout.h"
#include "engine/ui/widgets/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

class LayoutTest : public uitest::UiTest {
protected:
    // A panel with its bottom-left corner at the screen's origin.
    RectTransform& Panel(Vec2 size) {
        RectTransform& p = ui::CreateRect("Panel", root(), {0, 0}, {0, 0}, size);
        return p;
    }
    // The centre anchor and the 50 x 50 size are starting values; a group overrides the placement,
    // and the size too on an axis it controls.
    RectTransform& Child(RectTransform& parent, const char* name, Vec2 size = {50, 50}) {
        return ui::CreateRect(name, parent, {0.5f, 0.5f}, {}, size);
    }
    static Rect Screen(RectTransform& rt) {
        // Without this pass the rectangle could still show the values from before the last field
        // change.
        Canvas::ForceUpdateCanvases();
        return rt.GetScreenRect();
    }
};

TEST_F(LayoutTest, HorizontalGroupSplitsTheRowAmongItsChildren) {
    RectTransform& row = Panel({620, 100});
    auto* h = row.gameObject().AddComponent<HorizontalLayoutGroup>();
    // The first two numbers pad the sides and the last two the top and bottom, leaving 600 x 90 of
    // the 620 x 100 row.
    h->padding = {10, 10, 5, 5};
    h->spacing = 20;
    RectTransform& a = Child(row, "A");
    RectTransform& b = Child(row, "B");
    RectTransform& c = Child(row, "C");
    // force-expanded and controlled: three equal slots of (600 - 40) / 3
    float w = (600.f - 40.f) / 3.f;
    EXPECT_NEAR(Screen(a).x, 10.f, 1e-3f);
    EXPECT_NEAR(Screen(a).width, w, 1e-3f);
    // Each slot is 560 / 3 = 186.67 wide, so B starts at 10 + 186.67 + 20 = 216.67 and C ends at
    // 620 - 10 = 610.
    EXPECT_NEAR(Screen(b).x, 10.f + w + 20.f, 1e-3f);
    EXPECT_NEAR(Screen(c).xMax(), 610.f, 1e-3f);
    EXPECT_NEAR(Screen(a).height, 90.f, 1e-3f);
    EXPECT_NEAR(Screen(a).yMax(), 95.f, 1e-3f);

    // a preferred width and a flexible share
    auto* le = b.gameObject().AddComponent<LayoutElement>();
    le->preferredWidth = 100;
    // Forced expansion would share the spare width among all three children; with it off, the
    // spare width goes to the one with a flexible share.
    h->childForceExpandWidth = false;
    auto* flex = c.gameObject().AddComponent<LayoutElement>();
    flex->flexibleWidth = 1;
    // A has no preferred width and no flexible share, so it shrinks to nothing, yet both gaps of
    // 20 are still counted. C takes what is left: 600 - 40 - 100 = 460.
    EXPECT_NEAR(Screen(a).width, 0.f, 1e-3f);
    EXPECT_NEAR(Screen(b).width, 100.f, 1e-3f);
    EXPECT_NEAR(Screen(c).width, 600.f - 40.f - 100.f, 1e-3f);

    // hidden children and ignored ones take no slot
    b.gameObject().SetActive(false);
    flex->ignoreLayout = true;
    EXPECT_NEAR(Screen(a).x, 10.f, 1e-3f);
    // With a single child left in the layout no spacing is added; one gap too many would give 40.
    EXPECT_FLOAT_EQ(h->PreferredSize(row, 0), 20.f);  // padding only: A prefers nothing
}

TEST_F(LayoutTest, VerticalGroupStacksFromTheTopAndAlignsUncontrolledChildren) {
    RectTransform& col = Panel({300, 600});
    auto* v = col.gameObject().AddComponent<VerticalLayoutGroup>();
    // With control and expansion off on both axes the group moves its children but leaves their
    // sizes alone, and spare height is not spread between them.
    v->childControlWidth = false;
    v->childControlHeight = false;
    v->childForceExpandHeight = false;
    v->childForceExpandWidth = false;
    v->spacing = 10;
    v->childAlignment = TextAnchor::UpperCenter;
    RectTransform& a = Child(col, "A", {100, 40});
    RectTransform& b = Child(col, "B", {200, 60});
    EXPECT_NEAR(Screen(a).yMax(), 600.f, 1e-3f);
    // UpperCenter puts the 100 wide child in the middle of the 300 wide column, while the stack
    // starts at the top edge.
    EXPECT_NEAR(Screen(a).center().x, 150.f, 1e-3f);
    EXPECT_NEAR(Screen(b).yMax(), 600.f - 40.f - 10.f, 1e-3f);
    EXPECT_NEAR(Screen(b).width, 200.f, 1e-3f);
    // The children's own heights plus one gap: 40 + 10 + 60.
    EXPECT_FLOAT_EQ(v->PreferredSize(col, 1), 110.f);
}

TEST_F(LayoutTest, GridFillsRowsFromItsStartCorner) {
    RectTransform& grid = Panel({330, 500});
    auto* g = grid.gameObject().AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 5};
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(&Child(grid, "Cell"));
    // 330 wide holds three columns
    EXPECT_NEAR(Screen(*cells[0]).x, 0.f, 1e-3f);
    EXPECT_NEAR(Screen(*cells[0]).yMax(), 500.f, 1e-3f);
    EXPECT_NEAR(Screen(*cells[2]).x, 220.f, 1e-3f);
    EXPECT_NEAR(Screen(*cells[3]).x, 0.f, 1e-3f);
    EXPECT_NEAR(Screen(*cells[3]).yMax(), 500.f - 55.f, 1e-3f);
    EXPECT_NEAR(Screen(*cells[4]).width, 100.f, 1e-3f);

    g->startCorner = GridLayoutGroup::Corner::UpperRight;
    // The first cell now takes the third column. The block of columns itself stays at the left, so
    // x is 220 and not 330 - 100 = 230.
    EXPECT_NEAR(Screen(*cells[0]).x, 220.f, 1e-3f);
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 2;
    // Two columns turn five cells into three rows, so the fifth cell's top lies two row steps of
    // 55 down.
    EXPECT_NEAR(Screen(*cells[4]).yMax(), 500.f - 110.f, 1e-3f);
    // Preferred width is 2 * 100 + 10 and height is 3 * 50 + 2 * 5, whatever the panel's real size
    // of 330 x 500.
    EXPECT_FLOAT_EQ(g->PreferredSize(grid, 0), 210.f);
    EXPECT_FLOAT_EQ(g->PreferredSize(grid, 1), 160.f);
}

TEST_F(LayoutTest, ContentSizeFitterTakesTheTextsPreferredSize) {
    Text& t = ui::CreateText("Label", root(), {0, 0}, {0, 0}, {10, 10}, "twelve chars", 20);
    // Overflow keeps the string on one line even though the rectangle starts only 10 wide.
    t.horizontalOverflow = Text::HorizontalWrapMode::Overflow;
    auto* fit = t.gameObject().AddComponent<ContentSizeFitter>();
    fit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    RectTransform& rt = *t.GetComponent<RectTransform>();
    EXPECT_NEAR(Screen(rt).width, 12 * 10.f, 1e-3f);  // fixed metrics: 10 px a glyph at 20 px
    EXPECT_NEAR(Screen(rt).height, 24.f, 1e-3f);
    t.text = "four";
    // Assigning the text is enough: the next layout pass measures it again, 4 glyphs at 10 px.
    EXPECT_NEAR(Screen(rt).width, 40.f, 1e-3f);
}

TEST_F(LayoutTest, ContentSizeFitterOverAGroupSizesAStrip) {
    RectTransform& strip = Panel({10, 10});
    auto* h = strip.gameObject().AddComponent<HorizontalLayoutGroup>();
    h->spacing = 4;
    auto* fit = strip.gameObject().AddComponent<ContentSizeFitter>();
    fit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 3; ++i) Child(strip, "Item").gameObject().AddComponent<LayoutElement>()->preferredWidth = 30;
    // The fitter asks the group on the same object for its preferred width, so the strip grows
    // from 10 to 98 around its items.
    EXPECT_NEAR(Screen(strip).width, 3 * 30.f + 2 * 4.f, 1e-3f);
}

TEST_F(LayoutTest, AspectRatioFitterModes) {
    RectTransform& frame = Panel({800, 400});
    RectTransform& pic = Child(frame, "Pic", {100, 100});
    auto* f = pic.gameObject().AddComponent<AspectRatioFitter>();
    f->aspectRatio = 2.5f;  // the power-up strip: 0.5 + two items

    f->aspectMode = AspectRatioFitter::AspectMode::WidthControlsHeight;
    // The width of 100 is kept and the height follows: 100 / 2.5 = 40.
    EXPECT_NEAR(Screen(pic).height, 40.f, 1e-3f);
    f->aspectMode = AspectRatioFitter::AspectMode::HeightControlsWidth;
    // The previous mode has written 40 into the height, so it is put back to 100 before the height
    // drives the width.
    pic.SetSizeDelta({100, 100});
    EXPECT_NEAR(Screen(pic).width, 250.f, 1e-3f);
    f->aspectMode = AspectRatioFitter::AspectMode::FitInParent;
    // Full width needs a height of 800 / 2.5 = 320, which fits into 400; full height would need a
    // width of 1000, which does not. The spare 80 is split above and below, so the centre stays at
    // 200.
    EXPECT_NEAR(Screen(pic).width, 800.f, 1e-3f);
    EXPECT_NEAR(Screen(pic).height, 320.f, 1e-3f);
    EXPECT_NEAR(Screen(pic).center().y, 200.f, 1e-3f);
    f->aspectMode = AspectRatioFitter::AspectMode::EnvelopeParent;
    // The opposite choice: the picture must cover the frame, so it fills the height and sticks out
    // 200 in width.
    EXPECT_NEAR(Screen(pic).width, 1000.f, 1e-3f);
    EXPECT_NEAR(Screen(pic).height, 400.f, 1e-3f);
}

}  // namespace
