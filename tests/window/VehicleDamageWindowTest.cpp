// A city car in a real window: its seated driver (the cabin cut away), then
// the car smoking, burning and blown up into its wreck. Set HEROCITY_SHOTS to
// a folder to keep the pictures (seated.png, smoking.png, burning.png,
// wreck.png).
#include <gtest/gtest.h>


#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "content/Layers.h"
#include "content/templates/vehicles/CarDrivers.h"
#include "content/templates/vehicles/CarTemplates.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/drawables/Light.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/RenderModule.h"
#include "engine/render/Renderer.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/vehicles/car/DrivableVehicle.h"
#include "game/vehicles/car/DummyDriver.h"
#include "game/vehicles/car/VehicleStatus.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/window/WindowShot.h"
#include "tests/window/WindowInput.h"

using namespace engine;

namespace {

// The parent test runs the whole scene in a child process and learns about it in two ways: the
// exit code, which names the step that failed, and the image files listed in kShots. State such as
// the driver, the burning flag and the pool is checked inside the child, while pixels are compared
// in the parent. The stages share one car and must keep their order, because each hit adds to the
// damage done by those before it.
constexpr int kNoDisplay = windowtest::kNoDisplay;
constexpr int kWidth = 640, kHeight = 360;
constexpr auto kTimeout = std::chrono::seconds(240);
constexpr double kStep = 1.0 / 60.0;
const char* const kShots[] = {"seated.png", "smoking.png", "burning.png", "wreck.png"};

// Returns 0 when all stages pass, kNoDisplay without a window, and otherwise a code for the failed
// step: 3 not attached, 5 a picture not written, 6 no driver, 7 not burning, 8 no wreck or the car
// still in use.
int RenderCarDamage(const std::filesystem::path& folder) {
    auto w = windowtest::WindowedEngine::Open(kWidth, kHeight, "Hero City vehicle damage test");
    if (!w) return kNoDisplay;
    if (!w->attached()) return 3;
    Engine& engine = w->engine();
    RenderModule& render = w->render();
    content::ApplyLayers();
    content::RegisterCarTemplatesOnce();
    content::RegisterCarDriverTemplates();

    auto* pools = GameObject::Create("PoolManager")->AddComponent<Game::GlobalComponent::PoolManager>();
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetRotation(Quat::Euler(50.f, -35.f, 0.f));
    sun->AddComponent<Light>()->intensity = 1.1f;
    GameObject* ground = CreatePrimitive(PrimitiveType::Cube);
    ground->layer = content::Layer::kTerrain;
    // With a height of 1, a centre at -0.5 puts the ground's top face at y = 0, the level the
    // car's ride height is added to.
    ground->transform().SetPosition({0.f, -0.5f, 0.f});
    ground->transform().SetLocalScale({60.f, 1.f, 60.f});
    ground->AddComponent<BoxCollider>();
    auto asphalt = std::make_shared<Material>("Asphalt");
    asphalt->SetColor(Color(0.35f, 0.36f, 0.38f, 1.f));
    ground->GetComponent<MeshRenderer>()->SetSharedMaterial(asphalt);
    GameObject* camObject = GameObject::Create("Main Camera");
    camObject->tag = "MainCamera";
    Camera* cam = camObject->AddComponent<Camera>();
    cam->fieldOfView = 55.f;
    cam->backgroundColor = Color(0.55f, 0.7f, 0.9f, 1.f);
    auto look = [cam](Vec3 eye, Vec3 at) { cam->transform().SetPositionAndRotation(eye, Quat::LookRotation(at - eye)); };
    // The capture is only a request that the next frame carries out, so the result is read after
    // Frame. Each picture therefore also moves the simulation on by one step.
    auto shot = [&](const char* file) {
        render.CaptureScreenshot((folder / file).string());
        engine.Frame(kStep);
        return render.lastScreenshotWritten();
    };

    GameObject* carObject = pools->GetFromPool(content::kCarTemplate, {0.f, content::CarRideHeight(), 0.f},
                                               Quat::identity());
    auto* car = carObject->GetComponent<Game::Vehicle::DrivableVehicle>();
    auto* driver = pools->GetFromPool(content::kDummyDriverTemplate)->GetComponent<Game::Vehicle::DummyDriver>();
    driver->transform().SetParent(&carObject->transform(), false);
    driver->InitDriver(car);
    if (!driver->HaveDriver()) return 6;
    engine.RunFrames(10, kStep);

    // The driver at the wheel, seen through the cut-away cabin.
    Transform* cabin = carObject->transform().Find("Body/Cabin");
    Transform* sides = carObject->transform().Find("SimpleModel");
    // Either part may be null and is then skipped. Both are hidden for this one picture and
    // switched back on before the damage starts, so the later pictures show the whole car.
    if (cabin) cabin->gameObject().SetActive(false);
    if (sides) sides->gameObject().SetActive(false);
    look({-2.4f, 1.5f, 1.9f}, {-0.4f, 0.55f, 0.1f});
    engine.RunFrames(2, kStep);
    if (!shot(kShots[0])) return 5;
    if (cabin) cabin->gameObject().SetActive(true);
    if (sides) sides->gameObject().SetActive(true);

    Game::Vehicle::VehicleStatus* status = car->GetVehicleStatus();
    // Must come before the first hit. Taken at face value, 220 and then 80 use up 300 of the 400
    // points, and the final 1000 exceeds whatever is left.
    status->Health.Setup(400.f, 400.f);  // a slow burn, for the pictures
    look({-7.f, 3.2f, 6.5f}, {0.f, 1.f, 0.f});
    status->OnHit(Game::Character::DamageType::Instant, nullptr, 220.f, status->transform().position(), Vec3::up(), 0.f);
    // 120 steps of 1/60 s give the smoke two simulated seconds to build up before the picture.
    engine.RunFrames(120, kStep);
    if (!shot(kShots[1])) return 5;
    status->OnHit(Game::Character::DamageType::Instant, nullptr, 80.f, status->transform().position(), Vec3::up(), 0.f);
    // No frame runs between the hit and this check, so the flag has to be set by the time OnHit
    // returns.
    if (!status->burned) return 7;
    engine.RunFrames(120, kStep);
    if (!shot(kShots[2])) return 5;
    status->OnHit(Game::Character::DamageType::Instant, nullptr, 1000.f, status->transform().position(), Vec3::up(), 0.f);
    // Also checked without a frame in between: the last hit must itself release the car and set
    // the wreck. Reading status here relies on the pool keeping a released car's components alive.
    if (pools->IsInUse(carObject) || !status->destroyedObject.get()) return 8;
    engine.RunFrames(40, kStep);
    return shot(kShots[3]) ? 0 : 5;
}

// How many pixels of `a` differ clearly from `b`.
size_t Differs(const windowtest::RgbImage& a, const windowtest::RgbImage& b) {
    size_t n = 0;
    // Stops at the end of the shorter image, so pictures of unequal size are compared only over
    // their common length.
    for (size_t i = 0; i + 2 < a.rgb.size() && i + 2 < b.rgb.size(); i += 3) {
        // Sums the three channel differences. A shift of 20 in each gives 60 and is ignored, while
        // 21 in each gives 63 and counts, which keeps faint shading changes out.
        const int d = std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) +
                      std::abs(a.rgb[i + 2] - b.rgb[i + 2]);
        if (d > 60) ++n;
    }
    return n;
}

}  // namespace

TEST(VehicleDamageWindow, ASeatedDriverThenSmokeFireAndTheWreck) {
    const windowtest::ShotFolder folder("herocity-car-damage");
    test::ChildResult r = test::RunInChild([&] { return RenderCarDamage(folder.path()); }, kTimeout);
    ASSERT_TRUE(r.finished) << "the window did not finish in time";
    ASSERT_TRUE(r.exited) << "the window process " << r.Describe();
    // Tested before the zero check, so a machine without a display skips the test instead of
    // failing it.
    if (r.exitCode == kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(r.exitCode, 0);
    std::vector<windowtest::RgbImage> images(std::size(kShots));
    for (size_t i = 0; i < images.size(); ++i) {
        ASSERT_TRUE(images[i].Load(folder / kShots[i])) << kShots[i];
        ASSERT_EQ(images[i].w, kWidth);
    }
    // Each stage changes the picture: smoke over the car, flames, the wreck.
    const size_t total = size_t(kWidth) * kHeight;
    // Of 640 x 360 = 230400 pixels, more than 1152 must change here and more than 2304 for the
    // wreck. The seated picture is only loaded and checked for width.
    EXPECT_GT(Differs(images[2], images[1]), total / 200) << "the fire adds nothing to the smoking car";
    EXPECT_GT(Differs(images[3], images[2]), total / 100) << "the wreck looks like the burning car";
}
