// Traffic in the "Game" scene, headless, with the camera over a crossing:
// the manager fills up to its maxima and never beyond, the cars keep to their
// lanes and stay upright, and the pedestrians keep to their sidewalk lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/combat/enemy/PedestrianHumanoidController.h"
#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/TrafficManager.h"
#include "game/vehicles/traffic/TrafficDriver.h"
#include "tests/scenario/CityFixture.h"

namespace {

using engine::Vec3;
using Game::Traffic::TrafficDriver;
using Game::Traffic::TrafficManager;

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
        engine::Camera::main()->transform().SetPosition(crossing + Vec3{0, 25, -20});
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

TEST_F(GameTrafficTest, AroundACrossingTheCityFillsToItsMaximaAndCarsKeepTheirLanes) {
    ASSERT_TRUE(manager->Awaked());
    int falling = 0, maxCars = 0, maxPeople = 0, samples = 0, onLane = 0, flipped = 0, walkers = 0, walkersOnLine = 0;
    for (int second = 0; second < 60; ++second) {
        StepSeconds(1.0);
        maxCars = std::max(maxCars, manager->currentVehicleCount);
        maxPeople = std::max(maxPeople, manager->currentPedestrianCount);
        EXPECT_LE(manager->currentVehicleCount, manager->MaxCountVehicles);
        EXPECT_LE(manager->currentPedestrianCount, manager->MaxCountPedestrians);
        if (second < 10) continue;
        for (const auto& ref : manager->spawnedVehicle) {
            Game::Vehicle::DrivableVehicle* car = ref.get();
            auto* driver = car ? car->gameObject().GetComponentInChildren<TrafficDriver>() : nullptr;
            if (!driver || !driver->IsControlled) continue;
            // A car whose sector went to sleep under it falls and is not sampled
            // (it goes back with the vehicle's own sector clean-up).
            if (!car->OnGround) {
                ++falling;
                continue;
            }
            ++samples;
            if (OffLane(*driver, car->transform().position()) <= manager->RoadLineSize) ++onLane;
            if (car->transform().up().y < 0.5f) {
                ++flipped;
                if (std::getenv("TRAFFIC_DEBUG")) {
                    const Vec3 p = car->transform().position();
                    std::printf("flipped t=%d car %p at (%.1f %.1f %.1f) up %.2f speed %.1f onGround %d init %.1f\n", second,
                                (void*)car, p.x, p.y, p.z, car->transform().up().y, driver->speed, int(car->OnGround),
                                driver->initTime);
                }
            }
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
    std::printf("cars max %d, pedestrians max %d, car samples %d (%d on lane, %d flipped), walker samples %d (%d on line), %d falling\n",
                maxCars, maxPeople, samples, onLane, flipped, walkers, walkersOnLine, falling);
    EXPECT_EQ(maxCars, manager->MaxCountVehicles);
    EXPECT_EQ(maxPeople, manager->MaxCountPedestrians);
    ASSERT_GT(samples, 0);
    EXPECT_GE(double(onLane), 0.9 * samples);
    EXPECT_EQ(flipped, 0);
    ASSERT_GT(walkers, 0);
    EXPECT_EQ(walkersOnLine, walkers);
}

}  // namespace
