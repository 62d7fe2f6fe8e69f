// The main menu in a real window with the promoted games' icons, fetched
// from a loopback document. Set HEROCITY_KEEP_SCREENSHOT to a file to keep
// the picture.
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <chrono>
#include <string>
#include <thread>

#include "content/Startup.h"
#include "engine/core/objects/GameObject.h"
#include "engine/device/SettingsFile.h"
#include "engine/net/Http.h"
#include "engine/render/RenderModule.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/events/UiProbe.h"
#include "engine/ui/widgets/Image.h"
#include "game/foundation/profile/Preferences.h"
#include "tests/support/FirstRun.h"
#include "tests/support/LoopbackServer.h"
#include "tests/window/WindowShot.h"

using namespace engine;

namespace {

// A loopback server gives the menu a one-entry app list and a plain orange icon made in memory, so
// the test needs no outside network. The child process sets up the server and settings, loads the
// start-up scene and then the menu, and waits for the icon before taking a picture. The parent
// looks for that orange in the picture, which ties the fetched bytes to what is drawn.
constexpr const char* kIcon = "MenuCanvas/Main/CP_MainMenu/Icon";

std::string Png(int side, unsigned char r, unsigned char g, unsigned char b) {
    std::string out;
    std::vector<unsigned char> pixels(size_t(side) * side * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = r;
        pixels[i + 1] = g;
        pixels[i + 2] = b;
        pixels[i + 3] = 255;
    }
    // The encoder hands its output to the callback, which appends each piece to the string passed
    // as context. The last argument is the row stride, four bytes per pixel.
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) { static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size); },
        &out, side, side, 4, pixels.data(), side * 4);
    return out;
}

int ShowMenu(const std::string& png) {
    auto w = windowtest::WindowedEngine::Open(1280, 720, "Hero City cross-promotion");
    if (!w) return windowtest::kNoDisplay;
    if (!w->attached()) return 3;
    test::LoopbackServer server;
    // The icon's address is known only once the server exists, so the list is put together here at
    // run time.
    const std::string doc = R"({"Version": 1, "AppsList-Android": [{"AppTitle": "Night Bus Run", "IconUrl": ")" +
                            server.Url("/icon.png") + R"(", "Id": "com.maker.nightbus"}]})";
    server.Answer("/promo.json", 200, doc, "application/json");
    server.Answer("/icon.png", 200, Png(128, 240, 160, 20), "image/png");
    content::StartUp(w->engine());
    test::SkipFirstRunBenchmark();
    Preferences::ResetInstance();
    // The loopback permission, the list's address and the accepted policy are all set before the
    // first scene loads, so that no scene starts without them.
    Http::SetAllowLoopbackHttp(true);
    ServiceSettings().Override("links.crossPromotionLists.MainMenu", server.Url("/promo.json"));
    StoredSettings::Current().SetString("PPAccepted", "Yes");
    w->engine().LoadSceneNow(0);
    w->Frame();
    w->engine().LoadSceneNow(w->engine().BuildIndexOf("Menu"));
    bool shown = false;
    // The reply arrives in real time, not in frames. The 2 ms sleep makes the 600 tries last at
    // least 1.2 s, however fast the frames run.
    for (int i = 0; i < 600 && !shown; ++i) {
        w->Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        GameObject* g = UiProbe::Find(kIcon);
        Image* img = g ? g->GetComponent<Image>() : nullptr;
        // A sprite alone is not enough: the image must be enabled and its whole parent chain
        // active, or nothing would be drawn.
        shown = img && img->sprite && img->enabled() && g->activeInHierarchy();
    }
    if (!shown) return 6;
    for (int i = 0; i < 30; ++i) w->Frame();
    w->render().CaptureScreenshot(png);
    w->Frame();
    return w->render().lastScreenshotWritten() ? 0 : 5;
}

TEST(WindowCrossPromotion, MainMenuShowsTheFetchedIcon) {
    windowtest::WindowShot shot("hc-window-promo", "promo.png", ShowMenu, std::chrono::seconds(240));
    if (shot.result.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display";
    ASSERT_TRUE(shot.result.finished);
    ASSERT_EQ(shot.result.exitCode, 0);
    ASSERT_TRUE(shot.loaded());
    // The icon's orange shows on the right of the menu.
    int orange = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = shot.width / 2; x < shot.width; ++x) {
            const unsigned char* p = shot.At(x, y);
            // The icon's 240, 160, 20 meets all four limits, with room for slight changes from
            // filtering. Each match adds 1.
            orange += p[0] > 200 && p[1] > 120 && p[1] < 200 && p[2] < 80;
        }
    // 2000 pixels is roughly a 45 x 45 square, so a few stray orange pixels elsewhere in the menu
    // cannot pass.
    EXPECT_GT(orange, 2000);
}

}  // namespace
