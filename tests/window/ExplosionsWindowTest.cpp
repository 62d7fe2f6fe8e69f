// A rocket's blast and a grenade's burning patch in the city, in a real
// window: the blast's pooled visual bursts at its point and the patch's
// flames burn on the ground, each caught in a screenshot with a fiery share
// of its middle. Set HEROCITY_SHOTS to a folder to keep the pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "content/scenes/game/hero/GameHero.h"
#include "content/templates/weapons/Projectiles.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/RenderModule.h"
#include "content/city/CityGlide.h"
#include "game/camera/PlayerCamera.h"
#include "game/combat/effects/EffectArea.h"
#include "game/combat/effects/Explosion.h"
#include "game/combat/effects/ExplosionSFX.h"
#include "game/foundation/pools/PoolManager.h"
#include "tests/support/ChildProcess.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"

using namespace engine;

namespace {

constexpr int kWidth = 800, kHeight = 450;
constexpr auto kTimeout = std::chrono::seconds(300);

int BlastInWindow(const std::filesystem::path& folder) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City explosions test", failure);
    if (!w) return failure;
    for (int i = 0; i < 2; ++i) w->Frame();
    Camera* cam = Camera::main();
    GameObject* hero = GameObject::Find(content::kHeroObject);
    auto* pools = Instance<Game::GlobalComponent::PoolManager>::Find();
    if (!cam || !hero || !pools) return 4;
    if (auto* glide = cam->gameObject().GetComponentInParent<content::city::CityGlide>()) glide->SetEnabled(false);
    if (auto* follow = cam->gameObject().GetComponentInParent<PlayerCamera>()) follow->SetEnabled(false);
    for (int i = 0; i < 60; ++i) w->Frame();
    content::RegisterProjectileTemplates();
    if (!Game::Weapons::ExplosionSFX::Instance())
        GameObject::Create("ExplosionSFX")->AddComponent<Game::Weapons::ExplosionSFX>();

    const Transform& body = hero->transform();
    const Vec3 point = body.position() + body.forward() * 10.f;  // out of the hero's reach
    const Vec3 eye = point - body.forward() * 7.f + Vec3::up() * 3.f;
    cam->transform().SetPositionAndRotation(eye, Quat::LookRotation(point - eye));

    GameObject* blast = pools->GetFromPool(content::kRocketExplosionTemplate, point, Quat::identity());
    auto* explosion = blast ? blast->GetComponent<Game::Weapons::Explosion>() : nullptr;
    if (!explosion) return 5;
    explosion->Init(nullptr, {hero});
    for (int i = 0; i < 8; ++i) w->Frame();
    w->render().CaptureScreenshot((folder / "blast.png").string());
    w->Frame();
    if (!w->render().lastScreenshotWritten()) return 6;

    for (int i = 0; i < 200; ++i) w->Frame();  // the blast's smoke clears
    GameObject* patch = pools->GetFromPool(content::kBurningPatchTemplate, point, Quat::identity());
    auto* area = patch ? patch->GetComponent<DamageOverTimeArea>() : nullptr;
    if (!area) return 7;
    area->Activate(nullptr);
    for (int i = 0; i < 60; ++i) w->Frame();
    w->render().CaptureScreenshot((folder / "patch.png").string());
    w->Frame();
    return w->render().lastScreenshotWritten() ? 0 : 8;
}

// The share of fiery pixels (red over green and well over blue) in the picture's middle.
float FieryShare(const windowtest::RgbImage& img) {
    int fiery = 0, all = 0;
    for (int y = img.h / 4; y < img.h * 3 / 4; ++y)
        for (int x = img.w / 4; x < img.w * 3 / 4; ++x, ++all) {
            const uint8_t* p = img.At(x, y);
            if (p[0] > 90 && p[0] > p[1] + 25 && p[0] > p[2] + 60) ++fiery;
        }
    return all ? float(fiery) / float(all) : 0.f;
}

}  // namespace

TEST(ExplosionsWindow, TheBlastBurstsAndThePatchBurnsOnTheGround) {
    const windowtest::ShotFolder folder("herocity-explosions");
    test::ChildResult r = test::RunInChild([&] { return BlastInWindow(folder.path()); }, kTimeout);
    ASSERT_TRUE(r.finished && r.exited) << "the windowed run " << r.Describe();
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(r.exitCode, 0);
    for (const char* shot : {"blast.png", "patch.png"}) {
        SCOPED_TRACE(shot);
        windowtest::RgbImage img;
        ASSERT_TRUE(img.Load(folder / shot));
        EXPECT_GT(FieryShare(img), 0.01f);
    }
}
