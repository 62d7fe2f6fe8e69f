/*
 * Checks the camera's conversions between world, screen and viewport, its view frustum, and the
 * choice of main camera. Conversions run for several poses, each as its own test, so a mistake
 * that cancels out at the origin still shows. The expected numbers rest on the headless screen of
 * 2340 by 1080 pixels and on the camera's default lens unless a test sets another. Most results
 * are read straight from the camera without running a frame.
 */
#include <cmath>

#include "engine/render/Screen.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace {

// Compares axis by axis, so a failure tells which coordinate is off; the label tells which check
// it was.
void ExpectNear(Vec3 a, Vec3 b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

struct Pose {
    const char* name;
    Vec3 position;
    Vec3 euler;
    bool orthographic;
};

// Each TEST_P on this class runs once for every pose listed in the instantiation below.
class CameraPoses : public test::RenderTest, public testing::WithParamInterface<Pose> {};
class CameraTest : public test::RenderTest {};

}  // namespace

TEST_P(CameraPoses, CentreRayIsTheForwardAndScreenPointsRoundTrip) {
    const Pose& p = GetParam();
    Camera* cam = MakeCamera(p.position, Quat::Euler(p.euler));
    cam->orthographic = p.orthographic;
    Vec3 fwd = cam->transform().forward();
    // Pixel (1170, 540) on the headless screen.
    Vec3 centre(Screen::width() * 0.5f, Screen::height() * 0.5f, 0.f);

    Ray ray = cam->ScreenPointToRay(centre);
    ExpectNear(ray.direction, fwd, 1e-5f, "centre ray direction");
    // Rays start on the near plane, not at the camera's own position.
    ExpectNear(ray.origin, p.position + fwd * cam->nearClipPlane, 1e-4f, "centre ray origin");

    // A point ahead lands on the centre with its depth; one off to the
    // camera's right and up lands right of and above it.
    Vec3 ahead = p.position + fwd * 10.f;
    // The z of a screen point is the distance along the camera's forward axis in world units, here
    // 10, not a value from 0 to 1.
    ExpectNear(cam->WorldToScreenPoint(ahead), Vec3(centre.x, centre.y, 10.f), 1e-2f, "ahead");
    Vec3 offset = cam->WorldToScreenPoint(ahead + cam->transform().right() + cam->transform().up());
    EXPECT_GT(offset.x, centre.x + 1.f);
    EXPECT_GT(offset.y, centre.y + 1.f);

    // Points at depths 5, 20 and 60, mostly off the axis. The way back works only because the
    // screen point carries its depth in z.
    for (Vec3 local : {Vec3(0.f, 0.f, 5.f), Vec3(3.f, -2.f, 20.f), Vec3(-7.f, 4.f, 60.f)}) {
        Vec3 world = cam->transform().TransformPoint(local);
        ExpectNear(cam->ScreenToWorldPoint(cam->WorldToScreenPoint(world)), world, 2e-3f, "screen round trip");
        ExpectNear(cam->ViewportToWorldPoint(cam->WorldToViewportPoint(world)), world, 2e-3f, "viewport round trip");
    }
}

TEST_P(CameraPoses, PointsBehindTheCameraAreFlagged) {
    const Pose& p = GetParam();
    Camera* cam = MakeCamera(p.position, Quat::Euler(p.euler));
    cam->orthographic = p.orthographic;
    Vec3 fwd = cam->transform().forward();
    bool behind = false;
    // Five metres behind and one to the side. The depth keeps its sign, so z comes out as -5
    // instead of being clamped.
    Vec3 s = cam->WorldToScreenPoint(p.position - fwd * 5.f + cam->transform().right(), behind);
    EXPECT_TRUE(behind);
    EXPECT_NEAR(s.z, -5.f, 1e-3f);
    // Uses the same variable, still true from the call above, so this also checks that the call
    // writes false and does not just leave the flag alone.
    cam->WorldToScreenPoint(p.position + fwd * 0.5f, behind);
    EXPECT_FALSE(behind);
}

// The last argument turns each pose's name into the test's name, so names must be unique and hold
// only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Poses, CameraPoses,
                         testing::Values(Pose{"Identity", {0, 0, 0}, {0, 0, 0}, false},
                                         Pose{"Turned", {1, 2, 3}, {20, 30, 0}, false},
                                         Pose{"Rolled", {-5, 10, 2}, {-40, 200, 15}, false},
                                         Pose{"Orthographic", {4, 8, -3}, {60, -45, 0}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FrustumCase {
    Vec3 point;
    int failingPlane;  // -1 inside; else 0 left, 1 right, 2 bottom, 3 top, 4 near, 5 far
};

TEST_F(CameraTest, FrustumPlanesClassifyPoints) {
    // 2340 x 1080, 60 degrees tall: at 10 m the view is 11.55 m tall and 25.0 m wide.
    Camera* cam = MakeCamera();
    cam->farClipPlane = 100.f;
    // Half the view at 10 m is 5.77 high and 12.51 wide. Points at 12 and 5.5 are therefore just
    // inside, while 13 and 6 are just outside and fail one plane each.
    const FrustumCase cases[] = {
        {{0, 0, 10}, -1},  {{0, 0, 99}, -1},  {{12, 5.5f, 10}, -1}, {{-12, -5.5f, 10}, -1},
        {{-13, 0, 10}, 0}, {{13, 0, 10}, 1},  {{0, -6, 10}, 2},     {{0, 6, 10}, 3},
        {{0, 0, 0.1f}, 4}, {{0, 0, 150}, 5},
    };
    // In the order left, right, bottom, top, near, far, which is what failingPlane counts on.
    auto planes = cam->frustumPlanes();
    for (const FrustumCase& c : cases) {
        int failing = -1;
        for (int i = 0; i < 6; ++i) {
            // Plane normals point into the view, so a negative distance means outside.
            if (planes[size_t(i)].GetDistanceToPoint(c.point) < 0.f) {
                // Every outside point is chosen to fail a single plane; a second one would mean
                // that a plane is tilted or out of order.
                EXPECT_EQ(failing, -1) << c.point.ToString() << " is outside two planes";
                failing = i;
            }
        }
        EXPECT_EQ(failing, c.failingPlane) << c.point.ToString();
        EXPECT_EQ(GeometryUtility::TestPlanesPoint(planes, c.point), c.failingPlane == -1) << c.point.ToString();
    }
    // The same planes follow the camera when it moves and turns.
    cam->transform().SetPositionAndRotation(Vec3(100, 0, 0), Quat::Euler(0, 90, 0));
    // The array is a copy taken at the time of the call, so it must be fetched again after the
    // camera moves.
    planes = cam->frustumPlanes();
    // A yaw of 90 degrees faces +x, so x = 110 is 10 m ahead and x = 90 is behind. The camera's
    // own position fails too, being short of the near plane.
    EXPECT_TRUE(GeometryUtility::TestPlanesPoint(planes, Vec3(110, 0, 0)));
    EXPECT_FALSE(GeometryUtility::TestPlanesPoint(planes, Vec3(90, 0, 0)));
    EXPECT_FALSE(GeometryUtility::TestPlanesPoint(planes, Vec3(100, 0, 0)));
}

TEST_F(CameraTest, OrthographicFrustumIsABox) {
    // Size 5: 10 m tall, 21.67 m wide at any depth.
    Camera* cam = MakeCamera();
    cam->orthographic = true;
    cam->farClipPlane = 100.f;
    auto planes = cam->frustumPlanes();
    // Half the width is 5 * 2340 / 1080 = 10.83 and half the height is 5, so 10.5 and 4.5 are in
    // while 11 and 5.5 are out.
    EXPECT_TRUE(GeometryUtility::TestPlanesPoint(planes, Vec3(10.5f, 4.5f, 1.f)));
    // The same limits hold at depth 99: the view does not widen with distance.
    EXPECT_TRUE(GeometryUtility::TestPlanesPoint(planes, Vec3(-10.5f, -4.5f, 99.f)));
    EXPECT_FALSE(GeometryUtility::TestPlanesPoint(planes, Vec3(11.f, 0.f, 50.f)));
    EXPECT_FALSE(GeometryUtility::TestPlanesPoint(planes, Vec3(0.f, 5.5f, 50.f)));
    EXPECT_FALSE(GeometryUtility::TestPlanesPoint(planes, Vec3(0.f, 0.f, 0.1f)));
    // 1170 pixels cover 10.83 m, or 108 pixels per metre, so x = 5 lands at 1170 + 540 = 1710. The
    // depth of 30 plays no part.
    EXPECT_NEAR(cam->WorldToScreenPoint(Vec3(5.f, 2.5f, 30.f)).x, 1170.f + 1170.f * 5.f / (5.f * 2340.f / 1080.f), 0.05f);
}

TEST_F(CameraTest, BoxTestKeepsBoxesThatCrossAPlane) {
    Camera* cam = MakeCamera();
    auto planes = cam->frustumPlanes();
    // Its centre at x = 13 is outside the 12.51 m half width at that depth, so testing the centre
    // alone would wrongly drop it.
    EXPECT_TRUE(GeometryUtility::TestPlanesAABB(planes, Bounds(Vec3(13, 0, 10), Vec3(2, 2, 2))));   // reaches x = 12
    EXPECT_FALSE(GeometryUtility::TestPlanesAABB(planes, Bounds(Vec3(20, 0, 10), Vec3(2, 2, 2))));
    // The box surrounds the camera and reaches z = 0.5, past the near plane, so part of it is in
    // view.
    EXPECT_TRUE(GeometryUtility::TestPlanesAABB(planes, Bounds(Vec3(0, 0, 0), Vec3(1, 1, 1))));     // round the camera
    EXPECT_FALSE(GeometryUtility::TestPlanesAABB(planes, Bounds(Vec3(0, 0, -5), Vec3(1, 1, 1))));   // behind
}

TEST_F(CameraTest, ProjectionIsLeftHandedWithDepthForward) {
    Camera* cam = MakeCamera();
    cam->nearClipPlane = 0.01f;
    cam->farClipPlane = 1000.f;
    // Column vectors: the point is multiplied from the right, so the view matrix acts first.
    Mat4 vp = cam->projectionMatrix() * cam->worldToCameraMatrix();
    auto ndc = [&](Vec3 p) {
        glm::vec4 c = vp * glm::vec4(p.x, p.y, p.z, 1.f);
        // The divide by w turns clip coordinates into the -1 to 1 range checked below.
        return Vec3(c.x / c.w, c.y / c.w, c.z / c.w);
    };
    EXPECT_NEAR(ndc({0, 0, 0.01f}).z, -1.f, 1e-4f);
    EXPECT_NEAR(ndc({0, 0, 1000.f}).z, 1.f, 1e-3f);
    EXPECT_GT(ndc({1, 0, 10}).x, 0.f);  // +x is right
    EXPECT_GT(ndc({0, 1, 10}).y, 0.f);  // +y is up
    // Depth keeps rising past the near plane, so near 0.01 still orders points.
    EXPECT_LT(ndc({0, 0, 500}).z, ndc({0, 0, 900}).z);
}

TEST_F(CameraTest, PixelRectFollowsTheScreenAndTheTarget) {
    Camera* cam = MakeCamera();
    cam->rect = Rect(0.5f, 0.f, 0.5f, 1.f);
    // The right half of the screen: 0.5 * 2340 = 1170 for both the left edge and the width.
    EXPECT_EQ(cam->pixelRect(), Rect(1170.f, 0.f, 1170.f, 1080.f));
    // Taken from the camera's own rectangle, not from the whole screen.
    EXPECT_NEAR(cam->aspect(), 1170.f / 1080.f, 1e-5f);
    Vec3 centre = cam->WorldToScreenPoint(Vec3(0, 0, 10));
    // Screen points count from the screen's corner, so the rectangle's left edge is added to half
    // its width: 1755.
    EXPECT_NEAR(centre.x, 1170.f + 585.f, 1e-2f);

    // With a target texture set, its size replaces the screen's as the base for the rectangle.
    cam->targetTexture = std::make_shared<RenderTexture>(256, 128);
    cam->rect = Rect(0.f, 0.f, 1.f, 1.f);
    EXPECT_EQ(cam->pixelWidth(), 256);
    EXPECT_EQ(cam->pixelHeight(), 128);
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledTaggedOne) {
    EXPECT_EQ(Camera::main(), nullptr);
    MakeCamera({}, Quat::identity(), "Untagged", false);
    Camera* off = MakeCamera({}, Quat::identity(), "Off");
    off->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* on = MakeCamera({}, Quat::identity(), "On");
    Camera* later = MakeCamera({}, Quat::identity(), "Later");
    EXPECT_EQ(Camera::main(), on);
    // Counts enabled cameras whatever their tag: Untagged, On and Later, but not Off.
    EXPECT_EQ(Camera::allCamerasCount(), 3);
    Object::Destroy(&on->gameObject());
    EXPECT_EQ(Camera::main(), later);  // pending destruction counts as gone
    Step();
    EXPECT_EQ(Camera::main(), later);
    // An inactive object takes its camera out of the running, just as disabling the component
    // does.
    later->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, HeadlessScreenIsAPhoneStandInThatCanResize) {
    EXPECT_EQ(Screen::width(), 2340);
    EXPECT_EQ(Screen::height(), 1080);
    EXPECT_GT(Screen::dpi(), 0.f);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 2340, 1080));
    int calls = 0;
    // The size is checked inside the handler, so a call for the refused size would fail there as
    // well as in the count.
    auto sub = Screen::resized().Subscribe([&](int w, int h) {
        ++calls;
        EXPECT_EQ(w, 1280);
        EXPECT_EQ(h, 720);
    });
    Screen::SetResolution(1280, 720);
    Screen::SetResolution(1280, 720);  // no change, no event
    Screen::SetResolution(0, 720);     // refused
    EXPECT_EQ(calls, 1);
    // The refused call leaves the last good size in place.
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Log::CountContaining("refused", LogLevel::Warning), 1);
    EXPECT_EQ(Application::targetFrameRate(), 60);
}
