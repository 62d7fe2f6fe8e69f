// The smart NPC's motor on a real body standing on a plane: landings,
// friction, the grounded flag while rising, the get-out of a vehicle.
#include <gtest/gtest.h>

#include "engine/anim/clips/AnimationClip.h"
#include "engine/physics/Rigidbody.h"
#include "tests/game/combat/enemy/smart/SmartNpcFixture.h"

namespace smarttest {
namespace {

using Game::Enemy::SmartHumanoidAnimationController;

// Drives the smart NPC's motor by hand and checks how the body lands, slides, keeps its grounded
// flag and waits for a vehicle get-out. Most tests use Motor to bind a separate motor object to a
// quiet NPC, and Run to pair one Move with one engine step per frame. The last test goes through a
// full smart controller instead, with the animator controller built here. That one enters a 1 s
// GetOut state on the StartInCar trigger and returns to Idle at its end. Clip and behaviour are
// registered before the JSON naming them is parsed, and the parsed result is kept for later calls.
std::shared_ptr<const engine::AnimatorController> GetOutController() {
    if (!engine::AnimationClips::Has("MotorTest.GetOut"))
        engine::AnimationClips::Register("MotorTest.GetOut", [] { return engine::AnimationClip("MotorTest.GetOut", 1.f, false); });
    Game::Enemy::ForceGetOutReset::Register();
    static auto c = engine::AnimatorController::Parse(
        R"({"parameters":[{"name":"VehicleType","type":"int"},{"name":"ForceGet","type":"bool"},
                          {"name":"DeadInCar","type":"bool"},{"name":"StartInCar","type":"trigger"},
                          {"name":"Forward","type":"float"},{"name":"OnGround","type":"bool"}],
            "layers":[{"name":"Base Layer","defaultState":"Idle",
              "groups":[{"name":"GetOut","behaviours":["ForceGetOutReset"]}],
              "states":[{"name":"Idle"},{"name":"GetOut","clip":"MotorTest.GetOut","group":"GetOut"}],
              "transitions":[{"from":"Any","to":"GetOut","duration":0,"conditions":[{"mode":"If","parameter":"StartInCar"}]},
                             {"from":"GetOut","to":"Idle","duration":0,"hasExitTime":true,"exitTime":1}]}]})",
        "motor test");
    return c;
}

class SmartNpcMotorTest : public SmartNpcTest {
protected:
    // A quiet NPC standing at `at` with a motor of its own.
    SmartHumanoidAnimationController* Motor(Vec3 at) {
        npc = Take(at);
        GameObject* g = GameObject::Create("Motor");
        motor = g->AddComponent<SmartHumanoidAnimationController>();
        motor->GroundLayerMask = 1u;
        motor->ZeroFrictionMaterial.name = "ZeroFriction";
        motor->ZeroFrictionMaterial.dynamicFriction = 0.f;
        motor->HighFrictionMaterial.name = "HighFriction";
        motor->HighFrictionMaterial.dynamicFriction = 1.f;
        // Init binds the motor to the NPC's body and comes last, once the ground mask and both
        // materials are set.
        motor->Init(npc);
        return motor;
    }
    void Run(const SmartHumanoidAnimationController::Input& in, int frames) {
        for (int i = 0; i < frames; ++i) {
            // Move comes before the step, so each frame's physics sees the motion the motor has
            // just asked for.
            motor->Move(in);
            Step();
        }
    }
    HumanoidNPC* npc = nullptr;
    SmartHumanoidAnimationController* motor = nullptr;
};

TEST_F(SmartNpcMotorTest, ALandingReportsItsVerticalSpeedOnce) {
    Motor({0.f, 2.f, 0.f});
    std::vector<float> landings;
    motor->OnFallImpactCallback = [&landings](float speed) { landings.push_back(speed); };
    // At double gravity a 2 m fall takes about 0.45 s and ends near 8.9 m/s, well above the bound
    // of 3. The rest of the 2 s would expose a second report while the body stands.
    Run({}, 120);
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_GT(landings[0], 3.f) << "a 2 m fall with double gravity";
    EXPECT_TRUE(motor->onGround);
    EXPECT_NEAR(npc->transform().position().y, 0.f, 0.05f);
    EXPECT_TRUE(npc->NPCRigidbody->isKinematic()) << "the motor carries the body itself";
}

TEST_F(SmartNpcMotorTest, StandingTakesTheHighFrictionMaterialMovingNone) {
    Motor({});
    Run({}, 5);
    const engine::Collider* capsule = npc->GetComponent<engine::CapsuleCollider>();
    EXPECT_EQ(capsule->sharedMaterial().name, "HighFriction");
    SmartHumanoidAnimationController::Input walk;
    walk.CamMove = Vec3::forward();
    Run(walk, 30);
    EXPECT_EQ(capsule->sharedMaterial().name, "ZeroFriction");
    EXPECT_GT(npc->transform().position().z, 0.5f) << "it moved";
    // A wall ahead: the body slides along it instead of passing through.
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    // The wall is set 1.5 m ahead of where the NPC has got to, and raised by 1 m so that its 2 m
    // height starts at the ground.
    wall->transform().SetPosition(npc->transform().position() + Vec3{0.f, 1.f, 1.5f});
    wall->AddComponent<engine::BoxCollider>()->SetSize({4.f, 2.f, 0.2f});
    Run(walk, 90);
    // Half the wall's 0.2 m thickness is 0.1, so the NPC's centre must not even reach the near
    // face after 1.5 s of walking.
    EXPECT_LT(npc->transform().position().z, wall->transform().position().z - 0.1f) << "the wall holds it";
}

TEST_F(SmartNpcMotorTest, RisingFastKeepsTheGroundedFlag) {
    Motor({});
    Run({}, 3);
    ASSERT_TRUE(motor->onGround);
    // The body is lifted without a step in between, so the flag still says grounded and the next
    // Move has to decide whether it stays.
    npc->transform().SetPosition({0.f, 1.f, 0.f});
    // The faster rise is tried first because it keeps a flag that is already set. Once the slower
    // one has cleared it, there would be nothing left to keep.
    motor->velocity = {0.f, 3.f, 0.f};
    motor->Move({});
    EXPECT_TRUE(motor->onGround) << "rising at 3 m/s";
    motor->velocity = {0.f, 2.f, 0.f};
    motor->Move({});
    EXPECT_FALSE(motor->onGround) << "rising at 2 m/s, 1 m up";
}

TEST_F(SmartNpcMotorTest, StartInCarSetsTheGetOutAndForceGetBlocksTheStepUntilItHasPlayedOnce) {
    HumanoidNPC* quiet = Take({});
    // The animator needs this controller before the alarm, because StartInCar sets parameters that
    // are defined in it.
    quiet->NPCAnimator->SetController(GetOutController());
    quiet->NPCAnimator->SetRecording(true);
    Game::Character::HitEntity* gang = Disturber(Faction::Gang, {0.f, 0.f, 8.f});
    quiet->SpecificNpcLinks.SmartActionType = ActionType::Agressive;
    quiet->OnAlarm(gang);
    SmartHumanoidController* smart = Smart(quiet);
    ASSERT_NE(smart, nullptr);
    engine::Animator* anim = quiet->NPCAnimator.get();
    smart->AnimationController->StartInCar(Game::Vehicle::VehicleType::Car, true, true);
    EXPECT_EQ(anim->GetInteger("VehicleType"), int(Game::Vehicle::VehicleType::Car));
    EXPECT_TRUE(anim->GetBool("ForceGet"));
    EXPECT_TRUE(anim->GetBool("DeadInCar"));
    int triggers = 0;
    // Recording has run since before the alarm, so a total of 1 also shows that nothing else fired
    // a trigger.
    for (const auto& r : anim->records()) triggers += r.call == "SetTrigger";
    EXPECT_EQ(triggers, 1);
    EXPECT_TRUE(smart->AnimationController->CantMove());
    // The controller is moved 1 m off its NPC as a marker: a running step pulls it back to 0, so
    // an unchanged 1 means the step is blocked.
    smart->transform().SetLocalPosition({0.f, 0.f, 1.f});
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(smart->transform().localPosition().z, 1.f) << "the step waits";
    // With the first 0.5 s this makes 1.1 s, past the end of the 1 s clip, so the behaviour has
    // had time to clear ForceGet.
    StepSeconds(0.6);
    EXPECT_FALSE(anim->GetBool("ForceGet")) << "the get-out passed 0.9";
    Step(2);
    EXPECT_FLOAT_EQ(smart->transform().localPosition().z, 0.f) << "the step runs again";
}

}  // namespace
}  // namespace smarttest
