// "Game" started at the wheel, as `herocity --drive` starts it, in a real
// window: SDL key events W, then W and D, drive the parked car forward and
// turn it right; the camera follows it, the car's control panel shows, and a
// screenshot shows the car in the street. Runs in a child process.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "content/scenes/BuildList.h"
#include "content/scenes/game/hud/GameControls.h"
#include "content/scenes/game/streets/GameVehicles.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/camera/Camera.h"
#include "engine/ui/layout/CanvasGroup.h"
#include "game/camera/PlayerCamera.h"
#include "game/input/panels/ControlsPanelManager.h"
#include "game/vehicles/car/CarController.h"
#include "game/vehicles/car/DrivableVehicle.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/NoTraffic.h"
#include "tests/support/TempFolder.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"

using namespace engine;

namespace {

// The test runs Drive in a child process, which holds keys down, measures the car before and
// after, takes a screenshot and answers with an exit code: 0 when its checks pass, 4 to 9 for the
// step that failed. The child's variables do not reach the parent, so it leaves two files in the
// temp folder: the picture, and a text line with the car's place in view and its paint. The parent
// reads both back and looks for the paint's colour round that place.
constexpr int kWidth = 960, kHeight = 540;
constexpr auto kTimeout = std::chrono::seconds(300);

using windowtest::PushKey;

// The car at the wheel is told from the other parked ones by its controller: the first entry that
// has one is taken. Null when the holder object, its ParkedCars or such a car is missing, which
// ends Drive with 4.
Game::Vehicle::DrivableVehicle* DrivenCar() {
    GameObject* holder = GameObject::Find(content::kParkedCarsObject);
    auto* parked = holder ? holder->GetComponent<content::ParkedCars>() : nullptr;
    if (!parked) return nullptr;
    for (auto& ref : parked->cars)
        if (ref.get() && ref.get()->controller.get()) return ref.get();
    return nullptr;
}

int Drive(const std::string& png) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City drive test", failure, [](Engine&) { content::RequestDriveOnLoad(true); });
    if (!w) return failure;
    RenderModule& render = w->render();
    test::StopTraffic();  // the roads stay clear for the driven car
    for (int i = 0; i < 40; ++i) w->Frame();  // the cars are out, the car panel fades in
    Game::Vehicle::DrivableVehicle* car = DrivenCar();
    if (!car) return 4;
    // Taken before any key, so that the dot product below counts only metres along the first
    // heading: 10 m ahead and 3 m aside gives 10.
    const Vec3 start = car->transform().position();
    const Vec3 forward = car->transform().forward();
    const float yaw0 = car->transform().eulerAngles().y;

    PushKey(SDL_KEYDOWN, SDLK_w);
    // A frame is 1/60 s, so W is held for 2.5 s here, and it stays down while D steers.
    for (int i = 0; i < 150; ++i) w->Frame();
    const float along = Vec3::Dot(car->transform().position() - start, forward);
    PushKey(SDL_KEYDOWN, SDLK_d);
    for (int i = 0; i < 50; ++i) w->Frame();
    // DeltaAngle takes the short way round the circle: from 350 to 10 degrees is 20, not -340. A
    // turn to the left comes out negative and fails the check for 5.
    const float turned = Mathf::DeltaAngle(yaw0, car->transform().eulerAngles().y);
    render.CaptureScreenshot(png);
    // The picture is written by this frame. The projection below must follow with no other frame
    // between, or the car would have moved on from where the picture shows it.
    w->Frame();
    // Where the car's body shows in the picture, and its paint, for the parent.
    if (Camera* shot = Camera::main()) {
        const Vec3 at = shot->WorldToViewportPoint(car->transform().position());
        auto paint = car->GetBodyMaterial();
        const Color c = paint ? paint->color() : Color();
        if (FILE* f = std::fopen((png + ".txt").c_str(), "w")) {
            std::fprintf(f, "%f %f %f %f %f\n", at.x, at.y, c.r, c.g, c.b);
            std::fclose(f);
        }
    }
    PushKey(SDL_KEYUP, SDLK_d);
    PushKey(SDL_KEYUP, SDLK_w);
    w->Frame();

    PlayerCamera* rig = PlayerCamera::Instance();
    Camera* camera = rig ? rig->camera.get() : nullptr;
    // The fallback only feeds the printed figures: without a PlayerCamera the run still ends with
    // 7.
    if (!camera) camera = Camera::main();
    const Vec3 eye = camera ? camera->transform().position() : Vec3();
    const Vec3 toCar = car->transform().position() - eye;
    const float distance = toCar.magnitude();
    // The cosine of the angle between the view direction and the car; the 0.8 asked for below is
    // about 37 degrees.
    const float facing = camera ? Vec3::Dot(toCar.normalized(), camera->transform().forward()) : 0.f;
    GameObject* panel = GameObject::Find(std::string(content::kGameControlsObject) + "/CarPanel");
    auto* group = panel ? panel->GetComponent<CanvasGroup>() : nullptr;
    const float alpha = group ? group->alpha : 0.f;
    std::fprintf(stderr,
                 "drove %.1f m along, turned %.1f degrees, speed %.1f km/h; camera %.1f m away, facing %.2f; "
                 "car panel active %d alpha %.2f\n",
                 along, turned, car->Speed(), distance, facing, panel && panel->activeInHierarchy(), alpha);
    if (along < 5.f) return 5;
    if (turned < 5.f) return 6;
    if (!rig || rig->target.get() != &car->transform() || distance > 15.f || facing < 0.8f) return 7;
    if (!panel || !panel->activeInHierarchy() || alpha < 0.9f) return 8;
    if (!render.lastScreenshotWritten()) return 9;
    return 0;
}

}  // namespace

TEST(WindowDrive, TheKeysDriveTheCarForwardAndRightWithTheCameraBehindIt) {
    test::TempFolder folder("herocity-drive");
    std::string png = (folder / "drive.png").string();
    test::ChildResult r = test::RunInChild([&] { return Drive(png); }, kTimeout);
    ASSERT_TRUE(r.finished && r.exited) << "the windowed run " << r.Describe();
    // Comes before the check for 0, which the no-display code would fail.
    if (r.exitCode == windowtest::kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_EQ(r.exitCode, 0) << "see the lines above";
    if (const char* keep = std::getenv("HEROCITY_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(png, keep, std::filesystem::copy_options::overwrite_existing);

    // The car's paint shows where the car is in the picture: the samples
    // round its middle have the paint's share of red, green and blue.
    float vx = 0, vy = 0, pr = 0, pg = 0, pb = 0;
    FILE* f = std::fopen((png + ".txt").c_str(), "r");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fscanf(f, "%f %f %f %f %f", &vx, &vy, &pr, &pg, &pb), 5);
    std::fclose(f);
    ASSERT_TRUE(vx > 0.1f && vx < 0.9f && vy > 0.1f && vy < 0.9f) << "the car is in view: " << vx << ", " << vy;
    int w = 0, h = 0, channels = 0;
    unsigned char* data = stbi_load(png.c_str(), &w, &h, &channels, 3);
    ASSERT_NE(data, nullptr) << "the screenshot is not a readable PNG";
    // Dividing by the sum takes out brightness, so paint in 0..1 compares with pixels in 0..255,
    // lit or shaded: 200, 100, 50 and 100, 50, 25 both give about 0.57, 0.29, 0.14. The small term
    // keeps black from dividing by zero.
    auto share = [](float x, float y, float z) {
        const float sum = x + y + z + 1e-3f;
        return Vec3(x / sum, y / sum, z / sum);
    };
    const Vec3 paint = share(pr, pg, pb);
    // Viewport y grows upwards, picture rows downwards: vy 0.25 in 540 rows is row 405.
    const int cx = int(vx * w), cy = int((1.f - vy) * h);
    int alike = 0, samples = 0;
    for (int y = cy - 24; y <= cy + 24; y += 4)
        for (int x = cx - 40; x <= cx + 40; x += 4) {
            if (x < 0 || y < 0 || x >= w || y >= h) continue;
            const unsigned char* p = data + (size_t(y) * w + x) * 3;
            ++samples;
            if ((share(p[0], p[1], p[2]) - paint).magnitude() < 0.12f) ++alike;
        }
    stbi_image_free(data);
    // The grid is 21 by 13, so with all 273 samples inside the picture at least 55 must match.
    EXPECT_GT(alike, samples / 5) << alike << " of " << samples << " samples round the car have its paint";
}
