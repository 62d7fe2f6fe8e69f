// A rocket's blast and a grenade's burning patch in the city, in a real
// window: the blast's pooled visual bursts at its point and the patch's
// flames burn on the ground, each caught in a screenshot with a fiery share
// of its middle; then the hero's laser beam held on a pedestrian and his
// flame jet, caught the same way. Set HEROCITY_SHOTS to a folder to keep the
// pictures.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "content/scenes/game/hero/GameHero.h"
#include "content/scenes/game/streets/GameTraffic.h"
#include "content/templates/weapons/Projectiles.h"
#include "content/templates/weapons/Throwers.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/character/player/Player.h"
#include "game/combat/weapons/throwers/Throwers.h"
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
    if (!w->render().lastScreenshotWritten()) return 8;
    for (int i = 0; i < 400; ++i) w->Frame();  // the patch burns out

    // The beam from the hero's chest on a pedestrian 6 m ahead, seen from beside.
    content::RegisterThrowerTemplates();
    const Vec3 chest = body.position() + Vec3::up() * 1.3f + body.forward() * 0.5f;
    const Vec3 victimAt = body.position() + body.forward() * 6.f;
    GameObject* walker = pools->GetFromPool(content::kPedestrianTemplates[0], victimAt, Quat::LookRotation(-body.forward()));
    auto* status = walker ? walker->GetComponentInChildren<Game::Enemy::BaseStatusNPC>() : nullptr;
    if (!status) return 9;
    status->Health.Setup(100000.f, 100000.f);
    const Vec3 side = Vec3::Cross(Vec3::up(), body.forward()).normalized();
    const Vec3 watch = chest + body.forward() * 3.f + side * 4.f + Vec3::up() * 0.5f;
    cam->transform().SetPositionAndRotation(watch, Quat::LookRotation(chest + body.forward() * 3.f - watch));
    GameObject* beam = Instantiate(content::kLaserBeamTemplate, chest,
                                   Quat::LookRotation(victimAt + Vec3::up() * 1.2f - chest));
    if (!beam) return 10;
    beam->GetComponent<EGA_Laser>()->player = Ref<Game::Character::Player>(hero->GetComponent<Game::Character::Player>());
    for (int i = 0; i < 20; ++i) w->Frame();
    w->render().CaptureScreenshot((folder / "beam.png").string());
    w->Frame();
    if (!w->render().lastScreenshotWritten()) return 11;
    if (!(status->Health.Current < 100000.f)) return 12;  // the beam burns
    Object::Destroy(beam);

    GameObject* flame = Instantiate(content::kFlameJetTemplate, chest, Quat::LookRotation(body.forward()));
    if (!flame) return 13;
    for (int i = 0; i < 30; ++i) w->Frame();
    w->render().CaptureScreenshot((folder / "flame.png").string());
    w->Frame();
    return w->render().lastScreenshotWritten() ? 0 : 14;
}

// The share of red pixels (red well over green and blue) in the picture.
float RedShare(const windowtest::RgbImage& img) {
    int red = 0, all = 0;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x, ++all) {
            const uint8_t* p = img.At(x, y);
            if (p[0] > 150 && p[0] > p[1] + 80 && p[0] > p[2] + 80) ++red;
        }
    return all ? float(red) / float(all) : 0.f;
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
    for (const char* shot : {"blast.png", "patch.png", "flame.png"}) {
        SCOPED_TRACE(shot);
        windowtest::RgbImage img;
        ASSERT_TRUE(img.Load(folder / shot));
        EXPECT_GT(FieryShare(img), 0.01f);
    }
    windowtest::RgbImage beam;
    ASSERT_TRUE(beam.Load(folder / "beam.png"));
    EXPECT_GT(RedShare(beam), 0.0005f) << "the red beam shows";
}
