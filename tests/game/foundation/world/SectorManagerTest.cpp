// The sector grid round the camera: geometry, the active set as the camera
// walks and drives, the look-ahead of a fast viewer and the update period.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/time/Time.h"
#include "game/foundation/world/SectorManager.h"
#include "tests/support/Headless.h"

using namespace engine;
using Game::GlobalComponent::SectorManager;

namespace {

struct Raised {
    std::string what;
    std::set<int32_t> sectors;
    double time = 0;
};

class SectorManagerTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        frameDelta = 0.02;
        HeadlessTest::SetUp();
        Time::SetFixedDeltaTime(0.02f);
    }
    // The main camera at `pos`, then the manager (default grid at the origin).
    SectorManager* Make(Vec3 cameraAt) {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->AddComponent<Camera>();
        cam->transform().SetPosition(cameraAt);
        camera = &cam->transform();
        GameObject* g = GameObject::Create("SectorManager");
        SectorManager* m = g->AddComponent<SectorManager>();
        m->AddOnActivateListener([this](const std::vector<int32_t>& s) { Record("activate", s); });
        m->AddOnDeactivateListener([this](const std::vector<int32_t>& s) { Record("deactivate", s); });
        return m;
    }
    void Record(const char* what, const std::vector<int32_t>& s) {
        raised.push_back({what, std::set<int32_t>(s.begin(), s.end()), Time::time()});
    }
    // Sector centre of column x, row z on the default grid.
    static Vec3 Centre(int x, int z) { return {-450.f + 100.f * float(x), 0, -450.f + 100.f * float(z)}; }

    // Moves the camera by one fixed step at `velocity`, then runs that step.
    void Drive(Vec3 velocity) {
        camera->SetPosition(camera->position() + velocity * 0.02f);
        Step();
    }

    Transform* camera = nullptr;
    std::vector<Raised> raised;
};

}  // namespace

TEST_F(SectorManagerTest, InstanceBeforeAnyManagerRaisesTheGamesMessage) {
    try {
        SectorManager::Instance();
        FAIL() << "no error";
    } catch (const GameError& e) {
        EXPECT_STREQ(e.what(), "SectorManager is not initialized");
    }
}

TEST_F(SectorManagerTest, GridGeometry) {
    SectorManager* m = Make(Centre(4, 4));
    struct Case {
        Vec3 pos;
        int32_t sector;
    };
    for (const Case& c : {Case{{-500, 0, -500}, 0}, Case{{499.9f, 0, 499.9f}, 99}, Case{{500, 0, 0}, -1},
                          Case{{0, 0, 500}, -1}, Case{{-500.1f, 0, 0}, -1}, Case{{-450, 0, -350}, 10}}) {
        EXPECT_EQ(m->GetSector(c.pos), c.sector) << c.pos.x << ", " << c.pos.z;
    }
    EXPECT_EQ(m->GetAroundSectors(0), (std::vector<int32_t>{10, 1, 11, 0}));
    EXPECT_EQ(m->GetAroundSectors(5), (std::vector<int32_t>{4, 14, 15, 6, 16, 5}));
    const auto inner = m->GetAroundSectors(55);
    EXPECT_EQ(inner.size(), 9u);
    EXPECT_EQ(inner.back(), 55);
    EXPECT_TRUE(m->GetAroundSectors(100).empty());
    EXPECT_TRUE(m->GetAroundSectors(-1).empty());
    // In an inner cell: the nine round it and the viewer's again.
    const auto all = m->GetAllActiveSectors();
    EXPECT_EQ(all.size(), 10u);
    EXPECT_EQ(std::count(all.begin(), all.end(), 44), 2);
    std::vector<int32_t> list{7};
    m->GetAllActiveSectorsNonAlloc(list);
    EXPECT_EQ(list.size(), 11u);  // appended, not cleared
    EXPECT_EQ(m->SectorByCoords(3, 2), 23);
    EXPECT_EQ(m->SectorByCoords(10, 0), -1);
    EXPECT_FLOAT_EQ(m->DistanceInSectors(0, 34), 5.f);
    EXPECT_EQ(m->GetSectorCenter(23), (Vec3{-150, 0, -250}));
}

TEST_F(SectorManagerTest, WalkingIntoTheNextSectorActivatesAndDeactivatesAColumnEach) {
    Make(Centre(4, 4));
    StepSeconds(3.0);
    EXPECT_TRUE(raised.empty());  // the set made at creation raises nothing
    for (int i = 0; i < 2000 && raised.empty(); ++i) Drive({2, 0, 0});  // a walk east
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0].what, "activate");
    EXPECT_EQ(raised[0].sectors, (std::set<int32_t>{36, 46, 56}));
    EXPECT_EQ(raised[1].what, "deactivate");
    EXPECT_EQ(raised[1].sectors, (std::set<int32_t>{33, 43, 53}));
    EXPECT_TRUE(SectorManager::Instance().IsInActiveSector(Centre(6, 5)));
    EXPECT_FALSE(SectorManager::Instance().IsInActiveSector(Centre(3, 4)));
}

TEST_F(SectorManagerTest, FastViewerWakesTheBlockAhead) {
    SectorManager* m = Make(Centre(4, 4) + Vec3{-40, 0, 0});
    StepSeconds(4.0);
    for (int i = 0; i < 400 && raised.empty(); ++i) Drive({20, 0, 0});
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_EQ(raised[0].sectors, (std::set<int32_t>{36, 46, 56, 37, 47, 57}));
    EXPECT_EQ(raised[1].sectors, (std::set<int32_t>{33, 43, 53}));
    EXPECT_TRUE(m->IsExtraSectors());
    EXPECT_FLOAT_EQ(m->DynamicSectorSize(), 200.f);
    // Measured over the period the countdown reports, which counts the last
    // period's overshoot again (up to a step in 0.4 s).
    EXPECT_NEAR(m->dynamicCenterVelocity().magnitude(), 20.f, 1.f);
}

TEST_F(SectorManagerTest, LeavingTheEastEdgeFastPutsEverythingToSleep) {
    SectorManager* m = Make(Centre(9, 4) + Vec3{-40, 0, 0});
    StepSeconds(4.0);
    for (int i = 0; i < 400 && raised.empty(); ++i) Drive({20, 0, 0});
    ASSERT_EQ(raised.size(), 2u);
    EXPECT_TRUE(raised[0].sectors.empty());  // not the west edge's corner
    EXPECT_EQ(raised[1].sectors, (std::set<int32_t>{38, 48, 58, 39, 49, 59}));
    EXPECT_EQ(m->viewerSector(), -1);
    EXPECT_TRUE(m->activeSectors().empty());
    EXPECT_TRUE(m->IsInActiveSector({900, 0, 900}));  // outside counts as the viewer's sector
    EXPECT_FALSE(m->IsInActiveSector(Centre(9, 4)));
}

TEST_F(SectorManagerTest, UpdatePeriodFollowsTheSpeed) {
    Make(Centre(1, 4));
    // At 20 m/s the update runs every 0.4 s (a step later now and then, as
    // the measured speed wobbles in the last float digit): the sector changes
    // are seen whole periods apart.
    StepSeconds(4.0);
    for (int i = 0; i < 1800; ++i) Drive({20, 0, 0});
    std::vector<double> times;
    for (const Raised& r : raised)
        if (r.what == "activate") times.push_back(r.time);
    ASSERT_GE(times.size(), 5u);
    for (size_t i = 1; i < times.size(); ++i) {
        const double gap = times[i] - times[i - 1];
        const double runs = std::round(gap / 0.41);
        EXPECT_GE(gap, runs * 0.4 - 0.001) << i;
        EXPECT_LE(gap, runs * 0.42 + 0.001) << i;
    }
    // At rest every 2 s: a jump of 8 m is measured over a whole 2 s period.
    StepSeconds(6.0);
    camera->SetPosition(camera->position() + Vec3{8, 0, 0});
    float measured = 0;
    for (int i = 0; i < 110 && measured == 0; ++i) {
        Step();
        measured = SectorManager::Instance().dynamicCenterVelocity().magnitude();
    }
    EXPECT_NEAR(measured, 4.f, 0.05f);
}

TEST_F(SectorManagerTest, ZeroUpdateTimeMeasuresNoSpeed) {
    SectorManager* m = Make(Centre(4, 4));
    m->SectorUpdateTime = 0.f;
    StepSeconds(1.0);
    camera->SetPosition(Centre(5, 4));
    StepSeconds(1.0);
    const Vec3 v = m->dynamicCenterVelocity();
    EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.z));
    EXPECT_EQ(m->viewerSector(), 45);
}

TEST_F(SectorManagerTest, WaitsForAMainCameraAndWakesItsSetOnceFound) {
    GameObject* g = GameObject::Create("SectorManager");
    SectorManager* m = g->AddComponent<SectorManager>();
    m->AddOnActivateListener([this](const std::vector<int32_t>& s) { Record("activate", s); });
    StepSeconds(3.0);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(Log::CountContaining("no main camera", LogLevel::Warning), 1);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->transform().SetPosition(Centre(2, 2));
    StepSeconds(2.5);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].sectors.size(), 9u);
    EXPECT_EQ(m->viewerSector(), 22);
}

TEST_F(SectorManagerTest, ASecondManagerStaysPassive) {
    SectorManager* first = Make(Centre(4, 4));
    GameObject* g = GameObject::Create("Second");
    g->transform().SetPosition({1000, 0, 0});
    SectorManager* second = g->AddComponent<SectorManager>();
    StepSeconds(1.0);
    EXPECT_EQ(&SectorManager::Instance(), first);
    EXPECT_TRUE(second->activeSectors().empty());
}
