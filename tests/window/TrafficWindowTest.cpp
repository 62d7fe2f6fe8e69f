// City traffic in a real window: the "Game" scene runs with the camera over
// the crossing by the hero's start, with the density slider's setting at 24
// cars and 24 pedestrians, drawing nothing while the traffic fills
// up (the frames only simulate), then two pictures: the crossing from above
// with the cars on their lanes, and the first red light with two or more cars
// waiting before its stop box, seen from behind the queue. Set HEROCITY_SHOTS
// to a folder to keep them (lanes.png, queue.png).
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "content/city/CityGlide.h"
#include "content/city/StoryPoints.h"
#include "content/templates/vehicles/CarTemplates.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/objects/Scene.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/RenderModule.h"
#include "engine/ui/layout/Canvas.h"
#include "game/camera/PlayerCamera.h"
#include "game/vehicles/car/DrivableVehicle.h"
#include "game/vehicles/traffic/TrafficManager.h"
#include "game/vehicles/traffic/TrafficDriver.h"
#include "game/vehicles/traffic/TrafficLight.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/window/WindowInput.h"
#include "tests/window/WindowShot.h"

using namespace engine;

namespace {

constexpr int kNoDisplay = windowtest::kNoDisplay;
constexpr int kWidth = 640, kHeight = 360;
constexpr auto kTimeout = std::chrono::seconds(550);
constexpr double kStep = 1.0 / 60.0;
constexpr int kNoQueue = 6;
// Seconds of traffic to wait for two cars at one red light. Which cars meet
// at which light is chance: a small change anywhere in the city (a pedestrian,
// a spawn order) moves the first queue by a minute or more.
constexpr int kQueueWait = 180;

using Game::Traffic::TrafficDriver;
using Game::Traffic::TrafficLight;
using Game::Traffic::TrafficManager;
using Game::Vehicle::DrivableVehicle;

// Cars at rest on the lanes through a red stop box, their noses within 20 m
// before its far face.
int Waiting(const BoxCollider& box, const TrafficManager& traffic) {
    const Transform& t = box.transform();
    const Vec3 half = box.size() * 0.5f;
    int n = 0;
    for (const auto& ref : traffic.spawnedVehicle) {
        DrivableVehicle* car = ref.get();
        auto* driver = car ? car->gameObject().GetComponentInChildren<TrafficDriver>() : nullptr;
        if (!driver || !driver->IsControlled || std::abs(driver->speed) > 0.3f) continue;
        const Vec3 forward = car->transform().forward();
        const float facing = Vec3::Dot(forward, t.forward());
        const Vec3 nose =
            t.InverseTransformPoint(car->transform().position() + forward * (content::CarTuning::kLength / 2));
        const float gap = -(facing > 0 ? nose.z : -nose.z) + half.z;  // to the far face: the nose may reach in
        if (std::abs(facing) > 0.9f && std::abs(nose.x) <= half.x && gap >= 0.f && gap < 20.f) ++n;
    }
    return n;
}

int RenderTraffic(const std::filesystem::path& folder) {
    int failure = 0;
    auto w = windowtest::OpenGame(kWidth, kHeight, "Hero City traffic test", failure);
    if (!w) return failure;
    Engine& engine = w->engine();
    RenderModule& render = w->render();
    engine.RunFrames(2, kStep);
    Camera* cam = Camera::main();
    auto* traffic = Instance<TrafficManager>::Find();
    if (!cam || !traffic) return 4;
    if (auto* glide = cam->gameObject().GetComponentInParent<content::city::CityGlide>()) glide->SetEnabled(false);
    if (auto* rig = cam->gameObject().GetComponentInParent<PlayerCamera>()) rig->SetEnabled(false);
    const uint32_t drawn = cam->cullingMask;
    const Vec3 start = content::city::kStoryPoints.front().position;
    Vec3 crossing;
    float best = 1e9f;
    for (const auto& p : traffic->listRoadPoints)
        if (p->RoadLinks.size() >= 4 && (p->Point - start).magnitude() < best) {
            best = (p->Point - start).magnitude();
            crossing = p->Point;
        }
    auto look = [cam](Vec3 eye, Vec3 at) { cam->transform().SetPositionAndRotation(eye, Quat::LookRotation(at - eye)); };
    auto shot = [&](const char* file) {
        cam->cullingMask = drawn;
        engine.RunFrames(2, kStep);
        render.CaptureScreenshot((folder / file).string());
        engine.Frame(kStep);
        cam->cullingMask = 0;
        return render.lastScreenshotWritten();
    };
    // The traffic is the subject: no HUD or controls over it.
    for (Canvas* canvas : FindObjectsOfType<Canvas>()) canvas->SetEnabled(false);
    // Denser traffic than the scene's, as the density slider sets it: queues come sooner.
    traffic->ChangeTrafficDensity(24.f);
    look(crossing + Vec3{0, 25, -20}, crossing);
    cam->cullingMask = 0;  // simulate only while the traffic fills up
    engine.RunFrames(20 * 60, kStep);
    look(crossing + Vec3{-6, 34, -30}, crossing + Vec3{0, 0, 4});
    if (!shot("lanes.png")) return 5;

    std::vector<BoxCollider*> boxes;
    const int stopLayer = LayerMask::NameToLayer(TrafficLight::TrafficObstaclesLayerName);
    for (TrafficLight* light : FindObjectsOfType<TrafficLight>(true))
        for (const auto& obj : light->LightAndObjects.front().Objects)
            if (obj && obj->layer == stopLayer)
                if (auto* box = obj->GetComponent<BoxCollider>();
                    box && (box->transform().position() - crossing).magnitude() < 150.f)
                    boxes.push_back(box);
    int most = 0;
    for (int frame = 0; frame < kQueueWait * 60; ++frame) {
        engine.Frame(kStep);
        if (frame % 10) continue;
        for (BoxCollider* box : boxes) {
            if (!box->gameObject().activeInHierarchy()) continue;
            const int waiting = Waiting(*box, *traffic);
            most = std::max(most, waiting);
            if (waiting < 2) continue;
            // From behind the queue, up high over the street (towards its
            // middle, clear of the buildings), the light's crossing ahead.
            const Vec3 at = box->transform().position();
            const Vec3 middle = box->transform().parent()->position();
            Vec3 back = at - middle;
            back.y = 0;
            back = back.normalized();
            Vec3 aside = (at - middle) - back * Vec3::Dot(at - middle, back);
            aside.y = 0;
            look(at + back * 22.f - aside * 0.5f + Vec3{0, 12, 0}, at + back * 5.f);
            return shot("queue.png") ? 0 : 5;
        }
    }
    std::printf("%zu stop boxes round the crossing; at most %d cars waited at one red light\n", boxes.size(), most);
    std::fflush(stdout);
    return kNoQueue;
}

}  // namespace

TEST(TrafficWindow, CarsOnTheLanesAndAQueueAtARedLight) {
    const windowtest::ShotFolder folder("herocity-traffic");
    test::ChildResult r = test::RunInChild([&] { return RenderTraffic(folder.path()); }, kTimeout);
    ASSERT_TRUE(r.finished) << "the window did not finish in time";
    ASSERT_TRUE(r.exited) << "the window process " << r.Describe();
    if (r.exitCode == kNoDisplay) GTEST_SKIP() << "no display available (run under xvfb-run)";
    ASSERT_NE(r.exitCode, kNoQueue) << "no two cars waited at a red light within " << kQueueWait << " s";
    ASSERT_EQ(r.exitCode, 0);
    for (const char* file : {"lanes.png", "queue.png"}) {
        windowtest::RgbImage picture;
        ASSERT_TRUE(picture.Load(folder / file)) << file;
        ASSERT_EQ(picture.w, kWidth);
        EXPECT_GE(picture.ColourBands(kHeight / 3, kHeight), 8u) << file << ": roads, pavements, cars and lights";
    }
}
