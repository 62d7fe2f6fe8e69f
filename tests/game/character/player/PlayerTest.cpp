// The player's step on a real body: landings, the fly toggle and the move
// state, stamina and the walk scale read from the input slots, the refills
// under a held pause, and the anti-tunnelling ray.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/AnimatorController.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "game/camera/effects/CameraEffects.h"
#include "game/camera/effects/EffectManager.h"
#include "game/character/movement/AnimationController.h"
#include "game/character/sensors/CharacterSensors.h"
#include "game/character/sensors/DontGoThroughThings.h"
#include "game/character/powers/RobotPowers.h"
#include "game/input/slots/InputManager.h"
#include "tests/game/character/body/HumanSupport.h"

using engine::Vec2;
using engine::Vec3;
using Game::CameraInput::InputType;
using Game::Character::Player;
using Game::Character::CharacterController::AnimationController;

namespace {

// A controller with the parameters the feed writes and a "Grounded" state.
constexpr const char* kController = R"({
  "parameters": [
    {"name": "Forward", "type": "float"}, {"name": "Turn", "type": "float"}, {"name": "Jump", "type": "float"},
    {"name": "OnGround", "type": "bool"}, {"name": "Crouch", "type": "bool"}, {"name": "Sprint", "type": "bool"},
    {"name": "Reset", "type": "trigger"}, {"name": "Die", "type": "trigger"}, {"name": "DoMelee", "type": "bool"},
    {"name": "DoSmash", "type": "bool"}, {"name": "Melee", "type": "int"}, {"name": "InstantSnapMove", "type": "bool"}
  ],
  "layers": [{"states": [{"name": "Grounded"}]}]
})";

// Gives each test a floor, an input manager and an effect manager. Tests that need the animation
// feed build the hero with MakeHero; tests that call the player's methods directly can do with
// MakeBody.
class PlayerTest : public humantest::HumanTest {
protected:
    void SetUp() override {
        HumanTest::SetUp();
        engine::GameObject* ground = engine::GameObject::Create("Ground");
        // Half of the 1 m thickness below zero puts the floor's upper face at y = 0, so a hero
        // made at the default feet position stands on it.
        ground->transform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
        input_ = engine::GameObject::Create("CameraInput")->AddComponent<Game::CameraInput::InputManager>();
        effects_ = engine::GameObject::Create("Effects")->AddComponent<EffectManager>();
    }

    // The hero with its controller, animator and surface sensor, initialised.
    Player& MakeHero(Vec3 feet = {}) {
        // Every component is added and configured before any is initialised; then the controller,
        // the player and the sensor are initialised in that order. Keep a new component's set-up
        // above the three calls.
        Player& player = MakeBody<Player>(feet);
        engine::GameObject& go = player.gameObject();
        go.GetComponent<engine::Rigidbody>()->SetUseGravity(true);
        auto* animator = go.AddComponent<engine::Animator>();
        animator->SetController(engine::AnimatorController::Parse(kController, "test"));
        controller_ = go.AddComponent<AnimationController>();
        controller_->UseSuperFly = true;
        engine::GameObject* sensorObject = engine::GameObject::Create("Sensor", &go.transform());
        auto* sensor = sensorObject->AddComponent<Game::Character::PlayerSurfaceSensor>();
        // The floor was made without a layer of its own, so the sensor is told to accept every
        // layer.
        sensor->SurfaceLayerMask = engine::kAllLayers;
        sensor->TransformPositionOffset = {0, 0.5f, 0};
        controller_->Initialization();
        player.Initialization(true);
        sensor->Init();
        return player;
    }

    // Writes straight into the input slot, where the value stays until Release, so one call covers
    // many steps. The value must have the type the slot is read as: a bool for Fly, Sprint or
    // Walk, a Vec2 for Move.
    void Hold(InputType slot, Game::CameraInput::InputValue value) {
        // The enum value is the array index, so the slots must stand in the order of InputType.
        Game::CameraInput::Input& in = input_->GetInputArray()[static_cast<size_t>(slot)];
        in.Valid = true;
        in.Enabled = true;
        in.Value = value;
    }
    // Clears the valid mark alone; the slot keeps its last value and its enabled flag.
    void Release(InputType slot) { input_->GetInputArray()[static_cast<size_t>(slot)].Valid = false; }

    AnimationController& controller() { return *controller_; }
    EffectManager& effects() { return *effects_; }

private:
    Game::CameraInput::InputManager* input_ = nullptr;
    EffectManager* effects_ = nullptr;
    AnimationController* controller_ = nullptr;
};

// Landings: damage (v - 10)^2 x mass / 75 above 10 m/s, a fall as a ragdoll.
struct LandingCase {
    const char* name;
    // Downward speed as a positive number; the test negates it to build the impact velocity.
    float verticalSpeed;
    bool inWater;
    float damage;
};

class Landings : public PlayerTest, public testing::WithParamInterface<LandingCase> {};

TEST_P(Landings, HurtAboveTenMetresPerSecond) {
    const LandingCase c = GetParam();
    Player& player = MakeBody<Player>();
    player.Initialization(true);
    player.IsInWater = c.inWater;
    player.OnFallImpact({0, -c.verticalSpeed, 0});
    // At 14 m/s the loss is 4^2 x 80 / 75 = 17.07, which leaves 82.93 of 100. At 18 m/s it is 64 x
    // 80 / 75 = 68.27, which leaves 31.73.
    EXPECT_NEAR(player.Health.Current, 100.f - c.damage, 0.01f);
    // The ragdoll has to go with the damage: a landing that costs nothing must leave the hero on
    // its feet.
    EXPECT_EQ(player.CurrentRagdoll() != nullptr, c.damage > 0.f);
}

// The 10 m/s row pins the limit itself as harmless, and the water row repeats a speed that hurts
// on land. The names become test names, so they may hold letters, digits and underscores but no
// spaces.
INSTANTIATE_TEST_SUITE_P(Table, Landings,
                         testing::Values(LandingCase{"TenExactly", 10.f, false, 0.f},
                                         LandingCase{"Fourteen", 14.f, false, 16.f * 80.f / 75.f},
                                         LandingCase{"FourteenInWater", 14.f, true, 0.f},
                                         LandingCase{"Eighteen", 18.f, false, 64.f * 80.f / 75.f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlayerTest, ASuperheroLandingCountsOnlyTheVerticalSpeed) {
    Player& player = MakeBody<Player>();
    player.Initialization(true);
    auto* powers = player.gameObject().AddComponent<RobotPowers>();
    StepSeconds(2.5);  // superhero landings wait 2 s after the level loaded
    // The whole vector is over 30 m/s long but falls at just 4.9, so a landing judged by the full
    // speed would start the effect here and fail.
    player.OnFallImpactSuperhero({30.f, -4.9f, 0.f});
    EXPECT_FALSE(effects().Create<Fall>()->Playing);
    EXPECT_TRUE(powers->calls.empty());
    player.OnFallImpactSuperhero({0.f, -6.f, 0.f});
    EXPECT_TRUE(effects().Create<Fall>()->Playing);  // the camera's dip
    // The effect receives the downward speed with its sign removed: -6 becomes 6.
    EXPECT_FLOAT_EQ(effects().Create<Fall>()->ImpactVelocity, 6.f);
    // No explosion template: the robot powers' landing sound instead.
    ASSERT_EQ(powers->calls.size(), 1u);
    EXPECT_EQ(powers->calls.front(), "PlayLandingSound");
    EXPECT_FLOAT_EQ(player.Health.Current, 100.f);
}

// While fly is held, the default state keeps flipping but the current state must not follow. The
// flip is taken over on the first step after the release.
TEST_F(PlayerTest, HoldingFlyTogglesTheDefaultStateAndTheFirstStepWithoutItTakesIt) {
    Player& player = MakeHero();
    StepSeconds(0.5);
    Hold(InputType::Fly, true);
    int toggles = 0;
    Player::MoveState last = player.defMoveState;
    const Player::MoveState held = player.state;
    for (int i = 0; i < 60; ++i) {
        Step();
        // The comma puts both actions under the `if`, so each change is counted once and then
        // becomes the value to compare with.
        if (player.defMoveState != last) ++toggles, last = player.defMoveState;
        EXPECT_EQ(player.state, held);
    }
    // Three or four flips in 60 steps mean that the toggle repeats at an interval; a flip on every
    // step would give about 60.
    EXPECT_GE(toggles, 3);
    EXPECT_LE(toggles, 4);
    Release(InputType::Fly);
    // Sprint and movement are pressed before the same step that first sees fly released, so two
    // reasons to change state compete in it.
    Hold(InputType::Sprint, true);
    Hold(InputType::Move, Vec2(0, 1));
    Step();
    EXPECT_EQ(player.state, player.defMoveState) << "the pending switch wins over sprint";
}

// The same input is tried with too little stamina and then with plenty. A refused sprint must also
// leave the move at the 0.5 that was put in, while an accepted one raises it to 1.
TEST_F(PlayerTest, SprintSpendsStaminaOnlyWhenThereIsEnough) {
    Player& player = MakeHero();
    StepSeconds(0.3);
    Hold(InputType::Move, Vec2(0, 0.5f));
    Hold(InputType::Sprint, true);
    player.stats.stamina.Setup(0.3f, 100.f);  // below the 0.4 cost
    Step();
    EXPECT_FALSE(player.inputs.sprint);
    EXPECT_FLOAT_EQ(player.inputs.moveInput.y, 0.5f);

    player.stats.stamina.Setup(50.f, 100.f);
    StepSeconds(0.5);
    EXPECT_TRUE(player.inputs.sprint);
    EXPECT_FLOAT_EQ(player.inputs.moveInput.y, 1.f);
    EXPECT_LT(player.stats.stamina.Current, 50.f);
    // The allowance is 0.4 for 0.6 s, a little more than the half second that ran, so the lowest
    // passing value is 49.76. A full 0.4 taken in a single step would leave 49.6 and fail: the
    // cost has to be spread over time.
    EXPECT_GT(player.stats.stamina.Current, 50.f - 0.4f * 0.6f);
    // Still at its full value after the last step, so sprinting keeps putting the refill off.
    EXPECT_FLOAT_EQ(player.StaminaRefillDelay, Player::StaminaRefillDelayTimeout);
}

// The low-stamina warning plays below 15 % of the maximum and stops at or
// above it, exactly at the boundary whatever the maximum.
TEST_F(PlayerTest, TheStaminaWarningPlaysBelowFifteenPercentOnly) {
    Player& player = MakeHero();
    auto* warning = player.gameObject().AddComponent<engine::AudioSource>();
    // With this off, a playing source can only mean that the player's step started it.
    warning->playOnAwake = false;
    // The clip lasts one second, 8000 samples at 8000 per second. Looping keeps it from ending by
    // itself and looking as if the player had stopped it.
    warning->loop = true;
    warning->SetClip(engine::AudioClip::Create("warning", 1, 8000, std::vector<float>(8000, 0.f)));
    player.StaminaAduioSource = engine::Ref<engine::AudioSource>(warning);
    player.stats.stamina.RegenPerSecond = 0.f;  // the amounts stay as set
    // The rows go back and forth between playing and silent, so the warning must both start and
    // stop. 150 of 1000, 3 of 20 and 45 of 300 are exactly 15 %, where a rounded ratio could fall
    // on the wrong side.
    const struct {
        float current, max;
        bool playing;
    } cases[] = {
        {14.9f, 100.f, true}, {15.f, 100.f, false}, {15.1f, 100.f, false}, {0.f, 100.f, true},
        {150.f, 1000.f, false}, {149.f, 1000.f, true}, {3.f, 20.f, false}, {45.f, 300.f, false},
    };
    for (const auto& c : cases) {
        player.stats.stamina.Setup(c.current, c.max);
        Step();
        EXPECT_EQ(warning->isPlaying(), c.playing) << c.current << " of " << c.max;
    }
}

// The input (1, 1) is 1.41 long, yet the move may reach just 0.5, so it is limited to length 1 and
// then halved. Holding the walk button lifts the halving and gives 1.
TEST_F(PlayerTest, WalkByDefaultHalvesTheMoveWithoutTheWalkButton) {
    Player& player = MakeHero();
    player.WalkByDefault = true;
    Hold(InputType::Move, Vec2(1, 1));
    Step(3);
    EXPECT_LE(player.move.magnitude(), 0.5f + 1e-5f);
    EXPECT_GT(player.move.magnitude(), 0.49f);
    Hold(InputType::Walk, true);
    Step();
    EXPECT_NEAR(player.move.magnitude(), 1.f, 1e-5f);
}

// Both refills run while another part of the game holds the time at zero. They must still do their
// work, taking health from 20 to 100, without setting the time going again.
TEST_F(PlayerTest, TheRefillsLeaveAHeldPauseAlone) {
    Player& player = MakeBody<Player>();
    player.Initialization(true);
    player.Health.Setup(20.f, 100.f);
    {
        engine::TimeScaleRequest pause = engine::TimeScale::Pause();
        player.HealthRefill();
        player.StaminaRefill();
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.f);
        EXPECT_FLOAT_EQ(player.Health.Current, 100.f);
    }
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.f);
}

// Calls Die and Resurrect directly and checks that the second undoes the first. In between, the
// hero's object is inactive; afterwards it must be active at full health with no ragdoll left
// showing.
TEST_F(PlayerTest, TheResetInputStandsTheDeadHeroUp) {
    Player& player = MakeHero();
    Step();
    player.Die();
    EXPECT_TRUE(player.Dead);
    EXPECT_FALSE(player.gameObject().activeSelf());
    EXPECT_EQ(Game::Combat::EntityManager::Instance().EntityWasKilled(&player), false)
        << "the player's death does not reach the registry";
    player.Resurrect();
    EXPECT_FALSE(player.Dead);
    EXPECT_TRUE(player.gameObject().activeSelf());
    EXPECT_FLOAT_EQ(player.Health.Current, player.Health.Max);
    EXPECT_EQ(player.CurrentRagdoll(), nullptr);
    EXPECT_FALSE(ragdoll()->activeSelf());
}

// The animator feed, read from a recording animator: the melee hand-off
// with the ground smash, the Die and Reset triggers, an animator without a
// controller.
class AnimatorFeed : public PlayerTest {
protected:
    // Recording starts on the player's own animator with an empty list, so the writes made while
    // the hero was being set up do not count.
    engine::Animator& Recorder(Player& player) {
        auto* animator = player.GetComponent<engine::Animator>();
        animator->SetRecording(true);
        animator->ClearRecords();
        return *animator;
    }
    // Changes the player's own attack record and hands that same record to the input, so a later
    // call also changes what an earlier input refers to. Use each input before making the next.
    static AnimationController::Input Attack(Player& player, Game::Character::MeleeAttackState melee) {
        player.attackState->MeleeAttackState = melee;
        AnimationController::Input in;
        in.AttackState = player.attackState.shared();
        return in;
    }
    // The last value written to `parameter` by `call`, or -1 when never.
    static float Last(const engine::Animator& a, const char* call, const char* parameter) {
        // A write may be recorded under the parameter's plain name or under its hash as text, so
        // both forms are matched.
        const std::string id = std::to_string(engine::StringToHash(parameter));
        // Real values in these tests are 0 or more, so -1 tells a parameter that was not written
        // from one written as false.
        float v = -1.f;
        for (const engine::AnimatorRecord& r : a.records())
            if (r.call == call && (r.name == id || r.name == parameter)) v = r.value;
        return v;
    }
    static int Count(const engine::Animator& a, const char* call, const char* parameter) {
        const std::string id = std::to_string(engine::StringToHash(parameter));
        int n = 0;
        for (const engine::AnimatorRecord& r : a.records())
            if (r.call == call && (r.name == id || r.name == parameter)) ++n;
        return n;
    }
};

// One punch is sent twice, first into empty space and then at a robot, and the animator must get
// exactly one of smash and melee each time. The end of the attack is sent twice as well, to show
// that the flag is cleared once and not rewritten each step.
TEST_F(AnimatorFeed, ASmashHeroWithNothingAheadSmashesAndARobotAheadGetsTheMelee) {
    using Game::Character::MeleeAttackState;
    Player& player = MakeHero();
    player.Remote = true;  // the test hands the records
    player.NpcShootVectorOffset = {0, 1.2f, 0};
    controller().SmashPrefab = engine::Ref<engine::GameObject>(engine::GameObject::Create("SmashTemplate"));
    engine::Animator& a = Recorder(player);
    controller().Move(Attack(player, MeleeAttackState::PunchRight2));
    EXPECT_EQ(Last(a, "SetBool", "DoSmash"), 1.f);
    EXPECT_EQ(Last(a, "SetBool", "DoMelee"), 0.f);

    engine::GameObject* robot = engine::GameObject::Create("Robot");
    robot->tag = "Robot";
    robot->transform().SetPosition({0, 1, 3});
    // The box covers heights 0 to 2 and z from 2.5 to 3.5, so it takes in the 1.2 m height set as
    // the shoot offset above.
    robot->AddComponent<engine::BoxCollider>()->SetSize({1, 2, 1});
    a.ClearRecords();
    controller().Move(Attack(player, MeleeAttackState::PunchRight2));
    EXPECT_EQ(Last(a, "SetBool", "DoMelee"), 1.f);
    EXPECT_EQ(Last(a, "SetInteger", "Melee"), static_cast<float>(MeleeAttackState::PunchRight2));
    EXPECT_EQ(Last(a, "SetBool", "DoSmash"), 0.f);

    a.ClearRecords();
    controller().Move(Attack(player, MeleeAttackState::None));
    controller().Move(Attack(player, MeleeAttackState::None));
    EXPECT_EQ(Count(a, "SetBool", "DoMelee"), 1) << "cleared once";
    EXPECT_EQ(Last(a, "SetBool", "DoMelee"), 0.f);
}

// A trigger stays armed until a transition uses it. If Reset were still armed when Die is set, the
// animator could leave the death at once, so the death must disarm it.
TEST_F(AnimatorFeed, DieAndResetNeverStayArmedTogether) {
    Player& player = MakeHero();
    player.Remote = true;
    engine::Animator& a = Recorder(player);
    AnimationController::Input in;
    in.reset = true;
    controller().Move(in);
    in.reset = false;
    in.die = true;
    // Drops what the first move recorded, including its own Reset, so the counts below describe
    // the death alone.
    a.ClearRecords();
    controller().Move(in);
    EXPECT_EQ(Count(a, "SetTrigger", "Die"), 1);
    EXPECT_EQ(Count(a, "ResetTrigger", "Reset"), 1);
    EXPECT_EQ(Count(a, "SetTrigger", "Reset"), 0);
}

// The input asks for a death and a punch together, both of which write parameters on a normal
// animator, so an empty record shows that the missing controller stopped them.
TEST_F(AnimatorFeed, AnAnimatorWithoutAControllerGetsNoWrites) {
    Player& player = MakeHero();
    player.Remote = true;
    auto* animator = player.GetComponent<engine::Animator>();
    animator->SetController(nullptr);
    engine::Animator& a = Recorder(player);
    AnimationController::Input in;
    in.die = true;
    in.AttackState = player.attackState.shared();
    player.attackState->MeleeAttackState = Game::Character::MeleeAttackState::PunchLeft1;
    controller().Move(in);
    EXPECT_TRUE(a.records().empty());
}

// A marker of trigger entries.
class TriggerProbe : public engine::Behaviour {
public:
    // A count rather than a flag, so a trigger reported twice for one pass would be noticed.
    int entries = 0;

protected:
    void OnTriggerEnter(engine::Collider&) override { ++entries; }
};

// At 60 m/s the body would cover 36 m in the 0.6 s allowed, well past the wall at z = 20. The thin
// trigger at z = 8 must still be reported, although the physics itself ignores that pair of
// layers.
TEST_F(PlayerTest, AFastBodyStopsBeforeAThinWallAndTouchesTheTriggerOnItsWay) {
    constexpr int kProbeLayer = 20, kBodyLayer = 19;
    engine::Physics::IgnoreLayerCollision(kProbeLayer, kBodyLayer);  // only the ray meets the probe
    engine::GameObject* wall = engine::GameObject::Create("Wall");
    wall->transform().SetPosition({0, 1, 20});
    wall->AddComponent<engine::BoxCollider>()->SetSize({10, 4, 0.2f});
    engine::GameObject* probe = engine::GameObject::Create("Probe");
    probe->layer = kProbeLayer;
    probe->transform().SetPosition({0, 1, 8});
    auto* box = probe->AddComponent<engine::BoxCollider>();
    box->SetSize({10, 4, 0.05f});
    box->SetIsTrigger(true);
    auto* marker = probe->AddComponent<TriggerProbe>();

    engine::GameObject* body = engine::GameObject::Create("Runner");
    body->layer = kBodyLayer;
    body->transform().SetPosition({0, 0.5f, 0});
    auto* capsule = body->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.8f);
    capsule->SetCenter({0, 0.9f, 0});
    auto* rb = body->AddComponent<engine::Rigidbody>();
    // Without gravity the body flies level, its lowest point at y = 0.5, so it meets the wall
    // without touching the floor.
    rb->SetUseGravity(false);
    rb->SetMass(80.f);
    auto* guard = body->AddComponent<Game::Character::DontGoThroughThings>();
    // Leaves out the body's own layer, so the guard's ray cannot take the runner's capsule for an
    // obstacle. The probe's layer stays in.
    guard->layerMask = ~(1u << kBodyLayer);
    // One step at rest before the launch, so the guard has a position to measure the first
    // movement from.
    Step();
    rb->SetVelocity({0, 0, 60});
    StepSeconds(0.6);
    // Half the wall's 0.2 m thickness is taken off its centre, which puts the near face at z =
    // 19.9.
    EXPECT_LT(rb->position().z, 20.f - 0.1f) << "the body went through the wall";
    EXPECT_LE(rb->velocity().magnitude(), 5.f + 1e-3f);
    EXPECT_EQ(marker->entries, 1);
}

}  // namespace
