// The hero's guns in a real window, the camera held behind the hero with a
// gang member ahead that the camera's target finder holds: the crosshair
// glides onto it and turns green with auto-aim, a shotgun blast leaves its
// tracers and the laser gun its beam. Each is a screenshot; the test counts
// the crosshair's green, the tracers' yellow and the beam's red. Set
// HEROCITY_SHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "content/city/CityGlide.h"
#include "content/scenes/game/hero/GameGuns.h"
#include "content/scenes/game/hero/GameHero.h"
#include "content/scenes/game/streets/GameTraffic.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/widgets/Image.h"
#include "game/camera/PlayerCamera.h"
#include "game/character/player/Player.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/combat/targets/TargetManager.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/foundation/pools/PoolManager.h"
#include "tests/support/ChildProcess.h"
#include "tests/window/WindowShot.h"

using namespace engine;

namespace {

constexpr int kWidth = 800, kHeight = 450;
constexpr auto kTimeout = std::chrono::seconds(300);
constexpr float kAhead = 10.f;  // m to the gangster
constexpr int kNoGangster = 7, kNoWeapons = 5, kNoShot = 6;

// Tracer-yellow pixels of `after` that were something else in `before`
// (the HUD's stamina bar and the street's lines are yellow too).
int NewYellow(const windowtest::RgbImage& after, const windowtest::RgbImage& before) {
    int n = 0;
    for (int y = 0; y < after.h; ++y)
        for (int x = 0; x < after.w; ++x) {
            const uint8_t* p = after.At(x, y);
            const uint8_t* q = before.At(x, y);
            const bool yellow = p[0] > 200 && p[1] > 170 && p[2] > 50 && p[2] < 210;
            const int change = std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
            n += yellow && change > 90;
        }
    return n;
}

// Pixels near `want` (each channel within `tol`).
int Count(const windowtest::RgbImage& img, int r, int g, int b, int tol) {
    int n = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const uint8_t* p = img.At(x, y);
            n += std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
        }
    return n;
}

// Reddish pixels: strong red, little green and blue.
int CountRed(const windowtest::RgbImage& img) {
    int n = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            const uint8_t* p = img.At(x, y);
            n += p[0] > 180 && p[1] < 110 && p[2] < 110;
        }
    return n;
}

int PlayGuns(const std::filesystem::path& folder) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City guns test", failure);
    if (!w) return failure;
    for (int i = 0; i < 2; ++i) w->Frame();
    Camera* cam = Camera::main();
    if (!cam) return 4;
    if (auto* glide = cam->gameObject().GetComponentInParent<content::city::CityGlide>()) glide->SetEnabled(false);
    if (auto* follow = cam->gameObject().GetComponentInParent<PlayerCamera>()) follow->SetEnabled(false);
    GameObject* hero = GameObject::Find(content::kHeroObject);
    auto* controller = hero ? hero->GetComponent<Game::Weapons::WeaponController>() : nullptr;
    auto* aim = Game::Combat::TargetManager::TryInstance();
    Game::Combat::TargetController* finder = aim ? aim->mainTargetController.get() : nullptr;
    if (!controller || !aim || !finder) return kNoWeapons;
    for (int i = 0; i < 60; ++i) w->Frame();  // the hero lands, the sectors round it wake

    // A clear line from the hero's chest; a pedestrian made a gangster at its end.
    const Vec3 chest = hero->transform().position() + Vec3{0.f, 1.2f, 0.f};
    Game::Character::HitEntity* gangster = nullptr;
    Vec3 dir;
    for (int step = 0; step < 12 && !gangster; ++step) {
        dir = Quat::Euler(0.f, 30.f * float(step), 0.f) * Vec3{0.f, 0.f, 1.f};
        if (Physics::Raycast(chest, dir, kAhead + 4.f, content::GameShootingMask())) continue;
        if (!Physics::Raycast(chest + dir * kAhead, Vec3{0.f, -1.f, 0.f}, 3.f)) continue;
        hero->transform().SetRotation(Quat::LookRotation(dir));
        GameObject* npc = Game::GlobalComponent::PoolManager::Instance().GetFromPool(
            content::kPedestrianTemplates[0], hero->transform().position() + dir * kAhead, Quat::LookRotation(-dir));
        auto* status = npc ? npc->GetComponentInChildren<Game::Enemy::BaseStatusNPC>() : nullptr;
        if (!status) return kNoGangster;
        status->Faction = Faction::Gang;
        status->Health.Setup(100000.f, 100000.f);
        gangster = status;
    }
    if (!gangster) return kNoGangster;
    // The camera behind and above the hero's shoulder; the finder holds the gangster.
    const Vec3 right = Vec3::Cross(Vec3::up(), dir).normalized();
    const Vec3 eye = hero->transform().position() - dir * 3.f + Vec3{0.f, 1.9f, 0.f} + right * 0.6f;
    cam->transform().SetPositionAndRotation(eye, Quat::LookRotation(chest + dir * kAhead - eye));
    finder->SetEnabled(false);
    finder->currentTarget = Ref<Transform>(&gangster->transform());
    for (int i = 0; i < 40; ++i) w->Frame();  // the crosshair glides onto it

    std::ofstream log(folder / "guns.txt");
    const Vec3 want = cam->WorldToScreenPoint(gangster->transform().position());
    const Vec3 at = aim->CurrCrosshairPosition();
    log << "crosshair " << aim->CrosshairImage->enabled() << ' ' << (aim->CrosshairImage->color == Color(0.f, 1.f, 0.f, 1.f))
        << ' ' << int(std::abs(at.x - want.x)) << '\n';
    w->render().CaptureScreenshot((folder / "crosshair.png").string());
    w->Frame();

    // A shotgun blast at the gangster.
    controller->ChooseSlot(3);
    for (int i = 0; i < 60; ++i) w->Frame();
    auto* shotgun = dynamic_cast<Game::Weapons::RangedWeapon*>(controller->CurrentWeapon());
    if (!shotgun || shotgun->RangedType != Game::Weapons::RangedWeaponType::Shotgun) return kNoShot;
    int pellets = 0;
    shotgun->AfterAttackEvent.Listen([&](Game::Weapons::Weapon*) { ++pellets; });
    controller->Attack(gangster);
    controller->AttackWithWeapon();
    log << "pellets " << pellets << '\n';
    w->render().CaptureScreenshot((folder / "shotgun.png").string());
    w->Frame();

    // The laser gun's beam.
    controller->ChooseSlot(6);
    for (int i = 0; i < 60; ++i) w->Frame();
    auto* laser = dynamic_cast<Game::Weapons::RangedWeapon*>(controller->CurrentWeapon());
    if (!laser || laser->RangedType != Game::Weapons::RangedWeaponType::Lasergun) return kNoShot;
    hero->GetComponent<Game::Character::Player>()->stats.stamina.Setup(100.f, 100.f);
    int beams = 0;
    laser->AfterAttackEvent.Listen([&](Game::Weapons::Weapon*) { ++beams; });
    controller->Attack(gangster);
    controller->AttackWithWeapon();
    log << "beams " << beams << '\n';
    w->render().CaptureScreenshot((folder / "laser.png").string());
    w->Frame();
    log.close();
    return w->render().lastScreenshotWritten() ? 0 : 6;
}

}  // namespace

TEST(GunsWindow, TheCrosshairTheShotgunsTracersAndTheLaserBeamShow) {
    const windowtest::ShotFolder folder("herocity-guns");
    test::ChildResult r = test::RunInChild([&] { return PlayGuns(folder.path()); }, kTimeout);
    ASSERT_TRUE(r.finished && r.exited) << "the windowed run " << r.Describe();
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(r.exitCode, 0);

    std::ifstream in(folder / "guns.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 13), "crosshair 1 1");  // shown, green
    EXPECT_EQ(lines[1], "pellets 8");
    EXPECT_EQ(lines[2], "beams 1");

    windowtest::RgbImage crosshair, shotgun, laser;
    ASSERT_TRUE(crosshair.Load(folder / "crosshair.png"));
    ASSERT_TRUE(shotgun.Load(folder / "shotgun.png"));
    ASSERT_TRUE(laser.Load(folder / "laser.png"));
    EXPECT_GT(Count(crosshair, 0, 255, 0, 40), 40) << "no green crosshair";
    EXPECT_GT(NewYellow(shotgun, crosshair), 40) << "no tracers";
    EXPECT_GT(CountRed(laser), CountRed(shotgun) + 100) << "no laser beam";
}
