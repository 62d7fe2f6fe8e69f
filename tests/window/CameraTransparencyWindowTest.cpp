// The camera collision's fading in a real window: a stand-in camera mode
// looks past a see-through box standing between the camera and the hero, so
// the hero shows through the half-faded box (faded.png); once the box is
// moved aside it is drawn opaque again (restored.png). Set HEROCITY_SHOTS to
// a folder to keep the pictures.
#include <algorithm>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "content/scenes/game/hero/GameHero.h"
#include "engine/core/objects/GameObject.h"
#include "engine/render/RenderModule.h"
#include "engine/render/camera/Camera.h"
#include "game/camera/collision/TransparencyManager.h"
#include "tests/support/CameraCollisionProbe.h"
#include "tests/support/ChildProcess.h"
#include "tests/window/WindowShot.h"

using namespace engine;

namespace {

constexpr int kWidth = 960, kHeight = 540;
constexpr auto kTimeout = std::chrono::seconds(240);
const char* const kShots[] = {"faded.png", "restored.png"};
const Color kPaint{0.9f, 0.45f, 0.1f, 1.f};

// Writes the box's screen centre (pixels, rows from the top) to `out`.
void NoteCentre(std::ofstream& out, const GameObject& box) {
    const Vec3 p = Camera::main()->WorldToScreenPoint(box.transform().position());
    out << int(p.x) << " " << int(float(kHeight) - p.y) << "\n";
}

int FadeTheBox(const std::filesystem::path& folder) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City camera transparency test", failure);
    if (!w) return failure;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) w->Frame();
    };
    auto shot = [&](const char* file) {
        w->render().CaptureScreenshot((folder / file).string());
        w->Frame();
        return w->render().lastScreenshotWritten();
    };
    GameObject* hero = GameObject::Find(content::kHeroObject);
    if (!hero) return 4;
    auto* probe = GameObject::Create("CollisionProbe")->AddComponent<test::CollisionProbeMode>();
    probe->hero = Ref<Transform>(&hero->transform());
    frames(120);  // the controls fade in, the camera settles behind the hero
    if (!Camera::main()) return 4;

    auto paint = std::make_shared<Material>("BoxPaint");
    paint->SetColor(kPaint);
    GameObject& box = test::SeeThroughBox(probe->Head(), Camera::main()->transform().position(),
                                          hero->transform().position().y, 0.3f, paint);
    std::ofstream centres(folder / "centres.txt");
    frames(60);
    auto* renderer = box.GetComponent<MeshRenderer>();
    const float alpha = renderer->propertyBlock().GetColor("_Color").a;
    std::fprintf(stderr, "faded box alpha %.3f, shared paint alpha %.3f\n", alpha, paint->color().a);
    if (!(std::abs(alpha - TransparencyManager::TransparencyMax) < 0.02f) || paint->color().a != 1.f) return 6;
    NoteCentre(centres, box);
    if (!shot(kShots[0])) return 5;

    // Aside to the camera's right (the box faces the camera, so its own right is the camera's left).
    box.transform().SetPosition(box.transform().position() - box.transform().right() * 1.6f);
    frames(90);
    if (renderer->HasPropertyBlock()) return 7;
    NoteCentre(centres, box);
    return shot(kShots[1]) ? 0 : 5;
}

// How strongly orange a pixel is: red above blue.
int Warmth(const windowtest::RgbImage& img, int x, int y) {
    const uint8_t* p = img.At(x, y);
    return int(p[0]) - int(p[2]);
}

// The largest channel difference between two pixels.
int ColourDistance(const windowtest::RgbImage& a, int ax, int ay, const windowtest::RgbImage& b, int bx, int by) {
    const uint8_t* p = a.At(ax, ay);
    const uint8_t* q = b.At(bx, by);
    return std::max({std::abs(int(p[0]) - int(q[0])), std::abs(int(p[1]) - int(q[1])), std::abs(int(p[2]) - int(q[2]))});
}

}  // namespace

TEST(CameraTransparencyWindow, TheHeroShowsThroughTheFadedBoxWhichComesBackOpaque) {
    const windowtest::ShotFolder folder("herocity-camera-transparency");
    test::ChildResult r = test::RunInChild([&] { return FadeTheBox(folder.path()); }, kTimeout);
    ASSERT_TRUE(r.finished) << "the window did not finish in time";
    ASSERT_TRUE(r.exited) << "the window process " << r.Describe();
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(r.exitCode, 0) << "see the lines above";

    windowtest::RgbImage faded, restored;
    ASSERT_TRUE(faded.Load(folder / kShots[0]));
    ASSERT_TRUE(restored.Load(folder / kShots[1]));
    ASSERT_EQ(faded.w, kWidth);
    std::ifstream centres(folder / "centres.txt");
    int fx = 0, fy = 0, rx = 0, ry = 0;
    ASSERT_TRUE(centres >> fx >> fy >> rx >> ry);
    ASSERT_TRUE(fx > 0 && fx < kWidth && fy > 0 && fy < kHeight) << fx << " " << fy;
    ASSERT_TRUE(rx > 0 && rx < kWidth && ry > 0 && ry < kHeight) << rx << " " << ry;
    // The opaque box is plainly orange. Faded, what stands behind it shows
    // through: the near and far faces each blend at half, so about a quarter
    // of the scene behind comes through, and the box looks plainly unlike its
    // opaque paint. (Not a ratio of warmth: with the sun low the box's face is
    // a dark brown, and what stands behind is about as warm.)
    const int opaque = Warmth(restored, rx, ry), half = Warmth(faded, fx, fy);
    EXPECT_GT(opaque, 50) << "the moved box is not drawn opaque";
    EXPECT_GT(ColourDistance(faded, fx, fy, restored, rx, ry), 20) << "the faded box looks opaque";
    EXPECT_GT(half, 10) << "the faded box is not drawn at all";
}
