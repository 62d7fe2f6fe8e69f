// The camera tools' utilities: whole-file text, the null-safe object helpers,
// the debug spheres, the ring mesh and the tuning widgets.
#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "engine/storage/TextAssets.h"
#include "game/camera/CameraInstance.h"
#include "game/camera/config/ConfigClasses.h"
#include "game/camera/utils/CameraIO.h"
#include "game/camera/utils/DebugDraw.h"
#include "game/camera/utils/DebugUtils.h"
#include "game/camera/utils/GUIUtils.h"
#include "game/camera/utils/RingPrimitive.h"
#include "tests/support/Headless.h"

using engine::GameObject;
using engine::Vec3;
using namespace Game::CameraUtils;
namespace fs = std::filesystem;

namespace {

// Keeps two pieces of static state from leaking between tests: the text asset folder and
// DebugDraw::Enabled. One test switches the flag off, so both SetUp and TearDown put it back to
// true, and a test that stops halfway cannot pass a disabled state on to the next.
class CameraUtilsTest : public test::HeadlessTest {
protected:
    // The base SetUp runs first, and TearDown mirrors it by clearing the asset folder before the
    // base tears down.
    void SetUp() override {
        HeadlessTest::SetUp();
        engine::TextAssets::SetFolder(folder() / "data");
        DebugDraw::Enabled = true;
    }
    void TearDown() override {
        DebugDraw::Enabled = true;
        engine::TextAssets::SetFolder({});
        HeadlessTest::TearDown();
    }
};

// Writing is limited by path, while reading is not: the first lookup is for a file outside the
// configuration folder and fails only because nothing is there.
TEST_F(CameraUtilsTest, IOReadsWholeFilesAndWritesOnlyConfigurationFiles) {
    EXPECT_EQ(IO::ReadTextFile(folder() / "missing.json"), std::nullopt);
    const fs::path config = IO::ConfigFolder() / "FlyConfig.json";
    // The text holds a newline and a two-byte UTF-8 character, so the comparison after it fails if
    // either is converted on the way to disk or back.
    ASSERT_TRUE(IO::WriteTextFile(config, "{\"a\":1}\n\xC3\xA9"));
    EXPECT_EQ(IO::ReadTextFile(config), "{\"a\":1}\n\xC3\xA9");
    ASSERT_TRUE(IO::WriteTextFile(config, "short"));  // replaced, not appended
    EXPECT_EQ(IO::ReadTextFile(config), "short");

    // Each path breaks the rule in its own way: outside the folder, in a subfolder, a wrong
    // extension, climbing out through "..", a space in the name, and a Config folder in another
    // place.
    const fs::path refused[] = {folder() / "FlyConfig.json", IO::ConfigFolder() / "sub" / "FlyConfig.json",
                                IO::ConfigFolder() / "Fly.txt", IO::ConfigFolder() / "../FlyConfig.json",
                                IO::ConfigFolder() / "a b.json", folder() / "data" / "Config" / "FlyConfig.json"};
    for (const fs::path& p : refused) {
        EXPECT_FALSE(IO::WriteTextFile(p, "x")) << p;
        // A refusal must also leave nothing behind, so returning false after creating an empty
        // file would fail here.
        EXPECT_FALSE(fs::exists(p)) << p;
    }
}

TEST_F(CameraUtilsTest, DebugHelpersTolerateMissingObjects) {
    Debug::SetVisible(nullptr, false, true);
    Debug::SetActive(nullptr, true);
    Debug::Destroy(nullptr);
    EXPECT_FALSE(Debug::IsActive(nullptr));

    // The hidden cube is made inactive while its renderer stays enabled. Object activity and
    // renderer visibility are separate flags, and SetVisible changes only the renderer's one.
    GameObject* root = GameObject::Create("Root");
    GameObject* hidden = engine::CreatePrimitive(engine::PrimitiveType::Cube, &root->transform());
    hidden->SetActive(false);
    GameObject* shown = engine::CreatePrimitive(engine::PrimitiveType::Cube, &root->transform());
    Debug::SetVisible(root, false, false);
    EXPECT_FALSE(shown->GetComponent<engine::MeshRenderer>()->enabled());
    EXPECT_TRUE(hidden->GetComponent<engine::MeshRenderer>()->enabled());  // inactive ones only when asked
    Debug::SetVisible(root, false, true);
    EXPECT_FALSE(hidden->GetComponent<engine::MeshRenderer>()->enabled());

    EXPECT_TRUE(Debug::IsActive(root));
    Debug::SetActive(root, false);
    EXPECT_FALSE(Debug::IsActive(root));
    // Destroy only marks the object, which is why root can still be read on the next line without
    // a Step in between.
    Debug::Destroy(root);
    EXPECT_TRUE(root->IsPendingDestroy());  // at the end of the frame
}

TEST_F(CameraUtilsTest, DebugSpheresReuseFreeSlotsThenTakeTheLowestTimer) {
    // Fills the pool in order, each call returning the next index. Timers are 100 + i, so 100 to
    // 119, except slot 7, which gets 100 - 50 = 50 and is therefore the one to be evicted when the
    // pool is full.
    for (int i = 0; i < DebugDraw::kSlots; ++i)
        EXPECT_EQ(DebugDraw::Sphere({float(i), 0, 0}, 0.5f, engine::Color::red(), 100 + (i == 7 ? -50 : i)), i);
    DebugDraw& d = DebugDraw::Get();
    EXPECT_EQ(d.transform().parent(), &CameraInstance::GetCameraRoot().transform());
    GameObject* sphere = d.slot(0).sphere.get();
    ASSERT_NE(sphere, nullptr);
    // The debug spheres carry no collider, so drawing one cannot disturb physics queries or
    // contacts.
    EXPECT_EQ(sphere->GetComponent<engine::Collider>(), nullptr);
    EXPECT_EQ(sphere->GetComponent<engine::MeshRenderer>()->sharedMaterial()->shader, "Legacy Shaders/VertexLit");
    // All 20 shown: the 21st takes slot 7, the one with the lowest timer.
    EXPECT_EQ(DebugDraw::Sphere({9, 9, 9}, 1.f, engine::Color::blue(), 10), 7);
    EXPECT_EQ(d.slot(7).sphere->transform().position(), (Vec3{9, 9, 9}));

    // A sphere whose countdown ran out is hidden, and its slot is the first reused.
    Step(12);
    // Slot 7 was retaken with a timer of 10, so 12 frames exhaust it, while slot 8 started at 108
    // and still has most of its time left.
    EXPECT_FALSE(d.slot(7).sphere->activeSelf());
    EXPECT_TRUE(d.slot(8).sphere->activeSelf());
    EXPECT_EQ(DebugDraw::Sphere({}, 1.f, engine::Color::green(), 5), 7);
    // After 22 requests there are still only kSlots sphere objects: eviction and reuse move an
    // existing sphere instead of creating another.
    EXPECT_EQ(GameObject::FindObjectsWithName("DebugSphere").size(), size_t(DebugDraw::kSlots));

    // The flag takes effect on the next frame, hence a Step after each change. It switches the
    // common root object on and off rather than the spheres one by one.
    DebugDraw::Enabled = false;
    Step();
    EXPECT_FALSE(d.root()->activeSelf());
    DebugDraw::Enabled = true;
    Step();
    EXPECT_TRUE(d.root()->activeSelf());
}

// With 16 segments the mesh has two faces of 32 vertices, each listing 16 outer vertices and then
// 16 inner ones. The outer ellipse has radii 1 and 0.5; the width of 0.1 is taken off both, which
// gives 0.9 and 0.4 for the inner one.
TEST_F(CameraUtilsTest, RingVerticesLieOnTheirEllipses) {
    GameObject* go = RingPrimitive::Create(1.f, 0.5f, 0.1f, 16, engine::Color::yellow());
    const auto& mesh = *go->GetComponent<engine::MeshFilter>()->sharedMesh;
    ASSERT_EQ(mesh.vertexCount(), 4 * 16);
    for (int face = 0; face < 2; ++face)
        for (int i = 0; i < 16; ++i) {
            const Vec3 outer = mesh.vertices()[size_t(32 * face + i)];
            const Vec3 inner = mesh.vertices()[size_t(32 * face + 16 + i)];
            EXPECT_NEAR(outer.x * outer.x + (outer.z / 0.5f) * (outer.z / 0.5f), 1.f, 1e-5f) << i;
            EXPECT_NEAR((inner.x / 0.9f) * (inner.x / 0.9f) + (inner.z / 0.4f) * (inner.z / 0.4f), 1.f, 1e-5f) << i;
            EXPECT_FLOAT_EQ(outer.y, 0.f);
        }
    // Two triangles per segment on each of the two faces make 2 * 2 * 16 = 64, and the indices
    // must stay below the 64 vertices.
    EXPECT_EQ(mesh.triangleCount(), 4 * 16);
    for (uint32_t index : mesh.triangles()) EXPECT_LT(index, 64u);

    auto* ring = go->GetComponent<RingPrimitive>();
    // Changing the field does nothing until Generate rebuilds the mesh, so the mesh is fetched
    // from the filter again afterwards.
    ring->segments = 1;  // too few: a triangle ring
    ring->Generate();
    EXPECT_EQ(go->GetComponent<engine::MeshFilter>()->sharedMesh->vertexCount(), 4 * RingPrimitive::kMinSegments);
}

// Calls `draw` inside the frame's GUI pass.
class GuiProbe : public engine::Behaviour {
public:
    std::function<void()> draw;

protected:
    void OnGUI() override {
        // An empty std::function throws when called, so a probe without a draw function simply
        // draws nothing.
        if (draw) draw();
    }
};

TEST_F(CameraUtilsTest, WidgetsReportNoChangeForUntouchedValues) {
    engine().RequireModule<engine::RenderModule>();  // the GUI pass with its Dear ImGui frame
    int calls = 0;
    bool anyChange = false;
    int index = 1;
    auto* probe = GameObject::Create("Gui")->AddComponent<GuiProbe>();
    // Captures the test's locals by reference, which holds because the frames are stepped before
    // the test function returns.
    probe->draw = [&] {
        ++calls;
        // The values are made anew each frame, so only the widgets' return values can reveal a
        // change; index lives outside and is checked directly as well.
        Vec3 v3{1, 2, 3};
        engine::Vec2 v2{4, 5};
        float f = 0.5f;
        bool b = true;
        std::string s = "text";
        ImGui::Begin("Probe");
        // The plain | evaluates both sides, so every widget is drawn even when an earlier one
        // reports a change; || would skip the rest.
        anyChange |= GUIUtils::Vector3("v3", v3) | GUIUtils::Vector2("v2", v2) | GUIUtils::SliderEdit("f", 0, 1, f) |
                     GUIUtils::Toggle("b", b) | GUIUtils::String("s", s) |
                     GUIUtils::Selection("sel", {"a", "b", "c"}, index);
        GUIUtils::Separator("Sep", 23.f);
        ImGui::End();
    };
    Step(3);
    EXPECT_EQ(calls, 3);
    EXPECT_FALSE(anyChange);
    EXPECT_EQ(index, 1);
    // Moved has a tolerance: a difference of 0.000005 is treated as noise, one of 0.0001 as an
    // edit.
    EXPECT_FALSE(GUIUtils::Moved({1, 2, 3}, {1, 2, 3.000005f}));
    EXPECT_TRUE(GUIUtils::Moved({1, 2, 3}, {1, 2, 3.0001f}));
}

TEST_F(CameraUtilsTest, TuningWindowsDrawForEveryMode) {
    engine().RequireModule<engine::RenderModule>();
    auto& third = *GameObject::Create("Cam")->AddComponent<ThirdPersonConfig>();
    third.view = true;
    third.showTransitions = true;
    auto& car = *third.gameObject().AddComponent<CarConfig>();
    car.view = true;
    car.id = 1;
    // The windows are drawn inside Step, so the test compares the log's exception count before and
    // after instead of expecting a throw to reach it.
    const int64_t exceptions = engine::Log::ExceptionCount();
    Step(3);
    EXPECT_EQ(engine::Log::ExceptionCount(), exceptions);
    EXPECT_FLOAT_EQ(third.GetFloat("Default", "FOV"), 60.f);  // drawing changes nothing
}

}  // namespace
