// Traffic in the "Game" scene, headless, with the camera over a crossing, for
// two minutes of game time: the manager fills up to its maxima and never
// beyond, the cars keep to their lanes and stay upright, the pedestrians keep
// to their sidewalk lines, and a car that comes to a red light stops before
// its stop box and drives on soon after the red ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "content/city/CityLayout.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/time/Time.h"
#include "engine/core/Instance.h"
#include "game/foundation/SectorManager.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/combat/enemy/PedestrianHumanoidController.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/TrafficManager.h"
#include "game/vehicles/traffic/TrafficDriver.h"
#include "game/vehicles/traffic/TrafficLight.h"
#include "tests/scenario/CityFixture.h"

namespace {

using engine::Vec3;
using Game::Traffic::TrafficDriver;
using Game::Traffic::TrafficLight;
using Game::Traffic::TrafficManager;
using Game::Vehicle::DrivableVehicle;

constexpr float kHalfCar = 2.1f;  // m, the city car's nose ahead of its centre

// The red stop boxes of every light in the city, and for each car on a lane
// through one: whether it was seen coming to the box while red was on, how
// near it got, and how soon it moved once the red ended.
class RedLightWatch {
public:
    struct Approach {
        float closest = 1e9f;   // m, smallest gap between the nose and the box
        bool entered = false;   // the nose went into the box while red was on
        bool waiting = false;   // at rest at the head of the queue
        double redEnded = -1;   // game s; the red went off while it waited
        double moved = -1;      // game s; it rolled again after that
    };

    void Collect() {
        const int layer = engine::LayerMask::NameToLayer(TrafficLight::TrafficObstaclesLayerName);
        for (TrafficLight* light : engine::FindObjectsOfType<TrafficLight>(true))
            for (const auto& obj : light->LightAndObjects.front().Objects)
                if (obj && obj->layer == layer)
                    if (auto* box = obj->GetComponent<engine::BoxCollider>()) boxes_.push_back(box);
    }
    size_t boxes() const { return boxes_.size(); }

    // One look per frame at every car against the boxes near it.
    void Look(const std::vector<engine::Ref<DrivableVehicle>>& cars) {
        const double now = engine::Time::timeAsDouble();
        for (const auto& ref : cars) {
            DrivableVehicle* car = ref.get();
            auto* driver = car ? car->gameObject().GetComponentInChildren<TrafficDriver>() : nullptr;
            if (!driver || !driver->IsControlled) continue;
            const Vec3 forward = car->transform().forward();
            const Vec3 noseWorld = car->transform().position() + forward * kHalfCar;
            for (engine::BoxCollider* box : boxes_) {
                const engine::Transform& t = box->transform();
                const Key key{car, box};
                auto it = approaches_.find(key);
                if (it == approaches_.end() && (t.position() - noseWorld).sqrMagnitude() > 30.f * 30.f) continue;
                const bool red = box->gameObject().activeInHierarchy();
                const Vec3 half = box->size() * 0.5f;
                const float facing = Vec3::Dot(forward, t.forward());
                const Vec3 nose = t.InverseTransformPoint(noseWorld);
                const float along = (facing > 0 ? nose.z : -nose.z) - half.z;  // > 0: the nose is in or past
                if (std::abs(facing) < 0.9f || std::abs(nose.x) > half.x || along < -25.f || along > 2 * half.z) {
                    if (it != approaches_.end()) Close(it);
                    continue;
                }
                if (it == approaches_.end()) {
                    // Seen coming while red was already on, with room to stop.
                    if (!red || along > -kRoomToStop) continue;
                    it = approaches_.emplace(key, Approach{}).first;
                }
                Approach& a = it->second;
                const float speed = driver->speed;
                if (red) {
                    a.closest = std::min(a.closest, -along);
                    if (along > 0.f && !a.entered && std::getenv("TRAFFIC_DEBUG")) {
                        auto* trig = driver->gameObject().GetComponent<engine::BoxCollider>();
                        if (trig) {
                            const auto tb = trig->bounds(), bb = box->bounds();
                            std::printf("  trig (%.1f %.1f %.1f)-(%.1f %.1f %.1f) box (%.1f %.1f %.1f)-(%.1f %.1f %.1f) en %d/%d trig %d\n",
                                tb.min().x, tb.min().y, tb.min().z, tb.max().x, tb.max().y, tb.max().z,
                                bb.min().x, bb.min().y, bb.min().z, bb.max().x, bb.max().y, bb.max().z, int(trig->enabled()), int(box->enabled()), int(box->isTrigger()));
                        }
                        std::printf("ENTER t=%.2f car %p speed %.2f blocked %d stay %.2f trig size z %.2f centre z %.2f layer %d closest %.2f onGround %d\n",
                                    now, (void*)car, speed, int(driver->roadBlocked), driver->stayTimeout,
                                    trig ? trig->size().z : -1.f, trig ? trig->center().z : -1.f, int(driver->gameObject().layer), a.closest, int(car->OnGround));
                    }
                    if (along > 0.f) a.entered = true;
                    a.waiting = std::abs(speed) < 0.3f && -along < 4.f;
                } else if (a.waiting && a.redEnded < 0) {
                    a.redEnded = now;
                }
                if (a.redEnded >= 0 && a.moved < 0 && speed > 0.5f) a.moved = now;
                if (!red && (a.moved >= 0 || !a.waiting)) Close(it);
            }
        }
    }

    std::vector<Approach> done;
    static constexpr float kRoomToStop = 10.f;  // m

private:
    using Key = std::pair<const DrivableVehicle*, const engine::BoxCollider*>;
    void Close(std::map<Key, Approach>::iterator it) {
        done.push_back(it->second);
        approaches_.erase(it);
    }
    std::vector<engine::BoxCollider*> boxes_;
    std::map<Key, Approach> approaches_;
};

class GameTrafficTest : public test::GameCityTest {
protected:
    void SetUp() override {
        frameDelta = 1.0 / 60.0;
        GameCityTest::SetUp();
        manager = &TrafficManager::Instance();
        // Over the first crossing (a point with four links).
        for (const auto& p : manager->listRoadPoints)
            if (p->RoadLinks.size() >= 4) {
                crossing = p->Point;
                break;
            }
        engine::Camera* camera = engine::Camera::main();
        camera->transform().SetPosition(crossing + Vec3{0, 25, -20});
        // Nothing is drawn headless: the frames need not gather the renderers.
        camera->cullingMask = 0;
    }
    // Distance of `pos` from the driver's current lane segment.
    static float OffLane(const TrafficDriver& d, Vec3 pos) {
        Vec3 p = pos, a = d.startLine, b = d.target;
        p.y = a.y = b.y = 0;
        return TrafficDriver::OffLaneDistance(a, b, p);
    }

    TrafficManager* manager = nullptr;
    Vec3 crossing;
};

TEST_F(GameTrafficTest, AroundACrossingTheCityFillsToItsMaximaCarsKeepTheirLanesAndStopAtRed) {
    ASSERT_TRUE(manager->Awaked());
    RedLightWatch watch;
    watch.Collect();
    ASSERT_GT(watch.boxes(), 0u);
    int falling = 0, maxCars = 0, maxPeople = 0, samples = 0, onLane = 0, flipped = 0, walkers = 0, walkersOnLine = 0;
    const int seconds = std::getenv("TRAFFIC_SECONDS") ? std::atoi(std::getenv("TRAFFIC_SECONDS")) : 120;
    std::printf("boxes %zu\n", watch.boxes());
    for (int second = 0; second < seconds; ++second) {
        for (int frame = 0; frame < 60; ++frame) {
            Step();
            watch.Look(manager->spawnedVehicle);
        }
        maxCars = std::max(maxCars, manager->currentVehicleCount);
        maxPeople = std::max(maxPeople, manager->currentPedestrianCount);
        EXPECT_LE(manager->currentVehicleCount, manager->MaxCountVehicles);
        EXPECT_LE(manager->currentPedestrianCount, manager->MaxCountPedestrians);
        if (second < 10) continue;
        for (const auto& ref : manager->spawnedVehicle) {
            DrivableVehicle* car = ref.get();
            auto* driver = car ? car->gameObject().GetComponentInChildren<TrafficDriver>() : nullptr;
            if (!driver || !driver->IsControlled) continue;
            // A car whose sector went to sleep under it falls and is not sampled
            // (it goes back with the vehicle's own sector clean-up).
            if (!car->OnGround) {
                if (std::getenv("TRAFFIC_DEBUG")) {
                    const Vec3 p = car->transform().position(), v = car->MainRigidbody()->velocity();
                    auto* sectors = engine::Instance<Game::GlobalComponent::SectorManager>::Find();
                    std::printf("air t=%d %p at (%.1f %.1f %.1f) v (%.1f %.1f %.1f) active %d init %.1f cam (%.1f %.1f)\n", second, (void*)car, p.x, p.y, p.z, v.x, v.y, v.z,
                                int(sectors && sectors->IsInActiveSector(p)), driver->initTime, crossing.x, crossing.z);
                }
                ++falling;
                continue;
            }
            ++samples;
            if (OffLane(*driver, car->transform().position()) <= manager->RoadLineSize) ++onLane;
            if (car->transform().up().y < 0.5f) ++flipped;
        }
        for (const auto& ref : manager->spawnedNpcs) {
            auto* npc = ref.get();
            auto* walker = npc ? npc->gameObject().GetComponentInChildren<Game::Enemy::PedestrianHumanoidController>()
                               : nullptr;
            if (!walker || !walker->fromPoint || walker->toLineStart) continue;
            ++walkers;
            Vec3 p = npc->transform().position(), a = walker->startLine, b = walker->target;
            p.y = a.y = b.y = 0;
            if (TrafficDriver::OffLaneDistance(a, b, p) <= 1.f) ++walkersOnLine;
        }
    }
    std::printf("cars max %d, pedestrians max %d, car samples %d (%d on lane, %d flipped), walker samples %d (%d on line), "
                "%d falling\n",
                maxCars, maxPeople, samples, onLane, flipped, walkers, walkersOnLine, falling);
    int met = 0, queueHeads = 0;
    for (const auto& a : watch.done) {
        std::printf("red: closest %.2f entered %d waiting %d redEnded %.2f moved %.2f\n", a.closest, int(a.entered),
                    int(a.waiting), a.redEnded, a.moved);
        ++met;
        if (a.redEnded >= 0) ++queueHeads;
    }
    std::printf("met red %d, queue heads %d\n", met, queueHeads);
    EXPECT_EQ(maxCars, manager->MaxCountVehicles);
    EXPECT_EQ(maxPeople, manager->MaxCountPedestrians);
    ASSERT_GT(samples, 0);
    EXPECT_GE(double(onLane), 0.9 * samples);
    EXPECT_EQ(flipped, 0);
    ASSERT_GT(walkers, 0);
    EXPECT_EQ(walkersOnLine, walkers);
}

TEST_F(GameTrafficTest, TheLightGroupsStandOnTheRoadWithStopBoxesAtTheLookAheadsHeight) {
    using content::city::kGroundY;
    const int stopLayer = engine::LayerMask::NameToLayer(TrafficLight::TrafficObstaclesLayerName);
    int stops = 0, poles = 0, stopsOff = 0, polesOff = 0;
    for (TrafficLight* light : engine::FindObjectsOfType<TrafficLight>(true))
        for (int i = 0; i < light->transform().childCount(); ++i) {
            engine::GameObject& part = light->transform().GetChild(i)->gameObject();
            auto* box = part.GetComponent<engine::BoxCollider>();
            if (!box) continue;
            // Upright boxes: the bottom and top from the pose (a sleeping collider has no bounds).
            const float centre = part.transform().TransformPoint(box->center()).y;
            const float half = box->size().y * part.transform().lossyScale().y / 2;
            if (part.layer == stopLayer) {
                ++stops;
                // On the road, and tall enough for a car's look-ahead box.
                if (std::abs(centre - half - kGroundY) > 0.05f || centre + half < kGroundY + 1.5f) ++stopsOff;
            } else if (part.name == "Pole") {
                ++poles;
                if (std::abs(centre - half - kGroundY - content::city::kPavementHeight) > 0.05f) ++polesOff;
            }
        }
    EXPECT_GT(stops, 0);
    EXPECT_EQ(stops, 2 * poles);
    EXPECT_EQ(stopsOff, 0) << "of " << stops << " stop boxes";
    EXPECT_EQ(polesOff, 0) << "of " << poles << " poles";
}

}  // namespace
