// The traffic manager's spawning on a two-point road near the camera: police
// by wanted stars, transformer limits and factions, a transformer car's
// health from its robot, the counters that the pool's callbacks restore,
// CalmDownCops, the density control and its slider, the 45 m range, lane
// choice and the refused empty lists.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/render/camera/Camera.h"
#include "engine/ui/widgets/Slider.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/foundation/world/SectorManager.h"
#include "game/combat/enemy/HumanoidStatusNPC.h"
#include "game/vehicles/car/Autopilot.h"
#include "game/vehicles/car/CarTransformer.h"
#include "game/vehicles/traffic/TrafficManager.h"
#include "game/vehicles/traffic/TrafficDriver.h"
#include "tests/game/vehicles/traffic/TrafficSpawnFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using Game::Traffic::RoadPoint;
using Game::Traffic::TrafficManager;
using Game::Vehicle::Autopilot;
using Game::Vehicle::DrivableVehicle;
using Game::Vehicle::TransformerAutopilot;

// Points a and b link to each other; far links to b, so it has somewhere to send a car and only
// its distance can rule it out. SetUp starts the manager once the list is filled, so every test
// begins with it running.
class TrafficSpawnTest : public test::TrafficSpawnBase {
protected:
    void SetUp() override {
        TrafficSpawnBase::SetUp();
        manager->useRoadPoints = true;
        a = Point({0, 0, 10});
        b = Point({0, 0, 40});
        far = Point({0, 0, 60});
        a->RoadLinks.push_back({b, 0.f});
        b->RoadLinks.push_back({a, 0.f});
        far->RoadLinks.push_back({b, 0.f});
        manager->roadPointList = {a, b, far};
        StartManager();
    }

    static std::shared_ptr<RoadPoint> Point(Vec3 at) {
        auto p = std::make_shared<RoadPoint>();
        p->Point = at;
        p->LineCount = 2;
        return p;
    }
    static DrivableVehicle* carTemplate() { return CarTemplate(); }
    void SetPolice(float value) {
        // ChangePlayerRelations adds to the current value, so the difference is passed: going from
        // -2 to -4 adds -2.
        factions->ChangePlayerRelations(::Faction::Police, value - factions->GetPlayerRelationsValue(::Faction::Police));
    }
    // Spawns at `a` and counts the car in, as the tick does.
    DrivableVehicle* Spawn() {
        // The number of cars already out picks the parking place: the first goes to x = 20, the
        // second to 26, the third to 32, which clears the lanes at `a`. When the spawn is refused
        // nothing is counted and null comes back.
        const size_t before = manager->spawnedVehicle.size();
        if (!manager->SpawnVehicleAtPoint(a)) return nullptr;
        ++manager->currentVehicleCount;
        EXPECT_EQ(manager->spawnedVehicle.size(), before + 1);
        DrivableVehicle* car = manager->spawnedVehicle.back().get();
        car->gameObject().transform().SetPosition({float(before) * 6.f + 20.f, 0, 0});  // out of the way of the next
        return car;
    }

    std::shared_ptr<RoadPoint> a, b, far;
};

// In these rows every full 2 points below zero make a star: -1.9 gives none, -2 one, -4 two. The
// last row goes back to 0, so stars and the police limit must fall again and not just rise.
TEST_F(TrafficSpawnTest, WantedStarsDecidePolice) {
    manager->CopsPerStar = 2;
    const struct {
        float relation;
        bool due;
        int stars;
    } cases[] = {{-1.9f, false, 0}, {-2.f, true, 1}, {-4.f, true, 2}, {0.f, false, 0}};
    for (const auto& c : cases) {
        SetPolice(c.relation);
        // Police are due only once the cooldown has passed, so each row waits it out before
        // asking.
        StepSeconds(1.1);  // past the cooldown
        EXPECT_EQ(manager->CheckCopsSpawn(), c.due) << c.relation;
        EXPECT_EQ(manager->currStarsCount, c.stars) << c.relation;
        EXPECT_EQ(manager->maxCopsVehicle, 2 * c.stars) << c.relation;
    }
    // One star: the first list's Autopilot; two: the second list's transformer driver.
    SetPolice(-2.f);
    DrivableVehicle* cop = Spawn();
    ASSERT_NE(cop, nullptr);
    EXPECT_NE(cop->gameObject().GetComponentInChildren<Autopilot>(), nullptr);
    EXPECT_EQ(cop->gameObject().GetComponentInChildren<TransformerAutopilot>(), nullptr);
    EXPECT_EQ(manager->currentCopsVehicleCount, 1);
    // Two stars choose another list, whose car counts among the transformers as well as belonging
    // to the police.
    SetPolice(-4.f);
    StepSeconds(1.1);
    DrivableVehicle* second = Spawn();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->gameObject().GetComponentInChildren<TransformerAutopilot>(), nullptr);
    EXPECT_EQ(second->GetVehicleStatus()->Faction, ::Faction::Police);
    EXPECT_EQ(manager->currentTransformersCount, 1);
}

TEST_F(TrafficSpawnTest, ThreeTransformersOutStopTransformersAndPoliceButNotCivilTraffic) {
    // The counter is set by hand in place of spawning three. A relation of -4 would mean two
    // stars, so it is the limit alone that holds the police back, and the spawn falls through to a
    // civil car.
    manager->currentTransformersCount = 3;
    SetPolice(-4.f);
    StepSeconds(1.1);
    EXPECT_FALSE(manager->CheckCopsSpawn());
    DrivableVehicle* car = Spawn();
    ASSERT_NE(car, nullptr);
    EXPECT_NE(car->gameObject().GetComponentInChildren<Game::Traffic::TrafficDriver>(), nullptr);
    EXPECT_EQ(car->gameObject().GetComponentInChildren<Autopilot>(), nullptr);
}

TEST_F(TrafficSpawnTest, ATransformerSpawnedWhilePoliceAreDueCarriesPolice) {
    manager->TransformerVehiclesPrefab.emplace_back(carTemplate());
    manager->deffTransformerSpawnTime = 5.f;
    manager->TransformerSpawnCooldown = 5.f;
    // 5.5 s is past both cooldowns, so transformer and police are due together. The transformer
    // comes first: one star alone would have brought a plain Autopilot.
    StepSeconds(5.5);
    SetPolice(-2.f);
    DrivableVehicle* car = Spawn();
    ASSERT_NE(car, nullptr);
    EXPECT_NE(car->gameObject().GetComponentInChildren<TransformerAutopilot>(), nullptr);
    EXPECT_EQ(car->GetVehicleStatus()->Faction, ::Faction::Police);
    EXPECT_EQ(manager->currentTransformersCount, 1);
    // No police due: the transformer faction.
    SetPolice(0.f);
    DrivableVehicle* next = Spawn();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetVehicleStatus()->Faction, ::Faction::Transformer);
}

TEST_F(TrafficSpawnTest, ATransformerCarTakesItsRobotsHealthAndLeavesTheRobotTemplateAlone) {
    // Setup takes the current value first: 650 of 700. The gap shows that the car takes only the
    // maximum and starts full, at 700 of 700.
    engine::Templates::Register("TestRobot", [](GameObject& root) {
        root.AddComponent<Game::Enemy::HumanoidStatusNPC>()->Health.Setup(650.f, 700.f);
    });
    GameObject* robot = engine::Templates::Prototype("TestRobot");
    // A reference to the template's own stat, not a copy, so the last two checks would see any
    // change made through the car.
    const Game::Character::CharacterStat& robotHealth =
        robot->GetComponent<Game::Enemy::HumanoidStatusNPC>()->Health;
    // This test's car template turns into the robot.
    carTemplate()->gameObject().AddComponent<Game::Vehicle::CarTransformer>()->NPCRobotPrefab = Ref<GameObject>(robot);
    manager->TransformerVehiclesPrefab.emplace_back(carTemplate());
    manager->deffTransformerSpawnTime = 1.f;
    manager->TransformerSpawnCooldown = 1.f;
    StepSeconds(1.1);

    DrivableVehicle* car = Spawn();
    ASSERT_NE(car, nullptr);
    ASSERT_NE(car->gameObject().GetComponentInChildren<TransformerAutopilot>(), nullptr);
    Game::Vehicle::VehicleStatus* status = car->GetVehicleStatus();
    EXPECT_FLOAT_EQ(status->Health.Max, 700.f);
    EXPECT_FLOAT_EQ(status->Health.Current, 700.f);
    status->Health.Change(-300.f);  // the car is hit
    EXPECT_FLOAT_EQ(robotHealth.Max, 700.f);
    EXPECT_FLOAT_EQ(robotHealth.Current, 650.f);
}

TEST_F(TrafficSpawnTest, ReturnedCarsRestoreEveryCounterAndATakenDriverLeavesTheCarCounted) {
    // The order makes the kinds: the first car spawns with no police wanted, the second with one
    // star, the third after a transformer prefab has been added. That one isn't counted with the
    // police cars, though the relation is still -2.
    DrivableVehicle* civil = Spawn();
    SetPolice(-2.f);
    StepSeconds(1.1);
    DrivableVehicle* cop = Spawn();
    manager->TransformerVehiclesPrefab.emplace_back(carTemplate());
    manager->deffTransformerSpawnTime = 1.f;
    manager->TransformerSpawnCooldown = 1.f;
    DrivableVehicle* transformer = Spawn();
    ASSERT_TRUE(civil && cop && transformer);
    EXPECT_EQ(manager->currentVehicleCount, 3);
    EXPECT_EQ(manager->currentCopsVehicleCount, 1);
    EXPECT_EQ(manager->currentTransformersCount, 1);

    // The civil car's driver is taken away (the player took the car): the car stays counted.
    auto* driver = civil->gameObject().GetComponentInChildren<Game::Traffic::TrafficDriver>();
    ASSERT_NE(driver, nullptr);
    // Only the driver goes back here. If its return counted the car out too, the three cars
    // returned below would take the count to -1.
    pools->ReturnToPool(&driver->gameObject());
    EXPECT_FALSE(driver->IsControlled) << "its DeInit ran";
    EXPECT_EQ(manager->currentVehicleCount, 3);

    for (DrivableVehicle* car : {civil, cop, transformer}) pools->ReturnToPool(&car->gameObject());
    EXPECT_EQ(manager->currentVehicleCount, 0);
    EXPECT_EQ(manager->currentCopsVehicleCount, 0);
    EXPECT_EQ(manager->currentTransformersCount, 0);
    EXPECT_TRUE(manager->spawnedVehicle.empty());
}

TEST_F(TrafficSpawnTest, CalmDownCopsReturnsNeighbouringPoliceCarsButNotThePlayersOne) {
    SetPolice(-6.f);
    manager->CopsPerStar = 5;
    // This car spawns before the police cooldown has passed, so it is a civil one even at -6.
    DrivableVehicle* civil = Spawn();
    StepSeconds(1.1);
    std::vector<DrivableVehicle*> cops;
    for (int i = 0; i < 3; ++i) {
        // Moves the last police spawn into the past, so the cooldown is over for each pass without
        // stepping the clock.
        manager->lastCopsSpawnTime = -10.f;
        cops.push_back(Spawn());
        ASSERT_NE(cops.back(), nullptr);
    }
    (void)civil;
    cops[2]->Drive(nullptr);  // the player sits in the third
    ASSERT_TRUE(cops[2]->controller);
    manager->CalmDownCops();
    EXPECT_FALSE(cops[0]->gameObject().activeSelf());
    EXPECT_FALSE(cops[1]->gameObject().activeSelf());
    EXPECT_TRUE(cops[2]->gameObject().activeSelf());
    EXPECT_EQ(manager->spawnedVehicle.size(), 2u);  // the civil car and the player's
}

TEST_F(TrafficSpawnTest, TheDensitySliderSetsBothMaxima) {
    GameObject* knob = GameObject::Create("DensitySlider");
    auto* slider = knob->AddComponent<engine::Slider>();
    slider->maxValue = 20.f;
    // Set without notifying, so that the value 5 never reaches the manager; 12 and 20 differ from
    // it and from each other to show that waking leaves both alone.
    slider->SetValueWithoutNotify(5.f);
    slider->onValueChanged.calls.Add(manager, "ChangeTrafficDensity");
    knob->AddComponent<Game::Traffic::TrafficSlider>();
    manager->MaxCountVehicles = 12;
    manager->MaxCountPedestrians = 20;
    Step();
    EXPECT_EQ(Game::Traffic::TrafficSlider::DensitySlider.get(), slider);
    EXPECT_EQ(manager->MaxCountVehicles, 12) << "waking changes nothing";
    EXPECT_EQ(manager->MaxCountPedestrians, 20);
    // The value is cut, not rounded: 7.8 gives 7. It is under maxValue, so the slider doesn't
    // clamp it.
    slider->SetValue(7.8f);
    EXPECT_EQ(manager->MaxCountVehicles, 7);
    EXPECT_EQ(manager->MaxCountPedestrians, 7);
}

TEST_F(TrafficSpawnTest, DensityRangeLanesAndEmptyLists) {
    manager->ChangeTrafficDensity(2.9f);
    EXPECT_EQ(manager->MaxCountVehicles, 2);
    EXPECT_EQ(manager->MaxCountPedestrians, 2);

    // 45 m from the camera or more: never used.
    EXPECT_FALSE(manager->SpawnTraffic(1, Game::Traffic::SectorToRoadPoints{{grid->GetSector(far->Point), {far}}},
                                       &TrafficManager::SpawnVehicleAtPoint));
    EXPECT_TRUE(manager->spawnedVehicle.empty());

    // No lanes: nothing.
    a->LineCount = 0;
    EXPECT_FALSE(manager->SpawnVehicleAtPoint(a));
    a->LineCount = 2;

    // A collider on one lane's start: the other lane.
    Vec3 s1, e1, s2, e2;
    // The 1 m box that follows is centred 2 m outward from lane 1's start, so its near side is 1.5
    // m from that start and 4.5 m from lane 2's. With a free radius of 3 m it blocks lane 1 alone,
    // whichever lane the search starts on.
    manager->CalcTargetPoint(*a, *b, 1, s1, e1);
    manager->CalcTargetPoint(*a, *b, 2, s2, e2);
    // Beside lane 1's start on the side away from lane 2 (the free radius is 3 m, the lanes 3 m apart).
    StaticBox(s1 + (s1 - s2).normalized() * 2.f, {1, 1, 1}, test::kSimpleStaticLayer);
    Step();
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(manager->SpawnVehicleAtPoint(a));
        auto* driver =
            manager->spawnedVehicle.back()->gameObject().GetComponentInChildren<Game::Traffic::TrafficDriver>();
        EXPECT_EQ(driver->line, 2);
        pools->ReturnToPool(&manager->spawnedVehicle.back()->gameObject());
        Step();
    }

    // An empty police list: no spawn that tick, logged once.
    manager->m_CopsSpawnList.m_Details.front()->m_VehicleList = std::make_shared<CarList>();
    SetPolice(-2.f);
    StepSeconds(1.1);
    // Police have to be due here, or a civil car would spawn and the refusals below would not be
    // about the empty list.
    ASSERT_TRUE(manager->CheckCopsSpawn());
    // A message logged once stays silent for later calls, so the memory of earlier tests is
    // cleared together with the captured text before counting.
    engine::Log::ResetOnce();
    engine::Log::ClearCapture();
    EXPECT_FALSE(manager->SpawnVehicleAtPoint(a));
    EXPECT_FALSE(manager->SpawnVehicleAtPoint(a));
    EXPECT_EQ(engine::Log::CountContaining("no police cars"), 1);
}

}  // namespace
