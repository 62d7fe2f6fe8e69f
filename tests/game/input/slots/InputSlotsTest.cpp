// The input manager's slots filled by the third-person preset from the
// virtual controls the on-screen controls publish, frame by frame.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/device/Application.h"
#include "game/input/slots/InputWrapper.h"
#include "game/input/slots/GameInputPresets.h"
#include "game/input/slots/InputManager.h"
#include "tests/support/Headless.h"

using engine::GameObject;
using engine::Vec2;
using namespace Game::CameraInput;

namespace {

// Both RegisterAxis and RegisterButton get this one owner in every helper. A name registered again
// under it reaches the same control, which lets Let find the button that Hold pressed.
constexpr engine::ControlOwner kOwner = 4242;

class InputSlotsTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        engine().RequireModule<engine::InputModule>();
    }
    engine::VirtualControls& controls() { return engine().RequireModule<engine::InputModule>().system().controls(); }
    // The control keeps its value between updates, so one call acts like a stick held still until
    // the next SetAxis on that name.
    void SetAxis(const char* name, float v) { controls().SetAxis(controls().RegisterAxis(name, kOwner), v); }
    void Hold(const char* name) { controls().Press(controls().RegisterButton(name, kOwner)); }
    void Let(const char* name) { controls().Release(controls().RegisterButton(name, kOwner)); }

    // "CameraInput" with the third-person preset (and any other presets given).
    template <class... Extra>
    InputManager& MakeManager() {
        // The presets are added to the manager's own object, because that is where the manager
        // finds them. Adding further presets does not select them: the third-person one stays
        // current until a test changes InputPreset.
        GameObject* go = GameObject::Create("CameraInput");
        go->AddComponent<ThirdPersonInput>();
        (go->AddComponent<Extra>(), ...);
        return *go->AddComponent<InputManager>();
    }
    // The default lies outside an axis's -1 to 1 range, so a slot that was never written cannot
    // pass for a stick at rest, which reads 0.
    static Vec2 Move(const InputManager& m) { return m.GetInput<Vec2>(InputType::Move, Vec2{-9.f, -9.f}); }
    // Reads false both for a released button and for a slot without a valid value. Tests that must
    // tell the two apart look at Valid or pass true as the default.
    static bool Flag(const InputManager& m, InputType t) { return m.GetInput<bool>(t, false); }
};

// Move is smoothed over the last ten updates, so both a press and a release need ten frames to
// take full effect. The test fixes the curve at its first steps and at both ends.
TEST_F(InputSlotsTest, MoveRampsUpOverTenFramesAndDecaysAfterRelease) {
    InputManager& m = MakeManager();
    SetAxis("Vertical", 1.f);
    // The figures match a ten-sample weighted average in which each older sample weighs 0.6 of the
    // next newer one. The weights 1, 0.6, 0.36 and so on sum to about 2.485, so one sample of 1
    // gives 1 / 2.485 = 0.4024 and two give 1.6 / 2.485 = 0.6439.
    const float ramp[] = {0.4024f, 0.6439f};
    for (int frame = 1; frame <= 10; ++frame) {
        m.GameUpdate();
        if (frame <= 2) {
            EXPECT_NEAR(Move(m).y, ramp[frame - 1], 1e-4f) << "frame " << frame;
        }
        EXPECT_FLOAT_EQ(Move(m).x, 0.f);
    }
    EXPECT_FLOAT_EQ(Move(m).y, 1.f);
    SetAxis("Vertical", 0.f);
    m.GameUpdate();
    // The newest sample is now 0 and the nine behind it are still 1, so what is left is 1 - 0.4024
    // = 0.5976.
    EXPECT_NEAR(Move(m).y, 0.5976f, 1e-4f);
    // The count starts at 2 because the first update after the release has already run. After the
    // tenth, no sample of 1 is left in the history, so the result is compared with exactly 0.
    for (int frame = 2; frame <= 10; ++frame) m.GameUpdate();
    EXPECT_EQ(Move(m).y, 0.f);
}

// One slot and the button expected to drive it. A case with a null button holds nothing and
// instead checks that the slot stays unwritten.
struct SlotCase {
    InputType slot;
    const char* button;  // null: the preset never writes the slot
};

class ButtonSlots : public InputSlotsTest, public testing::WithParamInterface<SlotCase> {};

// Holding one button sets its slot in every frame it is held and no other;
// the slots the preset never writes read as the caller's default.
TEST_P(ButtonSlots, HeldButtonSetsOnlyItsSlot) {
    const SlotCase c = GetParam();
    InputManager& m = MakeManager();
    if (c.button) Hold(c.button);
    // Three updates without a new press show that the slot follows the held state and is not a
    // pulse on the first frame.
    for (int frame = 0; frame < 3; ++frame) {
        m.GameUpdate();
        for (int i = 0; i < kInputCount; ++i) {
            const auto t = static_cast<InputType>(i);
            // These two hold vectors, so a bool read would give the default whatever the preset
            // wrote. They have tests of their own.
            if (t == InputType::Move || t == InputType::Rotate) continue;
            const bool written = m.GetInput(t).Valid;
            // With a null button the expected value is false for every slot, since nothing is
            // held.
            EXPECT_EQ(m.GetInput<bool>(t, false), c.button && t == c.slot) << "slot " << i;
            if (!c.button && t == c.slot) {
                EXPECT_FALSE(written) << "slot " << i << " is never written";
                // Asking with true as the default tells an unwritten slot from one that stores
                // false: only the unwritten one hands the true back.
                EXPECT_TRUE(m.GetInput<bool>(t, true));
                EXPECT_EQ(m.GetInput<float>(t, 7.f), 7.f);
            }
        }
    }
}

// Most slots share their button's name, but MeleeArm is driven by "Jab" and MeleeFoot by "Cross".
// The six null cases at the end are the slots that the third-person preset leaves alone.
INSTANTIATE_TEST_SUITE_P(
    Slots, ButtonSlots,
    testing::Values(SlotCase{InputType::Reset, "Reset"}, SlotCase{InputType::Aim, "Aim"},
                    SlotCase{InputType::Fire, "Fire"}, SlotCase{InputType::Crouch, "Crouch"},
                    SlotCase{InputType::Walk, "Walk"}, SlotCase{InputType::Sprint, "Sprint"},
                    SlotCase{InputType::Jump, "Jump"}, SlotCase{InputType::ShootRope, "ShootRope"},
                    SlotCase{InputType::Swing, "Swing"}, SlotCase{InputType::InstantSnap, "InstantSnap"},
                    SlotCase{InputType::Dodge, "Dodge"}, SlotCase{InputType::MeleeArm, "Jab"},
                    SlotCase{InputType::MeleeFoot, "Cross"}, SlotCase{InputType::Fly, "Fly"},
                    SlotCase{InputType::Action, "Action"}, SlotCase{InputType::Laser, "Laser"},
                    SlotCase{InputType::Flame, "Flame"}, SlotCase{InputType::Webthrow, "Webthrow"},
                    SlotCase{InputType::Ballonthrow, "Ballonthrow"}, SlotCase{InputType::Bubblethrow, "Bubblethrow"},
                    SlotCase{InputType::JumpFly, "JumpFly"}, SlotCase{InputType::SpecialJump, nullptr},
                    SlotCase{InputType::Die, nullptr}, SlotCase{InputType::Pan, nullptr},
                    SlotCase{InputType::Zoom, nullptr}, SlotCase{InputType::WaypointPos, nullptr},
                    SlotCase{InputType::InputLast, nullptr}));

// Both bounds are inclusive. An empty group is written as 0 to -1, for which "i < first or i >
// last" holds for every slot, so all of them are expected to stay enabled.
struct GroupCase {
    InputGroup group;
    int first, last;  // the slots it switches
};

class Groups : public InputSlotsTest, public testing::WithParamInterface<GroupCase> {};

// Switches one group off and back on, checking every slot each time, so a group that reaches one
// slot too far at either end fails.
TEST_P(Groups, SwitchExactlyTheirSlots) {
    const GroupCase c = GetParam();
    InputManager& m = MakeManager();
    m.EnableInputGroup(c.group, false);
    for (int i = 0; i < kInputCount; ++i)
        EXPECT_EQ(m.GetInput(static_cast<InputType>(i)).Enabled, i < c.first || i > c.last) << "slot " << i;
    m.EnableInputGroup(c.group, true);
    for (int i = 0; i < kInputCount; ++i) EXPECT_TRUE(m.GetInput(static_cast<InputType>(i)).Enabled);
}

// CameraMove and Character meet between slots 5 and 6. Slots 23 to 28 are in neither, so only All
// switches them.
INSTANTIATE_TEST_SUITE_P(Slots, Groups,
                         testing::Values(GroupCase{InputGroup::CameraMove, 0, 5}, GroupCase{InputGroup::Character, 6, 22},
                                         GroupCase{InputGroup::All, 0, 28}, GroupCase{InputGroup::None, 0, -1}));

// Enabled is checked slot by slot when the preset writes, so one update can drop Fire and still
// deliver Laser and Move. The group goes off before the first update, so no earlier value of Fire
// is there to be read.
TEST_F(InputSlotsTest, ADisabledGroupDropsItsWritesWhileTheOthersUpdate) {
    InputManager& m = MakeManager();
    Hold("Fire");
    Hold("Laser");
    SetAxis("Vertical", 1.f);
    m.EnableInputGroup(InputGroup::Character, false);
    m.GameUpdate();
    EXPECT_FALSE(Flag(m, InputType::Fire));
    EXPECT_TRUE(Flag(m, InputType::Laser));  // slot 23 belongs to All only
    EXPECT_NEAR(Move(m).y, 0.4024f, 1e-4f);
    m.EnableInputGroup(InputGroup::Character, true);
    // Fire is still held from before, so the first update after enabling writes it without a new
    // press.
    m.GameUpdate();
    EXPECT_TRUE(Flag(m, InputType::Fire));
    Let("Fire");
    m.GameUpdate();
    EXPECT_FALSE(Flag(m, InputType::Fire));
}

// A typed read succeeds only when the slot holds that type. No conversion takes place: a held Jump
// read as float gives 3, the caller's default, and not 1.
TEST_F(InputSlotsTest, AReadOfAnotherKindGivesTheDefault) {
    InputManager& m = MakeManager();
    Hold("Jump");
    m.GameUpdate();
    EXPECT_FALSE(m.GetInput<bool>(InputType::Move, false));  // Move holds a 2D vector
    EXPECT_EQ(m.GetInput<float>(InputType::Jump, 3.f), 3.f);  // Jump holds a flag
    EXPECT_TRUE(m.GetInput<bool>(InputType::Jump, false));
}

// The object has third-person and first-person presets but no RTS one. SetInputPreset must refuse
// RTS and leave both the InputPreset field and the preset in use unchanged.
TEST_F(InputSlotsTest, APresetWithoutAComponentKeepsTheCurrentOne) {
    InputManager& m = MakeManager<FPSInput>();
    m.SetInputPreset(InputPreset::RTS);
    EXPECT_EQ(m.InputPreset, InputPreset::ThirdPerson);
    EXPECT_EQ(m.GetInputPresetCurrent()->PresetType(), InputPreset::ThirdPerson);

    m.InputPreset = InputPreset::FPS;  // takes effect at the next update
    EXPECT_EQ(m.GetInputPresetCurrent()->PresetType(), InputPreset::ThirdPerson);
    // Dodge is held before the update that changes the preset. Had the third-person preset still
    // run in that update, the slot would read true.
    Hold("Dodge");
    m.GameUpdate();
    EXPECT_EQ(m.GetInputPresetCurrent()->PresetType(), InputPreset::FPS);
    EXPECT_FALSE(Flag(m, InputType::Dodge));  // the first-person preset has no dodge
}

// Rotate is not smoothed like Move: each value arrives in full at the first update after it is
// set.
TEST_F(InputSlotsTest, RotateTakesTheMouseOnlyWhileThePointerIsLocked) {
    InputManager& m = MakeManager();
    SetAxis("Mouse X", 0.5f);
    SetAxis("Mouse Y", -0.25f);
    m.GameUpdate();
    // The default of 9 shows that the slot was really written with zeros while the pointer was
    // free, not skipped.
    EXPECT_EQ(m.GetInput<Vec2>(InputType::Rotate, Vec2{9.f, 9.f}), (Vec2{0.f, 0.f}));
    engine::Input::SetPointerLocked(true);
    m.GameUpdate();
    EXPECT_EQ(m.GetInput<Vec2>(InputType::Rotate, Vec2{}), (Vec2{0.5f, -0.25f}));
    SetAxis("Horizontal_R", 1.f);  // the right stick wins
    m.GameUpdate();
    // The stick replaces the mouse on both axes and is not added to it: y is 0 here, although
    // "Mouse Y" still stands at -0.25.
    EXPECT_EQ(m.GetInput<Vec2>(InputType::Rotate, Vec2{}), (Vec2{1.f, 0.f}));
    // The lock is set through a static function rather than on this test's manager, so it is
    // released before the test ends.
    engine::Input::SetPointerLocked(false);
}

// Instance() builds the manager under "GameCamera" on first use and returns the same one
// afterwards. No preset comes with it, so updates only warn.
TEST_F(InputSlotsTest, AManagerMadeOnDemandHasNoPresetAndLeavesTheSlotsEmpty) {
    InputManager& m = InputManager::Instance();
    EXPECT_EQ(&InputManager::Instance(), &m);
    ASSERT_NE(m.transform().parent(), nullptr);
    EXPECT_EQ(m.gameObject().name, "CameraInput");
    EXPECT_EQ(m.transform().parent()->gameObject().name, "GameCamera");
    // Forgets which one-time messages were already logged, so a warning from earlier code cannot
    // suppress the one counted below. Three updates must then log it once.
    engine::Log::ResetOnce();
    Hold("Jump");
    for (int i = 0; i < 3; ++i) m.GameUpdate();
    EXPECT_EQ(engine::Log::CountContaining("has no input preset component", engine::LogLevel::Warning), 1);
    EXPECT_FALSE(Flag(m, InputType::Jump));
    EXPECT_EQ(m.GetInputPresetCurrent(), nullptr);

    // A preset added later is taken up at the next update.
    m.gameObject().AddComponent<ThirdPersonInput>();
    m.GameUpdate();
    EXPECT_TRUE(Flag(m, InputType::Jump));
}

// The custom preset's On... calls write straight into the slots, so they get through with every
// group disabled. Two updates without a new call leave the values in place, and Move reads exactly
// 0.5 because no smoothing is applied.
TEST_F(InputSlotsTest, CustomWritesBypassEnabledAndStayBetweenFrames) {
    InputManager& m = MakeManager<CustomInput>();
    m.InputPreset = InputPreset::Custom;
    m.GameUpdate();
    auto* custom = m.gameObject().GetComponent<CustomInput>();
    m.EnableInputGroup(InputGroup::All, false);
    custom->OnJump(true);
    custom->OnMove({0.f, 0.5f});
    m.GameUpdate();
    m.GameUpdate();
    EXPECT_TRUE(Flag(m, InputType::Jump));
    EXPECT_EQ(Move(m), (Vec2{0.f, 0.5f}));
}

// The device flag is taken up when the manager starts, during Step. It can be cleared right after,
// and MobileInput stays on.
TEST_F(InputSlotsTest, OnADeviceTheManagerSwitchesToTheMobileLayer) {
    engine::Application::SetRunningOnDevice(true);
    InputManager& m = MakeManager();
    Step();  // started
    engine::Application::SetRunningOnDevice(false);
    EXPECT_TRUE(m.MobileInput);
    ASSERT_NE(GameObject::Find("GameCamera/MobileControls"), nullptr);
    Hold("Jump");
    m.GameUpdate();
    EXPECT_TRUE(InputWrapper::Mobile);
    EXPECT_TRUE(Flag(m, InputType::Jump));  // the third-person preset still reads the on-screen controls
    m.MobileInput = false;
    // InputWrapper::Mobile is static and follows the manager's field only at an update, so
    // assigning MobileInput needs this call to show.
    m.GameUpdate();
    EXPECT_FALSE(InputWrapper::Mobile);
}

// Reset fills all four history entries with the given position, so the value equals it at once and
// does not ramp up from zero.
TEST(PositionFilter, ResetFillsTheHistory) {
    PositionFilter f(4, 0.5f);
    f.Reset({1.f, 2.f, 3.f});
    EXPECT_EQ(f.value, (engine::Vec3{1.f, 2.f, 3.f}));
    f.AddSample({});
    // The new zero sample weighs 1 and the three kept samples weigh 0.5, 0.25 and 0.125, out of a
    // total of 1.875. The x of 1 therefore falls to 0.875 / 1.875 = 0.467.
    EXPECT_NEAR(f.value.x, (0.5f + 0.25f + 0.125f) / 1.875f, 1e-6f);
}

}  // namespace
