// The touch buttons and what they drive: held virtual buttons, the pedals'
// axis, a virtual button pressing a UI button, the look switcher, and the
// power buttons' calls on the current hero.
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/widgets/Button.h"
#include "game/character/powers/CharacterPropsController.h"
#include "game/character/player/PlayerManager.h"
#include "game/character/powers/RobotPowers.h"
#include "game/input/controls/AxisTouchButton.h"
#include "game/input/controls/ButtonHandler.h"
#include "game/input/panels/ControlButtonManager.h"
#include "game/input/controls/InputButton.h"
#include "game/input/panels/LookControlsSwitcher.h"
#include "game/input/panels/PlayerControlsSetup.h"
#include "tests/game/input/panels/ControlsTestSupport.h"

using namespace engine;
using Game::Character::CharacterController::AnimationController;
using Game::Character::PlayerManager;

namespace {

// Scripted fingers press on-screen buttons, frames are stepped, and the effect is read back from
// Input's named buttons and axes, from click counters or from the call lists kept by the hero and
// the robot. The touch tests build and configure their widgets under the holder first and call
// Wake() only then, so components start with their names and bindings in place. A press or release
// shows up once a frame has run, while switching something off must take effect within the call.
// The power tests add a hero with a robot body below it and reach both through the controls setup.
class ButtonsTest : public controlstest::ControlsTest {
protected:
    // Tests touch 50 further than `at` on both axes, half of the button's 100 x 100 size. The
    // object's name doubles as the virtual button's name, which is what Input is asked for.
    ButtonHandler& MakeButton(const std::string& name, Vec2 at) {
        Image& img = ui::CreateImage(name, holder(), {0.f, 0.f}, at, {100.f, 100.f});
        ButtonHandler& b = *img.gameObject().AddComponent<ButtonHandler>();
        b.Name = name;
        return b;
    }
    // The frame between press and release lets the finger be seen as down. The two frames
    // afterwards let the release be handled before the caller reads anything.
    void Tap(int id, Vec2 at) {
        Press(id, at);
        Step();
        Release(id);
        Step(2);
    }
};

TEST_F(ButtonsTest, AButtonIsHeldWhileAPointerHoldsItAndRunsItsBoundCalls) {
    ButtonHandler& jump = MakeButton("Jump", {100.f, 100.f});
    ButtonHandler& gas = MakeButton("Gas", {300.f, 100.f});
    gas.Name.clear();
    auto& pedals = *GameObject::Create("Pedals")->AddComponent<ControlButtonManager>();
    // Bound by method name and argument: going down sets the pedals' axis to 1, going up sets it
    // to 0. The manager publishes that axis as "Vertical".
    gas.onDown.calls.Add(&pedals, "SetAxis", ReceiverArg(1.f));
    gas.onUp.calls.Add(&pedals, "SetAxis", ReceiverArg(0.f));
    Wake();
    Press(1, {150.f, 150.f});
    Press(2, {350.f, 150.f});
    Step();
    // Read in the first frame after the press, since the down state marks the moment of pressing;
    // the plain held state is checked three frames later.
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    Step(3);
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.f);
    Release(1);
    Release(2);
    Step();
    EXPECT_FALSE(Input::GetButton("Jump"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.f);
    // switched off while held: released
    Press(1, {150.f, 150.f});
    Step();
    // The finger is still down and no frame follows, so disabling has to let go of the button
    // itself. Otherwise "Jump" would stay held with nobody left to release it.
    jump.SetEnabled(false);
    EXPECT_FALSE(Input::GetButton("Jump"));
    pedals.SetEnabled(false);
    EXPECT_FALSE(controls().AxisExists("Vertical"));
}

TEST_F(ButtonsTest, AVirtualButtonGoingDownClicksItsUiButtonOnce) {
    MakeButton("Action", {100.f, 100.f});
    // The door button is anchored to the opposite corner from the touch, so the finger never
    // reaches it and a click can come only through the virtual button "Action".
    Button& ui = ui::CreateButton("Door", holder(), {1.f, 1.f}, {-100.f, -100.f}, {100.f, 100.f}, "Door");
    ui.gameObject().AddComponent<InputButton>()->InputButtonName = "Action";
    int clicks = 0;
    ui.onClick.AddListener([&] { ++clicks; });
    Wake();
    Press(1, {150.f, 150.f});
    // Five frames held must still give one click: the click follows the moment of going down, not
    // the held state.
    Step(5);
    Release(1);
    Step(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonsTest, TheLookSwitcherAimsWhileHeldAndReleasesWhenHidden) {
    Image& padZone = ui::CreateImage("RotatePad", holder(), {0.75f, 0.5f}, {}, {960.f, 1080.f});
    TouchPad& rotate = *padZone.gameObject().AddComponent<TouchPad>();
    Image& img = ui::CreateImage("Look", holder(), {0.f, 0.f}, {500.f, 100.f}, {100.f, 100.f});
    JoyPad& aim = *img.gameObject().AddComponent<JoyPad>();
    aim.horizontalAxisName = "Horizontal_R";
    aim.verticalAxisName = "Vertical_R";
    // The aim pad starts disabled and the rotate pad enabled; the switcher swaps the two while its
    // button is held and swaps them back on release.
    aim.SetEnabled(false);
    img.gameObject().AddComponent<ButtonHandler>();
    img.gameObject().AddComponent<LookControlsSwitcher>();  // finds its pads and button itself
    Wake();
    Press(1, {550.f, 150.f});
    Step();
    EXPECT_TRUE(Input::GetButton("Aim"));
    EXPECT_TRUE(Input::GetButton("Fire"));
    EXPECT_FALSE(rotate.enabled());
    EXPECT_TRUE(aim.enabled());
    EXPECT_TRUE(controls().AxisExists("Horizontal_R"));
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal_R"), 0.f);  // the aim pad holds 0
    Release(1);
    Step();
    EXPECT_FALSE(Input::GetButton("Fire"));
    EXPECT_TRUE(rotate.enabled());
    EXPECT_FALSE(aim.enabled());

    // held while the panel is hidden (a switch to another panel): the gun stops
    Press(1, {550.f, 150.f});
    Step();
    ASSERT_TRUE(Input::GetButton("Fire"));
    // The finger is never lifted and no frame runs, so hiding the panel must itself release both
    // virtual buttons.
    Sleep();
    EXPECT_FALSE(Input::GetButton("Fire"));
    EXPECT_FALSE(Input::GetButton("Aim"));
}

TEST_F(ButtonsTest, AxisButtonsStepTheirSharedAxisPerEventAndFindTheirPair) {
    auto make = [&](const char* name, Vec2 at, float value) -> AxisTouchButton& {
        Image& img = ui::CreateImage(name, holder(), {0.f, 0.f}, at, {100.f, 100.f});
        AxisTouchButton& b = *img.gameObject().AddComponent<AxisTouchButton>();
        b.axisValue = value;
        b.responseSpeed = 6.f;  // 0.1 per event at 60 frames a second
        // A release moves the axis 3 / 60 = 0.05 back toward 0, so a tap gains 0.1 - 0.05 and
        // three taps leave 0.05, 0.10 and 0.15.
        b.returnToCentreSpeed = 3.f;
        return b;
    };
    AxisTouchButton& right = make("Right", {300.f, 100.f}, 1.f);
    AxisTouchButton& left = make("Left", {100.f, 100.f}, -1.f);
    Wake();
    for (int i = 0; i < 3; ++i) Tap(1, {350.f, 150.f});
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f - 3 * 0.05f, 1e-4f);  // three presses up, three releases back
    // Neither button was told about the other; the axis they share is the link.
    EXPECT_EQ(right.pairedWith.get(), &left);
    Tap(1, {150.f, 150.f});
    EXPECT_EQ(left.pairedWith.get(), &right);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.f, 1e-4f);  // 0.15 - 0.1 down, then back to 0
}

TEST_F(ButtonsTest, TheLookSwitcherSwitchesItselfOffWithoutItsParts) {
    Image& img = ui::CreateImage("Look", holder(), {0.f, 0.f}, {500.f, 100.f}, {100.f, 100.f});
    // Only the image and the switcher exist, with neither pads nor a button handler. It must warn
    // once and disable itself.
    auto& s = *img.gameObject().AddComponent<LookControlsSwitcher>();
    Wake();
    EXPECT_FALSE(s.enabled());
    EXPECT_EQ(Log::CountContaining("lacks its touch pad", LogLevel::Warning), 1);
}

class PowerButtonsTest : public ButtonsTest {
protected:
    void SetUp() override {
        ButtonsTest::SetUp();
        GameObject& heroObject = *GameObject::Create("Hero");
        hero = heroObject.AddComponent<AnimationController>();
        heroAnimator = heroObject.AddComponent<Animator>();
        // OnGround defaults to false, so the hero counts as airborne until a test sets the
        // parameter on this animator.
        heroAnimator->SetController(AnimatorController::Parse(
            R"({"parameters":[{"name":"OnGround","type":"bool","default":false}],
                "layers":[{"name":"Base Layer","defaultState":"Idle","states":[{"name":"Idle"}]}]})",
            "hero"));
        GameObject& body = *GameObject::Create("Body", &heroObject.transform());
        robot = body.AddComponent<RobotPowers>();
        auto* props = body.AddComponent<CharacterPropsController>();
        rig = GameObject::Create("Metarig", &body.transform())->AddComponent<Animator>();
        // Starts disabled so that finding it enabled later proves that the power switched it on.
        rig->SetEnabled(false);
        props->metarigAnimator = Ref<Animator>(rig);
        auto* players = GameObject::Create("PlayerManager")->AddComponent<PlayerManager>();
        players->AnimationController = Ref<AnimationController>(hero);
        setup = GameObject::Create("Setup")->AddComponent<PlayerControlsSetup>();
    }
    AnimationController* hero = nullptr;
    Animator* heroAnimator = nullptr;
    Animator* rig = nullptr;
    RobotPowers* robot = nullptr;
    PlayerControlsSetup* setup = nullptr;
};

TEST_F(PowerButtonsTest, TheFryingPanRunsOnlyOnTheGround) {
    Step();
    // Refused in the air: no call is recorded and the animators stay as they are. The list checked
    // after the second call has one entry, so the refused call was not kept for later either.
    PlayerControlsSetup::Instance().FrypanPower();
    EXPECT_TRUE(hero->calls.empty());
    EXPECT_TRUE(heroAnimator->enabled());
    heroAnimator->SetBool("OnGround", true);
    PlayerControlsSetup::Instance().FrypanPower();
    EXPECT_EQ(hero->calls, (std::vector<std::string>{"FrypanPower"}));
    EXPECT_FALSE(heroAnimator->enabled());
    EXPECT_TRUE(rig->enabled());
}

TEST_F(PowerButtonsTest, BoundButtonsReachTheRobotPowersAndTheAim) {
    struct Binding {
        const char* action;
        ReceiverArg arg;
    };
    Button& b = ui::CreateButton("Powers", holder(), {0.5f, 0.5f}, {}, {100.f, 100.f}, "P");
    // Four bindings on one button, so a single tap must run them all, in the order added and each
    // with its own argument.
    for (const Binding& x : {Binding{"DoPowerMove", 2}, Binding{"DoPowerMoveNoObjects", 3}, Binding{"DoThrow", 1},
                             Binding{"SetDirection", {}}})
        b.onClick.calls.Add(setup, x.action, x.arg);
    Wake();
    Tap(1, {960.f, 540.f});
    // Three of the calls end at the robot, where DoThrow is recorded as "Throw 1"; SetDirection
    // goes to the hero instead.
    EXPECT_EQ(robot->calls, (std::vector<std::string>{"DoPowerMove 2", "DoPowerMoveNoObjects 3", "Throw 1"}));
    EXPECT_EQ(hero->calls, (std::vector<std::string>{"GetDirtection"}));
}

}  // namespace
