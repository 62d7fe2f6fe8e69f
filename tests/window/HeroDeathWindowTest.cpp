// The hero's death and the second hero in a real window: the keypad-minus
// key (an SDL key event; development builds) knocks the hero out, the screen
// goes black with the message typed on it, and the hero stands again at the
// hospital; with "SelectedHero" 1 stored before the start, "Game" opens on
// the second hero in its green suit. Each run is a child process and keeps
// its screenshots (HEROCITY_SHOTS names a folder to keep them in).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "content/scenes/game/hero/GameHeroSetUp.h"
#include "engine/core/objects/Templates.h"
#include "engine/device/Application.h"
#include "engine/storage/StoredSettings.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerDieManager.h"
#include "game/character/player/PlayerManager.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"

using namespace engine;

namespace {

// Each test plays its scene in a child process and judges it from outside, once that process has
// ended. The play functions step the engine frame by frame and return 0 or a number for the step
// that failed, and that number comes back as the child's exit code. The pictures travel
// separately, as PNG files in a folder that both sides address through the same name constants.
// The exit code is therefore checked before any picture is loaded, since a run that stopped early
// may have left none.
constexpr int kWidth = 960, kHeight = 540;
constexpr auto kTimeout = std::chrono::seconds(300);
constexpr const char* kMessageShot = "death-message.png";
constexpr const char* kHospitalShot = "hospital.png";
constexpr const char* kSecondHeroShot = "second-hero.png";

using windowtest::PushKey;

// Null both when there is no player manager yet and when the manager has no player, so callers
// need a single check.
Game::Character::Player* Hero() {
    auto* players = Game::Character::PlayerManager::TryInstance();
    return players ? players->Player.get() : nullptr;
}

// Runs frames until `done`, at most `limit`; false when it never came.
template <class Done>
bool FramesUntil(windowtest::WindowedEngine& w, int limit, Done done) {
    // The condition is tested before each frame, so one that already holds costs no frame.
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        w.Frame();
    }
    // The last frame may be the one that fulfils the condition, so it gets a check of its own: a
    // limit of 1200 means up to 1200 frames and 1201 checks.
    return done();
}

int KnockOut(const std::filesystem::path& folder) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City death test", failure);
    if (!w) return failure;
    for (int i = 0; i < 60; ++i) w->Frame();
    Game::Character::Player* hero = Hero();
    auto* die = Game::Character::PlayerDieManager::Instance();
    // The message text and the hospital point are checked here because the steps below dereference
    // them without asking again.
    if (!hero || !die || !die->Links.DeadMessageText || !die->HospitalRessurectPoint) return 4;
    PushKey(SDL_KEYDOWN, SDLK_KP_MINUS);
    // A frame runs between key down and key up, so that the game sees the key held for a frame and
    // not both events at once.
    w->Frame();
    PushKey(SDL_KEYUP, SDLK_KP_MINUS);
    w->Frame();
    // Either sign counts as a knock-out: the hero's own flag or the manager's running death event.
    // The step fails when neither is set.
    if (!hero->Dead && !die->deadEventTriggered) return 5;
    engine::Text* message = die->Links.DeadMessageText.get();
    // Waits for a text size of 12, not for the full message, so the picture may show it still
    // being typed.
    if (!FramesUntil(*w, 1200, [&] { return message->text.size() >= 12; })) return 6;
    w->render().CaptureScreenshot((folder / kMessageShot).string());
    w->Frame();
    // Both conditions are needed: the event must be over and the black overlay fully transparent,
    // or the hospital picture could still come out dark.
    if (!FramesUntil(*w, 2400, [&] { return !die->deadEventTriggered && die->Links.BlackScreen.get()->color.a <= 0.f; }))
        return 7;
    for (int i = 0; i < 60; ++i) w->Frame();
    const Vec3 at = hero->transform().position();
    const Vec3 hospital = die->HospitalRessurectPoint.get()->position();
    std::fprintf(stderr, "back at (%.1f, %.1f, %.1f), the hospital point (%.1f, %.1f, %.1f)\n", at.x, at.y, at.z,
                 hospital.x, hospital.y, hospital.z);
    // Height is left out of the distance, so standing above or below the point does not matter. An
    // offset of (2, 5, 2) counts as about 2.8 m and passes, while (3, 0, 1) counts as about 3.2 m
    // and fails.
    if (hero->Dead || Vec3(at.x - hospital.x, 0.f, at.z - hospital.z).magnitude() > 3.f) return 8;
    w->render().CaptureScreenshot((folder / kHospitalShot).string());
    w->Frame();
    // Reports on the hospital picture alone. A missing message picture shows up in the test, when
    // loading it fails.
    return w->render().lastScreenshotWritten() ? 0 : 9;
}

int SecondHero(const std::filesystem::path& folder) {
    int failure = 0;
    // The choice is stored through the callback given to OpenGame, because it must be in the
    // settings before the scene decides which hero to create.
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City second hero test", failure,
                                  [](engine::Engine&) { StoredSettings::Current().SetInt("SelectedHero", 1); });
    if (!w) return failure;
    for (int i = 0; i < 90; ++i) w->Frame();
    Game::Character::Player* hero = Hero();
    // The hero is identified by the template it was made from, so code 4 stands for no hero as
    // well as for the wrong one.
    if (!hero || Templates::TemplateOf(hero->gameObject()) != content::kHeroTwoTemplate) return 4;
    w->render().CaptureScreenshot((folder / kSecondHeroShot).string());
    w->Frame();
    return w->render().lastScreenshotWritten() ? 0 : 9;
}

// Pixels of the middle third of a picture that `match`.
template <class Match>
int MiddleCount(const windowtest::RgbImage& img, Match match) {
    int n = 0;
    // The region is a third of the width but two thirds of the height: at 960 x 540 it covers x
    // 320 to 639 and y 90 to 449.
    for (int y = img.h / 6; y < img.h * 5 / 6; ++y)
        for (int x = img.w / 3; x < img.w * 2 / 3; ++x) n += match(img.At(x, y)) ? 1 : 0;
    return n;
}

}  // namespace

TEST(HeroDeathWindow, TheKillKeyBlacksOutTypesTheMessageAndTheHeroStandsAtTheHospital) {
    if (!Application::isDevelopmentBuild()) GTEST_SKIP() << "the kill key is a development aid";
    const windowtest::ShotFolder folder("herocity-death");
    test::ChildResult r = test::RunInChild([&] { return KnockOut(folder.path()); }, kTimeout);
    // A timeout and an abnormal end are told apart first, as the exit code means something only
    // after a normal exit.
    ASSERT_TRUE(r.finished) << "the window did not finish in time";
    ASSERT_TRUE(r.exited) << "the window process " << r.Describe();
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(r.exitCode, 0) << "see the lines above (5: the key killed nobody, 6: no message, 7: no end, 8: not "
                                "at the hospital)";
    windowtest::RgbImage message, hospital;
    ASSERT_TRUE(message.Load(folder / kMessageShot));
    ASSERT_TRUE(hospital.Load(folder / kHospitalShot));
    const auto dark = [](const unsigned char* p) { return p[0] < 20 && p[1] < 20 && p[2] < 20; };
    const auto light = [](const unsigned char* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    // The pixel count of the region MiddleCount scans: 320 * 360 = 115200, so the limit for the
    // dark pixels below is 57600.
    const int middle = (message.w / 3) * (message.h * 2 / 3);
    EXPECT_GT(MiddleCount(message, dark), middle / 2) << "the black screen";
    EXPECT_GT(MiddleCount(message, light), 200) << "the message's letters";
    // The same limit as for the black screen, used the other way round, so the two pictures must
    // fall on opposite sides of it.
    EXPECT_LT(MiddleCount(hospital, dark), middle / 2) << "the street again";
}

TEST(HeroDeathWindow, AStoredSecondHeroOpensTheGameInItsColours) {
    const windowtest::ShotFolder folder("herocity-second-hero");
    test::ChildResult r = test::RunInChild([&] { return SecondHero(folder.path()); }, kTimeout);
    ASSERT_TRUE(r.finished) << "the window did not finish in time";
    ASSERT_TRUE(r.exited) << "the window process " << r.Describe();
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(r.exitCode, 0) << "see the lines above (4: not the second hero)";
    windowtest::RgbImage img;
    ASSERT_TRUE(img.Load(folder / kSecondHeroShot));
    // Each colour needs one strong channel and two weak ones: (40, 150, 60) counts as green and
    // (200, 40, 40) as red, while white and grey count as neither.
    const int green = MiddleCount(img, [](const unsigned char* p) { return p[1] > 110 && p[0] < 70 && p[2] < 110; });
    const int red = MiddleCount(img, [](const unsigned char* p) { return p[0] > 140 && p[1] < 70 && p[2] < 70; });
    EXPECT_GT(green, 150) << "the green suit in the middle of the picture";
    // Red is compared with green and not with zero, which leaves room for some red in the scenery.
    EXPECT_LT(red, green) << "not the first hero's red";
}
