// The traffic manager on the shared test grid (tests/support/RoadTestGrid.h,
// cured both ways): the 45 m range round the camera, the free-lane choice,
// pedestrians that turn on a hostile player, the pedestrian mix of a sector
// far from the weight markers, pedestrians going back to the pool once their
// sector sleeps, and the lanes as debug lines.
#include <gtest/gtest.h>

#include <set>

#include "engine/render/backend/NullRenderer.h"
#include "engine/render/RenderModule.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/combat/enemy/PedestrianHumanoidController.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"
#include "tests/game/vehicles/roads/RoadTestMaps.h"
#include "tests/game/vehicles/traffic/TrafficSpawnFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using Game::Enemy::BaseNPC;
using Game::Enemy::NPCControllerType;
using Game::Traffic::RoadPoint;
using Game::Traffic::TrafficDriver;
using Game::Traffic::TrafficManager;

constexpr const char* kCivilian = "TestWalkerCivilian";
constexpr const char* kGangster = "TestWalkerGangster";

// The fixture hands over both maps but doesn't start the manager. Each test calls StartManager
// itself, because some settings, such as the weight markers, must be in place before the manager
// works out its sector tables.
class TrafficSpawnGridTest : public test::TrafficSpawnBase {
protected:
    void SetUp() override {
        TrafficSpawnBase::SetUp();
        RegisterWalkers();
        // The same shared points stay in the fixture and go to the manager, so a test can compare
        // a driver's start point by pointer and can change a point's LineCount for the manager
        // too.
        roads = test::MakeRoadPoints(test::RoadTestGrid::Roads(), true);
        walks = test::MakeRoadPoints(test::RoadTestGrid::Sidewalks(), true);
        manager->useRoadPoints = true;
        manager->roadPointList = roads;
        manager->usePedestrainPoints = true;
        manager->pedestrainsPointList = walks;
    }

    void PlaceCamera(Vec3 at, float yaw) {
        camera->transform().SetPositionAndRotation(at, engine::Quat::Euler(0.f, yaw, 0.f));
    }
    int RoadIndex(const std::shared_ptr<RoadPoint>& p) const {
        for (size_t i = 0; i < roads.size(); ++i)
            if (roads[i] == p) return int(i);
        return -1;
    }
    // The car spawned last, counted in as the tick does, goes back (its spot
    // is free again); its driver's lane and start point.
    void TakeBackLastCar(int32_t& line, std::shared_ptr<RoadPoint>& from) {
        // Spawning directly skips the tick's counting, while the return to the pool counts the car
        // out again. Without this increment the zero checked after each range case would come out
        // below zero.
        ++manager->currentVehicleCount;
        Game::Vehicle::DrivableVehicle* car = manager->spawnedVehicle.back().get();
        auto* driver = car->gameObject().GetComponentInChildren<TrafficDriver>();
        line = driver->line;
        from = driver->fromPoint;
        pools->ReturnToPool(&car->gameObject());
        Step();
    }
    // Every sidewalk sector walks `walker` only.
    void MixEverywhere(const char* walker) {
        // A single entry at 100 percent leaves the random choice of prefab no alternative. The
        // sectors come from the table that is filled at the start, so this must be called after
        // StartManager.
        Game::Traffic::PrefabDistribution only;
        only.Chances.push_back({Ref<GameObject>(engine::Templates::Prototype(walker)), 100.f});
        for (const auto& [sector, points] : manager->sectorToSidewalkPoints)
            manager->sectorToPedestrianDestribution.insert_or_assign(sector, only);
    }
    BaseNPC* SpawnWalker(const std::shared_ptr<RoadPoint>& at) {
        if (!manager->SpawnPedestrtianAtPoint(at)) return nullptr;
        ++manager->currentPedestrianCount;  // as the tick counts it
        return manager->spawnedNpcs.back().get();
    }
    Game::Character::Player* AddPlayer(Vec3 at) {
        auto* players = GameObject::Create("PlayerManager")->AddComponent<Game::Character::PlayerManager>();
        GameObject* hero = GameObject::Create("Hero");
        hero->transform().SetPosition(at);
        auto* player = hero->AddComponent<Game::Character::Player>();
        player->Faction = ::Faction::Player;
        player->Initialization(true);
        players->Player = Ref<Game::Character::Player>(player);
        return player;
    }

    Game::Traffic::RoadPointArray roads, walks;

private:
    // Stand-in pedestrians of two factions, quiet as Simple until a walk is given.
    static void RegisterWalkers() {
        // SetUp runs before each test, so names that are still registered from an earlier test are
        // not registered twice. One name stands for the whole group, as all five are registered
        // together.
        if (engine::Templates::Exists(kCivilian)) return;
        engine::Templates::Register("TestQuiet", [](GameObject& r) { r.AddComponent<Game::Enemy::BaseControllerNPC>(); });
        engine::Templates::Register("TestWalk",
                                    [](GameObject& r) { r.AddComponent<Game::Enemy::PedestrianHumanoidController>(); });
        engine::Templates::Register("TestSmart",
                                    [](GameObject& r) { r.AddComponent<Game::Enemy::SmartHumanoidController>(); });
        for (auto [name, faction] : {std::pair{kCivilian, ::Faction::Civilian}, std::pair{kGangster, ::Faction::Gang}})
            engine::Templates::Register(name, [faction](GameObject& root) {
                root.layer = test::kCharacterLayer;
                auto* status = root.AddComponent<Game::Enemy::BaseStatusNPC>();
                status->Faction = faction;
                auto* npc = root.AddComponent<BaseNPC>();
                npc->StatusNpc = Ref<Game::Enemy::BaseStatusNPC>(status);
                status->BaseNPC = Ref<BaseNPC>(npc);
                // Simple is the starting value that the faction test relies on: a pedestrian given
                // a walk ends with Pedestrian here, while one that turns on the player keeps
                // Simple.
                npc->QuietControllerType = NPCControllerType::Simple;
                // Each controller is a prototype of its own, not a component of the walker, so the
                // one in use is a separate pooled object that has to go back together with its
                // walker.
                for (auto [type, controller] : {std::pair{NPCControllerType::Simple, "TestQuiet"},
                                                std::pair{NPCControllerType::Pedestrian, "TestWalk"},
                                                std::pair{NPCControllerType::Smart, "TestSmart"}})
                    npc->Controllers.push_back({type, Ref<GameObject>(engine::Templates::Prototype(controller))});
            });
    }
};

TEST_F(TrafficSpawnGridTest, PointsFortyFiveMetresOrMoreFromTheCameraAreNeverUsed) {
    StartManager();
    // Road points: 0 (-20,-20) 1 (20,-20) 2 (60,-20) 3 (-20,20) 4 (20,20) 5 (60,20) 6 (60,60) 7 (-60,20).
    const struct {
        const char* name;
        Vec3 camera;
        float yaw;
        std::set<int> used;
    } cases[] = {
        {"point 0 exactly 45 m off", {-20, 0, 25}, 0.f, {3, 4, 7}},
        {"high up: 4 m across but 27 m above; point 2 exactly 45 m off", {24, 27, -20}, 90.f, {1}},
        {"at the spur's end", {60, 0, 60}, 180.f, {5, 6}},
        {"beyond 45 m of every point", {-20, 0, 90}, 270.f, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaceCamera(c.camera, c.yaw);
        Step();
        std::set<int> used;
        // Which point gets the car varies between calls, so many tries are needed for every point
        // in range to turn up. Comparing whole sets then catches both a point that is too far and
        // one that is wrongly left out.
        for (int k = 0; k < 30; ++k) {
            const int32_t n = manager->SpawnTraffic(1, manager->sectorToRoadPoints, &TrafficManager::SpawnVehicleAtPoint);
            ASSERT_EQ(n, c.used.empty() ? 0 : 1);
            if (n == 0) continue;
            int32_t line = 0;
            std::shared_ptr<RoadPoint> from;
            TakeBackLastCar(line, from);
            used.insert(RoadIndex(from));
        }
        EXPECT_EQ(used, c.used);
        EXPECT_TRUE(manager->spawnedVehicle.empty());
        EXPECT_EQ(manager->currentVehicleCount, 0);
    }
}

// Two boxes and a lane count decide each case. A 0.2 m box centred 3.7 m from a lane's start has
// its near side at 3.6 m, inside the 4 m radius, so the lane is taken; at 4.3 m the near side is
// at 4.2 m and the lane stays free.
TEST_F(TrafficSpawnGridTest, AnOccupiedLaneStartIsSkippedForTheNextLane) {
    StartManager();
    const float maxLength = 4.f;  // not the lane width: the radius is the car's own
    CarTemplate()->VehicleSpecificPrefab->MaxLength = maxLength;
    // Point 7 has two lanes and one link (to 3).
    const std::shared_ptr<RoadPoint> point = roads[7];
    ASSERT_EQ(point->RoadLinks.size(), 1u);
    Vec3 s1, s2, end;
    manager->CalcTargetPoint(*point, *roads[3], 1, s1, end);
    manager->CalcTargetPoint(*point, *roads[3], 2, s2, end);
    const Vec3 out1 = (s1 - s2).normalized(), out2 = (s2 - s1).normalized();  // away from the other lane
    constexpr float kNone = -1.f;
    const struct {
        const char* name;
        float boxFrom1, boxFrom2;  // box centre off each lane's start, outwards (0.2 m box)
        int32_t lines;
        int32_t expected;  // 0: nothing spawns
    } cases[] = {
        {"lane 1 taken", maxLength - 0.3f, kNone, 2, 2},
        {"lane 2 taken: the search wraps to 1", kNone, maxLength - 0.3f, 2, 1},
        {"both taken", maxLength - 0.3f, maxLength - 0.3f, 2, 0},
        {"a box just beyond the car's length takes nothing", maxLength + 0.3f, maxLength - 0.3f, 2, 1},
        {"no lanes", kNone, kNone, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        point->LineCount = c.lines;
        std::vector<GameObject*> boxes;
        if (c.boxFrom1 != kNone) boxes.push_back(StaticBox(s1 + out1 * c.boxFrom1, {0.2f, 0.2f, 0.2f}, test::kSimpleStaticLayer));
        if (c.boxFrom2 != kNone) boxes.push_back(StaticBox(s2 + out2 * c.boxFrom2, {0.2f, 0.2f, 0.2f}, test::kSimpleStaticLayer));
        // The boxes must be in the physics scene before the first spawn looks for colliders, and
        // the pool count is taken after that as the baseline for this case.
        Step();
        const int32_t inUse = pools->ItemInUseCount;
        // If every try happened to start on the free lane, the skipping would never run; six tries
        // make that unlikely.
        for (int k = 0; k < 6; ++k) {  // each try starts on a random lane
            const bool spawned = manager->SpawnVehicleAtPoint(point);
            ASSERT_EQ(spawned, c.expected != 0);
            if (!spawned) continue;
            int32_t line = 0;
            std::shared_ptr<RoadPoint> from;
            TakeBackLastCar(line, from);
            EXPECT_EQ(line, c.expected);
        }
        // This covers the refused tries as well: a spawn that finds no lane must not leave a car
        // or driver out of the pool.
        EXPECT_EQ(pools->ItemInUseCount, inUse) << "nothing taken from the pools and kept";
        for (GameObject* box : boxes) engine::Object::Destroy(box);
        Step();
    }

    // No sidewalk lines: no pedestrian either.
    MixEverywhere(kCivilian);
    // The mix is set first, so the only thing left to refuse this pedestrian is the missing line.
    walks[4]->LineCount = 0;
    EXPECT_FALSE(manager->SpawnPedestrtianAtPoint(walks[4]));
    EXPECT_TRUE(manager->spawnedNpcs.empty());
}

TEST_F(TrafficSpawnGridTest, APedestrianOfAFactionHostileToThePlayerGoesSmartAgainstThePlayer) {
    StartManager();
    // The player stands some 300 m from the spawn point, so the target the pedestrian gets below
    // comes from spawning and not from meeting the player.
    Game::Character::Player* player = AddPlayer({0, 0, -300});
    factions->ChangePlayerRelations(::Faction::Gang, Relations::Hostile);
    ASSERT_NE(factions->GetPlayerRelations(::Faction::Civilian), Relations::Hostile);
    const struct {
        const char* walker;
        NPCControllerType controller, quiet;
    } cases[] = {
        {kGangster, NPCControllerType::Smart, NPCControllerType::Simple},
        {kCivilian, NPCControllerType::Pedestrian, NPCControllerType::Pedestrian},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.walker);
        MixEverywhere(c.walker);
        BaseNPC* npc = SpawnWalker(walks[4]);
        ASSERT_NE(npc, nullptr);
        EXPECT_EQ(npc->currentControllerType, c.controller);
        EXPECT_EQ(npc->QuietControllerType, c.quiet);
        if (auto* smart = dynamic_cast<Game::Enemy::SmartHumanoidController*>(npc->currentNpcController.get())) {
            ASSERT_EQ(smart->targetInSightSensor.size(), 1u);
            EXPECT_EQ(smart->targetInSightSensor[0].get(), player);
            EXPECT_TRUE(smart->changeOnDummy);
        }
        if (auto* walk = dynamic_cast<Game::Enemy::PedestrianHumanoidController*>(npc->currentNpcController.get())) {
            EXPECT_EQ(walk->initPedestrianPathCalls, 1);
            EXPECT_EQ(walk->fromPoint, walks[4]);
        }
    }
}

// Weights go by one over the distance in sectors: 1/2 for the marker two sectors away and 1/4 for
// the one four away. Out of a sum of 3/4 that gives 66.67 and 33.33 percent. The comparison is
// exact, so the result has to be rounded to two decimals.
TEST_F(TrafficSpawnGridTest, ASectorFarFromTheMarkersMixesThemByInverseDistance) {
    // Pure markers: A two sectors east of the sidewalk sector at (14, 14), B four north of it;
    // neither block of 3 x 3 round a marker holds sidewalks.
    GameObject* markers = GameObject::Create("CiviliansWeightPoints");
    // The markers need to be in place before StartManager, after which the mixes are read without
    // another step.
    manager->CiviliansWeightPoints = Ref<GameObject>(markers);
    for (auto [walker, at] : {std::pair{kCivilian, Vec3{250, 0, 50}}, std::pair{kGangster, Vec3{50, 0, 450}}}) {
        GameObject* marker = GameObject::Create("CivilianWeight", &markers->transform());
        marker->transform().SetPosition(at);
        marker->AddComponent<Game::Traffic::CivilianWeightObject>()->Distribution.Chances.push_back(
            {Ref<GameObject>(engine::Templates::Prototype(walker)), 100.f});
    }
    StartManager();
    const int32_t sector = grid->GetSector({14, 0, 14});
    ASSERT_EQ(grid->DistanceInSectors(sector, grid->GetSector({250, 0, 50})), 2.f);
    ASSERT_EQ(grid->DistanceInSectors(sector, grid->GetSector({50, 0, 450})), 4.f);
    ASSERT_TRUE(manager->sectorToPedestrianDestribution.contains(sector));
    std::map<std::string, float> percent;
    for (const auto& chance : manager->sectorToPedestrianDestribution.at(sector).Chances)
        percent[chance.Prefab->name] = chance.Percent;
    EXPECT_EQ(percent, (std::map<std::string, float>{{kCivilian, 66.67f}, {kGangster, 33.33f}}));
}

// The camera's sector and those next to it stay awake, so after the move the walker at x = 14
// keeps its place while the one at x = -26 goes.
TEST_F(TrafficSpawnGridTest, PedestriansInSectorsThatGoToSleepGoBackAndFreeTheirSlots) {
    StartManager();
    MixEverywhere(kCivilian);
    BaseNPC* stays = SpawnWalker(walks[4]);  // (14, 14)
    BaseNPC* goes = SpawnWalker(walks[3]);   // (-26, 14)
    ASSERT_TRUE(stays && goes);
    // Taken now, because once the pedestrian is back in the pool its controller type is None and
    // there may be no current controller to ask.
    GameObject* walkController = &goes->currentNpcController->gameObject();
    ASSERT_EQ(manager->currentPedestrianCount, 2);
    // East by a sector: the blocks west of x = 0 sleep.
    PlaceCamera({150, 0, 50}, 0.f);
    StepSeconds(5.0);
    EXPECT_FALSE(pools->IsInUse(&goes->gameObject()));
    EXPECT_FALSE(pools->IsInUse(walkController)) << "its controller went back too";
    EXPECT_EQ(goes->currentControllerType, NPCControllerType::None);
    EXPECT_TRUE(pools->IsInUse(&stays->gameObject()));
    EXPECT_EQ(manager->currentPedestrianCount, 1);
    ASSERT_EQ(manager->spawnedNpcs.size(), 1u);
    EXPECT_EQ(manager->spawnedNpcs[0].get(), stays);
}

TEST_F(TrafficSpawnGridTest, WithDebugShowLinesTheLanesOfTheActiveSectorsAreDrawn) {
    StartManager();
    // This reads the frame last rendered, so a change of DebugShowLines shows only after a Step.
    auto frameLines = [] { return engine::RenderModule::Current().nullRenderer()->lastFrameLook().debugLines; };
    Step();
    EXPECT_TRUE(frameLines().empty()) << "off by default";

    manager->DebugShowLines = true;
    Step();
    const auto lines = frameLines();  // vertex pairs
    std::vector<std::pair<Vec3, Vec3>> blue;
    size_t green = 0, yellow = 0;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        const engine::Color c = lines[i].color;
        if (c == engine::Color::blue()) blue.emplace_back(lines[i].position, lines[i + 1].position);
        else if (c == engine::Color::green()) ++green;
        else if (c == engine::Color::yellow()) ++yellow;
    }
    // Every lane of both maps (all in the active sectors), once.
    size_t lanes = 0;
    // Links are counted from the point that owns them, and each has one lane per line: point 7
    // with one link and two lanes gives 1 x 2 = 2.
    for (const auto* map : {&roads, &walks})
        for (const auto& p : *map) lanes += p->RoadLinks.size() * size_t(p->LineCount);
    EXPECT_EQ(blue.size(), lanes);
    EXPECT_EQ(green, yellow);
    // No segment may have a fourth colour: the three counts have to add up to half the vertices.
    EXPECT_EQ(green + yellow + blue.size(), lines.size() / 2);
    for (int32_t line : {1, 2}) {
        Vec3 start, end;
        manager->CalcTargetPoint(*roads[7], *roads[3], line, start, end);
        EXPECT_NE(std::find(blue.begin(), blue.end(), std::pair{start, end}), blue.end()) << "road lane " << line;
    }
    Vec3 start, end;
    manager->CalcTargetSidewalkPoint(*walks[7], *walks[3], 1, start, end);
    EXPECT_NE(std::find(blue.begin(), blue.end(), std::pair{start, end}), blue.end()) << "sidewalk line";
    // The start sphere of a road lane is 0.2 x the lane width round its start.
    manager->CalcTargetPoint(*roads[7], *roads[3], 1, start, end);
    // One green segment whose first vertex lies 0.2 lane widths from the start, to within a
    // millimetre, is enough; the sphere's full shape isn't checked.
    bool sphere = false;
    for (size_t i = 0; i < lines.size(); i += 2)
        if (lines[i].color == engine::Color::green() &&
            std::abs((lines[i].position - start).magnitude() - 0.2f * manager->RoadLineSize) < 1e-3f)
            sphere = true;
    EXPECT_TRUE(sphere);

    manager->DebugShowLines = false;
    Step();
    EXPECT_TRUE(frameLines().empty());
}

}  // namespace
