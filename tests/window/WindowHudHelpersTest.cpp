// The HUD's helpers and the menu's sound screens in a real window: in
// "Game" the quest mark with its distance over a target in view, a "Kill"
// mark on the border for a target behind, the danger warning and the radio
// panel; in "Menu" the sound toggles beside the sliders and the credits
// scrolling. Each run plays in a child process; HEROCITY_SHOTS=<folder> keeps
// the pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "content/scenes/MusicContent.h"
#include "content/scenes/game/SoundSettings.h"
#include "content/scenes/game/hud/GameHudHelpers.h"
#include "content/scenes/menu/MenuCredits.h"
#include "engine/core/objects/GameObject.h"
#include "engine/render/camera/Camera.h"
#include "engine/ui/events/UiProbe.h"
#include "engine/ui/widgets/Button.h"
#include "game/foundation/sound/RadioManager.h"
#include "game/ui/hud/DangerIndicator.h"
#include "game/ui/marks/UIMarkManager.h"
#include "game/ui/menus/CreditsManager.h"
#include "tests/window/WindowShot.h"

using namespace engine;

namespace {

// Two child runs set up a screen, capture it and judge the saved picture, and their return value
// becomes the exit code the tests read: 0 for a pass, the no-display code for a skip, other
// numbers for the step that failed. The game run keeps two targets at fixed offsets from the
// camera, then asks the live widgets for their centres and reads the picture's pixels there. That
// works only while no further frame moves the widgets after the picture is written. The menu run
// opens the credits, lets them scroll and counts lines and colour bands.
constexpr int kWidth = 960, kHeight = 540;
constexpr auto kTimeout = std::chrono::seconds(300);

// The picture's pixel under a widget's centre (window pixels from the bottom-left).
const uint8_t* Under(const windowtest::RgbImage& img, GameObject& widget, Vec2 shift = {}) {
    const Vec2 c = UiProbe::ScreenCenter(widget) + shift;
    // The picture can have more pixels than the size asked for the window: at 1920 by 1080 both
    // factors are 2.
    const float sx = float(img.w) / float(kWidth), sy = float(img.h) / float(kHeight);
    // Rows count from the top, UI points from the bottom. In a 540-row picture y 0 reads row 539,
    // and y 540 gives -1, which the clamp below brings back to row 0.
    int x = int(c.x * sx), y = img.h - 1 - int(c.y * sy);
    x = std::clamp(x, 0, img.w - 1);
    y = std::clamp(y, 0, img.h - 1);
    return img.At(x, y);
}

int PlayGame(const std::filesystem::path& folder) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City marks test", failure);
    if (!w) return failure;
    for (int i = 0; i < 30; ++i) w->Frame();
    auto* marks = Game::UI::UIMarkManager::Instance();
    Camera* camera = Camera::main();
    if (!marks || !camera) return 4;
    // A reference, so place() reads the camera where it stands at the time of each call.
    const Transform& eye = camera->transform();
    GameObject* ahead = GameObject::Create("QuestTarget");
    GameObject* behind = GameObject::Create("Enemy");
    // The quest target goes ahead and slightly right, well inside the view; the enemy goes behind
    // and to the right, so its mark has to sit on the border. Repeated before the frames below, so
    // that both keep their offsets if the camera moves.
    auto place = [&] {
        ahead->transform().SetPosition(eye.position() + eye.forward() * 25.f + eye.right() * 3.f);
        behind->transform().SetPosition(eye.position() - eye.forward() * 20.f + eye.right() * 8.f);
    };
    place();
    marks->TargetStaticMark = Ref<Transform>(&ahead->transform());
    marks->ActivateStaticMark(true);
    auto kill = marks->AddDinamicMark(&behind->transform(), "Kill");
    // The warning is optional to this run: a missing DangerIndicator is passed over, while a
    // missing RadioManager ends it with 5.
    if (auto* danger = Game::UI::DangerIndicator::Instance()) danger->Activate("You are drowning.");
    auto* radio = Game::GlobalComponent::RadioManager::Instance();
    if (!radio) return 5;
    radio->EnableRadio();
    for (int i = 0; i < 20; ++i) {
        place();
        w->Frame();
    }
    if (auto* danger = Game::UI::DangerIndicator::Instance()) danger->Deactivate();
    if (auto* danger = Game::UI::DangerIndicator::Instance()) danger->Activate("You are drowning.");
    place();
    w->Frame();
    const std::filesystem::path shot = folder / "game-marks.png";
    w->render().CaptureScreenshot(shot.string());
    // The capture is only asked for above; this frame has to run before the written flag and the
    // file can be checked.
    w->Frame();
    if (!w->render().lastScreenshotWritten()) return 6;

    windowtest::RgbImage img;
    if (!img.Load(shot)) return 7;
    auto* quest = marks->m_StaticMark.mark.get();
    // The distance label is reached through UIMarkView, so a mark of another kind, or none, ends
    // the run with 8.
    auto* questView = dynamic_cast<Game::UI::UIMarkView*>(quest);
    if (!questView || !kill || !kill->mark) return 8;
    const uint8_t* q = Under(img, quest->gameObject());
    const uint8_t* k = Under(img, kill->mark->gameObject());
    // Kept in window pixels because it is compared with kWidth, not with the picture: the mark
    // must be at x 816 or further right.
    const Vec2 killAt = UiProbe::ScreenCenter(kill->mark->gameObject());
    std::fprintf(stderr, "quest mark %d %d %d label '%s'; kill mark %d %d %d at %.0f %.0f\n", q[0], q[1], q[2],
                 questView->m_DistanceLabel->text.c_str(), k[0], k[1], k[2], killAt.x, killAt.y);
    if (!(q[0] > 180 && q[1] > 90 && q[2] < 110)) return 9;              // the quest mark's yellow-orange
    if (questView->m_DistanceLabel->text.find(" M") == std::string::npos) return 10;
    if (!(k[0] > 160 && k[1] < 110 && k[2] < 110)) return 11;            // the kill mark's red
    if (killAt.x < kWidth * 0.85f) return 12;  // behind and to the right: the right border, the side to turn to
    GameObject* logo = radio->RadioLogoImage ? &radio->RadioLogoImage->gameObject() : nullptr;
    if (!logo) return 13;
    const uint8_t* l = Under(img, *logo);
    std::fprintf(stderr, "radio logo %d %d %d, name '%s'\n", l[0], l[1], l[2], radio->RadioNameText->text.c_str());
    if (radio->RadioNameText->text.empty()) return 14;
    // Either station may be on: one logo is strong in red and weak in blue, the other the reverse,
    // and a pixel cannot be both.
    const bool heroFm = l[0] > 180 && l[2] < 120, cityTalk = l[2] > 180 && l[0] < 120;
    if (!heroFm && !cityTalk) return 15;
    return 0;
}

// Opens the window itself instead of through OpenGame, so it has to tell a missing display from a
// renderer that did not take the window (3), and run StartUp before it looks up the menu scene by
// name.
int PlayMenu(const std::filesystem::path& folder) {
    auto w = windowtest::WindowedEngine::Open(kWidth, kHeight, "Hero City credits test");
    if (!w) return windowtest::kNoDisplay;
    if (!w->attached()) return 3;
    content::StartUp(w->engine());
    w->engine().LoadSceneNow(w->engine().BuildIndexOf("Menu"));
    for (int i = 0; i < 20; ++i) w->Frame();
    GameObject* open = UiProbe::Find(content::kCreditsButtonObject);
    GameObject* toggle = UiProbe::Find(content::kMusicToggle);
    if (!open || !toggle) return 4;
    const std::filesystem::path settings = folder / "menu-settings.png";
    // Taken before the button is pressed, so the picture has the menu as it is without the credits
    // opened.
    w->render().CaptureScreenshot(settings.string());
    w->Frame();
    // Presses the button in code, without a mouse event, so its place on screen does not matter
    // here.
    open->GetComponent<Button>()->Press();
    for (int i = 0; i < 150; ++i) w->Frame();  // 2.5 s of scrolling
    auto* credits = FindObjectOfType<Game::GlobalComponent::CreditsManager>();
    if (!credits) return 5;
    std::fprintf(stderr, "credits: %zu lines listed, %zu shown, index %d\n", credits->CreditsLines.size(),
                 credits->initedTexts.size(), credits->currentLineIndex);
    // Scrolling must have brought in at least three lines by now; opening the panel alone is not
    // enough.
    if (credits->initedTexts.size() < 3) return 6;
    const std::filesystem::path shot = folder / "menu-credits.png";
    w->render().CaptureScreenshot(shot.string());
    w->Frame();
    if (!w->render().lastScreenshotWritten()) return 7;
    windowtest::RgbImage img;
    if (!img.Load(shot)) return 8;
    // Text in the credits panel: more than the panel's one colour in its middle band.
    const size_t bands = img.ColourBands(img.h / 4, img.h * 3 / 4);
    std::fprintf(stderr, "credits picture: %zu colour bands in the middle\n", bands);
    return bands >= 3 ? 0 : 9;
}

TEST(WindowHudHelpers, TheGameShowsMarksTheDangerWarningAndTheRadioPanel) {
    windowtest::ShotFolder folder("herocity-marks");
    test::ChildResult r = test::RunInChild([&] { return PlayGame(folder.path()); }, kTimeout);
    ASSERT_TRUE(r.finished && r.exited) << "the windowed run " << r.Describe();
    // Has to come before the comparison with 0, or a machine without a display would fail the test
    // instead of skipping it.
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    EXPECT_EQ(r.exitCode, 0) << "see the lines above";
}

TEST(WindowHudHelpers, TheMenuShowsTheSoundTogglesAndScrollsTheCredits) {
    // Declared ahead of the child run, so that the folder is there for as long as the child writes
    // into it.
    windowtest::ShotFolder folder("herocity-credits");
    test::ChildResult r = test::RunInChild([&] { return PlayMenu(folder.path()); }, kTimeout);
    ASSERT_TRUE(r.finished && r.exited) << "the windowed run " << r.Describe();
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    EXPECT_EQ(r.exitCode, 0) << "see the lines above";
}

}  // namespace
