// Super flight on a real capsule and body over the climb course: the speeds
// from the stat, the fly buttons' cooldown, sliding along a wall, keeping
// level near the ground, drifting on drag alone, and the invulnerabilities.
#include <gtest/gtest.h>

#include <cmath>

#include "game/character/stats/StatsList.h"
#include "tests/game/character/movement/CourseSupport.h"

using engine::GameObject;
using engine::Vec3;

namespace {

class FlightTest : public coursetest::CourseTest {
protected:
    // The hero `height` m over the open floor beside the course, flying.
    void FlyingAt(float height, float yaw = 0.f) {
        HeroAt({-20.f, height, 10.f}, yaw);
        SetFlying(true);
        Step();
        ASSERT_TRUE(controller().IsSuperFlying);
    }
};

TEST_F(FlightTest, StatMultiplierScalesEverySpeed) {
    HeroAt({-20.f, 0.f, 10.f});
    auto table = std::make_shared<Game::Character::Stats::UpgradeList>();
    Game::Character::Stats::StatsMas row;
    row.stat = Game::Character::Stats::StatsList::SuperFlySpeedMult;
    row.values.assign(6, 1.5f);
    table->m_Details->push_back(row);
    player().stats.upgradeValues = table;
    controller().UpdatePlayerStats();
    EXPECT_FLOAT_EQ(controller().SuperFlySpeed, 15.f);
    EXPECT_FLOAT_EQ(controller().SuperFlyStrafeSpeed, 7.5f);
    EXPECT_FLOAT_EQ(controller().SuperFlyBackwardsSpeed, 7.5f);
    EXPECT_FLOAT_EQ(controller().SuperFlySprintSpeed, 45.f);
}

TEST_F(FlightTest, StartAndStopSetDragEventsAndCapsule) {
    HeroAt({-20.f, 0.f, 10.f});
    int starts = 0, stops = 0;
    controller().StartSuperFlyEvent.Listen([&] { ++starts; });
    controller().StopSuperFlyEvent.Listen([&] { ++stops; });
    SetFlying(true);
    Step();
    EXPECT_TRUE(controller().IsSuperFlying);
    EXPECT_FLOAT_EQ(body().drag(), 1.f);
    EXPECT_FALSE(body().useGravity());
    pilot().sprint = true;
    pilot().stick = {0.f, 1.f};
    StepSeconds(0.1);
    EXPECT_EQ(controller().capsule->direction(), 2);  // lying along the flight
    SetFlying(false);
    Step();
    EXPECT_FALSE(controller().IsSuperFlying);
    EXPECT_EQ(controller().capsule->direction(), 1);
    EXPECT_FLOAT_EQ(body().drag(), controller().defaultDrag);
    EXPECT_NEAR(hero().transform().eulerAngles().x, 0.f, 1e-3f);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
}

TEST_F(FlightTest, FlyButtonsSwitchOnceWithinTheirCooldown) {
    GameObject* a = GameObject::Create("FlyA");
    GameObject* b = GameObject::Create("FlyB");
    HeroAt({-20.f, 0.f, 10.f});
    controller().FlyInputs = {engine::Ref<GameObject>(a), engine::Ref<GameObject>(b)};
    StepSeconds(1.2);  // past the first cooldown from the start of the game
    SetFlying(true);
    Step();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    StepSeconds(0.4);
    SetFlying(false);
    Step();  // the stop comes within the cooldown: no second switch
    EXPECT_FALSE(controller().IsSuperFlying);
    EXPECT_FALSE(a->activeSelf());
    StepSeconds(0.5);
    EXPECT_FALSE(a->activeSelf());
    StepSeconds(0.15);  // 1.05 s after the switch
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
}

TEST_F(FlightTest, FlyingIntoAWallSlidesAlongIt) {
    // Beside the 10 m wall's west face, heading east into it at 30° off square.
    const Vec3 wall = content::CourseStart(kOrigin, content::CourseLane::Wall);
    HeroAt({wall.x - 5.f, 3.f, content::CourseFaceZ(kOrigin) + 3.f}, 90.f);
    SetFlying(true);
    LookYawPitch(60.f, 0.f);
    pilot().stick = {0.f, 1.f};
    bool touched = false;
    for (int i = 0; i < 200 && !touched; ++i) {
        Step();
        touched = controller().FlyNearWalls();
    }
    ASSERT_TRUE(touched);
    StepSeconds(0.2);
    EXPECT_TRUE(controller().FlyNearWalls());
    const Vec3 v = body().velocity();
    EXPECT_LT(v.x, 0.3f);   // nothing into the wall (+x)
    EXPECT_GT(v.z, 2.f);    // along it
    // Stopping and starting again far from walls: the first step still reads near walls.
    SetFlying(false);
    Step();
    hero().transform().SetPosition({-20.f, 3.f, 10.f});
    body().SetPosition({-20.f, 3.f, 10.f});
    pilot().stick = {};
    StepSeconds(0.2);
    SetFlying(true);
    Step();
    EXPECT_TRUE(controller().FlyNearWalls());
    Step();
    EXPECT_FALSE(controller().FlyNearWalls());
}

TEST_F(FlightTest, SprintNearTheGroundKeepsLevelWithTheCameraLookingDown) {
    sensorRay_ = 3.f;  // the sensor's own default: ground within 3 m counts as near
    FlyingAt(1.f);
    LookYawPitch(0.f, 30.f);
    pilot().sprint = true;
    pilot().stick = {0.f, 1.f};
    StepSeconds(0.5);
    EXPECT_NEAR(body().velocity().y, 0.f, 0.05f);
    EXPECT_GT(body().velocity().z, 20.f);
    EXPECT_NEAR(position().y, 1.f, 0.1f);
    EXPECT_LE(controller().transform().eulerAngles().x, controller().MaxAngleNearTheGround + 0.01f);
}

TEST_F(FlightTest, ReleasedStickKeepsHeightAndDriftsOnDrag) {
    FlyingAt(8.f);
    pilot().stick = {0.f, 1.f};
    StepSeconds(0.5);
    const float cruise = body().velocity().z;
    EXPECT_NEAR(cruise, 8.f, 0.3f);  // 10 m/s × the walking share 0.8
    pilot().stick = {};
    const float height = position().y;
    StepSeconds(1.0);
    EXPECT_NEAR(position().y, height, 0.05f);
    EXPECT_NEAR(body().velocity().z, cruise * std::pow(1.f / 1.01f, 100.f), 0.15f);  // drag 1 at 0.01 s
}

TEST_F(FlightTest, InvulnerabilitiesLastTheFlightOnly) {
    HeroAt({-20.f, 0.f, 10.f});
    controller().RDCollInvulOnFly = true;
    controller().RDExpInvulOnFly = true;
    SetFlying(true);
    Step();
    EXPECT_TRUE(player().RDCollInvul());
    EXPECT_TRUE(player().RDExpInvul());
    controller().SetExplosionInvulStatus(false);  // the ability taken away mid-flight
    EXPECT_FALSE(player().RDExpInvul());
    SetFlying(false);
    Step();
    EXPECT_FALSE(player().RDCollInvul());
    EXPECT_FALSE(player().RDExpInvul());
    player().SetRDExpInvul(true);  // another source's request survives the next flight
    SetFlying(true);
    Step();
    SetFlying(false);
    Step();
    EXPECT_TRUE(player().RDExpInvul());
}

}  // namespace
