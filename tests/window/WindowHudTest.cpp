// The "Game" scene's HUD in a real window: the city, the controls and the
// HUD render; the health bar's fill has the bar colour; the money text's
// rectangle differs from the same frame with the HUD hidden. Runs in a child
// process, like the other window tests. HEROCITY_KEEP_SCREENSHOT=<path>
// keeps the HUD's screenshot (and <path>.nohud.png the one without).
#include <gtest/gtest.h>

#include <stb_image.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/scenes/game/hud/GameHud.h"
#include "engine/ui/events/UiProbe.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"

using namespace engine;

namespace {

constexpr int kWidth = 960, kHeight = 540;
constexpr auto kTimeout = std::chrono::seconds(240);

struct Picture {
    int w = 0, h = 0;
    unsigned char* data = nullptr;
    explicit Picture(const std::string& png) {
        int channels = 0;
        data = stbi_load(png.c_str(), &w, &h, &channels, 3);
    }
    ~Picture() { stbi_image_free(data); }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    // The pixel at (x, y) counted from the bottom-left, as the UI counts.
    const unsigned char* At(int x, int y) const { return data + (size_t(h - 1 - y) * w + x) * 3; }
};

int PlayHud(const std::string& withHud, const std::string& withoutHud) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City HUD test", failure);
    if (!w) return failure;
    RenderModule& render = w->render();
    for (int i = 0; i < 40; ++i) w->Frame();  // the controls fade in
    GameObject* hud = UiProbe::Find(content::kGameHudObject);
    GameObject* money = UiProbe::Find(content::kHudMoneyText);
    GameObject* bar = UiProbe::Find(content::kHudHealthBar);
    if (!hud || !money || !bar) return 4;
    render.CaptureScreenshot(withHud);
    w->Frame();
    hud->SetActive(false);
    w->Frame();
    w->Frame();
    render.CaptureScreenshot(withoutHud);
    w->Frame();
    if (!render.lastScreenshotWritten()) return 5;

    Picture a(withHud), b(withoutHud);
    if (!a.data || !b.data || a.w != b.w || a.h != b.h) return 6;
    const float scale = float(a.h) / 1080.f;

    // A quarter along the health bar, in its middle: the fill's colour.
    const Vec2 barAt{content::kHealthBarAt.x + content::kHealthBarSize.x * 0.25f,
                     1080.f + content::kHealthBarAt.y - content::kHealthBarSize.y * 0.5f};
    const unsigned char* p = a.At(int(barAt.x * scale), int(barAt.y * scale));
    const Color c = content::kHealthBarColour;
    const float error = std::fabs(p[0] - c.r * 255.f) + std::fabs(p[1] - c.g * 255.f) + std::fabs(p[2] - c.b * 255.f);
    std::fprintf(stderr, "health fill pixel %d %d %d, bar colour %.0f %.0f %.0f\n", p[0], p[1], p[2], c.r * 255.f,
                 c.g * 255.f, c.b * 255.f);
    if (error > 30.f) return 7;

    // The money text's rectangle, with and without the HUD.
    const Vec2 centre = UiProbe::ScreenCenter(*money);
    const float sx = float(a.w) / float(kWidth), sy = float(a.h) / float(kHeight);
    double diff = 0;
    int n = 0;
    for (int y = int((centre.y - 20.f) * sy); y <= int((centre.y + 20.f) * sy); ++y)
        for (int x = int((centre.x - 60.f) * sx); x <= int((centre.x + 60.f) * sx); ++x, ++n)
            for (int k = 0; k < 3; ++k) diff += std::abs(int(a.At(x, y)[k]) - int(b.At(x, y)[k]));
    std::fprintf(stderr, "money text rectangle: mean difference %.1f over %d pixels\n", diff / n, n);
    if (n == 0 || diff / n < 10.0) return 8;
    return 0;
}

}  // namespace

TEST(WindowHud, TheGameSceneShowsTheHudWithTheBarColourAndTheMoney) {
    test::TempFolder folder("herocity-hud");
    const std::string withHud = (folder / "hud.png").string();
    const std::string withoutHud = (folder / "nohud.png").string();
    test::ChildResult r = test::RunInChild([&] { return PlayHud(withHud, withoutHud); }, kTimeout);
    ASSERT_TRUE(r.finished && r.exited) << "the windowed run " << r.Describe();
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    if (const char* keep = std::getenv("HEROCITY_KEEP_SCREENSHOT")) {
        std::filesystem::copy_file(withHud, keep, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(withoutHud, std::string(keep) + ".nohud.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ(r.exitCode, 0) << "see the lines above (7: the fill's colour, 8: the money text)";
}
