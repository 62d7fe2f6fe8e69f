// The windowed smoke test: the demo scene rendered for 60 frames in a real
// window (Xvfb with Mesa's software GL under CI), captured and checked.
//
// The window runs in a child process that ends with _exit: the display and
// GL libraries keep allocations until exit that the leak checker would
// report (their stacks cannot be unwound to name the library), and a GL
// crash must fail this test rather than take the test runner down.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "content/scenes/demo/DemoScene.h"
#include "engine/core/objects/GameObject.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/backend/GlRenderer.h"
#include "engine/render/RenderModule.h"
#include "engine/render/backend/Window.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

constexpr int kFrames = 60;
constexpr int kNoDisplay = 77;
constexpr int kWidth = 640, kHeight = 360;
constexpr auto kTimeout = std::chrono::seconds(240);

// Screen points (from the bottom-left) on two faces of each box, with its
// material colour: "near|far topX topY sideX sideY r g b".
void WriteProbes(const std::string& file) {
    std::ofstream out(file);
    Camera* cam = Camera::main();
    if (!cam) return;
    Vec3 eye = cam->transform().position();
    auto probe = [&](const char* kind, GameObject* box) {
        Transform& t = box->transform();
        Vec3 c = t.position(), half = t.localScale() * 0.5f;
        Vec3 top = c + Vec3(0, half.y, 0);
        Vec3 best;
        float facing = -1e9f;
        for (Vec3 n : {t.right(), -t.right(), t.forward(), -t.forward()}) {
            float f = Vec3::Dot(n, (eye - c).normalized());
            Vec3 extent = Vec3::Dot(n, t.right()) != 0.f ? n * half.x : n * half.z;
            if (f > facing) {
                facing = f;
                best = c + extent;
            }
        }
        Vec3 a = cam->WorldToScreenPoint(top), b = cam->WorldToScreenPoint(best);
        Color m = box->GetComponent<MeshRenderer>()->sharedMaterial()->color();
        out << kind << ' ' << a.x << ' ' << a.y << ' ' << b.x << ' ' << b.y << ' ' << m.r << ' ' << m.g << ' ' << m.b
            << '\n';
    };
    for (GameObject* g : GameObject::FindObjectsWithName("Box")) probe("near", g);
    for (GameObject* g : GameObject::FindObjectsWithName("FarBox")) probe("far", g);
}

int RenderDemo(const std::string& png, const std::string& probes) {
    auto window = Window::Open(kWidth, kHeight, "Hero City smoke test");
    if (!window) return kNoDisplay;
    EngineOptions options;
    options.headless = false;
    Engine engine(options);
    auto& render = engine.RequireModule<RenderModule>();
    if (!render.AttachWindow(std::move(window))) return 3;
    engine.AddToBuild("Demo", [](Scene& s) {
        content::BuildDemoScene(s);
        // A map camera drawing into a texture first, as the mini-map does.
        GameObject* map = GameObject::Create("MapCamera");
        map->transform().SetPositionAndRotation(Vec3(0, 40, 0), Quat::Euler(90, 0, 0));
        Camera* cam = map->AddComponent<Camera>();
        cam->orthographic = true;
        cam->orthographicSize = 20.f;
        cam->depth = -1.f;
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->targetTexture = std::make_shared<RenderTexture>(128, 128);
    });
    engine.LoadSceneNow(0);
    engine.RunFrames(kFrames - 1, 1.0 / 60.0);
    render.CaptureScreenshot(png);
    engine.Frame(1.0 / 60.0);
    if (!render.lastScreenshotWritten()) return 4;
    if (render.lastStats().drawCalls < 3 || render.lastStats().cameras != 2) return 5;
    if (Log::CountContaining("GL error") > 0) return 6;
    WriteProbes(probes);
    return 0;
}

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    Color At(float x, float yFromBottom) const {
        int px = std::clamp(int(x), 0, w - 1), py = std::clamp(h - 1 - int(yFromBottom), 0, h - 1);
        const uint8_t* p = &rgb[size_t(py * w + px) * 3];
        return {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f};
    }
};

float Luma(Color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }
float Distance(Color a, Color b) { return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b)); }
// How close two colours are in hue (1: the same direction in RGB).
float HueMatch(Color a, Color b) {
    float na = std::sqrt(a.r * a.r + a.g * a.g + a.b * a.b), nb = std::sqrt(b.r * b.r + b.g * b.g + b.b * b.b);
    if (na < 1e-4f || nb < 1e-4f) return 0.f;
    return (a.r * b.r + a.g * b.g + a.b * b.b) / (na * nb);
}

}  // namespace

TEST(WindowSmoke, DemoSceneRendersLitAndFoggedBoxes) {
    test::TempFolder folder("herocity-window");
    std::string png = (folder / "demo.png").string(), probes = (folder / "probes.txt").string();

    test::ChildResult r = test::RunInChild([&] { return RenderDemo(png, probes); }, kTimeout);
    ASSERT_TRUE(r.finished) << "the window did not finish " << kFrames << " frames in time";
    ASSERT_TRUE(r.exited) << "the window process " << r.Describe();
    if (r.exitCode == kNoDisplay) {
        GTEST_SKIP() << "no display available (run under xvfb-run)";
    }
    ASSERT_EQ(r.exitCode, 0) << "the window process failed";

    Image img;
    int channels = 0;
    uint8_t* data = stbi_load(png.c_str(), &img.w, &img.h, &channels, 3);
    ASSERT_NE(data, nullptr) << "the screenshot is not a readable PNG";
    img.rgb.assign(data, data + size_t(img.w) * size_t(img.h) * 3);
    stbi_image_free(data);
    EXPECT_EQ(img.w, kWidth);
    EXPECT_EQ(img.h, kHeight);

    // Not one flat colour: many colours and a real spread of brightness.
    std::set<uint32_t> colours;
    float lo = 1.f, hi = 0.f;
    for (size_t i = 0; i + 2 < img.rgb.size(); i += 3) {
        colours.insert(uint32_t(img.rgb[i]) << 16 | uint32_t(img.rgb[i + 1]) << 8 | img.rgb[i + 2]);
        float l = Luma({img.rgb[i] / 255.f, img.rgb[i + 1] / 255.f, img.rgb[i + 2] / 255.f});
        lo = std::min(lo, l);
        hi = std::max(hi, l);
    }
    EXPECT_GT(colours.size(), 200u);
    EXPECT_GT(hi - lo, 0.3f);

    // Boxes: two faces of one box show its colour, shaded differently by the
    // sun; far boxes of a colour sit closer to the fog than near ones.
    const Color fog{0.62f, 0.70f, 0.78f};
    std::ifstream in(probes);
    std::string line;
    int litBoxes = 0, nearSamples = 0, farSamples = 0;
    float nearFog = 0.f, farFog = 0.f;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::string kind;
        float ax, ay, bx, by;
        Color m;
        s >> kind >> ax >> ay >> bx >> by >> m.r >> m.g >> m.b;
        bool onScreen = ax > 2 && ay > 2 && bx > 2 && by > 2 && ax < kWidth - 2 && bx < kWidth - 2 && ay < kHeight - 2 &&
                        by < kHeight - 2;
        if (!onScreen) continue;
        Color top = img.At(ax, ay), side = img.At(bx, by);
        if (kind == "near") {
            if (HueMatch(top, m) > 0.97f && HueMatch(side, m) > 0.97f && std::abs(Luma(top) - Luma(side)) > 0.05f) {
                ++litBoxes;
            }
            nearFog += Distance(top, fog);
            ++nearSamples;
        } else {
            farFog += Distance(top, fog);
            ++farSamples;
        }
    }
    EXPECT_GE(litBoxes, 2) << "no box shows two differently lit faces in its own colour";
    ASSERT_GT(nearSamples, 0);
    ASSERT_GT(farSamples, 0);
    EXPECT_LT(farFog / float(farSamples), nearFog / float(nearSamples)) << "far boxes are not closer to the fog colour";
}

TEST(WindowSmoke, NoDisplayGivesNoWindowAndAClearMessage) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SDL_VIDEODRIVER");
        Log::ClearCapture();
        auto w = Window::Open(320, 200, "none");
        bool clear = Log::CountContaining("no display available", LogLevel::Error) == 1;
        _exit(w ? 1 : (clear ? 0 : 2));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << (WEXITSTATUS(status) == 1 ? "a window opened without a display"
                                                                     : "the log does not say why");
}
