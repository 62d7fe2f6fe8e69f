/*
 * Checks how points and canvases in the 3D world are mapped to the screen: edge markers,
 * world-to-canvas conversion, and the drawing and hit testing of canvases seen through a camera.
 * WorldUiTest supplies a fixed pinhole view through the event system's viewResolver, so expected
 * pixels can be computed by hand. RealCameraTest leaves the resolver alone and goes through a
 * Camera tagged as the main one, which also covers what happens after that camera is destroyed.
 */
#include "engine/render/camera/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/RectUtil.h"
#include "engine/ui/widgets/ScreenMarker.h"
#include "engine/ui/widgets/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

// The camera at the origin looking along +z over the 1920 x 1080 screen.
UiView ForwardView() { return uitest::PinholeView({0, 0, 0}, Quat::identity(), 60.f, {1920, 1080}); }

// The expected viewport position runs from 0 to 1 on both axes, with (0.5, 0.5) at the screen
// centre. The offset is added to the target in world space before projection.
struct PlaceCase {
    const char* name;
    Vec3 target;
    Vec3 offset;
    Vec2 viewport;  // expected
    bool inside;
    bool behind;
};

class MarkerPlacementTest : public testing::TestWithParam<PlaceCase> {};

TEST_P(MarkerPlacementTest, ClampsToTheInnerRectangleAndMirrorsPointsBehind) {
    const PlaceCase& c = GetParam();
    UiView view = ForwardView();
    // Points outside the view are pulled to an inner rectangle from 0.1 to 0.9 of the screen,
    // along the line from the centre. A point behind the camera goes to the border even when its
    // projection would fall inside.
    MarkerPlacement p = ScreenMarker::Place(view, c.target, c.offset);
    EXPECT_NEAR(p.viewport.x, c.viewport.x, 1e-3f) << c.name;
    EXPECT_NEAR(p.viewport.y, c.viewport.y, 1e-3f) << c.name;
    EXPECT_EQ(p.inside, c.inside) << c.name;
    EXPECT_EQ(p.behind, c.behind) << c.name;
    // The pixel position is the viewport position times the screen width: 0.9 gives 1728.
    EXPECT_NEAR(p.screen.x, c.viewport.x * 1920.f, 1e-2f) << c.name;
}

// The up-and-right target uses the screen's own aspect, 100 by 56.25, so it leaves through the
// corner. The one behind on the left would project to the right side, since dividing by a negative
// depth flips the sign; mirroring brings it back to the left. Straight behind there is no
// direction to follow, so the bottom border is used.
INSTANTIATE_TEST_SUITE_P(
    Targets, MarkerPlacementTest,
    testing::Values(PlaceCase{"ahead", {0, 0, 10}, {}, {0.5f, 0.5f}, true, false},
                    PlaceCase{"ahead with offset", {0, -1, 10}, {0, 1, 0}, {0.5f, 0.5f}, true, false},
                    PlaceCase{"far right: on the right border", {100, 0, 10}, {}, {0.9f, 0.5f}, false, false},
                    PlaceCase{"up and right: along the line from the centre", {100, 100 * 1080.f / 1920.f, 10},
                              {}, {0.9f, 0.9f}, false, false},
                    PlaceCase{"behind on the left: the left border", {-5, 0, -10}, {}, {0.1f, 0.5f}, false, true},
                    PlaceCase{"behind and below: the bottom border", {0, -3, -10}, {}, {0.5f, 0.1f}, false, true},
                    PlaceCase{"straight behind: the bottom border, not the centre", {0, 0, -10}, {}, {0.5f, 0.1f},
                              false, true}));

TEST(MarkerPlacementTest2, WithoutAProjectionNothingIsPlaced) {
    UiView none;
    MarkerPlacement p = ScreenMarker::Place(none, {0, 0, 10}, {});
    EXPECT_FALSE(p.inside);
    EXPECT_EQ(p.screen, Vec2(0, 0));
}

class WorldUiTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        view_ = ForwardView();
        // The lambda reads view_ at the time of the call, so a test that replaces view_ later is
        // seen by the event system without setting the resolver again.
        es().viewResolver = [this](Camera*) { return std::optional<UiView>(view_); };
    }
    UiView view_;
};

TEST_F(WorldUiTest, AScreenMarkerFollowsItsTargetAndShowsItsArrowOnTheBorder) {
    GameObject* target = GameObject::Create("QuestTarget");
    target->transform().SetPosition({0, 0, 10});
    RectTransform& mark = ui::CreateRect("Mark", root(), {0, 0}, {}, {40, 40});
    // With the pivot in the middle, the centre of the mark's rectangle is the placed point, which
    // the checks below measure.
    mark.SetPivot({0.5f, 0.5f});
    RectTransform& arrow = ui::CreateRect("Arrow", mark, {0.5f, 0.5f}, {}, {20, 20});
    auto* marker = mark.gameObject().AddComponent<ScreenMarker>();
    marker->target = Ref<Transform>(&target->transform());
    marker->arrow = Ref<RectTransform>(&arrow);
    Step();
    EXPECT_TRUE(marker->placement().inside);
    EXPECT_NEAR(mark.GetScreenRect().center().x, 960.f, 1e-2f);
    EXPECT_FALSE(arrow.gameObject().activeSelf());

    target->transform().SetPosition({-5, 0, -10});  // behind, to the left
    Step();
    // The left border is at 0.1 of 1920, which is 192. The target has no height difference to the
    // camera, so y stays at 540.
    EXPECT_NEAR(mark.GetScreenRect().center().x, 192.f, 1e-2f);
    EXPECT_NEAR(mark.GetScreenRect().center().y, 540.f, 1e-2f);
    EXPECT_TRUE(arrow.gameObject().activeSelf());
    EXPECT_NEAR(arrow.rotationZ(), 90.f, 1e-2f);  // pointing left
    // the layout keeps the placement (it became the anchored position)
    Canvas::ForceUpdateCanvases();
    EXPECT_NEAR(mark.GetScreenRect().center().x, 192.f, 1e-2f);
}

TEST_F(WorldUiTest, WorldToCanvasGivesTheAnchoredPositionAndTheBehindFlag) {
    RectTransform& hud = ui::CreateStretched("Hud", root());
    CanvasPoint p = RectUtil::WorldToCanvas(view_, {0, 0, 10}, hud);
    EXPECT_EQ(p.anchoredPosition, Vec2(0, 0));
    EXPECT_FALSE(p.behind);
    // The focal length in pixels: half the screen height over the tangent of half the 60 degree
    // field of view, about 935.3. A point 1 unit to the right at depth 10 thus lands about 93.5 px
    // from the centre.
    float f = 540.f / std::tan(30.f * 3.14159265f / 180.f);
    p = RectUtil::WorldToCanvas(view_, {1, 0, 10}, hud);
    EXPECT_NEAR(p.anchoredPosition.x, f / 10.f, 1e-2f);
    EXPECT_TRUE(RectUtil::WorldToCanvas(view_, {0, 0, -10}, hud).behind);

    es().screenSize = {3840, 2160};  // a scaled canvas counts in its own units
    view_ = uitest::PinholeView({0, 0, 0}, Quat::identity(), 60.f, {3840, 2160});
    // The canvases have to pick up the new screen size before the conversion. The point is now
    // about 187 px from the centre, but the canvas scale has doubled too, so the result in canvas
    // units is the same as before.
    Canvas::ForceUpdateCanvases();
    p = RectUtil::WorldToCanvas(view_, {1, 0, 10}, hud);
    EXPECT_NEAR(p.anchoredPosition.x, f / 10.f, 1e-2f);
}

TEST_F(WorldUiTest, AWorldCanvasIsDrawnAndHitThroughItsCameraAndFacesIt) {
    Canvas& bar = ui::CreateCanvas("HealthBar", RenderMode::WorldSpace);
    RectTransform& rt = *bar.rectTransform();
    rt.SetSizeDelta({2.f, 0.5f});  // metres
    bar.transform().SetPosition({0, 0, 10});
    // The canvas starts turned by 40 degrees, so the identity rotation after Step can only come
    // from FaceCamera.
    bar.transform().SetRotation(Quat::Euler(0, 40, 0));
    bar.gameObject().AddComponent<FaceCamera>();
    Image& fill = ui::CreateImage("Fill", rt, {0.5f, 0.5f}, {}, {2.f, 0.5f}, Color::red());
    // The label is centred 0.5 above the canvas centre and is 0.5 high, so it begins at 0.25,
    // where the fill ends. The ray through the screen centre therefore meets the fill.
    Text& label = ui::CreateText("Name", rt, {0.5f, 0.5f}, {0, 0.5f}, {2.f, 0.5f}, "Thug", 1);
    Step();
    EXPECT_EQ(bar.transform().rotation(), Quat::identity());  // turned to the camera

    UiDrawList list;
    es().BuildDrawList(list);
    const UiDrawBatch* b = list.Find(&fill);
    ASSERT_NE(b, nullptr);
    float f = 540.f / std::tan(30.f * 3.14159265f / 180.f);
    Rect r = b->mesh.Bounds();
    // Two metres at depth 10 cover twice 93.5, about 187 px.
    EXPECT_NEAR(r.width, 2.f * f / 10.f, 1e-2f);
    EXPECT_NEAR(r.center().x, 960.f, 1e-2f);
    EXPECT_NE(list.Find(&label), nullptr);

    std::vector<RaycastResult> hits = es().RaycastAll({960, 540});
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].object(), &fill.gameObject());
    EXPECT_NEAR(hits[0].worldPosition.z, 10.f, 1e-3f);

    // behind the camera it is neither drawn nor hit
    bar.transform().SetPosition({0, 0, -10});
    bar.GetComponent<FaceCamera>()->SetEnabled(false);
    // The same list is passed again and must be rebuilt rather than added to, or the earlier batch
    // for the fill would still be found.
    es().BuildDrawList(list);
    EXPECT_EQ(list.Find(&fill), nullptr);
    EXPECT_TRUE(es().RaycastAll({960, 540}).empty());

    // without any camera a world canvas draws nothing
    es().viewResolver = nullptr;
    bar.transform().SetPosition({0, 0, 10});
    es().BuildDrawList(list);
    EXPECT_TRUE(list.batches.empty());
}

TEST_F(WorldUiTest, SwitchingACanvasBetweenScreenAndCameraSpaceKeepsItsLayout) {
    // Anchored to the upper right corner, so a canvas size that changed with the mode would move
    // the card and show up in the comparison.
    RectTransform& card = ui::CreateRect("Card", root(), {1, 1}, {-10, -10}, {200, 100});
    Rect overlay = card.GetScreenRect();
    canvas().SetRenderMode(RenderMode::ScreenSpaceCamera);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(card.GetScreenRect(), overlay);  // the camera covers the whole screen
    canvas().SetRenderMode(RenderMode::ScreenSpaceOverlay);
    Canvas::ForceUpdateCanvases();
    EXPECT_EQ(card.GetScreenRect(), overlay);
}

}  // namespace

namespace {

// The same through the renderer's own camera (the main camera).
class RealCameraTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        GameObject* go = GameObject::Create("Main Camera");
        // The tag is what marks this camera as the main one, which ResolveView(nullptr) falls back
        // on.
        go->tag = "MainCamera";
        camera_ = Ref<Camera>(go->AddComponent<Camera>());
        camera_.get()->fieldOfView = 60.f;
        RenderModule::Current().screen().width = 1920;
        RenderModule::Current().screen().height = 1080;
    }
    Camera& camera() { return *camera_.get(); }

private:
    Ref<Camera> camera_;
};

TEST_F(RealCameraTest, WorldCanvasesMarkersAndConversionsUseTheMainCamera) {
    EXPECT_EQ(EventSystem::CurrentScreenSize(), Vec2(1920, 1080));  // the renderer's screen
    Canvas& label = ui::CreateCanvas("Label", RenderMode::WorldSpace);
    label.rectTransform()->SetSizeDelta({2.f, 1.f});
    label.transform().SetPosition({1.f, 0.f, 10.f});
    Image& bg = ui::CreateImage("Bg", *label.rectTransform(), {0.5f, 0.5f}, {}, {2.f, 1.f});
    // A round trip: the world point is projected to a pixel, and the ray cast back through that
    // pixel must meet the canvas at x = 1 again.
    Vec3 s = camera().WorldToScreenPoint({1.f, 0.f, 10.f});
    std::vector<RaycastResult> hits = es().RaycastAll(s.xy());
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits[0].object(), &bg.gameObject());
    EXPECT_NEAR(hits[0].worldPosition.x, 1.f, 1e-3f);

    std::optional<UiView> view = es().ResolveView(nullptr);
    ASSERT_TRUE(view.has_value());
    MarkerPlacement p = ScreenMarker::Place(*view, {0.f, 0.f, -10.f}, {});
    EXPECT_TRUE(p.behind);
    EXPECT_NEAR(p.viewport.y, 0.1f, 1e-4f);

    // the view reads "behind" once its camera is gone
    Object::DestroyImmediate(&camera().gameObject());
    EXPECT_LT(view->worldToScreen({0.f, 0.f, 10.f}).z, 0.f);
    EXPECT_FALSE(es().ResolveView(nullptr).has_value());
}

}  // namespace
