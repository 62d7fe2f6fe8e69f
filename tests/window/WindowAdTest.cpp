// A rewarded ad from the HUD in a real window: the cash button's ad shows the
// stand-in's "AD: rewarded/gameplay_cash" panel; closing it pays the reward,
// and the money reads 1000 more. The ads object comes from the real start-up
// scene, the HUD's cash button and money text from the real "Game" scene.
// Runs in a child process, like the other window tests. HEROCITY_KEEP_SCREENSHOT=<path> keeps the shot with the
// ad panel (and <path>.paid.png the one after the reward).
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/scenes/BuildList.h"
#include "content/scenes/game/hud/GameHud.h"
#include "engine/core/objects/Scene.h"
#include "engine/sdk/AdNetwork.h"
#include "engine/sdk/SdkModule.h"
#include "engine/sdk/StandInOverlay.h"
#include "engine/ui/widgets/Text.h"
#include "engine/ui/events/UiProbe.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/services/ads/AdmobManager.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/window/WindowInput.h"

using namespace engine;

namespace {

constexpr int kWidth = 960, kHeight = 540;
constexpr const char* kCashButton = "UI/Canvas/Game/Hud/Money/CashAd";
constexpr const char* kAdPanelText = "AD: rewarded/gameplay_cash";
constexpr auto kTimeout = std::chrono::seconds(240);

using windowtest::PushMouse;

void Click(windowtest::WindowedEngine& w, int x, int y) {
    SDL_WarpMouseInWindow(w.render().window()->sdlWindow(), x, y);
    PushMouse(SDL_MOUSEMOTION, x, y);
    w.Frame();
    PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    w.Frame();
    PushMouse(SDL_MOUSEBUTTONUP, x, y);
    w.Frame();
    w.Frame();
}

int WatchTheCashAd(const std::string& adShot, const std::string& paidShot) {
    auto w = windowtest::WindowedEngine::Open(kWidth, kHeight, "Hero City rewarded ad test");
    if (!w) return windowtest::kNoDisplay;
    if (!w->attached()) return 3;
    Engine& engine = w->engine();
    auto& overlay = engine.RequireModule<StandInOverlay>();
    AdNetwork& direct = SdkModule::Get().direct();
    direct.script(AdFormat::Rewarded).fillRate = 1.0;
    content::RegisterBuildList(engine);
    engine.LoadSceneNow(0);  // the start-up scene: the ads object and the services, kept across loads
    for (int i = 0; i < 5; ++i) w->Frame();
    engine.LoadSceneNow(engine.BuildIndexOf("Game"));
    SDL_Window* win = w->render().window()->sdlWindow();
    SDL_RaiseWindow(win);
    SDL_SetWindowInputFocus(win);
    for (int i = 0; i < 60 || (i < 300 && SDL_GetKeyboardFocus() != win); ++i) w->Frame();
    AdmobManager* admob = AdmobManager::instance();
    if (!admob) return 4;
    for (int i = 0; i < 600 && !admob->IsRewardedAvailable(); ++i) w->Frame();  // the ad layer's first load
    GameObject* cash = UiProbe::Find(kCashButton);
    Text* money = UiProbe::Get<Text>(content::kHudMoneyText);
    if (!cash || !money) return 5;
    auto frame = [&] { w->Frame(); };  // the HUD's counter shows the balance itself
    frame();
    const int32_t before = PlayerInfoManager::Money();
    const std::string textBefore = money->text;
    auto [x, y] = w->ToWindow(UiProbe::ScreenCenter(*cash));
    for (int attempt = 0; attempt < 3 && !overlay.open(); ++attempt) Click(*w, x, y);
    frame();
    std::fprintf(stderr, "overlay: open %d, text '%s'\n", overlay.open(), overlay.text().c_str());
    if (!overlay.open() || overlay.text() != kAdPanelText) return 6;
    w->render().CaptureScreenshot(adShot);
    w->Frame();
    // The Close button sits under the panel's text, centred (StandInOverlay.cpp).
    int windowW = 0, windowH = 0;
    SDL_GetWindowSize(win, &windowW, &windowH);
    const int closeX = windowW / 2;
    const int closeY = static_cast<int>(windowH * 0.4f) + 60 * windowH / std::max(1, w->render().window()->drawableHeight());
    for (int attempt = 0; attempt < 3 && overlay.open(); ++attempt) Click(*w, closeX, closeY);
    if (overlay.open()) return 7;
    for (int i = 0; i < 300 && money->text == textBefore; ++i) frame();
    for (int i = 0; i < 3; ++i) frame();
    w->render().CaptureScreenshot(paidShot);
    w->Frame();
    std::fprintf(stderr, "money %d -> %d, text '%s' -> '%s'\n", before, PlayerInfoManager::Money(), textBefore.c_str(),
                 money->text.c_str());
    if (!w->render().lastScreenshotWritten()) return 8;
    if (PlayerInfoManager::Money() != before + 1000) return 9;
    return money->text != textBefore ? 0 : 10;
}

}  // namespace

TEST(WindowAd, TheHudCashButtonShowsTheAdAndItsRewardAddsAThousand) {
    test::TempFolder folder("herocity-ad");
    const std::string adShot = (folder / "ad.png").string();
    const std::string paidShot = (folder / "paid.png").string();
    test::ChildResult r = test::RunInChild([&] { return WatchTheCashAd(adShot, paidShot); }, kTimeout);
    ASSERT_TRUE(r.finished && r.exited) << "the windowed run " << r.Describe();
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    if (const char* keep = std::getenv("HEROCITY_KEEP_SCREENSHOT")) {
        std::filesystem::copy_file(adShot, keep, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(paidShot, std::string(keep) + ".paid.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }
    EXPECT_EQ(r.exitCode, 0) << "see the lines above (6: no ad panel, 9: the money did not grow by 1000)";
}
