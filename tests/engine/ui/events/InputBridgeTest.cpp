// The UI fed by the engine's input system: touches reach widgets before any
// game update, the UI claims what it takes, and only unclaimed touches drive
// the game's own controls.
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/input/InputScript.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/events/UiProbe.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

class InputBridgeTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        script_ = &engine().RequireModule<InputModule>().system().AddSource(std::make_unique<InputScript>());
        Button& b = ui::CreateButton("Fire", root(), {0.f, 0.f}, {100.f, 100.f}, {200.f, 200.f}, "Fire");
        b.onClick.AddListener([this] { ++clicks; });
    }
    // Valid for the test's length: the engine (and its input module) outlives it.
    InputScript& script() { return *script_; }
    int clicks = 0;

private:
    InputScript* script_ = nullptr;
};

TEST_F(InputBridgeTest, ATouchOnAButtonIsClaimedAndClicksIt) {
    script().Touch(2, 0, TouchPhase::Began, 200, 200).Touch(4, 0, TouchPhase::Ended, 200, 200);
    Step(2);
    EXPECT_TRUE(Input::IsPointerClaimed(0));
    EXPECT_TRUE(es().IsPointerOverUI(0));
    Step(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(InputBridgeTest, OnlyUnclaimedTouchesMoveTheCamera) {
    // a drag that starts on the button: the UI has it, the camera stays still
    script().Drag(2, 0, {200, 200}, {600, 200}, 4);
    float moved = 0.f;
    for (int i = 0; i < 6; ++i) {
        Step();
        moved += std::abs(Input::GetAxis("Mouse X"));
    }
    EXPECT_FLOAT_EQ(moved, 0.f);
    EXPECT_EQ(clicks, 0);  // dragged off and released elsewhere

    // the same drag on empty screen turns the camera
    script().Drag(10, 1, {1200, 600}, {1600, 600}, 4);
    moved = 0.f;
    for (int i = 0; i < 6; ++i) {
        Step();
        EXPECT_FALSE(Input::IsPointerClaimed(1));
        moved += std::abs(Input::GetAxis("Mouse X"));
    }
    EXPECT_GT(moved, 0.f);
}

TEST_F(InputBridgeTest, EscapeIsTheBackKey) {
    int backs = 0;
    auto sub = es().backKeyPressed.Subscribe([&] { ++backs; });
    script().KeyDown(3, KeyCode::Escape).KeyUp(4, KeyCode::Escape);
    Step(3);
    EXPECT_TRUE(es().backKeyDown());
    Step();
    EXPECT_FALSE(es().backKeyDown());
    EXPECT_EQ(backs, 1);
}

TEST_F(InputBridgeTest, ProbesAndScriptedPointersStillWorkBesideTheDevices) {
    EXPECT_TRUE(UiProbe::Click(*UiProbe::Find("Fire")));
    es().script().Press(7, {200, 200});
    Step();
    es().script().Release(7);
    Step();
    EXPECT_EQ(clicks, 2);
}

}  // namespace
