// The body controller's movement core on real physics: the content's
// humanoid body (capsule, rigid body, the animator from data/, its surface
// sensor) standing on a plane beside the player camera, driven through Move
// once per fixed step as the player drives it.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "content/templates/heroes/Humanoid.h"
#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/sensors/CharacterSensors.h"
#include "game/character/player/Player.h"
#include "tests/game/camera/CameraRigSupport.h"

using namespace engine;
using Game::Character::Player;
using Game::Character::SurfaceSensor;
using Game::Character::CharacterController::AnimationController;
using Game::Character::CharacterController::AnimState;

namespace {

// Calls Move once per fixed step with `record`, as the player's own step
// does, and notes the body's velocity before and after.
class MoveDriver : public Behaviour {
public:
    // Used without a null check in each step, so it has to be set before the first step after the
    // component is added.
    AnimationController* controller = nullptr;
    // Kept from step to step: a button set here stays pressed until the test clears it.
    AnimationController::Input record;
    // Both are read right around Move, so their difference is what Move did, without the physics
    // that follows in the same step.
    Vec3 before, after;  // world velocity
    // Grows by one entry per driven step; a test that searches it clears it first.
    std::vector<Vec3> localBefore;

protected:
    void FixedUpdate() override {
        Rigidbody* body = GetComponent<Rigidbody>();
        before = body->velocity();
        localBefore.push_back(transform().InverseTransformDirection(before));
        controller->Move(record);
        after = body->velocity();
    }
};

// Plain pointers to one character's parts, which the scene owns. Copies of this struct refer to
// the same character.
struct Body {
    GameObject* object = nullptr;
    AnimationController* controller = nullptr;
    Rigidbody* rigidbody = nullptr;
    SurfaceSensor* sensor = nullptr;
    MoveDriver* driver = nullptr;
    Animator* animator() const { return object->GetComponent<Animator>(); }
    // Sets the velocity along with the position, so no speed from before the move carries over. By
    // default the body arrives at rest.
    void Teleport(Vec3 feet, Vec3 velocity = Vec3::zero()) const {
        rigidbody->SetPosition(feet);
        rigidbody->SetVelocity(velocity);
    }
};

// Owns the jump and impact records that the controller's callbacks fill. They are shared by all
// bodies of a test, so the counts are clear as long as a test makes one body.
class AnimationControllerTest : public cameratest::CameraRigTest {
protected:
    void SetUp() override {
        // Frame and fixed step are both 0.01 s, so one frame carries one fixed step and Step(100)
        // spans one second. The step counts and time limits in the tests rest on this.
        frameDelta = 0.01;
        CameraRigTest::SetUp();
        Time::SetFixedDeltaTime(0.01f);
        GameObject* ground = GameObject::Create("Ground");
        // The box is 1 m thick and centred half a metre down, which puts its top at y = 0, where
        // the feet stand.
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<BoxCollider>()->SetSize({400, 1, 400});
        Wake();
    }

    // The hero (a Player) or a plain humanoid, standing at `feet`, settled.
    Body MakeBody(bool asPlayer, Vec3 feet = Vec3::zero()) {
        Body b;
        b.object = asPlayer ? &hero() : GameObject::Create("Npc");
        b.object->transform().SetPosition(feet);
        // The test drives Move itself: the player is there to be read, its own step stays off.
        if (asPlayer) b.object->AddComponent<Player>()->SetEnabled(false);
        content::BuildHumanoidBody(*b.object, {.playerSensor = asPlayer});
        b.controller = b.object->GetComponent<AnimationController>();
        b.rigidbody = b.object->GetComponent<Rigidbody>();
        b.sensor = b.object->GetComponent<SurfaceSensor>();
        b.controller->Initialization();
        b.controller->JumpEvent.Listen([this] { ++jumps; });
        b.controller->OnFallImpactCallback = [this](Vec3 v) { impacts.push_back(v); };
        b.driver = b.object->AddComponent<MoveDriver>();
        b.driver->controller = b.controller;
        // A look point 100 m ahead along +z keeps the body facing forward until a test points it
        // elsewhere.
        b.driver->record.lookPos = feet + Vec3::forward() * 100.f;
        // 0.6 s of standing brings the body to rest on the ground and takes it past the quarter
        // second after a landing in which a jump is refused.
        Step(60);
        return b;
    }

    int jumps = 0;
    std::vector<Vec3> impacts;
};

// No step runs after the setup: the driver is off and Move is called once by hand. Position and
// velocity can therefore be compared exactly, and the move and jump inputs would show if Move
// acted on them.
TEST_F(AnimationControllerTest, WithoutAnAnimatorMoveLeavesTheBodyAlone) {
    Body b = MakeBody(true);
    b.driver->SetEnabled(false);
    b.controller->SetAnimator(nullptr);
    b.rigidbody->SetVelocity({1, 2, 3});
    const Vec3 at = b.rigidbody->position();
    AnimationController::Input in;
    in.camMove = {1, 0, 0};
    in.jump = true;
    b.controller->Move(in);
    EXPECT_EQ(b.rigidbody->position(), at);
    EXPECT_EQ(b.rigidbody->velocity(), Vec3(1, 2, 3));
    EXPECT_EQ(jumps, 0);
}

// The arrange function runs on a settled body, just before the single step that asks for the jump.
// It is a plain function pointer, so the lambdas cannot capture and work through the Body they are
// given.
struct JumpGate {
    const char* name;
    void (*arrange)(Body&);
    bool jumps;
};

class JumpGates : public AnimationControllerTest, public testing::WithParamInterface<JumpGate> {};

// The body is first shown to stand on the ground, so a refused jump is due to the arranged gate
// and not to a bad start.
TEST_P(JumpGates, ATakeOffNeedsEveryGateOpen) {
    Body b = MakeBody(true);
    ASSERT_TRUE(b.controller->AnimOnGround);
    GetParam().arrange(b);
    b.driver->record.jump = true;
    Step();
    if (GetParam().jumps) {
        EXPECT_EQ(jumps, 1);
        // Exact, because the velocity is read straight after Move, before the step's physics can
        // change it.
        EXPECT_FLOAT_EQ(b.driver->after.y, b.controller->jumpPower);
        // The forward push is a few m/s, not jumpPower squared.
        EXPECT_NEAR(Vec3(b.driver->after.x, 0, b.driver->after.z).magnitude(), 3.f, 0.01f);
        EXPECT_EQ(b.controller->CurAnimState(), AnimState::Jump);
        // A jump lifts the fall speed needed for gliding to 50, so the descent of an ordinary jump
        // does not turn into a glide. The gliding tests build on this.
        EXPECT_FLOAT_EQ(b.controller->fallToGlideSpeed, 50.f);
    } else {
        EXPECT_EQ(jumps, 0);
        EXPECT_NEAR(b.driver->after.y, 0.f, 1e-3f);
        EXPECT_NE(b.controller->CurAnimState(), AnimState::Jump);
    }
}

// The two roofs bracket the headroom a jump needs: 0.4 m above the head refuses it and 0.6 m
// allows it.
INSTANTIATE_TEST_SUITE_P(
    Gates, JumpGates,
    testing::Values(
        JumpGate{"Open", [](Body&) {}, true},
        JumpGate{"LandedUnderAQuarterSecondAgo",
                 [](Body& b) { b.controller->lastAirTime = Time::time() - 0.2f; }, false},
        JumpGate{"BoxJustAboveTheHead",
                 [](Body&) {
                     GameObject* roof = GameObject::Create("Roof");
                     roof->transform().SetPosition({0, 1.8f + 0.4f + 0.25f, 0});  // its underside 0.4 m up
                     roof->AddComponent<BoxCollider>()->SetSize({3, 0.5f, 3});
                 },
                 false},
        JumpGate{"BoxWellAboveTheHead",
                 [](Body&) {
                     GameObject* roof = GameObject::Create("Roof");
                     // The centre is at 2.65 and the box is 0.5 high, so its underside is at 2.4,
                     // which is 0.6 m above a head at 1.8.
                     roof->transform().SetPosition({0, 1.8f + 0.6f + 0.25f, 0});
                     roof->AddComponent<BoxCollider>()->SetSize({3, 0.5f, 3});
                 },
                 true},
        JumpGate{"OutsideGrounded",
                 [](Body& b) {
                     // The update with zero time puts the state change into effect at once, so the
                     // next step's Move already finds the animator outside its grounded state.
                     b.animator()->Play("Jump");
                     b.animator()->Update(0.f);
                 },
                 false},
        JumpGate{"DuringAPowerSkill", [](Body& b) { b.animator()->SetBool("PowerSkill", true); }, false},
        JumpGate{"Crouching", [](Body& b) { b.driver->record.crouch = true; }, false}),
    [](const testing::TestParamInfo<JumpGate>& info) { return std::string(info.param.name); });

// Right after take-off the ray still finds ground, so the sensor alone would call the body landed.
// The upward speed has to keep it airborne.
TEST_F(AnimationControllerTest, ARisingBodyStaysAirborneWhileTheGroundIsStillBelow) {
    Body b = MakeBody(true);
    b.sensor->CheckingRayLenght = 3.f;  // ground stays in reach through the climb
    b.driver->record.jump = true;
    Step();
    ASSERT_EQ(jumps, 1);
    b.driver->record.jump = false;
    for (int i = 0; i < 3; ++i) {
        Step();
        // Confirms the premise of the check: the body is still climbing at 6 m/s or more when Move
        // runs.
        ASSERT_GE(b.driver->before.y, 6.f);
        EXPECT_TRUE(b.sensor->AboveGround());
        EXPECT_FALSE(b.controller->AnimOnGround) << "step " << i;
    }
}

// The sideways input is held all the way down, so a horizontal speed of zero at touchdown shows
// that the landing stops the slide even against the input.
TEST_F(AnimationControllerTest, LandingReportsTheSampledFallOnceAndStopsTheSlide) {
    Body b = MakeBody(true);
    b.driver->record.camMove = {1, 0, 0};
    b.Teleport({0, 3, 0}, {2, 0, 0});
    // Drops the settling steps, so the samples searched below come from this fall.
    b.driver->localBefore.clear();
    int landingStep = -1;
    // Stops at the step that reports the landing, so the driver's velocities still belong to that
    // step. The limit of 150 steps gives the fall 1.5 s.
    for (int i = 0; i < 150 && landingStep < 0; ++i) {
        Step();
        if (!impacts.empty()) landingStep = i;
    }
    // An impact in the first ten steps would mean the teleport was taken for a landing.
    ASSERT_GE(landingStep, 10);
    EXPECT_FLOAT_EQ(b.driver->after.x, 0.f);
    EXPECT_FLOAT_EQ(b.driver->after.z, 0.f);
    // The sample is the local velocity of one of the last five steps before.
    const std::vector<Vec3>& seen = b.driver->localBefore;
    bool matched = false;
    // The last entry belongs to the landing step itself and is left out. With 80 entries, k runs
    // from 74 to 78, the five steps before it. With fewer than six entries the search starts at 0,
    // which also keeps the unsigned subtraction from wrapping.
    for (size_t k = seen.size() >= 6 ? seen.size() - 6 : 0; k + 1 < seen.size(); ++k)
        matched = matched || (seen[k] - impacts[0]).magnitude() < 1e-3f;
    EXPECT_TRUE(matched);
    EXPECT_LT(impacts[0].y, -5.f);
    // Half a second more on the ground must not report the same landing again.
    Step(50);
    EXPECT_EQ(impacts.size(), 1u);
    EXPECT_TRUE(b.controller->AnimOnGround);
}

// The fall speed is given as a positive number and turned downward by the test. Below says what
// lies under the body: nothing, a trigger box or a solid one.
struct GlideCase {
    const char* name;
    bool afterJump;  // else the threshold is 1, as the rope and swing leave it
    float fallSpeed;
    enum Below { Clear, TriggerVolume, Roof } below;
    bool glides;
};

class Gliding : public AnimationControllerTest, public testing::WithParamInterface<GlideCase> {};

// A single step after the teleport decides, so the fall speed is still close to the row's value
// when the controller judges it.
TEST_P(Gliding, NeedsTheFallSpeedAndAClearDrop) {
    const GlideCase c = GetParam();
    Body b = MakeBody(true);
    if (c.afterJump) {
        b.driver->record.jump = true;
        Step();
        ASSERT_EQ(jumps, 1);
        b.driver->record.jump = false;
    } else {
        b.controller->fallToGlideSpeed = 1.f;
    }
    if (c.below != GlideCase::Clear) {
        GameObject* box = GameObject::Create("Below");
        // The box reaches up to 3.25, leaving 2.75 m below a body placed at 6. As a solid it rules
        // out gliding; as a trigger volume it must be ignored.
        box->transform().SetPosition({0, 3, 0});
        auto* collider = box->AddComponent<BoxCollider>();
        collider->SetSize({4, 0.5f, 4});
        collider->SetIsTrigger(c.below == GlideCase::TriggerVolume);
    }
    b.Teleport({0, 6, 0}, {0, -c.fallSpeed, 0});
    Step();
    EXPECT_FALSE(b.controller->AnimOnGround);
    EXPECT_EQ(b.controller->IsGliding(), c.glides);
    // The camera must follow the controller both ways: in the glide transition when gliding, and
    // not in it otherwise.
    EXPECT_EQ(cam().cameraTransition == CameraTransition::Glide, c.glides);
}

// After a jump the threshold is 50, so falling at 20 does not glide. With the threshold at 1, a
// fall at 2 glides and one at 0.5 does not.
INSTANTIATE_TEST_SUITE_P(
    Falls, Gliding,
    testing::Values(GlideCase{"AfterAPlainJumpAt20", true, 20.f, GlideCase::Clear, false},
                    GlideCase{"LowThresholdOverAClearDrop", false, 2.f, GlideCase::Clear, true},
                    GlideCase{"LowThresholdOverATriggerVolume", false, 2.f, GlideCase::TriggerVolume, true},
                    GlideCase{"LowThresholdOverARoof", false, 2.f, GlideCase::Roof, false},
                    GlideCase{"LowThresholdTooSlow", false, 0.5f, GlideCase::Clear, false}),
    [](const testing::TestParamInfo<GlideCase>& info) { return std::string(info.param.name); });

// One sprinting step turns 4 m/s into 4 x 1.1 = 4.4 and shows the effect. The controller's own
// velocity field keeps the value from before the boost, which is why the second check multiplies
// it.
TEST_F(AnimationControllerTest, SprintingOnTheGroundSpeedsUpAndTheEffectLingers) {
    Body b = MakeBody(true);
    GameObject* effect = b.controller->sprintEffect.get();
    ASSERT_NE(effect, nullptr);
    b.driver->record.sprint = true;
    b.driver->record.camMove = {0, 0, 1};
    b.rigidbody->SetVelocity({0, 0, 4});
    Step();
    EXPECT_NEAR(b.driver->after.z, 4.4f, 1e-3f);
    EXPECT_NEAR(b.driver->after.z, b.controller->velocity.z * 1.1f, 1e-4f);
    EXPECT_TRUE(effect->activeSelf());

    b.driver->record.sprint = false;
    Step(140);  // 1.4 s after the last sprinting step
    EXPECT_TRUE(effect->activeSelf());
    // Brings the wait to 1.6 s, so the switch-off falls between 1.4 and 1.6 s after the last
    // sprinting step.
    Step(20);
    EXPECT_FALSE(effect->activeSelf());
    // Only one switch-off is ever pending: shown again by hand, the effect
    // stays until the next one is due.
    effect->SetActive(true);
    Step(50);
    EXPECT_TRUE(effect->activeSelf());
    // A sprinting step cancels the pending one.
    b.driver->record.sprint = true;
    Step();
    b.driver->record.sprint = false;
    // The wait counts anew from the one sprinting step just made: still shown after 1.4 s, gone by
    // 1.6 s.
    Step(140);
    EXPECT_TRUE(effect->activeSelf());
    Step(20);
    EXPECT_FALSE(effect->activeSelf());
}

// The same capsule changes its material with the input: high friction while no move is asked for,
// so it holds its place, and none while moving, so it does not drag on the ground.
TEST_F(AnimationControllerTest, StandingGripsAndMovingSlides) {
    Body b = MakeBody(true);
    Collider* capsule = b.object->GetComponent<CapsuleCollider>();
    Step();
    EXPECT_EQ(capsule->sharedMaterial().name, "HighFriction");
    b.driver->record.camMove = {0, 0, 1};
    // Cleared first, so the constraints checked after the step must have been set again during it.
    b.rigidbody->SetConstraints(RigidbodyConstraints::None);
    Step();
    EXPECT_EQ(capsule->sharedMaterial().name, "ZeroFriction");
    EXPECT_EQ(static_cast<int>(b.rigidbody->constraints()), 80);
}

// Runs the whole cycle of standing, jumping and landing on a body with no Player component, where
// a query about swimming must answer false.
TEST_F(AnimationControllerTest, AHumanoidWithoutAPlayerReadsAsNotSwimming) {
    Body npc = MakeBody(false, {5, 0, 0});
    EXPECT_FALSE(npc.controller->isPlayer);
    EXPECT_FALSE(npc.controller->PlayerIsSwiming());
    EXPECT_TRUE(npc.controller->AnimOnGround);
    npc.driver->record.jump = true;
    Step();
    EXPECT_EQ(jumps, 1);
    npc.driver->record.jump = false;
    // Waits up to 3 s for the landing and stops at the first impact, so the jump's length need not
    // be known.
    for (int i = 0; i < 300 && impacts.empty(); ++i) Step();
    EXPECT_EQ(impacts.size(), 1u);
    Step(30);
    EXPECT_TRUE(npc.controller->AnimOnGround);
}

TEST_F(AnimationControllerTest, RootMotionCarriesTheBodyAlongTheGround) {
    Body b = MakeBody(true);
    b.animator()->SetFloat("Forward", 1.f);  // the run
    b.driver->record.camMove = {0, 0, 1};
    // The raw stick has its forward axis in y, while the camera-relative move above has it in z.
    // Both describe the same push forward.
    b.driver->record.inputMove = {0, 1, 0};
    Step(100);
    const Vec3 at = b.rigidbody->position();
    EXPECT_GT(at.z, 3.f);  // the run clip's 4.5 m/s, after the blend
    EXPECT_LT(at.z, 5.f);
    EXPECT_NEAR(at.x, 0.f, 0.05f);
    EXPECT_NEAR(at.y, 0.f, 0.05f);
    EXPECT_TRUE(b.controller->AnimOnGround);
}

// The look point goes to the right together with the move, and a yaw of 90 degrees faces +x. Once
// the body has turned, the move lies straight ahead of it again, so the strafe amount falls back
// to zero.
TEST_F(AnimationControllerTest, TheBodyTurnsTowardTheMoveDirection) {
    Body b = MakeBody(true);
    b.driver->record.camMove = {1, 0, 0};  // to the right
    b.driver->record.lookPos = {100, 0, 0};
    Step(100);
    EXPECT_NEAR(Mathf::NormalizeAngle(b.object->transform().eulerAngles().y), 90.f, 3.f);
    EXPECT_NEAR(b.controller->GetStrafeAmount(), 0.f, 0.05f);
    EXPECT_NEAR(b.controller->GetForwardAmount(), 0.8f, 0.05f);  // walking pace when not sprinting
}

// Each value is first brought out of its neutral state, and the death and the wall camera are
// asserted, so the checks after Reset see a real change.
TEST_F(AnimationControllerTest, ResetReturnsTheBodyToItsNeutralState) {
    Body b = MakeBody(true);
    b.driver->record.die = true;
    Step();
    ASSERT_EQ(b.controller->CurAnimState(), AnimState::Death);
    b.controller->SetHasWall(true);
    ASSERT_EQ(cam().cameraTransition, CameraTransition::Wall);
    b.driver->SetEnabled(false);
    // Set by hand after the last step, so nothing but Reset can put them back.
    b.controller->IsSuperFlying = true;
    b.controller->input.die = true;
    b.controller->Reset();
    EXPECT_EQ(b.controller->CurAnimState(), AnimState::Move);
    EXPECT_FALSE(b.controller->IsSuperFlying);
    EXPECT_FALSE(b.controller->hasWall());
    EXPECT_EQ(cam().cameraTransition, CameraTransition::Ground);
    EXPECT_TRUE(b.controller->AnimOnGround);
    EXPECT_FALSE(b.controller->input.die);
}

TEST_F(AnimationControllerTest, ThePlayersSensorChecksDrowningEveryStep) {
    Body b = MakeBody(true);
    Player* player = b.object->GetComponent<Player>();
    player->SetEnabled(false);  // only the sensor's checks: the player's own step checks too
    // The settling steps have already been counted, so the test compares the growth over ten steps
    // and not the total.
    const int before = player->checkDrowningCalls;
    Step(10);
    EXPECT_EQ(player->checkDrowningCalls - before, 10);
}

// In the water the jump comes from jumpFly, not jump. It pushes 18 m/s forward as well as 18 up,
// where a jump from the ground pushes 3 forward.
TEST_F(AnimationControllerTest, ASwimmerJumpsOutOfTheWater) {
    Body b = MakeBody(true);
    b.object->GetComponent<Player>()->SetEnabled(false);  // its own step would work swimming out anew
    b.object->GetComponent<Player>()->IsSwiming = true;
    b.controller->swimJumpMultiplier = 1.5f;
    b.driver->record.jumpFly = true;
    // Turned on just before the single step, so the settling adds no writes to the list compared
    // below.
    b.animator()->SetRecording(true);
    Step();
    EXPECT_EQ(jumps, 1);
    EXPECT_FLOAT_EQ(b.driver->after.y, 18.f);
    EXPECT_NEAR(Vec3(b.driver->after.x, 0, b.driver->after.z).magnitude(), 18.f, 0.01f);
    // The jump raises "IsFlying"; the animator feed later in the same step
    // writes it back to the super-flight flag.
    const std::string isFlying = std::to_string(engine::StringToHash("IsFlying"));
    // The records name a parameter by its hash written as decimal text, so the filter compares
    // with that text. The writes are kept in call order, because the order 1 then 0 is what the
    // test checks.
    std::vector<float> writes;
    for (const engine::AnimatorRecord& r : b.animator()->records())
        if (r.call == "SetBool" && r.name == isFlying) writes.push_back(r.value);
    EXPECT_EQ(writes, (std::vector<float>{1.f, 0.f}));
    EXPECT_EQ(b.controller->CurAnimState(), AnimState::Jump);
}

}  // namespace
