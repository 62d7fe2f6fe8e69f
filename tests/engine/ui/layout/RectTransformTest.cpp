/*
 * Checks how anchors, pivot, position and size become a screen rectangle, and how these layout
 * numbers stay in step with the plain Transform. Layout setters move the Transform at once. Moves
 * and re-parenting done on the Transform itself are taken back into the layout numbers by a later
 * Canvas::ForceUpdateCanvases or Sync, so the tests call one of these before reading. Screen
 * rectangles are in pixels, measured from the bottom-left corner with y upward.
 */
#include "engine/core/objects/Templates.h"
#include "engine/ui/widgets/Image.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

class RectTransformTest : public uitest::UiTest {};

// One placement and its expected result. The name is only printed when a check fails. sizeDelta is
// added to the span between the anchors, so it is the plain size where the anchors coincide.
struct RectCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect screen;  // expected screen rectangle under a 1920 x 1080 canvas at scale 1
};

class RectLayout : public RectTransformTest, public testing::WithParamInterface<RectCase> {};

TEST_P(RectLayout, PlacesTheRectangleOnTheScreen) {
    const RectCase& c = GetParam();
    RectTransform& rt = CreateUiObject("E", root());
    rt.SetAnchors(c.anchorMin, c.anchorMax);
    rt.SetPivot(c.pivot);
    rt.SetSizeDelta(c.sizeDelta);
    rt.SetAnchoredPosition(c.anchoredPosition);
    Rect r = rt.GetScreenRect();
    EXPECT_NEAR(r.x, c.screen.x, 1e-3f) << c.name;
    EXPECT_NEAR(r.y, c.screen.y, 1e-3f) << c.name;
    EXPECT_NEAR(r.width, c.screen.width, 1e-3f) << c.name;
    EXPECT_NEAR(r.height, c.screen.height, 1e-3f) << c.name;
}

// For "centre offset" the anchor point (960, 540) moves to (980, 530), and half the size off gives
// (930, 505). For "stretched with margins" the span of 1920 x 1080 less 40 x 20 leaves 1880 x
// 1060, and the middle pivot splits the margins evenly. "top band" takes its width from the
// anchors and hangs from its top pivot, from 1080 down to 1000.
INSTANTIATE_TEST_SUITE_P(
    Anchors, RectLayout,
    testing::Values(RectCase{"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {910, 515, 100, 50}},
                    RectCase{"centre offset", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, -10}, {100, 50}, {930, 505, 100, 50}},
                    RectCase{"top right", {1, 1}, {1, 1}, {1, 1}, {-10, -20}, {200, 100}, {1710, 960, 200, 100}},
                    RectCase{"bottom left pivot centre", {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 100}, {40, 40}, {80, 80, 40, 40}},
                    RectCase{"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1880, 1060}},
                    RectCase{"top band", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 1000, 1920, 80}}));

TEST_F(RectTransformTest, OffsetsAndEdgeInsetsAgreeWithSizeAndPosition) {
    RectTransform& rt = CreateUiObject("E", root());
    rt.SetAnchors({0, 0}, {1, 1});
    // Both offsets run from an anchor corner to the matching corner of the rectangle, so the upper
    // one is negative when it lies inside the parent.
    rt.SetOffsetMin({10, 20});
    rt.SetOffsetMax({-30, -40});
    // The insets add up: 10 + 30 across and 20 + 40 down.
    EXPECT_EQ(rt.size(), Vec2(1920 - 40, 1080 - 60));
    EXPECT_EQ(rt.GetScreenRect().min(), Vec2(10, 20));

    // This replaces the vertical stretch with a fixed height: the top edge lies 15 below the
    // parent's and the bottom at 1080 - 15 - 60 = 1005.
    rt.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 15, 60);
    Rect r = rt.GetScreenRect();
    EXPECT_FLOAT_EQ(r.yMax(), 1080 - 15);
    EXPECT_FLOAT_EQ(r.height, 60);
}

TEST_F(RectTransformTest, ScalerSizesTheCanvasFromTheReferenceResolution) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    };
    // A match of 0 follows the width ratio and 1 the height ratio; between them the ratios blend
    // by their logarithms. For 960 x 1080 they are 0.5 and 1, so halfway gives the square root of
    // 0.5, about 0.707, where a plain average would give 0.75.
    const Case cases[] = {{{1920, 1080}, 0.f, 1.f}, {{3840, 2160}, 0.5f, 2.f}, {{2340, 1080}, 1.f, 1.f},
                          {{2340, 1080}, 0.f, 2340.f / 1920.f}, {{960, 1080}, 0.5f, std::sqrt(0.5f)}};
    for (const Case& c : cases) {
        es().screenSize = c.screen;
        canvas().GetComponent<CanvasScaler>()->matchWidthOrHeight = c.match;
        // The new screen size and match reach scaleFactor through this pass, so it has to run
        // before the checks.
        canvas().UpdateLayout();
        EXPECT_NEAR(canvas().scaleFactor(), c.scale, 1e-4f) << c.screen.ToString();
        // The canvas is sized in its own units: at 2340 wide and scale 1.21875 it is 1920 units
        // across.
        EXPECT_NEAR(root().size().x * c.scale, c.screen.x, 1e-2f);
        // the canvas covers the screen whatever the scale
        Rect r = root().GetScreenRect();
        EXPECT_NEAR(r.width, c.screen.x, 1e-2f);
        EXPECT_NEAR(r.height, c.screen.y, 1e-2f);
    }
}

TEST_F(RectTransformTest, ScreenRectFollowsTheCanvasScaleAndRotation) {
    es().screenSize = {3840, 2160};  // scale 2
    RectTransform& rt = ui::CreateRect("E", root(), {0.5f, 0.5f}, {0, 0}, {100, 50});
    Rect r = rt.GetScreenRect();
    EXPECT_NEAR(r.width, 200.f, 1e-3f);
    EXPECT_NEAR(r.height, 100.f, 1e-3f);
    EXPECT_NEAR(r.center().x, 1920.f, 1e-3f);
    rt.SetRotationZ(90.f);
    r = rt.GetScreenRect();
    // The screen rectangle is the upright box around the turned element, so a quarter turn swaps
    // its width and height.
    EXPECT_NEAR(r.width, 100.f, 1e-2f);
    EXPECT_NEAR(r.height, 200.f, 1e-2f);
}

// A top-right anchored element under one canvas moved under a differently
// placed and scaled panel of another canvas: same pixels on screen.
TEST_F(RectTransformTest, ReparentKeepingWorldPlacementKeepsTheScreenRectangle) {
    RectTransform& source = ui::CreateRect("Badge", root(), {1, 1}, {-30, -40}, {120, 60});
    Rect before = source.GetScreenRect();

    Canvas& other = ui::CreateCanvas("Other", RenderMode::ScreenSpaceOverlay, 5);
    RectTransform& panel = ui::CreateRect("Panel", *other.rectTransform(), {0.25f, 0.25f}, {15, 5}, {600, 300});
    panel.transform().SetLocalScale({1.5f, 1.5f, 1.f});
    // Together with the scale of 1.5 and the quarter anchor, an off-centre pivot makes the solve
    // depend on more than a simple shift.
    panel.SetPivot({0.2f, 0.7f});

    // True asks for the world placement to be kept. The old (-30, -40) would mean another spot
    // under this panel, so position and scale must be worked out anew.
    source.SetParent(&panel.transform(), true);
    ASSERT_EQ(source.transform().parent(), &panel.transform());
    EXPECT_EQ(source.anchorMin(), Vec2(1, 1));  // anchors stay; the numbers are solved again
    Rect after = source.GetScreenRect();
    EXPECT_NEAR(after.x, before.x, 1e-2f);
    EXPECT_NEAR(after.y, before.y, 1e-2f);
    EXPECT_NEAR(after.width, before.width, 1e-2f);
    EXPECT_NEAR(after.height, before.height, 1e-2f);

    // and it stays there when the layout runs again
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(source.GetScreenRect().x, before.x, 1e-2f);
}

TEST_F(RectTransformTest, DirectTransformReparentIsRecognisedAsWorldKept) {
    RectTransform& source = ui::CreateRect("Badge", root(), {1, 1}, {-30, -40}, {120, 60});
    Rect before = source.GetScreenRect();
    RectTransform& panel = ui::CreateRect("Panel", root(), {0, 0}, {100, 100}, {500, 500});
    panel.transform().SetLocalScale({2.f, 2.f, 1.f});

    // This call goes past the RectTransform, which has to notice the new parent by itself.
    source.transform().SetParent(&panel.transform(), true);
    // The pass must solve the numbers from the kept world placement. Reading the old offset
    // against the new, doubled panel would move and enlarge the badge.
    Canvas::ForceUpdateCanvases();
    Rect after = source.GetScreenRect();
    EXPECT_NEAR(after.x, before.x, 1e-2f);
    EXPECT_NEAR(after.y, before.y, 1e-2f);
    EXPECT_NEAR(after.width, before.width, 1e-2f);
}

// A pooled UI line parked under a plain holder comes back with the same
// anchors, position, size, scale and rotation, by either re-parent call.
TEST_F(RectTransformTest, PoolHolderRoundTripKeepsLocalLayout) {
    for (bool viaTransform : {false, true}) {
        RectTransform& line = ui::CreateRect("Line", root(), {0, 1}, {12, -34}, {300, 40});
        line.transform().SetLocalScale({0.8f, 0.8f, 1.f});
        line.SetRotationZ(10.f);
        GameObject* holder = GameObject::Create("Pool");
        // The far position and the scale of 3 would show up in the line's numbers if its world
        // placement were solved against the holder.
        holder->transform().SetPosition({5000, -200, 3});
        holder->transform().SetLocalScale({3, 3, 3});

        // Both routes ask for the world placement to be kept. The Transform route needs Sync so
        // that the RectTransform takes in the new parent before its values are read.
        auto park = [&](Transform* p) {
            if (viaTransform) {
                line.transform().SetParent(p, true);  // what a pool does
                line.Sync();
            } else {
                line.SetParent(p, true);
            }
        };
        park(&holder->transform());
        // The holder has no RectTransform and so no rectangle to anchor to; the local numbers are
        // kept as they were despite the request.
        EXPECT_EQ(line.anchoredPosition(), Vec2(12, -34));
        park(&root().transform());
        Canvas::ForceUpdateCanvases();
        EXPECT_EQ(line.anchorMin(), Vec2(0, 1)) << viaTransform;
        EXPECT_EQ(line.anchoredPosition(), Vec2(12, -34)) << viaTransform;
        EXPECT_EQ(line.sizeDelta(), Vec2(300, 40)) << viaTransform;
        EXPECT_EQ(line.transform().localScale(), Vec3(0.8f, 0.8f, 1.f)) << viaTransform;
        EXPECT_NEAR(line.rotationZ(), 10.f, 1e-3f) << viaTransform;
        Rect r = line.GetScreenRect();
        EXPECT_NEAR(r.x, 12.f - 0.f, 25.f);  // near the top-left corner, rotated a little
        // The top-left pivot stays at (12, 1046). The line is 240 x 32 after scaling, and turned
        // by 10 degrees its lowest corner is near y = 1014.
        EXPECT_GT(r.y, 900.f);
    }
}

TEST_F(RectTransformTest, TemplateInstancesUnderAPanelKeepTheirLayout) {
    // The builder sets layout numbers without knowing the future parent, so they must be read as
    // local to whichever panel the instance ends up under.
    Templates::Register("UiLine", [](GameObject& go) {
        RectTransform* rt = go.AddComponent<RectTransform>();
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetPivot({0, 1});
        rt->SetSizeDelta({200, 30});
        rt->SetAnchoredPosition({8, -8});
        go.transform().SetLocalScale({0.5f, 0.5f, 1.f});
    });
    RectTransform& panel = ui::CreateRect("Panel", root(), {0.5f, 0.5f}, {0, 0}, {400, 400});
    GameObject* a = Instantiate("UiLine", Placement{std::nullopt, std::nullopt, &panel.transform(), true});
    Canvas::ForceUpdateCanvases();
    RectTransform* rt = a->GetComponent<RectTransform>();
    // The parent is handed over at creation, and the template's offset and scale must survive that
    // unconverted.
    EXPECT_EQ(rt->anchoredPosition(), Vec2(8, -8));
    EXPECT_EQ(a->transform().localScale(), Vec3(0.5f, 0.5f, 1.f));
    Rect r = rt->GetScreenRect();
    // The panel's left edge is at 960 - 200 = 760 and its top at 740. The pivot is the line's own
    // top-left corner, so the half scale shrinks the width to 100 without changing the offset of
    // 8.
    EXPECT_NEAR(r.x, 960 - 200 + 8, 1e-2f);
    EXPECT_NEAR(r.yMax(), 540 + 200 - 8, 1e-2f);
    EXPECT_NEAR(r.width, 100, 1e-2f);
}

TEST_F(RectTransformTest, DirectTransformMovesBecomeTheAnchoredPosition) {
    // a paging list writes the content's local x (y and z kept)
    RectTransform& content = ui::CreateRect("Content", root(), {0, 0.5f}, {0, 0}, {9000, 300});
    Vec3 lp = content.transform().localPosition();
    content.transform().SetLocalPosition({lp.x - 1800.f, lp.y, lp.z});
    Canvas::ForceUpdateCanvases();
    // The anchored position started at zero, so the whole shift of the local x appears in it.
    EXPECT_EQ(content.anchoredPosition(), Vec2(-1800, 0));
    EXPECT_NEAR(content.GetScreenRect().x, -1800.f, 1e-2f);

    // and a later layout value still wins over the stale position
    content.SetAnchoredPosition({-3600, 0});
    // The distance counts from the original x, not from the -1800 reached by the direct move, and
    // the setter moves the Transform without a layout pass.
    EXPECT_NEAR(content.transform().localPosition().x, lp.x - 3600.f, 1e-3f);
}

TEST_F(RectTransformTest, ChildrenFollowAParentResize) {
    RectTransform& panel = ui::CreateRect("Panel", root(), {0, 0}, {0, 0}, {400, 200});
    RectTransform& corner = ui::CreateRect("Corner", panel, {1, 1}, {0, 0}, {10, 10});
    EXPECT_NEAR(corner.GetScreenRect().xMax(), 400.f, 1e-3f);
    panel.SetSizeDelta({800, 200});
    // The pivot is the corner's own top-right, so the Transform's position is that point. It is
    // read before the screen rectangle, so that call cannot be what brought it up to date.
    EXPECT_NEAR(corner.transform().position().x, 800.f, 1e-3f);  // the Transform follows at once
    EXPECT_NEAR(corner.GetScreenRect().xMax(), 800.f, 1e-3f);
}

TEST_F(RectTransformTest, CopyAnchorsAndLayout) {
    RectTransform& a = ui::CreateRect("A", root(), {1, 0}, {-5, 6}, {70, 80});
    a.SetPivot({0.3f, 0.4f});
    RectTransform& b = CreateUiObject("B", root());
    b.CopyAnchorsFrom(a);
    EXPECT_EQ(b.anchorMin(), Vec2(1, 0));
    // Copying the anchors leaves the size alone; 100 x 100 is what CreateUiObject gave it.
    EXPECT_EQ(b.sizeDelta(), Vec2(100, 100));
    b.CopyLayoutFrom(a);
    // Equal rectangles need the pivot copied along with position and size, since A's uneven pivot
    // decides where its corners fall.
    EXPECT_EQ(b.GetScreenRect(), a.GetScreenRect());
}

}  // namespace
