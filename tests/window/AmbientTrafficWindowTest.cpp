// The second traffic layer in a real window: "Game" with the hero on the
// waterfront promenade, the frames only simulating while the layer fills up,
// then one picture from above and behind the layer's car nearest the hero,
// looking north-east over the loop road and the promenade with its walkers.
// Set HEROCITY_SHOTS to a folder to keep it (quay.png).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include "content/city/CityQuay.h"
#include "content/scenes/game/hero/GameHero.h"
#include "content/scenes/game/streets/GameAmbientTraffic.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/device/SystemInfo.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderModule.h"
#include "engine/render/camera/Camera.h"
#include "game/camera/PlayerCamera.h"
#include "game/vehicles/ambient/CreateAI.h"
#include "tests/support/ChildProcess.h"
#include "tests/window/WindowShot.h"

using namespace engine;

namespace {

constexpr int kWidth = 960, kHeight = 540;
constexpr double kFrame = 1.0 / 60.0;

int Active(const std::vector<Ref<GameObject>>& pool) {
    int n = 0;
    for (const auto& r : pool) n += r.get() && r->activeInHierarchy();
    return n;
}

int RenderQuay(const std::filesystem::path& folder) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City waterfront", failure,
                                  [](Engine&) { SystemInfo::OverrideMemory(4096); });
    if (!w) return failure;
    Engine& engine = w->engine();
    engine.RunFrames(2, kFrame);
    Camera* cam = Camera::main();
    GameObject* hero = GameObject::Find(content::kHeroObject);
    GameObject* spawnerObject = GameObject::Find(content::kAmbientSpawnerObject);
    if (!cam || !hero || !spawnerObject) return 4;
    if (auto* rig = cam->gameObject().GetComponentInParent<PlayerCamera>()) rig->SetEnabled(false);
    if (GameObject* hud = GameObject::Find("UI/Canvas")) hud->SetActive(false);
    hero->transform().SetPosition(content::city::kQuayPromenade + Vec3{0, 0.1f, 0});
    auto* spawner = spawnerObject->GetComponent<CreateAI>();
    const uint32_t drawn = cam->cullingMask;
    cam->cullingMask = 0;  // simulate only while the layer fills up
    const Vec3 eye = content::city::kQuayPromenade + Vec3{-34.f, 42.f, -95.f};
    const Vec3 at = content::city::kQuayPromenade + Vec3{-16.f, 0.f, -10.f};
    for (int i = 0; i < 60 * 60; ++i) {
        cam->transform().SetPositionAndRotation(eye, Quat::LookRotation(at - eye));
        engine.RunFrames(1, kFrame);
    }
    // The picture: from above and behind the car nearest the hero, over the loop and the promenade.
    Vec3 target = at;
    float best = 1e9f;
    for (const auto& r : spawner->VehiclePool) {
        GameObject* car = r.get();
        if (!car || !car->activeInHierarchy()) continue;
        const float d = Vec3::Distance(car->transform().position(), hero->transform().position());
        if (d < best) best = d, target = car->transform().position();
    }
    const Vec3 shotEye = target + Vec3{-22.f, 16.f, -24.f};
    cam->transform().SetPositionAndRotation(shotEye, Quat::LookRotation(target + Vec3{8.f, 0.f, 8.f} - shotEye));
    cam->cullingMask = drawn;
    engine.RunFrames(3, kFrame);
    std::ofstream(folder / "quay.txt") << Active(spawner->VehiclePool) << ' ' << Active(spawner->HumansPool) << '\n';
    w->render().CaptureScreenshot((folder / "quay.png").string());
    w->Frame();
    return w->render().lastScreenshotWritten() ? 0 : 5;
}

}  // namespace

TEST(AmbientTrafficWindow, TheQuayShowsTheLayersCarsAndWalkers) {
    const windowtest::ShotFolder folder("herocity-ambient-quay");
    const test::ChildResult r = test::RunInChild([&] { return RenderQuay(folder.path()); }, std::chrono::seconds(600));
    if (r.finished && r.exited && r.exitCode == windowtest::kNoDisplay)
        GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_TRUE(r.finished && r.exited);
    ASSERT_EQ(r.exitCode, 0);
    std::ifstream in(folder / "quay.txt");
    int cars = 0, walkers = 0;
    in >> cars >> walkers;
    std::printf("quay: %d cars, %d walkers\n", cars, walkers);
    EXPECT_GE(cars, 2);
    EXPECT_GE(walkers, 2);
    windowtest::RgbImage img;
    ASSERT_TRUE(img.Load(folder / "quay.png"));
    EXPECT_GT(img.ColourBands(0, img.h), 8u) << "a blank picture";
}
