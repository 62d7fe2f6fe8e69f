// Vaulting and wall climbing on the climb course with the real body, its
// animator and the wall sensors: the obstacle table, the vault's phases and
// its safety ends, the climb up the 10 m wall and over its edge, the grace
// of the sensors, and the jump off the wall.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/animator/Animator.h"
#include "engine/anim/tweens/Tween.h"
#include "engine/physics/Physics.h"
#include "game/character/sensors/ObstacleHelper.h"
#include "game/character/rope/Swing.h"
#include "tests/game/character/movement/CourseSupport.h"

using content::CourseLane;
using engine::GameObject;
using engine::Vec3;
using Game::Character::CharacterController::ObstacleHelper;
using Game::Character::CharacterController::ObstacleType;
using coursetest::AnimationController;
using coursetest::AnimState;

namespace {

// Drives the hero through pilot input and fixed steps, then reads the controller's public state.
// Stand has to come first in a test: it puts the hero at the lane's start and lets the body
// settle, so a later change of state comes from the test's own input. IntoClimbPhase builds on it
// for the tests that break off a vault halfway.
class VaultClimbTest : public coursetest::CourseTest {
protected:
    // The hero in `lane`, settled on the floor.
    void Stand(CourseLane lane, float yaw = 0.f) {
        HeroAt(content::CourseStart(kOrigin, lane), yaw);
        StepSeconds(0.5);
        // A failed ASSERT leaves only this helper, so the calling test still runs on and reports
        // its own failures as well.
        ASSERT_TRUE(controller().AnimOnGround);
    }
    bool InState(const char* name) {
        return hero().GetComponent<engine::Animator>()->GetCurrentAnimatorStateInfo(0).IsName(name);
    }
    float Yaw() { return PlayerCamera::NormalizeAngle(hero().transform().eulerAngles().y); }
    bool CapsuleOn() { return controller().coll->enabled(); }
    // A jump in front of the lane's obstacle, then the steps up to the vault's ClimbStart.
    void IntoClimbPhase(CourseLane lane) {
        // Jump is held for a single step, so the vault that follows comes from one press. The loop
        // gives up after 100 steps without failing, which is why callers assert startClimbEvent
        // before relying on the climb phase.
        Stand(lane);
        pilot().jump = true;
        Step();
        pilot().jump = false;
        for (int i = 0; i < 100 && !controller().startClimbEvent; ++i) Step();
    }
};

// The type and the vault are separate columns because being recognised is not enough: the High
// lane is sorted as ObstacleHigh and still must not start a vault.
struct VaultCase {
    const char* name;
    CourseLane lane;
    ObstacleType type;
    bool vaults;
};

class VaultTable : public VaultClimbTest, public testing::WithParamInterface<VaultCase> {};

TEST_P(VaultTable, SortsTheObstacleAndVaultsOnlyLowAndMedium) {
    const VaultCase& c = GetParam();
    Stand(c.lane);
    const Vec3 at = position();
    // The helper is asked directly before the jump, and the controller's own obstacle must give
    // the same type after it. A mismatch between the two checks therefore points at the controller
    // rather than at the sorting.
    EXPECT_EQ(ObstacleHelper::FindObstacle(at, {0, 0, 1}, 3.f, 3.f, content::StaticLayersMask()).Type, c.type);
    pilot().jump = true;
    Step();
    pilot().jump = false;
    EXPECT_EQ(controller().animState == AnimState::Obstacle, c.vaults);
    EXPECT_EQ(controller().obstacle.Type, c.type);
    if (!c.vaults) return;
    EXPECT_NEAR(controller().obstacle.WallPoint.y, content::CourseTopHeight(c.lane), 0.01f);
    Step(8);  // the trigger, then a 0.05 s blend
    EXPECT_TRUE(InState(c.type == ObstacleType::ObstacleLow ? "ClimbLow" : "ClimbMedium"));
    bool started = false, capsuleOffInClimb = false;
    // Leaves as soon as the vault ends, or after 200 steps, which is 2 s at 0.01 s a step. The
    // check for Move below tells a finished vault from one that ran out of steps.
    for (int i = 0; i < 200 && controller().animState == AnimState::Obstacle; ++i) {
        Step();
        if (controller().startClimbEvent) {
            started = true;
            // Overwritten on each step of the climb phase, so it keeps the last reading: the
            // capsule may go off a little after startClimbEvent, but must be off by the end of
            // that phase.
            capsuleOffInClimb = !CapsuleOn();
        }
    }
    EXPECT_TRUE(started);
    EXPECT_TRUE(capsuleOffInClimb);
    EXPECT_EQ(controller().animState, AnimState::Move);
    EXPECT_TRUE(CapsuleOn());
    // Half a second with the capsule back on lets the body come to rest, so the height shows that
    // the obstacle really carries the hero.
    StepSeconds(0.5);
    EXPECT_NEAR(position().y, content::CourseTopHeight(c.lane), 0.15f);  // standing on top
    EXPECT_GT(position().z, content::CourseFaceZ(kOrigin));
}

// Each name becomes the suffix of a test's name, so it must be unique and made of letters and
// digits. None covers three different shapes here: an obstacle under a ceiling, one too tall and a
// ramp.
INSTANTIATE_TEST_SUITE_P(
    Course, VaultTable,
    testing::Values(VaultCase{"Low", CourseLane::Low, ObstacleType::ObstacleLow, true},
                    VaultCase{"Medium", CourseLane::Medium, ObstacleType::ObstacleMedium, true},
                    VaultCase{"UnderCeiling", CourseLane::UnderCeiling, ObstacleType::None, false},
                    VaultCase{"High", CourseLane::High, ObstacleType::ObstacleHigh, false},
                    VaultCase{"Tall", CourseLane::Tall, ObstacleType::None, false},
                    VaultCase{"Ramp", CourseLane::Ramp, ObstacleType::None, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VaultClimbTest, AVaultTurnsTheHeroToFaceTheObstacle) {
    // Starts 25° off the obstacle's normal, still close enough for the vault to begin. The turn
    // has to be finished within 0.31 s, to within 1°.
    Stand(CourseLane::Low, 25.f);
    pilot().jump = true;
    Step();
    pilot().jump = false;
    ASSERT_EQ(controller().animState, AnimState::Obstacle);
    StepSeconds(0.31);
    EXPECT_NEAR(Yaw(), 0.f, 1.f);
}

TEST_F(VaultClimbTest, NoVaultInFlight) {
    Stand(CourseLane::Low);
    // Flight gets a step of its own before the jump, so the controller is already flying when the
    // button arrives. Jump then stays held for three steps, giving a wrong vault more than one
    // chance to start.
    SetFlying(true);
    Step();
    pilot().jump = true;
    Step(3);
    EXPECT_NE(controller().animState, AnimState::Obstacle);
}

TEST_F(VaultClimbTest, AKnockDownMidVaultGivesBackGravityAndCapsule) {
    IntoClimbPhase(CourseLane::Medium);
    ASSERT_TRUE(controller().startClimbEvent);
    // The capsule must be off here, or finding it on after Reset would prove nothing.
    ASSERT_FALSE(CapsuleOn());
    controller().Reset();  // what a knock-down does
    EXPECT_TRUE(CapsuleOn());
    EXPECT_FALSE(controller().startClimbEvent);
    EXPECT_NE(controller().animState, AnimState::Obstacle);
    StepSeconds(1.0);
    // Only an upper bound: the hero may have landed on the obstacle or dropped back to the floor,
    // but a body still without gravity would stay above it.
    EXPECT_LT(position().y, content::CourseTopHeight(CourseLane::Medium) + 0.2f);  // not left hanging
}

TEST_F(VaultClimbTest, AVaultWhoseEndNeverComesEndsByItself) {
    IntoClimbPhase(CourseLane::Low);
    ASSERT_TRUE(controller().startClimbEvent);
    hero().GetComponent<engine::Animator>()->speed = 0.f;  // frozen: no more events
    // The vault began some steps before this wait, so waiting the full kVaultTimeout from here
    // reaches the limit.
    StepSeconds(AnimationController::kVaultTimeout);
    EXPECT_TRUE(CapsuleOn());
    EXPECT_FALSE(controller().startClimbEvent);
    EXPECT_EQ(controller().animState, AnimState::Move);
}

TEST_F(VaultClimbTest, ClimbsTheWallAndStepsOverItsTop) {
    Stand(CourseLane::Wall);
    pilot().stick = {0.f, 1.f};
    bool wall = false;
    for (int i = 0; i < 200 && !wall; ++i) {
        Step();
        wall = controller().animState == AnimState::WallClimb;
    }
    ASSERT_TRUE(wall);
    EXPECT_EQ(camera().cameraTransition, CameraTransition::Wall);
    StepSeconds(1.0);
    // The first second on the wall is left out of the measure. The climb must then gain more than
    // 1 m in the next second.
    const float low = position().y;
    StepSeconds(1.0);
    EXPECT_GT(position().y, low + 1.f);  // rising
    bool overEdge = false;
    float edgeStart = 0.f;
    int edgeMoves = 0;
    bool wasTweening = false;
    // Counts the starts of the edge move, the steps where tweening turns from false to true. The
    // loop watches for 2.5 s after the first one, so a second move over the same edge would raise
    // the count to 2. The 1500 steps, 15 s, bound the climb.
    for (int i = 0; i < 1500; ++i) {
        Step();
        if (controller().tweening && !wasTweening) {
            ++edgeMoves;
            if (!overEdge) edgeStart = engine::Time::time();
            overEdge = true;
            pilot().stick = {};  // stand on the roof, do not walk off its far side
        }
        wasTweening = controller().tweening;
        if (overEdge && engine::Time::time() - edgeStart > 2.5f) break;
    }
    ASSERT_TRUE(overEdge);
    EXPECT_EQ(edgeMoves, 1);
    EXPECT_NEAR(position().y, content::kCourseWallHeight, 0.2f);
    EXPECT_GT(position().z, content::CourseFaceZ(kOrigin) + 0.3f);
    EXPECT_TRUE(controller().AnimOnGround);
    EXPECT_NE(controller().animState, AnimState::WallClimb);
    EXPECT_EQ(camera().cameraTransition, CameraTransition::Ground);
}

TEST_F(VaultClimbTest, AJumpBeforeAnyContactStaysOnTheWall) {
    Stand(CourseLane::Wall);
    controller().ClimbingForwardSpeed = 0.f;  // nothing presses it to the wall
    // 0.6 m from the face: the sensors see the wall, the body does not touch it.
    const Vec3 near{position().x, 0.f, content::CourseFaceZ(kOrigin) - 0.6f};
    // The body and the transform are moved together so that physics and the sensors start from the
    // same place.
    body().SetPosition(near);
    hero().transform().SetPosition(near);
    for (int i = 0; i < 50 && controller().animState != AnimState::WallClimb; ++i) Step();
    ASSERT_EQ(controller().animState, AnimState::WallClimb);
    // A zero WallNormal shows that no contact has been recorded, the state this test is about.
    // With a contact the same jump would leave the wall.
    ASSERT_EQ(controller().WallNormal, Vec3::zero());
    pilot().jump = true;
    Step(5);
    EXPECT_EQ(controller().animState, AnimState::WallClimb);
}

TEST_F(VaultClimbTest, GettingOnTheWallLetsASwingGo) {
    Stand(CourseLane::Wall);
    auto* swing = hero().AddComponent<Game::Character::Swing>();
    controller().swing = engine::Ref<Game::Character::Swing>(swing);
    swing->StartSwing();
    // The joint must exist first, since its absence after the wall is reached is the proof that
    // the swing was let go.
    ASSERT_NE(swing->joint.get(), nullptr);
    const Vec3 near{position().x, position().y, content::CourseFaceZ(kOrigin) - 0.6f};
    body().SetPosition(near);
    hero().transform().SetPosition(near);
    for (int i = 0; i < 50 && controller().animState != AnimState::WallClimb; ++i) Step();
    ASSERT_EQ(controller().animState, AnimState::WallClimb);
    EXPECT_EQ(swing->joint.get(), nullptr);
    EXPECT_FALSE(controller().ropeIsActive);
    EXPECT_GT(controller().cooldownStartTime, 0.f);
}

TEST_F(VaultClimbTest, JumpingOffPushesAwayAndBlindsTheSensorsForASecond) {
    Stand(CourseLane::Wall);
    pilot().stick = {0.f, 1.f};
    // Waits for real contact and not just the climbing state, because WallNormal stays zero until
    // the body touches. The hero comes along +z, so the normal points back at -z.
    for (int i = 0; i < 300 && controller().WallNormal == Vec3::zero(); ++i) Step();
    ASSERT_EQ(controller().animState, AnimState::WallClimb);
    EXPECT_NEAR(controller().WallNormal.z, -1.f, 0.05f);
    StepSeconds(0.5);
    pilot().stick = {};
    pilot().jump = true;
    Step();
    pilot().jump = false;
    EXPECT_NE(controller().animState, AnimState::WallClimb);
    Step();
    EXPECT_LT(body().velocity().z, -5.f);  // 500 N s on 70 kg: about 7 m/s away
    EXPECT_TRUE(sensors().disabled);
    // About 0.91 s have passed since the jump's step here and about 1.06 s after the next wait, so
    // the two checks close in on the 1 s of blindness from both sides.
    StepSeconds(0.9);
    EXPECT_TRUE(sensors().disabled);
    EXPECT_FALSE(controller().hasWall());
    StepSeconds(0.15);
    EXPECT_FALSE(sensors().disabled);
}

// The wall sensors alone, on a plain wall that a test moves away and back.
class SensorGrace : public test::HeadlessTest {
protected:
    void SetUp() override {
        // The wall is 4 m high and centred at y 2, so it spans 0 to 4 and both sensor points, at
        // 0.5 and 1.5, face it. Its near side is at z 0.9.
        frameDelta = 0.01;
        HeadlessTest::SetUp();
        wall_ = GameObject::Create("Wall");
        wall_->transform().SetPosition({0.f, 2.f, 1.f});
        wall_->AddComponent<engine::BoxCollider>()->SetSize({4.f, 4.f, 0.2f});
        GameObject* s = GameObject::Create("Sensors");
        sensors_ = s->AddComponent<Game::Character::ClimbingSensors>();
        GameObject* top = GameObject::Create("Top", &s->transform());
        top->transform().SetLocalPosition({0.f, 1.5f, 0.f});
        GameObject* bottom = GameObject::Create("Bottom", &s->transform());
        bottom->transform().SetLocalPosition({0.f, 0.5f, 0.f});
        sensors_->TopPoint = engine::Ref<engine::Transform>(&top->transform());
        sensors_->BottomPoint = engine::Ref<engine::Transform>(&bottom->transform());
        sensors_->HookLayerMask = engine::kAllLayers;
        Step();
    }
    void WallThere(bool there) {
        wall_->transform().SetPosition({0.f, 2.f, there ? 1.f : 10.f});
        // Brings the moved collider into physics at once, so the next query does not meet the wall
        // at its old place.
        engine::Physics::SyncTransforms();
    }
    // One step and one check together, so the loops below count checks and steps alike.
    bool Check() {
        Step();
        bool wall = false, top = false;
        sensors_->CheckWall(wall, top);
        return wall;
    }
    Game::Character::ClimbingSensors* sensors_ = nullptr;
    GameObject* wall_ = nullptr;
};

// The grace is a running total: nine misses, a find that leaves the count at 9, then one more miss
// makes ten. The next miss loses the wall and clears the count, and with no wall remembered the
// last check gets no new grace.
TEST_F(SensorGrace, ALostWallIsKeptForTenChecksAndTheCountCarriesOver) {
    EXPECT_TRUE(Check());
    WallThere(false);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(Check()) << i;
    EXPECT_EQ(sensors_->timer, 9);
    WallThere(true);
    EXPECT_TRUE(Check());
    EXPECT_EQ(sensors_->timer, 9);  // not cleared on finding the wall again
    WallThere(false);
    EXPECT_TRUE(Check());   // the tenth grace step
    EXPECT_FALSE(Check());  // the limit: lost
    EXPECT_EQ(sensors_->timer, 0);
    EXPECT_FALSE(Check());
}

TEST_F(SensorGrace, TopEdgeAndStaleChecks) {
    wall_->transform().SetLocalScale({1.f, 0.4f, 1.f});  // 1.6 m tall: up to y 2.8 ... top sensor above it
    // Centred at y 0.5, the 1.6 m box spans -0.3 to 1.3: the bottom sensor at 0.5 meets it and the
    // top one at 1.5 looks over it. That pair of readings is the top edge.
    wall_->transform().SetPosition({0.f, 0.5f, 1.f});
    engine::Physics::SyncTransforms();
    Step();
    // Both flags start at the opposite of what is expected, so CheckWall has to write each of
    // them.
    bool wall = true, top = false;
    sensors_->CheckWall(wall, top);
    EXPECT_FALSE(wall);
    EXPECT_TRUE(top);
    WallThere(true);
    wall_->transform().SetLocalScale({1.f, 1.f, 1.f});
    EXPECT_TRUE(Check());
    WallThere(false);
    StepSeconds(0.6);  // a check after more than 0.5 s forgets the old wall: no grace
    EXPECT_FALSE(Check());
}

}  // namespace
