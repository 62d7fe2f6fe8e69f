/*
 * Runs small scenes with no display and checks what the null renderer recorded for them. A typical
 * test builds cameras and boxes with the fixture, calls Step to run frames, then reads draws,
 * batches, statistics or the frame's look from the recorder. A change made after a Step shows in
 * the records only once another Step has run, so the order of changes and steps matters. Line
 * points, mesh indices and primitive winding are checked directly on the objects, with no frame at
 * all.
 */
#include <imgui.h>

#include <cstdlib>

#include "engine/core/Layers.h"
#include "engine/render/drawables/DebugDraw.h"
#include "engine/render/backend/GlRenderer.h"
#include "engine/render/drawables/Light.h"
#include "engine/render/drawables/LineRenderer.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "tests/engine/render/RenderFixture.h"

using namespace engine;

namespace {

// Counts its own OnGUI calls, so a test can tell how many times GUI code ran.
class GuiUser : public Behaviour {
public:
    int frames = 0;

protected:
    void OnGUI() override {
        ImGui::Begin("Debug");
        // The increment comes after the read: the first call prints 0, and after three calls the
        // field holds 3.
        ImGui::Text("frame %d", frames++);
        ImGui::End();
    }
};

class NullRendererTest : public test::RenderTest {};

}  // namespace

TEST_F(NullRendererTest, HeadlessRunsRecordDrawsAndMakeNoGlCall) {
    // No display for this test at all: nothing may try to reach one.
    const char* display = std::getenv("DISPLAY");
    // Copied before unsetenv, because the text behind the pointer from getenv need not outlive a
    // change to the environment. The pointer itself serves later only to tell whether the variable
    // was set.
    std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    // A starting value to compare with, so the check at the end is on the change and not on an
    // absolute count.
    int64_t glBefore = GlRenderer::glEntries();

    // Looks along +z from z = -10, so the crate at the origin is 10 m ahead and the box at z = -30
    // is 20 m behind.
    MakeCamera(Vec3(0, 2, -10));
    GameObject* sun = GameObject::Create("Sun");
    sun->AddComponent<Light>();
    MakeBox("Crate", Vec3(0, 0, 0));
    MakeBox("Behind", Vec3(0, 0, -30));  // outside the view
    auto* line = GameObject::Create("Rope")->AddComponent<LineRenderer>();
    line->SetPositions({Vec3(-1, 0, 0), Vec3(1, 0, 0), Vec3(1, 1, 0)});
    ParticleSystem* ps = GameObject::Create("Smoke")->AddComponent<ParticleSystem>();
    ps->Emit(4);
    Step(3);

    EXPECT_EQ(render().backend().kind(), RenderBackend::Kind::Null);
    EXPECT_EQ(recorder().framesRendered(), 3);
    // One draw after three frames: the draw records cover the last frame, while framesRendered
    // adds up over all three.
    EXPECT_EQ(recorder().CountDraws("Crate"), 1);
    EXPECT_EQ(recorder().CountDraws("Behind"), 0);
    EXPECT_EQ(recorder().cameras(), std::vector<std::string>{"Main Camera"});
    EXPECT_EQ(recorder().immediateBatches(), 2);  // the rope and the smoke
    EXPECT_EQ(recorder().lastFrameLook().lightCount, 1);
    // Visibility comes from the last rendered frame, so a box made after Step reads as not visible
    // although it stands in view.
    EXPECT_FALSE(MakeBox("Probe", Vec3(0, 0, 2))->isVisible());  // not drawn yet
    EXPECT_EQ(GlRenderer::glEntries(), glBefore);
    // Without a picture to save, the call returns false and logs one message that names the file.
    EXPECT_FALSE(render().CaptureScreenshot("shot.png"));
    EXPECT_EQ(Log::CountContaining("shot.png"), 1);
    // Restores the variable only if it was set at the start. The checks above are EXPECTs, which
    // let the test go on after a failure, so this line is still reached.
    if (display) setenv("DISPLAY", saved.c_str(), 1);
}

TEST_F(NullRendererTest, RepeatedMeshesShareOneInstancedDraw) {
    // High up, far back and tilted 15 degrees down, so that the whole 27 m by 27 m grid is in
    // view. A culled box would lower the counts below.
    MakeCamera(Vec3(0, 20, -60), Quat::Euler(15, 0, 0));
    auto paint = std::make_shared<Material>("Paint");
    // Ten columns and ten rows, 3 m apart: i = 57 lands at x = 21, z = 15. All hundred share one
    // material object, which lets them go into one draw.
    for (int i = 0; i < 100; ++i) MakeBox("Box", Vec3(float(i % 10) * 3.f, 0, float(i / 10) * 3.f), paint);
    auto other = std::make_shared<Material>("Other");
    // Same cube mesh but another texture, which forces a second draw call.
    other->SetMainTexture(Texture2D::Checker(8, 2, Color::white(), Color::black()));
    MakeBox("Textured", Vec3(0, 5, 0), other);
    Step();
    EXPECT_EQ(recorder().CountDraws("Box"), 100);
    const RenderStats& s = recorder().lastStats();
    EXPECT_EQ(s.drawCalls, 2);  // one per mesh and texture
    EXPECT_EQ(s.instances, 101);
    // A cube has 6 faces of 2 triangles, so 101 cubes give 1212. Triangles are counted per
    // instance, not per draw call.
    EXPECT_EQ(s.triangles, 101 * 12);
}

TEST_F(NullRendererTest, CullingMaskAndLightMaskFollowLayers) {
    Camera* cam = MakeCamera(Vec3(0, 0, -10));
    // Clears bit 9 only, so this camera skips layer 9 and still draws layer 8.
    cam->cullingMask = kAllLayers & ~(1u << 9);
    Light* sun = GameObject::Create("Sun")->AddComponent<Light>();
    // The light leaves out layer 8. Its objects are still drawn, just not lit by it.
    sun->cullingMask = kAllLayers & ~(1u << 8);
    MakeBox("Lit", Vec3(-2, 0, 0));
    MakeBox("Unlit", Vec3(0, 0, 0))->gameObject().layer = 8;
    MakeBox("Hidden", Vec3(2, 0, 0))->gameObject().layer = 9;
    Step();
    EXPECT_EQ(recorder().CountDraws("Hidden"), 0);
    // Both visible boxes are expected in this one batch: being lit or not is a value on each
    // instance and does not split the draw.
    const DrawBatch& b = render().lastFrame().cameras.at(0).batches.at(0);
    ASSERT_EQ(b.objects.size(), 2u);
    // Looks each object up by name, since the order within the batch is not part of the promise.
    // The arrays objects and instances run in parallel.
    for (size_t i = 0; i < b.objects.size(); ++i) {
        EXPECT_EQ(b.instances[i].lightMask, b.objects[i] == "Lit" ? 1.f : 0.f) << b.objects[i];
    }
}

TEST_F(NullRendererTest, TransparentDrawsComeLastFarToNear) {
    MakeCamera(Vec3(0, 0, -10));
    auto glass = std::make_shared<Material>("Glass", "Transparent/Diffuse");
    // Made before the far box, so drawing in creation order would fail the test. Seen from z = -10
    // the two are 10 m and 30 m away.
    MakeBox("Near", Vec3(0, 0, 0), glass);
    MakeBox("Far", Vec3(0, 0, 20), glass);
    // At z = 5 it lies between the glass boxes in depth, yet must come first because opaque draws
    // precede all blended ones.
    MakeBox("Solid", Vec3(3, 0, 5));
    Step();
    const auto& d = recorder().draws();
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].object, "Solid");
    EXPECT_EQ(d[1].object, "Far");
    EXPECT_EQ(d[2].object, "Near");
}

TEST_F(NullRendererTest, LightMapSetsTintAndSwitchAtRunTime) {
    MakeCamera(Vec3(0, 0, -10));
    MeshRenderer* r = MakeBox("Wall", Vec3::zero(), std::make_shared<Material>("Plaster"));
    // Picks entry 0 of the array set on the next line. Nothing on the renderer changes after this;
    // only the global array does.
    r->lightmapIndex = 0;
    LightmapSettings::SetLightmaps({{Texture2D::Solid(Color(0.5f, 0.5f, 0.5f)), nullptr}});
    Step();
    EXPECT_NEAR(recorder().FindDraw("Wall")->color.r, 0.5f, 0.01f);
    // Replacing the array is enough to retint the wall in the next frame. Green is checked this
    // time, as it moves from 0.5 to 0.25.
    LightmapSettings::SetLightmaps({{Texture2D::Solid(Color(1.f, 0.25f, 0.25f)), nullptr}});
    Step();
    EXPECT_NEAR(recorder().FindDraw("Wall")->color.g, 0.25f, 0.01f);
    LightmapSettings::SetLightmaps({});  // index now out of range: untinted
    Step();
    EXPECT_EQ(recorder().FindDraw("Wall")->color, Color::white());
}

TEST_F(NullRendererTest, SceneLookReachesTheRenderer) {
    MakeCamera();
    RenderSettings::SetFog(true);
    RenderSettings::SetFogMode(FogMode::Linear);
    RenderSettings::SetFogEndDistance(80.f);
    auto sky = std::make_shared<Material>("Sky");
    sky->SetFloat("_Rotation", 45.f);
    RenderSettings::SetSkybox(sky);
    Step();
    // Fog and sky travel with the frame data, so settings made before Step can be read back here.
    const FrameData& look = recorder().lastFrameLook();
    EXPECT_TRUE(look.fog.enabled);
    EXPECT_EQ(look.fog.mode, FogMode::Linear);
    EXPECT_FLOAT_EQ(look.fog.end, 80.f);
    EXPECT_TRUE(look.sky.enabled);
    EXPECT_FLOAT_EQ(look.sky.rotation, 45.f);
    // Changes the material already in use, without a new SetSkybox call. The next frame must pick
    // up the value, so the rotation may not be cached when the skybox is set.
    sky->SetFloat("_Rotation", 90.f);  // a turning sky
    Step();
    EXPECT_FLOAT_EQ(recorder().lastFrameLook().sky.rotation, 90.f);

    // A new scene starts from the default look.
    engine().AddToBuild("Next", [](Scene&) {});
    // Loads the scene at build index 0 at once. The settings are read straight after, with no Step
    // between, so the reset belongs to the load and not to the next frame.
    engine().LoadSceneNow(0);
    EXPECT_FALSE(RenderSettings::fog());
    EXPECT_EQ(RenderSettings::skybox(), nullptr);
}

TEST_F(NullRendererTest, VisibilityFollowsTheLastFrame) {
    Camera* cam = MakeCamera(Vec3(0, 0, -10));
    MeshRenderer* r = MakeBox("Crate", Vec3::zero());
    Step();
    EXPECT_TRUE(r->isVisible());
    // Half a turn about y puts the crate 10 m behind the camera.
    cam->transform().SetRotation(Quat::Euler(0, 180, 0));
    Step();
    EXPECT_FALSE(r->isVisible());
    // Disabled before the camera turns back, so the crate is in view again and only its disabled
    // state can explain the missing draw.
    r->SetEnabled(false);
    cam->transform().SetRotation(Quat::identity());
    Step();
    EXPECT_EQ(recorder().CountDraws("Crate"), 0);
}

TEST_F(NullRendererTest, GuiCodeRunsHeadless) {
    MakeCamera();
    auto* gui = GameObject::Create("Overlay")->AddComponent<GuiUser>();
    render().showFps = true;
    Step(3);
    // One OnGUI call per frame, also with the frame rate display switched on.
    EXPECT_EQ(gui->frames, 3);
}

TEST_F(NullRendererTest, DebugLinesLastOneFrameOrTheirDuration) {
    MakeCamera();
    DebugDraw::Line(Vec3::zero(), Vec3::one(), Color::red());
    DebugDraw::WireBox(Vec3::zero(), Vec3::one());
    DebugDraw::WireSphere(Vec3::zero(), 1.f, Color::green(), 0.5f);
    // A line counts 1, a box its 12 edges and the sphere 72 segments: 85 in all.
    EXPECT_EQ(DebugDraw::pendingLines(), 1u + 12u + 72u);
    Step();
    // Each line is stored as two end points, so 85 lines give 170 entries.
    EXPECT_EQ(recorder().lastFrameLook().debugLines.size(), 2u * (1 + 12 + 72));
    EXPECT_EQ(DebugDraw::pendingLines(), 72u);  // the sphere stays half a second
    // 40 frames at 60 per second are about 0.67 s, past the sphere's half second.
    Step(40);
    EXPECT_EQ(DebugDraw::pendingLines(), 0u);
    int gizmoCalls = 0;
    // The lambda writes to the local counter, so two frames must raise it to 2.
    auto sub = DebugDraw::gizmos().Subscribe([&] { ++gizmoCalls; });
    Step(2);
    EXPECT_EQ(gizmoCalls, 2);
}

TEST_F(NullRendererTest, TrailsKeepTheRecentPath) {
    MakeCamera(Vec3(0, 0, -20));
    GameObject* go = GameObject::Create("Comet");
    TrailRenderer* trail = go->AddComponent<TrailRenderer>();
    trail->time = 0.5f;
    // Moves 0.2 m per frame, ending at 29 * 0.2 = 5.8, which is where the newest point must lie.
    for (int i = 0; i < 30; ++i) {
        go->transform().SetPosition(Vec3(float(i) * 0.2f, 0, 0));
        Step();
    }
    // Half a second at 60 frames per second: the last 30 frames' points, minus the oldest.
    EXPECT_GE(trail->positionCount(), 29);
    // Two counts are accepted because the oldest point sits right at the half second limit, where
    // rounding decides whether it is kept.
    EXPECT_LE(trail->positionCount(), 30);
    EXPECT_EQ(trail->GetPosition(trail->positionCount() - 1), Vec3(5.8f, 0, 0));
    // 40 frames outlast the trail's 0.5 s, so the old path expires. One point at the object's
    // present place may remain.
    for (int i = 0; i < 40; ++i) Step();  // standing still, the trail runs out
    EXPECT_LE(trail->positionCount(), 1);
}

TEST_F(NullRendererTest, LineRendererPointsAndGuards) {
    GameObject* go = GameObject::Create("Route");
    go->transform().SetPosition(Vec3(10, 0, 0));
    auto* line = go->AddComponent<LineRenderer>();
    // Sets the valid indices to 0 through 201; SetPosition does not grow the list.
    line->SetPositionCount(202);
    for (int i = 0; i < 202; ++i) line->SetPosition(i, Vec3(0, 0, float(i)));
    EXPECT_EQ(line->positionCount(), 202);
    // Points are in world space by default, so the object's own x = 10 has no effect here.
    EXPECT_EQ(line->WorldPoint(5), Vec3(0, 0, 5));
    line->useWorldSpace = false;
    // The same stored point now goes through the transform: (0, 0, 5) plus the object's (10, 0,
    // 0).
    EXPECT_EQ(line->WorldPoint(5), Vec3(10, 0, 5));
    // One past the end: the write is ignored, and reading that index gives zero. The two calls
    // together log a single warning.
    line->SetPosition(202, Vec3::one());
    EXPECT_EQ(line->GetPosition(202), Vec3::zero());
    EXPECT_EQ(Log::CountContaining("outside", LogLevel::Warning), 1);
}

TEST_F(NullRendererTest, BrokenMeshIndicesNeverReachTheRenderer) {
    Mesh m("Broken");
    m.SetVertices({Vec3(0, 0, 0), Vec3(1, 0, 0), Vec3(0, 1, 0)});
    // Three vertices allow indices 0 to 2. The second triangle uses 7 and the last index has no
    // triangle to complete, so just the first three survive, with one warning for both faults.
    m.SetTriangles({0, 1, 2, 0, 1, 7, 2});
    EXPECT_EQ(m.GetTriangles(0), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(Log::CountContaining("dropped", LogLevel::Warning), 1);
}

// Checks winding triangle by triangle, by comparing each face normal with a direction known to
// point out of the shape.
TEST(Primitives, FacesWindClockwiseSeenFromOutside) {
    for (PrimitiveType t : {PrimitiveType::Cube, PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cylinder,
                            PrimitiveType::Plane, PrimitiveType::Quad}) {
        auto mesh = Mesh::Primitive(t);
        const auto& v = mesh->vertices();
        const auto& idx = mesh->GetTriangles();
        ASSERT_FALSE(idx.empty()) << Mesh::PrimitiveName(t);
        for (size_t i = 0; i < idx.size(); i += 3) {
            Vec3 a = v[idx[i]], b = v[idx[i + 1]], c = v[idx[i + 2]];
            // In these left-handed axes, a triangle that runs clockwise for a viewer has this
            // cross product pointing at the viewer.
            Vec3 n = Vec3::Cross(b - a, c - a);
            // For the cube and sphere, both centred on the origin, the triangle's middle already
            // points outward. The plane and quad are flat through the origin, where that would
            // give a zero dot product, so they need fixed directions.
            Vec3 out = t == PrimitiveType::Plane ? Vec3::up()
                       : t == PrimitiveType::Quad ? Vec3::back()
                                                  : (a + b + c) / 3.f;
            if (t == PrimitiveType::Cylinder || t == PrimitiveType::Capsule) {
                Vec3 mid = (a + b + c) / 3.f;
                // Finds the point on the axis to measure from. On a capsule it is limited to the
                // two cap centres: a middle at y = 0.8 is measured from y = 0.5.
                float axis = t == PrimitiveType::Capsule ? std::clamp(mid.y, -0.5f, 0.5f) : (std::abs(mid.y) > 0.999f ? mid.y : 0.f);
                out = mid - Vec3(0, axis, 0);
                // On a cylinder's flat ends the sideways direction is at right angles to the
                // normal, so straight up or down is used.
                if (t == PrimitiveType::Cylinder && std::abs(mid.y) > 0.999f) out = Vec3(0, mid.y, 0);
            }
            // Strictly greater, so a triangle with no area fails as well as a reversed one.
            ASSERT_GT(Vec3::Dot(n, out), 0.f) << Mesh::PrimitiveName(t) << " triangle " << i / 3;
        }
    }
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Cube)->bounds().size(), Vec3::one());
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Plane)->bounds().size(), Vec3(10, 0, 10));
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Capsule)->bounds().size(), Vec3(1, 2, 1));
}
