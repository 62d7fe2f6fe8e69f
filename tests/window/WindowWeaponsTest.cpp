// The hero's weapons in a real window: SDL mouse clicks on the HUD's switch
// button go through the event system to the weapon controller and cycle the
// fists, the bat and the pistol; the model in hand, the weapon picture and
// the ammo text follow, and a screenshot shows the pistol in the hero's hand.
// Set HEROCITY_SHOTS to a folder to keep the picture.
#include <gtest/gtest.h>


#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/city/CityGlide.h"
#include "content/scenes/game/hero/GameHero.h"
#include "content/scenes/game/hero/GameWeapons.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Text.h"
#include "engine/ui/events/UiProbe.h"
#include "game/camera/PlayerCamera.h"
#include "game/combat/weapons/WeaponController.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/window/WindowShot.h"
#include "tests/window/WindowInput.h"

using namespace engine;

namespace {

constexpr int kWidth = 800, kHeight = 450;
constexpr auto kTimeout = std::chrono::seconds(300);
// m from the hand along the hero's forward, right and up: in front, to its right.
constexpr float kEyeAhead = 0.8f, kEyeRight = 0.6f, kEyeUp = 0.1f;

int SwitchInWindow(const std::filesystem::path& folder) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City weapons test", failure);
    if (!w) return failure;
    for (int i = 0; i < 2; ++i) w->Frame();
    Camera* cam = Camera::main();
    if (!cam) return 4;
    // The camera held still beside the hero's hand.
    if (auto* glide = cam->gameObject().GetComponentInParent<content::city::CityGlide>()) glide->SetEnabled(false);
    if (auto* follow = cam->gameObject().GetComponentInParent<PlayerCamera>()) follow->SetEnabled(false);
    GameObject* hero = GameObject::Find(content::kHeroObject);
    if (!hero) return 7;
    auto* skeleton = hero->GetComponent<Skeleton>();
    Transform* bone = skeleton ? skeleton->Bone(HumanBone::RightHand) : nullptr;
    Transform* hand = bone ? bone->Find(content::kWeaponPlaceholderObject) : nullptr;
    auto* controller = hero->GetComponent<Game::Weapons::WeaponController>();
    GameObject* button = UiProbe::Find(content::kSwitchWeaponButton);
    auto* picture = UiProbe::Get<engine::Image>(content::kWeaponImageObject);
    auto* ammo = UiProbe::Get<engine::Text>(content::kAmmoTextObject);
    if (!hand || !controller || !button || !picture || !ammo) return 5;
    for (int i = 0; i < 60; ++i) w->Frame();  // the hero settles; the stash wakes the sectors round it
    const Transform& body = hero->transform();
    const Vec3 eye = hand->position() + body.forward() * kEyeAhead + body.right() * kEyeRight + Vec3::up() * kEyeUp;
    cam->transform().SetPositionAndRotation(eye, Quat::LookRotation(hand->position() - eye));

    std::ofstream log(folder / "cycle.txt");
    auto note = [&] {
        Game::Weapons::Weapon* held = controller->CurrentWeapon();
        const bool inHand = held && held->gameObject().activeInHierarchy() && held->transform().parent() == hand;
        log << (held ? held->Name : "none") << ' ' << inHand << ' ' << (held && picture->sprite == held->image) << ' '
            << ammo->enabled() << '\n';
    };
    note();
    const auto [x, y] = w->ToWindow(UiProbe::ScreenCenter(*button));
    for (int click = 0; click < 2; ++click) {
        windowtest::PushMouse(SDL_MOUSEMOTION, x, y);
        w->Frame();
        windowtest::PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        w->Frame();
        windowtest::PushMouse(SDL_MOUSEBUTTONUP, x, y);
        w->Frame();
        w->Frame();
        note();
    }
    log.close();
    w->render().CaptureScreenshot((folder / "pistol.png").string());
    w->Frame();
    return w->render().lastScreenshotWritten() ? 0 : 6;
}

}  // namespace

TEST(WindowWeapons, ClicksOnTheSwitchButtonCycleFistsBatAndPistol) {
    const windowtest::ShotFolder folder("herocity-weapons");
    test::ChildResult r = test::RunInChild([&] { return SwitchInWindow(folder.path()); }, kTimeout);
    ASSERT_TRUE(r.finished && r.exited) << "the windowed run " << r.Describe();
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(r.exitCode, 0);

    // Each line: the weapon in hand, its model under the hand, the HUD picture
    // its own, the ammo text shown.
    std::ifstream in(folder / "cycle.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"Fists 1 1 0", "Bat 1 1 0", "Pistol 1 1 1"}));

    windowtest::RgbImage pistol;
    ASSERT_TRUE(pistol.Load(folder / "pistol.png"));
    EXPECT_EQ(pistol.w, kWidth);
}
