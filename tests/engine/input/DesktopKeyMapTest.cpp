/*
 * Checks how keyboard and mouse input becomes the named axes and buttons the game reads. The table
 * tests look at the bindings alone, in release and development form. The others script raw events
 * by frame number and step through them, where each Begin() starts the next frame, so the count of
 * Begin() calls must stay in line with the script. Several tests share a control between the key
 * map and the screen, to settle which one wins and when the keyboard lets go.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "InputFixture.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

using testing_input::InputFixture;

// Relies on F1 to F12 having consecutive values in KeyCode.
bool IsFunctionKey(KeyCode k) {
    return static_cast<int>(k) >= static_cast<int>(KeyCode::F1) && static_cast<int>(k) <= static_cast<int>(KeyCode::F12);
}

bool Binds(const DesktopKeyMap& map, std::string_view control) {
    return std::any_of(map.bindings().begin(), map.bindings().end(),
                       [&](const KeyBinding& b) { return b.control == control; });
}

TEST(DesktopKeyMapTable, ReleaseMapBindsNoDebugKey) {
    DesktopKeyMap release(false, 0.1f), development(true, 0.1f);
    for (const KeyBinding& b : release.bindings()) {
        EXPECT_FALSE(b.development) << b.control;
        EXPECT_FALSE(IsFunctionKey(b.key)) << b.control;
    }
    int debugRows = 0;
    for (const KeyBinding& b : DesktopKeyMap::Table()) {
        if (!b.development) continue;
        ++debugRows;
        EXPECT_FALSE(Binds(release, b.control)) << b.control;
        EXPECT_TRUE(Binds(development, b.control)) << b.control;
        // A debug key must not carry a normal control either, or pressing it in a release build
        // would still do something.
        for (const KeyBinding& r : release.bindings()) EXPECT_NE(r.key, b.key) << b.control;
    }
    // Without this, a table with no development rows would pass the loop above unchecked.
    EXPECT_GT(debugRows, 0);
}

TEST(DesktopKeyMapTable, EveryControlTheGameReadsHasABinding) {
    DesktopKeyMap release(false, 0.1f);
    for (std::string_view name :
         {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Jump", "Fire", "Fire2", "Fly", "ShootRope", "Swing",
          "Action", "Sprint", "Crouch", "Walk", "Aim", "Dodge", "InstantSnap", "SpecialJump", "Jab", "Cross",
          "Laser", "Flame", "Webthrow", "Ballonthrow", "Bubblethrow", "JumpFly", "Reset", "Lean", "Vertical_Heli",
          "TurnLeft", "TurnRight", "SuperKick", "Radio"})
        EXPECT_TRUE(Binds(release, name)) << name;
}

// A key may serve several controls, and a control may have several keys; what must not occur is
// two rows equal in source, key, mouse button, control and kind.
TEST(DesktopKeyMapTable, NoKeyIsBoundTwiceToTheSameControl) {
    const auto table = DesktopKeyMap::Table();
    for (size_t i = 0; i < table.size(); ++i)
        for (size_t j = i + 1; j < table.size(); ++j)
            EXPECT_FALSE(table[i].source == table[j].source && table[i].key == table[j].key &&
                         table[i].mouseButton == table[j].mouseButton && table[i].control == table[j].control &&
                         table[i].kind == table[j].kind)
                << table[i].control;
}

struct DebugCase {
    bool development;
    bool expectOverlay;
};

class DebugKeys : public InputFixture, public testing::WithParamInterface<DebugCase> {
protected:
    // GetParam is static and GoogleTest sets the parameter before it builds the fixture, so it can
    // be read here while the bases are still being constructed.
    DebugKeys() : InputFixture(InputOptions{.development = GetParam().development}) {}
};

TEST_P(DebugKeys, ExistOnlyInDevelopmentBuilds) {
    script.KeyDown(1, KeyCode::F1);
    Begin();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::F1)) << "the raw key is there either way";
    EXPECT_EQ(Input::GetButton("DebugOverlay"), GetParam().expectOverlay);
    // In a release build the button isn't merely up, it doesn't exist.
    EXPECT_EQ(input.controls().ButtonExists("DebugOverlay"), GetParam().expectOverlay);
}

INSTANTIATE_TEST_SUITE_P(Builds, DebugKeys, testing::Values(DebugCase{false, false}, DebugCase{true, true}));

class KeyMap : public InputFixture {};

TEST_F(KeyMap, MoveKeysPublishTheMoveAxes) {
    struct Case {
        std::vector<KeyCode> held;
        float horizontal, vertical;
    };
    const Case cases[] = {
        {{KeyCode::W}, 0, 1},
        {{KeyCode::DownArrow}, 0, -1},
        {{KeyCode::A, KeyCode::UpArrow}, -1, 1},
        {{KeyCode::D, KeyCode::RightArrow}, 1, 0},  // two keys one way stay at 1
        {{KeyCode::A, KeyCode::D}, 0, 0},           // opposite keys cancel
    };
    // Each case takes two frames: keys go down in frame f and up in f + 1, so the first case uses
    // frames 1 and 2 and the second 3 and 4. The two Begin() calls below must match that.
    int f = 1;
    for (const Case& c : cases) {
        for (KeyCode k : c.held) script.KeyDown(f, k);
        for (KeyCode k : c.held) script.KeyUp(f + 1, k);
        Begin();
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), c.horizontal) << "frame " << f;
        EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), c.vertical) << "frame " << f;
        Begin();
        EXPECT_FALSE(input.controls().AxisExists("Horizontal")) << "released keys withdraw";
        f += 2;
    }
}

// The keyboard holds an axis only while one of its keys is down, so an idle
// keyboard never writes 0 over an on-screen stick.
TEST_F(KeyMap, IdleKeyboardLeavesTheStickAlone) {
    // Registering the axis a second time under another owner lets the stick and the keyboard write
    // to the same name.
    ControlHandle stick = input.controls().RegisterAxis("Horizontal", 77);
    // The stick writes every frame from the UI, which runs before the key map.
    input.SetPointerHandler([&](InputSystem& in) { in.controls().SetAxis(stick, 0.7f); });
    // While D is held in frame 2 the axis reads 1, not 1.7: the later write replaces the stick's
    // value instead of adding to it.
    script.KeyDown(2, KeyCode::D).KeyUp(3, KeyCode::D);
    Begin();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.7f);
    Begin();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.f) << "a held key writes last";
    Begin();
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.7f) << "released, the keyboard withdraws";
    // The handler holds `stick` by reference, so it is removed before that variable goes away.
    input.SetPointerHandler({});
}

TEST_F(KeyMap, AKeyTappedInsideOneFramePressesForThatFrame) {
    // Both edges fall in frame 1, so down and up read true together while the held state is
    // already false.
    script.KeyDown(1, KeyCode::Space).KeyUp(1, KeyCode::Space);
    Begin();
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    EXPECT_FALSE(Input::GetButton("Jump"));
    Begin();
    EXPECT_FALSE(Input::GetButtonDown("Jump"));
    EXPECT_FALSE(input.controls().ButtonExists("Jump"));
}

TEST_F(KeyMap, ButtonsPressedByTheKeyboardAndTheScreenTogether) {
    ControlHandle onScreen = input.controls().RegisterButton("Sprint", 77);
    // The key is held in frames 1 and 2 and let go in frame 3, while the screen presses in frame 1
    // and holds on.
    script.KeyDown(1, KeyCode::LeftShift).KeyUp(3, KeyCode::LeftShift);
    Begin();
    input.controls().Press(onScreen);
    Begin();
    Begin();
    EXPECT_TRUE(Input::GetButton("Sprint")) << "the screen still holds it";
    EXPECT_FALSE(Input::GetButtonUp("Sprint"));
    // The up edge comes when the last holder lets go, and is seen at once without a new frame.
    input.controls().Release(onScreen);
    EXPECT_TRUE(Input::GetButtonUp("Sprint"));
}

TEST_F(KeyMap, RightDragAndPointerLockDriveTheCameraAxes) {
    // mouse sensitivity 0.1 per pixel
    script.MouseMove(1, 100, 100).MouseDown(2, 1).MouseMove(2, 120, 90).MouseMove(3, 150, 90).MouseUp(4, 1)
        .MouseMove(4, 160, 90).MouseMove(5, 170, 100);
    // Axis values are the pixels moved since the last position times 0.1. Frame 2 goes from (100,
    // 100) to (120, 90), giving 2 and -1; frame 3 goes on to (150, 90), giving 3 and 0. In frame 4
    // the button is up, so the axis is withdrawn.
    Begin();
    EXPECT_FALSE(input.controls().AxisExists("Mouse X")) << "moving without the button is not a drag";
    Begin();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.f);
    Begin();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 0.f);
    Begin();
    EXPECT_FALSE(input.controls().AxisExists("Mouse X"));
    // With the pointer locked no button is needed: frame 5 moves from (160, 90) to (170, 100),
    // which gives 1 on both axes.
    Input::SetPointerLocked(true);
    Begin();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 1.f);
}

TEST_F(KeyMap, LeftButtonFiresUnlessTheUiClaimedItsTouch) {
    // Without a touch screen the left button is also touch 0; the UI claims
    // the second press (a button under the pointer).
    bool claimNext = false;
    // The claim is made as the touch begins, ahead of the key map, so the press never reaches
    // "Fire".
    input.SetPointerHandler([&](InputSystem& in) {
        for (const Pointer& p : in.pointers())
            if (claimNext && p.phase == TouchPhase::Began) in.ClaimPointer(p.id);
    });
    // The mouse and touch events are scripted in pairs, as one press makes both. The first press
    // spans frames 1 and 2, the second is held from frame 4 until frame 6.
    script.MouseDown(1, 0).Touch(1, 0, TouchPhase::Began, 10, 10)
        .MouseUp(2, 0).Touch(2, 0, TouchPhase::Ended, 10, 10)
        .MouseDown(4, 0).Touch(4, 0, TouchPhase::Began, 10, 10)
        .MouseUp(6, 0).Touch(6, 0, TouchPhase::Ended, 10, 10);
    Begin();
    EXPECT_TRUE(Input::GetButtonDown("Fire"));
    Begin();
    EXPECT_TRUE(Input::GetButtonUp("Fire"));
    // Frame 3 is idle; the claim is switched on here so that it meets the press in frame 4.
    Begin();
    claimNext = true;
    Begin();
    // A claim holds back the bound control, not the raw mouse button.
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetButtonDown("Fire"));
    // No new claim is made in frame 5, so what the checks below see is the one from frame 4 still
    // in force.
    claimNext = false;
    Begin();
    EXPECT_FALSE(Input::GetButton("Fire")) << "the claim lasts while the finger is down";
    EXPECT_TRUE(Input::IsPointerClaimed(0));
}

}  // namespace
}  // namespace engine
