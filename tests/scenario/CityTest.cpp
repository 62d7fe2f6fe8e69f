// The generated city in the "Game" scene: every story point stands on a road,
// a pavement or a jump ramp clear of buildings, the named places are there,
// the same seed builds the same city, and sectors sleep and wake with the
// camera.
#include <algorithm>
#include <string>

#include "content/Startup.h"
#include "content/city/CityBuilder.h"
#include "content/city/CityGlide.h"
#include "content/city/CityLayout.h"
#include "content/city/StoryPoints.h"
#include "content/scenes/game/GameScene.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/camera/Camera.h"
#include "tests/scenario/CityFixture.h"

using namespace engine;
namespace city = content::city;

namespace {

// Loads the whole city and checks it at two levels: the scene tests reach it through its root
// object, physics queries and the camera, while the layout tests compare the generator's plain
// data. Sectors far from the camera are inactive after loading, so a test that probes the full map
// has to call WakeAll first and probe before it steps again. The base fixture has already stopped
// what would move the camera, so only the test moves it.
class CityTest : public test::GameCityTest {
protected:
    // Every sector awake, as if the camera were everywhere.
    void WakeAll() {
        for (int i = 0; i < root->transform().childCount(); ++i) {
            GameObject& g = root->transform().GetChild(i)->gameObject();
            // Only direct children of the root are looked at, and those with other names keep the
            // state they had.
            if (g.name.rfind("Sector_", 0) == 0) g.SetActive(true);
        }
    }
};

// A search from position 0 can match only at index 0, so this is a prefix test: "Road_7" passes
// for "Road", "SideRoad" does not.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

TEST_F(CityTest, EveryStoryPointStandsOnARoadPavementOrRampClearOfBuildings) {
    ASSERT_NE(root, nullptr);
    WakeAll();
    // Faults are gathered instead of asserted one by one, so a single run names every bad point.
    std::vector<std::string> faults;
    for (const city::StoryPoint& p : city::kStoryPoints) {
        // The ray starts 1 m above the point and is 3 m long, so it ends 2 m below: for a point at
        // height 0.2 it covers 1.2 down to -1.8. Triggers are ignored because they are not ground.
        const Vec3 above = p.position + Vec3{0, 1.f, 0};
        RaycastHit hit;
        const bool found = Physics::Raycast(above, Vec3::down(), hit, 3.f, kAllLayers, QueryTriggers::Ignore);
        const std::string under = found && hit.collider ? hit.collider->gameObject().name : "nothing";
        if (!found || !(StartsWith(under, "Road") || StartsWith(under, "Pavement") || StartsWith(under, "Ramp") ||
                        StartsWith(under, "Pier")))
            faults.push_back(std::string(p.name) + " stands on " + under);
        // The ground lies inside this sphere too, hence the tag check. A building with several
        // colliders in reach is listed once for each.
        for (Collider* c : Physics::OverlapSphere(p.position, 3.f, kAllLayers, QueryTriggers::Ignore))
            if (c->gameObject().CompareTag("Building")) faults.push_back(std::string(p.name) + " is within 3 m of a building");
    }
    EXPECT_TRUE(faults.empty()) << [&] {
        std::string all;
        for (const auto& f : faults) all += f + "\n";
        return all;
    }();
}

TEST_F(CityTest, NamedPlacesAreFoundUnderRootCity) {
    ASSERT_NE(root, nullptr);
    for (const char* name : {"Hospital", "HospitalRespawnPoint", "PoliceStation", "PoliceRespawnPoint", "Port1", "Port2",
                             "MetroStation1", "MetroStation2", "Garage", "AmmoShop", "CarShop", "FastSpawnArea1",
                             "Sea"}) {
        EXPECT_NE(root->transform().Find(name), nullptr) << name;
    }
}

// Needs no scene, so it is a plain test outside the fixture.
TEST(CityLayoutTest, TheSameSeedBuildsTheSameCity) {
    const city::CityLayout a = city::GenerateCity(), b = city::GenerateCity();
    // Must stop the test on a mismatch, since the loop indexes both lists with the same i.
    ASSERT_EQ(a.buildings.size(), b.buildings.size());
    for (size_t i = 0; i < a.buildings.size(); ++i) {
        EXPECT_EQ(a.buildings[i].footprint.x0, b.buildings[i].footprint.x0);
        EXPECT_EQ(a.buildings[i].height, b.buildings[i].height);
    }
    const city::CityLayout other = city::GenerateCity(city::kCitySeed + 1);
    bool differs = other.buildings.size() != a.buildings.size();
    // Runs only when both lists have the same length, which keeps the index valid for both, and
    // stops at the first height that differs.
    for (size_t i = 0; !differs && i < a.buildings.size(); ++i) differs = other.buildings[i].height != a.buildings[i].height;
    EXPECT_TRUE(differs);
    // Streets, blocks and places are the city's, not a handful.
    EXPECT_GE(a.streetsX.size(), 10u);
    EXPECT_GE(a.streetsZ.size(), 10u);
    EXPECT_GT(a.buildings.size(), 500u);
    EXPECT_EQ(a.ramps.size(), 3u);
}

// Both builds use one layout under separate roots, so a difference here comes from the builder and
// not from the generator.
TEST_F(CityTest, TwoBuildsOfTheSeedGiveTheSameObjects) {
    const city::CityLayout layout = city::GenerateCity();
    GameObject* r1 = GameObject::Create("R1");
    GameObject* r2 = GameObject::Create("R2");
    city::CityStats s1, s2;
    city::BuildCity(layout, *r1, &s1);
    city::BuildCity(layout, *r2, &s2);
    EXPECT_EQ(s1.colliders, s2.colliders);
    EXPECT_EQ(s1.objects, s2.objects);
    EXPECT_EQ(s1.hash, s2.hash);
    EXPECT_GT(s1.colliders, 1000);
}

TEST_F(CityTest, SectorsSleepAndWakeWithTheCamera) {
    ASSERT_NE(root, nullptr);
    const int32_t home = city::SectorOf(city::kStoryPoints.front().position.x, city::kStoryPoints.front().position.z);
    // The sector number is also the object's name: with home 12 the test looks for "Sector_17".
    const int32_t far = home + 5;
    Transform* farRoot = root->transform().Find("Sector_" + std::to_string(far));
    ASSERT_NE(farRoot, nullptr);
    EXPECT_FALSE(farRoot->gameObject().activeSelf());
    // Walk the camera there; the next slow update wakes it.
    Transform& cam = Camera::main()->transform();
    const Vec3 target = city::SectorCentre(far) + Vec3{0, 5, 0};
    // Copied before the walk, because each step blends from this fixed start: i = 300 is halfway
    // and i = 600 is the target.
    const Vec3 from = cam.position();
    for (int i = 1; i <= 600; ++i) {
        cam.SetPosition(from + (target - from) * (float(i) / 600.f));
        Step();
    }
    StepSeconds(2.5);
    EXPECT_TRUE(farRoot->gameObject().activeSelf());
}
