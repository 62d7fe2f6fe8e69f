// The city's navigation mesh as the "Game" scene prepares it: a path joins
// the hospital's and the police's respawn points, the port's water samples
// as "Water", the checked-in mesh matches the city, and without it the first
// start bakes and the next loads that bake.
#include "content/Startup.h"
#include "content/city/CityNav.h"
#include "content/scenes/game/GameScene.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Scene.h"
#include "engine/core/objects/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/storage/PersistentData.h"
#include "engine/storage/TextAssets.h"
#include "tests/scenario/CityFixture.h"
#include "tests/support/TempFolder.h"

using namespace engine;
namespace city = content::city;

namespace {

class CityNavTest : public test::GameCityTest {
protected:
    Vec3 Place(const char* name) const {
        Transform* t = root ? root->transform().Find(name) : nullptr;
        EXPECT_NE(t, nullptr) << name;
        return t ? t->position() : Vec3{};
    }
};

}  // namespace

TEST_F(CityNavTest, APathJoinsTheHospitalAndThePoliceAndThePortIsWater) {
    ASSERT_TRUE(NavMesh::isBuilt());
    const Vec3 hospital = Place("HospitalRespawnPoint"), police = Place("PoliceRespawnPoint");
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(hospital, police, kAllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    EXPECT_LT((path.corners.back() - police).magnitude(), 1.f);
    // Walking the streets is longer than the straight line, but not absurdly.
    EXPECT_GT(path.Length(), (police - hospital).magnitude() - 1.f);
    EXPECT_LT(path.Length(), 3.f * (police - hospital).magnitude());

    // Over the sea beside the port's pier, the nearest mesh is the seabed.
    const Vec3 port = Place("Port1");
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(port + Vec3{0, 0, 20}, 10.f, kAllAreas, hit));
    EXPECT_EQ(hit.mask, 1u << NavMesh::GetAreaFromName("Water"));
    // The pier itself is walked on.
    ASSERT_TRUE(NavMesh::SamplePosition(port, 2.f, kAllAreas, hit));
    EXPECT_EQ(hit.mask, 1u << NavMesh::kWalkable);
}

TEST_F(CityNavTest, TheCheckedInMeshIsTheCitysOwn) {
    // A bake here means the city changed since data/nav/City.nav was
    // written: run scripts/bake-city and check the mesh in.
    Log::ClearCapture();
    SceneManager::LoadScene("Game");
    Step(2);
    EXPECT_EQ(Log::CountContaining("navigation mesh loaded"), 1);
    EXPECT_EQ(Log::CountContaining("baking"), 0);
}

TEST_F(CityNavTest, WithoutAMatchingAssetTheFirstStartBakesAndTheNextLoadsItsBake) {
    test::TempFolder data;
    TextAssets::SetFolder(data.path());
    struct Restore {
        ~Restore() { TextAssets::SetFolder({}); }
    } restore;
    Log::ClearCapture();
    SceneManager::LoadScene("Game");
    Step(2);
    EXPECT_EQ(Log::CountContaining("navigation mesh baked"), 1);
    ASSERT_TRUE(PersistentData::Exists(city::kCityNavCache));
    const Bounds first = NavMesh::bounds();

    Log::ClearCapture();
    SceneManager::LoadScene("Game");
    Step(2);
    EXPECT_EQ(Log::CountContaining("navigation mesh loaded"), 1);
    EXPECT_EQ(Log::CountContaining("baking"), 0);
    EXPECT_EQ(NavMesh::bounds().size(), first.size());
}
