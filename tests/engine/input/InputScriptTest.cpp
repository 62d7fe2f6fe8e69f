/*
 * Plays InputScript entries into an InputSystem and checks what a game reads in each frame. Every
 * entry carries the frame number it is due in; a test queues its entries first, then calls Begin()
 * to advance one frame and reads the result through Input or the fixture's system. The tests cover
 * phases and deltas, the axes derived from a drag, and entries that come too fast, too late or in
 * a form that makes no sense.
 */
#include <gtest/gtest.h>

#include <vector>

#include "InputFixture.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

using testing_input::InputFixture;

class ScriptedInput : public InputFixture {};

TEST_F(ScriptedInput, DownDragUpGivesTouchStatesAndAxes) {
    // Touch-drag sensitivity is 0.1 axis units per pixel by default.
    script.Touch(1, 0, TouchPhase::Began, 100, 100)
        .Touch(2, 0, TouchPhase::Moved, 130, 110)
        .Touch(3, 0, TouchPhase::Stationary, 130, 110)
        .Touch(4, 0, TouchPhase::Moved, 160, 80)
        .Touch(5, 0, TouchPhase::Ended, 160, 80)
        .Axis(2, "Horizontal", 0.5f)
        .Axis(4, "Horizontal", -1.f)
        .WithdrawAxis(5, "Horizontal");

    struct Row {
        int touches;
        TouchPhase phase;
        Vec2 position, delta;
        float mouseX, mouseY;
        bool dragAxes;  // the camera drag publishes "Mouse X"
        float horizontal;
    };
    // One row per frame. The drag axes are the pixel delta times 0.1, so (30, 10) gives 3 and 1.
    // They are withdrawn in the frame that shows Ended, while the touch itself stays listed until
    // the next frame. The phase and position of the last row are not compared, as no touch is
    // left.
    const Row rows[] = {
        {1, TouchPhase::Began, {100, 100}, {0, 0}, 0.f, 0.f, true, 0.f},
        {1, TouchPhase::Moved, {130, 110}, {30, 10}, 3.f, 1.f, true, 0.5f},
        {1, TouchPhase::Stationary, {130, 110}, {0, 0}, 0.f, 0.f, true, 0.5f},
        {1, TouchPhase::Moved, {160, 80}, {30, -30}, 3.f, -3.f, true, -1.f},
        {1, TouchPhase::Ended, {160, 80}, {0, 0}, 0.f, 0.f, false, 0.f},
        {0, TouchPhase::Canceled, {}, {}, 0.f, 0.f, false, 0.f},
    };
    for (const Row& r : rows) {
        int f = Begin();
        SCOPED_TRACE(testing::Message() << "frame " << f);
        ASSERT_EQ(Input::touchCount(), r.touches);
        if (r.touches > 0) {
            Touch t = Input::GetTouch(0);
            EXPECT_EQ(t.fingerId, 0);
            EXPECT_EQ(t.phase, r.phase);
            EXPECT_EQ(t.position, r.position);
            EXPECT_EQ(t.deltaPosition, r.delta);
            // The same finger must also appear as a pointer with the same phase, since that is the
            // list a pointer handler works from.
            ASSERT_EQ(input.pointers().size(), 1u);
            EXPECT_EQ(input.pointers()[0].phase, r.phase);
        }
        EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), r.mouseX);
        EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), r.mouseY);
        EXPECT_EQ(input.controls().AxisExists("Mouse X"), r.dragAxes);
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), r.horizontal);
        input.EndFrame();
    }
    EXPECT_TRUE(script.finished());
}

TEST_F(ScriptedInput, DragHelperMovesInEqualSteps) {
    // Finger 2 begins in frame 1, moves by (40, 20) / 4 = (10, 5) in frames 2 to 5 and lifts in
    // frame 6. The first and last frames add a zero delta, which makes six entries.
    script.Drag(1, 2, {0, 0}, {40, 20}, 4);
    std::vector<Vec2> deltas;
    for (int i = 0; i < 6; ++i) {
        Begin();
        if (const Touch* t = input.FindTouch(2)) deltas.push_back(t->deltaPosition);
    }
    EXPECT_EQ(deltas, (std::vector<Vec2>{{0, 0}, {10, 5}, {10, 5}, {10, 5}, {10, 5}, {0, 0}}));
    EXPECT_EQ(input.touchCount(), 1);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
}

// A finger can change phase once per frame as the game sees it; later events
// wait a frame instead of overwriting what nobody has read yet.
TEST_F(ScriptedInput, QuickTapsAreNeverLost) {
    script.Touch(1, 0, TouchPhase::Began, 10, 10)
        .Touch(1, 0, TouchPhase::Ended, 12, 10)  // lifted in the same frame
        .Touch(2, 0, TouchPhase::Began, 50, 50)  // the id again, while the first tap shows Ended
        .Touch(3, 0, TouchPhase::Ended, 50, 50);
    // The Ended due in frame 1 shows in frame 2. That pushes the second Began from frame 2 to 3,
    // and its Ended from frame 3 to 4, so the finger is gone in frame 5.
    const std::vector<std::pair<TouchPhase, Vec2>> expected = {
        {TouchPhase::Began, {10, 10}},
        {TouchPhase::Ended, {12, 10}},
        {TouchPhase::Began, {50, 50}},
        {TouchPhase::Ended, {50, 50}},
    };
    for (const auto& [phase, at] : expected) {
        int f = Begin();
        ASSERT_EQ(input.touchCount(), 1) << "frame " << f;
        EXPECT_EQ(input.touches()[0].phase, phase) << "frame " << f;
        EXPECT_EQ(input.touches()[0].position, at) << "frame " << f;
    }
    Begin();
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(ScriptedInput, TouchesComeInFingerOrder) {
    // Finger 3 is queued before finger 1, and finger 2 arrives a frame later, so neither queue
    // order nor age could give the order 1, 2, 3 expected below.
    script.Touch(1, 3, TouchPhase::Began, 30, 30).Touch(1, 1, TouchPhase::Began, 10, 10)
        .Touch(2, 2, TouchPhase::Began, 20, 20);
    Begin();
    Begin();
    ASSERT_EQ(input.touchCount(), 3);
    EXPECT_EQ(input.touches()[0].fingerId, 1);
    EXPECT_EQ(input.touches()[1].fingerId, 2);
    EXPECT_EQ(input.touches()[2].fingerId, 3);
    EXPECT_EQ(input.touches()[1].phase, TouchPhase::Began);
    // Finger 1 had no entry in this frame, so its Began turned into Stationary.
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Stationary);
}

TEST_F(ScriptedInput, EntriesOfSkippedFrameNumbersApplyLate) {
    script.KeyDown(2, KeyCode::A).Touch(3, 0, TouchPhase::Began, 5, 5);
    input.BeginFrame(1);
    EXPECT_FALSE(input.GetKey(KeyCode::A));
    // The jump from frame 1 to 5 passes the entries for 2 and 3. Both apply now, and the late key
    // press still gives its down edge.
    input.BeginFrame(5);
    EXPECT_TRUE(input.GetKeyDown(KeyCode::A));
    EXPECT_EQ(input.touchCount(), 1);
    EXPECT_TRUE(script.finished());
}

TEST_F(ScriptedInput, MalformedTouchesWarnAndAreIgnored) {
    script.Touch(1, 4, TouchPhase::Moved, 1, 1)  // never began
        .Touch(1, -1, TouchPhase::Began, 1, 1)
        .Touch(1, 5, TouchPhase::Ended, 1, 1);  // never began: nothing to lift
    // Two more fingers than the limit, with ids from 10 up so that they do not meet the ids above.
    // The surplus is dropped and kMaxTouches remain.
    for (int id = 0; id < InputSystem::kMaxTouches + 2; ++id) script.Touch(2, 10 + id, TouchPhase::Began, 0, 0);
    Begin();
    EXPECT_EQ(input.touchCount(), 0);
    // One warning is for finger 4 and the next for id -1. The lift of finger 5 adds to neither
    // count.
    EXPECT_EQ(Log::CountContaining("moved before it began", LogLevel::Warning), 1);
    EXPECT_EQ(Log::CountContaining("not valid", LogLevel::Warning), 1);
    Begin();
    EXPECT_EQ(input.touchCount(), InputSystem::kMaxTouches);
}

TEST_F(ScriptedInput, ScriptedButtonsAndMouse) {
    script.Press(1, "Action").Release(3, "Action")
        .MouseMove(1, 100, 100).MouseMove(2, 110, 95).MouseWheel(2, 0, -1).MouseWheel(2, 0, -2);
    Begin();
    EXPECT_TRUE(Input::GetButtonDown("Action"));
    EXPECT_EQ(Input::mousePosition(), Vec2(100, 100));
    Begin();
    EXPECT_TRUE(Input::GetButton("Action"));
    EXPECT_FALSE(Input::GetButtonDown("Action"));
    EXPECT_EQ(Input::mouseDelta(), Vec2(10, -5));
    // Wheel entries of one frame add up, -1 + -2 = -3, and the total starts from zero again in the
    // next frame.
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, -3));
    Begin();
    EXPECT_TRUE(Input::GetButtonUp("Action"));
    // The release also withdraws the button, yet its up edge can still be read in this frame.
    EXPECT_FALSE(input.controls().ButtonExists("Action"));
    EXPECT_EQ(Input::mouseDelta(), Vec2(0, 0));
    EXPECT_EQ(Input::mouseScrollDelta(), Vec2(0, 0));
}

}  // namespace
}  // namespace engine
