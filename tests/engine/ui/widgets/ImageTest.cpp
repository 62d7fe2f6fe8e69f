/*
 * Inspects the geometry that images put into the UI draw list: covered area, texture coordinates,
 * colour, clipping and order. A test sets fields on a graphic, has the event system build a list
 * and looks up the batch of that graphic; no batch means it is not drawn. A list is a snapshot, so
 * it has to be built again after a change. Fill tests compare the area and probe single points, so
 * they do not depend on how a shape is cut into triangles.
 */
#include <cmath>

#include "engine/ui/layout/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Mask.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

class ImageTest : public uitest::UiTest {
protected:
    // A 400 x 200 image with its bottom-left corner at (100, 100) on screen.
    Image& MakeImage() {
        Image& img = ui::CreateImage("Img", root(), {0, 0}, {100, 100}, {400, 200});
        img.GetComponent<RectTransform>()->SetPivot({0, 0});
        return img;
    }
    // Returns a copy, because the mesh belongs to a list that ends with this call. A graphic
    // without a batch gives an empty mesh.
    UiMesh Drawn(const Image& img) {
        UiDrawList list;
        es().BuildDrawList(list);
        const UiDrawBatch* b = list.Find(&img);
        return b ? b->mesh : UiMesh{};
    }
    // Whether a screen point lies inside a drawn triangle.
    static bool Covers(const UiMesh& m, Vec2 p) {
        // Comparing i + 2 with the size avoids unsigned underflow on an empty mesh, which then
        // covers nothing.
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            Vec2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                 c = m.vertices[m.indices[i + 2]].position;
            // A cross product whose sign tells on which side of the line from u to v the point q
            // lies.
            auto side = [](Vec2 u, Vec2 v, Vec2 q) { return (v.x - u.x) * (q.y - u.y) - (v.y - u.y) * (q.x - u.x); };
            float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
            // A point is outside when the signs are mixed. This accepts both winding orders, and a
            // point on an edge counts as covered.
            bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
            if (!(neg && pos)) return true;
        }
        return false;
    }
};

TEST_F(ImageTest, HorizontalFillOfAQuarterDrawsTheLeftQuarter) {
    Image& img = MakeImage();
    img.type = Image::Type::Filled;
    img.fillMethod = Image::FillMethod::Horizontal;
    img.SetFillAmount(0.25f);
    UiMesh m = Drawn(img);
    EXPECT_NEAR(m.Area(), 400.f * 200.f * 0.25f, 1e-2f);
    Rect b = m.Bounds();
    EXPECT_NEAR(b.x, 100.f, 1e-3f);
    EXPECT_NEAR(b.xMax(), 200.f, 1e-3f);
    EXPECT_NEAR(b.height, 200.f, 1e-3f);
    // the picture is cut, not squeezed: the right edge samples a quarter across
    float maxU = 0.f;
    for (const UiVertex& v : m.vertices) maxU = std::max(maxU, v.uv.x);
    EXPECT_NEAR(maxU, 0.25f, 1e-5f);

    // The same quarter now hangs on the right edge at 500, so it starts at 400.
    img.fillOrigin = Image::Right;
    b = Drawn(img).Bounds();
    EXPECT_NEAR(b.x, 400.f, 1e-3f);
    EXPECT_NEAR(b.xMax(), 500.f, 1e-3f);
}

struct FillCase {
    const char* name;
    Image::FillMethod method;
    // A plain int, because the fill methods have their own sets of origin constants.
    int origin;
    bool clockwise;
    float amount;
    float area;    // share of the rectangle covered (radial fills go by angle)
    Vec2 inside;   // normalised point that must be covered
    Vec2 outside;  // and one that must not
};

class Fills : public ImageTest, public testing::WithParamInterface<FillCase> {};

TEST_P(Fills, CoverTheirShareFromTheOrigin) {
    const FillCase& c = GetParam();
    Image& img = MakeImage();
    img.type = Image::Type::Filled;
    img.fillMethod = c.method;
    img.fillOrigin = c.origin;
    img.fillClockwise = c.clockwise;
    img.SetFillAmount(c.amount);
    UiMesh m = Drawn(img);
    EXPECT_NEAR(m.Area(), 400.f * 200.f * c.area, 400.f * 200.f * 1e-4f) << c.name;
    // Turns the normalised points into pixels: (0.25, 0.25) becomes (200, 150).
    Rect r{100, 100, 400, 200};
    EXPECT_TRUE(Covers(m, r.PointAt(c.inside))) << c.name;
    EXPECT_FALSE(Covers(m, r.PointAt(c.outside))) << c.name;
}

// Radial angles are measured in the unit square and then stretched with the image. 0.3 of a 90
// degree fill is 27 degrees, which cuts off tan(27) / 2, about 0.2548, and not 0.3; at 0.5 the
// diagonal gives exactly half. A clockwise quarter from the bottom sweeps the bottom-left
// quadrant. The full fill leaves no bare point inside the rectangle, so its outside point is (2,
// 2).
INSTANTIATE_TEST_SUITE_P(
    Methods, Fills,
    testing::Values(
        FillCase{"vertical from bottom", Image::FillMethod::Vertical, Image::Bottom, true, 0.3f, 0.3f, {0.5f, 0.1f}, {0.5f, 0.5f}},
        FillCase{"vertical from top", Image::FillMethod::Vertical, Image::Top, true, 0.3f, 0.3f, {0.5f, 0.9f}, {0.5f, 0.5f}},
        FillCase{"radial 360 from bottom, clockwise", Image::FillMethod::Radial360, Image::Bottom360, true, 0.25f, 0.25f,
                 {0.25f, 0.25f}, {0.75f, 0.25f}},
        FillCase{"radial 360 from bottom, anticlockwise", Image::FillMethod::Radial360, Image::Bottom360, false, 0.25f, 0.25f,
                 {0.75f, 0.25f}, {0.25f, 0.25f}},
        FillCase{"radial 360 from top, three quarters", Image::FillMethod::Radial360, Image::Top360, true, 0.75f, 0.75f,
                 {0.25f, 0.25f}, {0.25f, 0.75f}},
        FillCase{"radial 360 full", Image::FillMethod::Radial360, Image::Left360, true, 1.f, 1.f, {0.05f, 0.95f}, {2.f, 2.f}},
        FillCase{"radial 180 from bottom", Image::FillMethod::Radial180, Image::Bottom180, true, 0.5f, 0.5f, {0.1f, 0.5f},
                 {0.9f, 0.5f}},
        FillCase{"radial 90 from bottom left", Image::FillMethod::Radial90, Image::BottomLeft, true, 0.5f, 0.5f,
                 {0.1f, 0.8f}, {0.8f, 0.1f}},
        FillCase{"radial 90 from top right", Image::FillMethod::Radial90, Image::TopRight, false, 0.3f, 0.254765f, {0.5f, 0.95f},
                 {0.95f, 0.2f}}));

TEST_F(ImageTest, FillAmountIsClampedAndEmptyDrawsNothing) {
    Image& img = MakeImage();
    img.type = Image::Type::Filled;
    img.SetFillAmount(3.f);
    EXPECT_FLOAT_EQ(img.fillAmount(), 1.f);
    img.SetFillAmount(-1.f);
    EXPECT_FLOAT_EQ(img.fillAmount(), 0.f);
    // Comparisons with NaN are false, so a simple clamp could let it through into the geometry; it
    // has to end up as 0.
    img.SetFillAmount(std::nanf(""));
    EXPECT_FLOAT_EQ(img.fillAmount(), 0.f);
    UiDrawList list;
    es().BuildDrawList(list);
    // An amount of zero adds no batch at all, rather than one with an empty mesh.
    EXPECT_EQ(list.Find(&img), nullptr);
}

TEST_F(ImageTest, PreserveAspectFitsTheSpriteAtThePivot) {
    Image& img = MakeImage();  // 400 x 200, pivot bottom-left
    auto sprite = std::make_shared<UiSprite>();
    sprite->size = {100, 100};
    img.sprite = sprite;
    img.preserveAspect = true;
    Rect b = Drawn(img).Bounds();
    // The square sprite can grow by min(400 / 100, 200 / 100) = 2, which leaves 200 of the width
    // spare. The pivot decides where that goes, here all to the right.
    EXPECT_NEAR(b.width, 200.f, 1e-3f);
    EXPECT_NEAR(b.height, 200.f, 1e-3f);
    EXPECT_NEAR(b.x, 100.f, 1e-3f);
    img.GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
    b = Drawn(img).Bounds();
    // The anchored point stays at x = 100, so the rectangle now runs from -100 to 300 and the 200
    // wide picture sits in its middle.
    EXPECT_NEAR(b.center().x, 100.f + 0.f, 1e-3f);  // the pivot moved to the old corner
}

TEST_F(ImageTest, SlicedKeepsBordersAndCoversTheRect) {
    Image& img = MakeImage();
    auto sprite = std::make_shared<UiSprite>();
    sprite->size = {64, 64};
    sprite->border = {16, 16, 16, 16};
    img.sprite = sprite;
    img.type = Image::Type::Sliced;
    UiMesh m = Drawn(img);
    // Nine cells of two triangles each. The corners keep their border size while the middle
    // stretches to 368 x 168.
    EXPECT_EQ(m.indices.size(), 9u * 6u);
    EXPECT_NEAR(m.Area(), 400.f * 200.f, 1e-1f);
    // the corner cell keeps 16 pixels
    EXPECT_TRUE(Covers(m, {100 + 8, 100 + 8}));
}

TEST_F(ImageTest, DrawColourCarriesAlphaTintAndGroups) {
    Image& img = MakeImage();
    img.color = {1.f, 0.5f, 0.f, 0.8f};
    auto* group = root().gameObject().AddComponent<CanvasGroup>();
    group->alpha = 0.5f;
    UiMesh m = Drawn(img);
    ASSERT_FALSE(m.vertices.empty());
    // The group on the root multiplies the alpha, 0.8 * 0.5 = 0.4, and leaves red, green and blue
    // alone.
    EXPECT_EQ(m.vertices[0].color, Color(1.f, 0.5f, 0.f, 0.4f));
    EXPECT_EQ(img.color, Color(1.f, 0.5f, 0.f, 0.8f));  // what code set stays readable
    group->alpha = 0.f;
    UiDrawList list;
    es().BuildDrawList(list);
    // A group alpha of zero drops the image from the list instead of drawing it invisibly.
    EXPECT_EQ(list.Find(&img), nullptr);
}

TEST_F(ImageTest, HiddenPanelsAndMasksShapeTheDrawList) {
    RectTransform& panel = ui::CreateRect("Panel", root(), {0, 0}, {0, 0}, {300, 300});
    panel.SetPivot({0, 0});
    panel.gameObject().AddComponent<RectMask2D>();
    // Inner covers 200 to 600 on both axes, so it overlaps the 300 x 300 panel and reaches beyond
    // it.
    Image& inner = ui::CreateImage("Inner", panel, {0, 0}, {200, 200}, {400, 400});
    UiDrawList list;
    es().BuildDrawList(list);
    const UiDrawBatch* b = list.Find(&inner);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->clipped);
    // The clip is the mask's whole rectangle, not its overlap with the image.
    EXPECT_EQ(b->clip, Rect(0, 0, 300, 300));

    panel.gameObject().SetActive(false);
    EXPECT_FALSE(inner.isActiveAndEnabled());  // hiding a panel switches everything below off
    // Building into the same list must replace its contents, or the batch from before would still
    // be found.
    es().BuildDrawList(list);
    EXPECT_EQ(list.Find(&inner), nullptr);

    // a graphic being destroyed is neither drawn nor hit from the call on
    panel.gameObject().SetActive(true);
    // This takes the component, not its object. Removal is deferred, which is why inner can still
    // be used below to reach the object.
    Object::Destroy(&inner);
    es().BuildDrawList(list);
    EXPECT_EQ(list.Find(&inner), nullptr);
    // The point lies in the part of Inner that the mask lets through, so a live image would be hit
    // here.
    EXPECT_FALSE(es().IsPointerOverUI(Vec2{250, 250}));
    // A new image on the same object must draw even while the old one is on its way out.
    Image& again = *inner.gameObject().AddComponent<Image>();
    es().BuildDrawList(list);
    EXPECT_NE(list.Find(&again), nullptr);
}

TEST_F(ImageTest, DrawOrderFollowsSortOrderThenTree) {
    // Created first but with the higher sort order, so drawing it last shows that creation order
    // does not decide between canvases.
    Canvas& top = ui::CreateCanvas("Top", RenderMode::ScreenSpaceOverlay, 10);
    Image& onTop = ui::CreateImage("OnTop", *top.rectTransform(), {0.5f, 0.5f}, {}, {10, 10});
    Image& first = ui::CreateImage("First", root(), {0.5f, 0.5f}, {}, {10, 10});
    Image& second = ui::CreateImage("Second", root(), {0.5f, 0.5f}, {}, {10, 10});
    UiDrawList list;
    es().BuildDrawList(list);
    // Stops the test here if the count is off, since the lines below index the batches directly.
    ASSERT_EQ(list.batches.size(), 3u);
    EXPECT_EQ(list.batches[0].source.get(), &first);
    EXPECT_EQ(list.batches[1].source.get(), &second);
    EXPECT_EQ(list.batches[2].source.get(), &onTop);
}

}  // namespace

namespace {

TEST_F(ImageTest, RawImageDrawsItsUvRectUpright) {
    RawImage& raw = *ui::CreateRect("Map", root(), {0, 0}, {0, 0}, {256, 256}).gameObject().AddComponent<RawImage>();
    auto map = std::make_shared<Texture2D>(64, 32, "MapTexture");
    raw.texture = map;
    // The region counts from the bottom: u from 0.25 to 0.75 and v from 0.5 to 0.75. The mesh
    // counts v from the top, so the bottom edge becomes 1 - 0.5 = 0.5 and the top edge 1 - 0.75 =
    // 0.25.
    raw.uvRect = {0.25f, 0.5f, 0.5f, 0.25f};
    UiDrawList list;
    es().BuildDrawList(list);
    const UiDrawBatch* b = list.Find(&raw);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->mesh.texture, UiTextureKind::Picture);
    EXPECT_EQ(b->mesh.picture, map);
    // The preferred size is that of the whole texture, affected neither by the region nor by the
    // 256 x 256 rectangle.
    EXPECT_EQ(raw.preferredSize(), Vec2(64, 32));
    // the bottom-left corner shows the region's bottom-left: v counts down from the top row
    const UiVertex& bl = b->mesh.vertices[0];
    EXPECT_EQ(bl.position, Vec2(0, 0));
    EXPECT_EQ(bl.uv, Vec2(0.25f, 0.5f));
    // Vertex 2 is the corner opposite vertex 0, so the two together fix the whole region and its
    // upright direction.
    const UiVertex& tr = b->mesh.vertices[2];
    EXPECT_EQ(tr.uv, Vec2(0.75f, 0.25f));
}

}  // namespace
