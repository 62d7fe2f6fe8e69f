// Pointers handed to the UI's event system, which may claim them before the
// game's own controls (the key map's "Fire", the touch-drag camera) see them.
#include <gtest/gtest.h>

#include <vector>

#include "InputFixture.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

using testing_input::InputFixture;

class Pointers : public InputFixture {
protected:
    // The UI stand-in claims every pointer that begins inside its button.
    void SetUp() override {
        InputFixture::SetUp();
        input.SetPointerHandler([this](InputSystem& in) {
            seen.push_back(in.pointers());
            for (const Pointer& p : in.pointers())
                if (p.phase == TouchPhase::Began && p.position.x < 100) in.ClaimPointer(p.id);
        });
    }
    void TearDown() override {
        input.SetPointerHandler({});
        InputFixture::TearDown();
    }
    std::vector<std::vector<Pointer>> seen;
};

TEST_F(Pointers, TheUiSeesPointersBeforeTheGameAndClaimsThem) {
    script.Touch(1, 0, TouchPhase::Began, 50, 50)     // on the button
        .Touch(1, 1, TouchPhase::Began, 400, 300)     // on the free screen
        .Touch(2, 0, TouchPhase::Moved, 300, 50)      // dragged off the button: still the UI's
        .Touch(2, 1, TouchPhase::Moved, 420, 290)
        .Touch(3, 1, TouchPhase::Ended, 420, 290)
        .Touch(4, 0, TouchPhase::Ended, 300, 50);
    Begin();
    ASSERT_EQ(seen.size(), 1u);
    ASSERT_EQ(seen[0].size(), 2u);
    EXPECT_FALSE(seen[0][0].claimed) << "unclaimed when handed over";
    EXPECT_TRUE(Input::IsPointerClaimed(0));
    EXPECT_FALSE(Input::IsPointerClaimed(1));
    EXPECT_TRUE(input.pointers()[0].claimed);
    EXPECT_EQ(input.touchDragCamera().finger(), 1) << "the camera takes the free finger";

    Begin();
    EXPECT_TRUE(seen[1][0].claimed) << "the claim lasts while the finger is down";
    EXPECT_EQ(seen[1][0].delta, Vec2(250, 0));
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 2.f) << "only the free finger turns the camera";
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.f);

    Begin();
    EXPECT_FALSE(input.controls().AxisExists("Mouse X"));
    EXPECT_EQ(input.touchDragCamera().finger(), -1) << "a claimed finger is never picked up";

    Begin();
    Begin();
    EXPECT_FALSE(Input::IsPointerClaimed(0)) << "a lifted finger frees its claim";
    EXPECT_FALSE(input.ClaimPointer(0)) << "no such pointer any more";
}

TEST_F(Pointers, AClaimMidDragTakesTheFingerFromTheCamera) {
    script.Touch(1, 0, TouchPhase::Began, 400, 300).Touch(2, 0, TouchPhase::Moved, 410, 300)
        .Touch(3, 0, TouchPhase::Moved, 420, 300);
    Begin();
    Begin();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.f);
    input.SetPointerHandler([](InputSystem& in) { in.ClaimPointer(0); });  // a drag began on a widget
    Begin();
    EXPECT_FALSE(input.controls().AxisExists("Mouse X"));
}

}  // namespace
}  // namespace engine
