// Traffic in the "Game" scene, headless, with the camera over a crossing, for
// two minutes of game time: the manager fills up to its maxima and never
// beyond, the cars keep to their lanes and stay upright, the pedestrians keep
// to their sidewalk lines, and a car that comes to a red light stops before
// its stop box and drives on soon after the red ends. With the hero in one of
// the city's fast-spawn areas, transformer cars come.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "content/city/CityLayout.h"
#include "content/city/StoryPoints.h"
#include "content/templates/vehicles/CarTemplates.h"
#include "engine/core/Layers.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/camera/Camera.h"
#include "engine/time/Time.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/combat/enemy/PedestrianHumanoidController.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/vehicles/car/Autopilot.h"
#include "game/vehicles/car/DrivableVehicle.h"
#include "game/vehicles/traffic/TrafficManager.h"
#include "game/vehicles/traffic/TrafficDriver.h"
#include "game/vehicles/traffic/TrafficLight.h"
#include "tests/scenario/CityFixture.h"

namespace {

using engine::Vec3;
using Game::Traffic::TrafficDriver;
using Game::Traffic::TrafficLight;
using Game::Traffic::TrafficManager;
using Game::Vehicle::DrivableVehicle;

constexpr float kHalfCar = content::CarTuning::kLength / 2;  // m, the city car's nose ahead of its centre

// The red stop boxes of every light in the city, and for each car on a lane
// through one: whether it was seen coming to the box while red was on, how
// near it got, and how soon it moved once the red ended.
class RedLightWatch {
public:
    struct Approach {
        const engine::BoxCollider* box = nullptr;
        float deepest = -1e9f;  // m, the nose's furthest reach past the box's near face (< 0: before it)
        bool through = false;   // the nose passed the box's far face while red was on
        bool waiting = false;   // at rest at the head of the queue
        double redEnded = -1;   // game s; the red went off while it waited
        double moved = -1;      // game s; it rolled again after that
    };
    static constexpr float kRoomToStop = 10.f;  // m: seen farther than this from the box at red
    static constexpr float kSeen = 25.f;        // m: how far before a box a car is watched

    void Collect() {
        const int layer = engine::LayerMask::NameToLayer(TrafficLight::TrafficObstaclesLayerName);
        for (TrafficLight* light : engine::FindObjectsOfType<TrafficLight>(true))
            for (const auto& obj : light->LightAndObjects.front().Objects)
                if (obj && obj->layer == layer)
                    if (auto* box = obj->GetComponent<engine::BoxCollider>()) {
                        boxes_.push_back(box);
                        at_.push_back(box->transform().position());
                    }
    }
    size_t boxes() const { return boxes_.size(); }

    // One look per frame at every car: the box it is watched at, else any box
    // just ahead of it.
    void Look(const std::vector<engine::Ref<DrivableVehicle>>& cars) {
        const double now = engine::Time::timeAsDouble();
        for (const auto& ref : cars) {
            DrivableVehicle* car = ref.get();
            auto* driver = car ? car->gameObject().GetComponentInChildren<TrafficDriver>() : nullptr;
            if (!driver || !driver->IsControlled) continue;
            const Vec3 forward = car->transform().forward();
            const Vec3 nose = car->transform().position() + forward * kHalfCar;
            auto it = watched_.find(car);
            if (it != watched_.end()) {
                if (!Watch(it->second, *it->second.box, *driver, forward, nose, now)) Close(it);
                continue;
            }
            for (size_t i = 0; i < boxes_.size(); ++i) {
                if ((at_[i] - nose).sqrMagnitude() > kSeen * kSeen || !boxes_[i]->gameObject().activeInHierarchy())
                    continue;
                float along = 0.f, depth = 0.f;
                if (!OnLaneThrough(*boxes_[i], forward, nose, along, depth) || along > -kRoomToStop) continue;
                Approach a;
                a.box = boxes_[i];
                Watch(a, *boxes_[i], *driver, forward, nose, now);
                watched_.emplace(car, a);
                break;
            }
        }
    }
    // Approaches still open at the end count too.
    std::vector<Approach> Finish() {
        for (const auto& [car, a] : watched_) done_.push_back(a);
        watched_.clear();
        return done_;
    }

private:
    // Whether the car runs along the box's street in its lanes, with `along`
    // the nose's distance past the box's near face (< 0 before it) and
    // `depth` the box's own depth.
    static bool OnLaneThrough(const engine::BoxCollider& box, Vec3 forward, Vec3 noseWorld, float& along,
                              float& depth) {
        const engine::Transform& t = box.transform();
        const Vec3 half = box.size() * 0.5f;
        const float facing = Vec3::Dot(forward, t.forward());
        const Vec3 nose = t.InverseTransformPoint(noseWorld);
        along = (facing > 0 ? nose.z : -nose.z) + half.z;
        depth = 2 * half.z;
        return std::abs(facing) >= 0.9f && std::abs(nose.x) <= half.x && along >= -kSeen && along <= 2 * depth;
    }
    // Updates one approach; false once it is over.
    static bool Watch(Approach& a, const engine::BoxCollider& box, const TrafficDriver& driver, Vec3 forward, Vec3 nose,
                      double now) {
        float along = 0.f, depth = 0.f;
        if (!OnLaneThrough(box, forward, nose, along, depth)) return false;
        const bool red = box.gameObject().activeInHierarchy();
        const float speed = driver.speed;
        if (red) {
            a.deepest = std::max(a.deepest, along);
            if (along > depth) a.through = true;
            a.waiting = std::abs(speed) < 0.3f && along > -4.f;
        } else if (a.waiting && a.redEnded < 0) {
            a.redEnded = now;
        }
        if (a.redEnded >= 0 && a.moved < 0 && speed > 0.5f) a.moved = now;
        return red || (a.waiting && a.moved < 0);
    }
    void Close(std::map<const DrivableVehicle*, Approach>::iterator it) {
        done_.push_back(it->second);
        watched_.erase(it);
    }
    std::vector<engine::BoxCollider*> boxes_;
    std::vector<Vec3> at_;
    std::map<const DrivableVehicle*, Approach> watched_;
    std::vector<Approach> done_;
};

// Each car's lane and the one before it. A car turning at a crossing has
// already taken its next lane while it still sweeps round the corner: it
// counts as on its way when it is near its lane, its last lane or the
// straight join from the end of the last to the start of the new.
class RouteWatch {
public:
    void Look(const std::vector<engine::Ref<DrivableVehicle>>& cars) {
        for (const auto& ref : cars) {
            DrivableVehicle* car = ref.get();
            const TrafficDriver* driver = car ? car->gameObject().GetComponentInChildren<TrafficDriver>() : nullptr;
            if (!driver) continue;
            Lanes& l = lanes_[car];
            if (l.initTime != driver->initTime) l = Lanes{driver->initTime, driver->startLine, driver->target};
            if ((l.target - driver->target).sqrMagnitude() > 1e-4f) {
                l.lastStart = l.start;
                l.lastTarget = l.target;
                l.start = driver->startLine;
                l.target = driver->target;
            }
        }
    }
    // Metres from the car's way: its lane, its last lane or the join (flat on the ground).
    float OffWay(const DrivableVehicle& car, Vec3 position) const {
        auto it = lanes_.find(&car);
        if (it == lanes_.end()) return 1e9f;
        const Lanes& l = it->second;
        const Vec3 p = Flat(position);
        return std::min({ToSegment(Flat(l.start), Flat(l.target), p), ToSegment(Flat(l.lastStart), Flat(l.lastTarget), p),
                         ToSegment(Flat(l.lastTarget), Flat(l.start), p)});
    }

private:
    struct Lanes {
        float initTime = -1.f;
        Vec3 start, target, lastStart, lastTarget;
        Lanes() = default;
        Lanes(float t, Vec3 s, Vec3 e) : initTime(t), start(s), target(e), lastStart(s), lastTarget(e) {}
    };
    static Vec3 Flat(Vec3 v) { return {v.x, 0.f, v.z}; }
    static float ToSegment(Vec3 a, Vec3 b, Vec3 p) {
        const Vec3 ab = b - a;
        const float len2 = ab.sqrMagnitude();
        const float t = len2 > 1e-6f ? std::clamp(Vec3::Dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
        return (a + ab * t - p).magnitude();
    }
    std::map<const DrivableVehicle*, Lanes> lanes_;
};

class GameTrafficTest : public test::GameCityTest {
protected:
    void SetUp() override {
        frameDelta = 1.0 / 60.0;
        GameCityTest::SetUp();
        manager = &TrafficManager::Instance();
        // Over the crossing nearest the hero's start (a point with four links).
        const Vec3 start = content::city::kStoryPoints.front().position;
        float best = 1e9f;
        for (const auto& p : manager->listRoadPoints)
            if (p->RoadLinks.size() >= 4 && (p->Point - start).magnitude() < best) {
                best = (p->Point - start).magnitude();
                crossing = p->Point;
            }
        engine::Camera* camera = engine::Camera::main();
        camera->transform().SetPosition(crossing + Vec3{0, 25, -20});
        // Nothing is drawn headless: the frames need not gather the renderers.
        camera->cullingMask = 0;
    }
    // Distance of `pos` from the line of the driver's current lane.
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
    RouteWatch route;
    watch.Collect();
    ASSERT_GT(watch.boxes(), 0u);
    int falling = 0, maxCars = 0, maxPeople = 0, samples = 0, onWay = 0, onLane = 0, flipped = 0, walkers = 0,
        walkersOnLine = 0;
    for (int second = 0; second < 120; ++second) {
        for (int frame = 0; frame < 60; ++frame) {
            Step();
            watch.Look(manager->spawnedVehicle);
            route.Look(manager->spawnedVehicle);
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
            // In the air (off a ramp, or off the land's edge at a street's end): not sampled.
            if (!car->OnGround) {
                ++falling;
                continue;
            }
            ++samples;
            const Vec3 position = car->transform().position();
            if (route.OffWay(*car, position) <= manager->RoadLineSize) ++onWay;
            if (OffLane(*driver, position) <= manager->RoadLineSize) ++onLane;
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
    std::printf("cars max %d, pedestrians max %d; car samples %d: %d on their way, %d on their current lane's line, "
                "%d flipped, %d in the air; walker samples %d, %d on their line\n",
                maxCars, maxPeople, samples, onWay, onLane, flipped, falling, walkers, walkersOnLine);
    EXPECT_EQ(maxCars, manager->MaxCountVehicles);
    EXPECT_EQ(maxPeople, manager->MaxCountPedestrians);
    ASSERT_GT(samples, 0);
    EXPECT_GE(double(onWay), 0.9 * samples);
    EXPECT_EQ(flipped, 0);
    ASSERT_GT(walkers, 0);
    EXPECT_EQ(walkersOnLine, walkers);

    // At red: no car that came with room to stop drove through the box (the
    // look-ahead touches it first, so the nose may reach a little into it);
    // the first of each queue rolled again within 2 s of the red's end.
    const double end = engine::Time::timeAsDouble();
    int met = 0, heads = 0;
    float nearest = 1e9f, deepest = -1e9f;
    double slowest = 0.0, quickest = 1e9;
    for (const RedLightWatch::Approach& a : watch.Finish()) {
        ++met;
        EXPECT_FALSE(a.through) << "a car drove through a red light's stop box";
        if (a.redEnded < 0) continue;
        ++heads;
        nearest = std::min(nearest, a.deepest);
        deepest = std::max(deepest, a.deepest);
        const double delay = (a.moved >= 0 ? a.moved : end) - a.redEnded;
        slowest = std::max(slowest, delay);
        quickest = std::min(quickest, delay);
        EXPECT_LE(delay, 2.0) << "a car waited on after the red";
    }
    std::printf("red lights: %d cars came to one, %d waited at the head of the queue with the nose %.2f to %.2f m "
                "past the box's near face and rolled %.2f-%.2f s after the red\n",
                met, heads, nearest, deepest, quickest, slowest);
    EXPECT_GT(met, 0);
    EXPECT_GT(heads, 0);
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

// The scene's transformer cooldown is below 1 s, so transformer cars come only
// while the hero stands in a fast-spawn area: each of the three trigger boxes
// carries one, and with the hero in the first a transformer car is spawned
// near it, driven by a transformer's autopilot.
TEST_F(GameTrafficTest, WithTheHeroInAFastSpawnAreaATransformerCarSpawns) {
    ASSERT_TRUE(manager->Awaked());
    ASSERT_LT(manager->TransformerSpawnCooldown, 1.f);
    for (const char* name : {"FastSpawnArea1", "FastSpawnArea2", "FastSpawnArea3"}) {
        engine::Transform* box = root->transform().Find(name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_NE(box->gameObject().GetComponent<Game::Traffic::FastSpawnArea>(), nullptr) << name;
    }
    const Vec3 area = root->transform().Find("FastSpawnArea1")->position();
    Game::Character::Player* hero = Game::Character::PlayerManager::Instance().Player.get();
    ASSERT_NE(hero, nullptr);
    hero->transform().SetPosition(area + Vec3{0, -1, 0});
    engine::Camera::main()->transform().SetPosition(area + Vec3{0, 25, -20});
    DrivableVehicle* transformer = nullptr;
    for (int frame = 0; frame < 60 * 30 && !transformer; ++frame) {
        Step();
        for (const auto& ref : manager->spawnedVehicle) {
            DrivableVehicle* car = ref.get();
            if (car && car->gameObject().GetComponentInChildren<Game::Vehicle::TransformerAutopilot>()) transformer = car;
        }
    }
    ASSERT_NE(transformer, nullptr) << "no transformer car in 30 s";
    EXPECT_TRUE(Game::Traffic::FastSpawnArea::PlayerInArea());
    EXPECT_GE(manager->currentTransformersCount, 1);
    const Vec3 at = transformer->transform().position();
    EXPECT_LT(Vec3(at.x - area.x, 0.f, at.z - area.z).magnitude(), 200.f);
}
