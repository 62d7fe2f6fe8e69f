// The move stick, the steering wheel and the rotate pad driven by scripted
// pointers through the UI's event system, read back from the registry.
#include <cmath>

#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "game/camera/PlayerCamera.h"
#include "game/input/controls/Joystick.h"
#include "game/input/controls/TouchPad.h"
#include "game/input/controls/Wheel.h"
#include "tests/game/input/panels/ControlsTestSupport.h"

using namespace engine;

namespace {

// Fingers are played into a joystick, a steering wheel and a touch pad, and the axes they publish
// are compared with values worked out by hand. The widgets sit centred on this point, so touches
// are written as offsets from it. Tests build and configure a control, wake it, press, run a frame
// and only then move, because the controls react to movement since the press or since the last
// frame. The wheel and pad fixtures derive from the stick fixture to share its helpers, and tests
// that loop destroy their control before building the next one.
constexpr Vec2 kCentre{960.f, 540.f};  // the holder's centre on the 1920 x 1080 screen

class SticksTest : public controlstest::ControlsTest {
protected:
    // The thumb is a child of the base, so its anchored position is its offset from the base's
    // centre and can be compared with the drag directly. With the default range, a drag of 100 is
    // a full deflection of 1.
    Joystick& MakeStick(bool staticPosition, float range = 100.f) {
        Image& zone = ui::CreateImage("Stick", holder(), {0.5f, 0.5f}, {}, {600.f, 600.f});
        Image& base = ui::CreateImage("Base", *RectTransform::Of(zone.gameObject()), {0.5f, 0.5f}, {}, {200.f, 200.f});
        Image& thumb = ui::CreateImage("Thumb", *RectTransform::Of(base.gameObject()), {0.5f, 0.5f}, {}, {80.f, 80.f});
        Joystick& j = *zone.gameObject().AddComponent<Joystick>();
        j.Base = Ref<RectTransform>(RectTransform::Of(base.gameObject()));
        j.Thumb = Ref<RectTransform>(RectTransform::Of(thumb.gameObject()));
        j.StaticPosition = staticPosition;
        j.MovementRange = range;
        return j;
    }
    PlayerCamera& MakeCamera() {
        // The two flags below must be set after the frame, since the camera's start would clear
        // them. A test can then tell from isDragging whether a control ended the free look.
        PlayerCamera& cam = *GameObject::Create("Camera")->AddComponent<PlayerCamera>();
        Step();  // the camera starts, ending any free look
        cam.stopTimer = true;  // a released drag is waiting to be ended
        cam.isDragging = true;
        return cam;
    }
    // Press at `from`, one frame, then move to `to`, one frame.
    void DragBy(Vec2 from, Vec2 delta) {
        // The finger stays down when this returns; a test that needs the release lifts pointer 1
        // itself.
        Press(1, from);
        Step();
        MoveTo(1, from + delta);
        Step();
    }
};

struct DragCase {
    Vec2 drag;
    Vec2 axes;
    Vec2 thumb;
    // True in the rows where both axes are non-zero; a drag along one axis leaves the free look
    // alone, however long it is.
    bool endsFreeLook;
};

class JoystickDrag : public SticksTest, public testing::WithParamInterface<DragCase> {};

TEST_P(JoystickDrag, ClampsTheValueToASquareAndTheThumbToACircle) {
    const DragCase& c = GetParam();
    Joystick& stick = MakeStick(true);
    PlayerCamera& cam = MakeCamera();
    Wake();
    DragBy(kCentre, c.drag);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), c.axes.x, 1e-4f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), c.axes.y, 1e-4f);
    Vec2 thumb = stick.Thumb.get()->anchoredPosition();
    EXPECT_NEAR(thumb.x, c.thumb.x, 0.05f);
    EXPECT_NEAR(thumb.y, c.thumb.y, 0.05f);
    EXPECT_EQ(!cam.isDragging, c.endsFreeLook);

    Release(1);
    Step(2);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.f);
    EXPECT_EQ(stick.Thumb.get()->anchoredPosition(), Vec2{});
}

// The value is clamped per axis, the thumb by length. For (-30, -200) the axes are -0.3 and -2 cut
// to -1, while the thumb takes the raw drag of length 202.2 scaled to 100, giving (-14.83,
// -98.89). Scaling the already clamped value would give a different direction.
INSTANTIATE_TEST_SUITE_P(Drags, JoystickDrag,
                         testing::Values(DragCase{{150.f, 0.f}, {1.f, 0.f}, {100.f, 0.f}, false},
                                         DragCase{{80.f, 80.f}, {0.8f, 0.8f}, {70.71f, 70.71f}, true},
                                         DragCase{{50.f, 0.f}, {0.5f, 0.f}, {50.f, 0.f}, false},
                                         DragCase{{-30.f, -200.f}, {-0.3f, -1.f}, {-14.83f, -98.89f}, true},
                                         DragCase{{3.f, 0.f}, {0.03f, 0.f}, {3.f, 0.f}, false}));

TEST_F(SticksTest, AFloatingStickMovesToTheTouchAndChangesItsAxesOnlyFromTheFirstDrag) {
    Joystick& stick = MakeStick(false);
    Wake();
    // Well off the centre but inside the 600 x 600 zone. A stick measuring from its old place
    // would already read a full 1 on the horizontal axis; this one must read 0 until the finger
    // moves.
    const Vec2 touch = kCentre + Vec2{120.f, -60.f};
    Press(1, touch);
    Step(2);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.f);
    EXPECT_EQ(stick.Base.get()->anchoredPosition(), (Vec2{120.f, -60.f}));
    MoveTo(1, touch + Vec2{0.f, 40.f});
    Step();
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.4f, 1e-4f);  // from where the base landed
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.f);
}

TEST_F(SticksTest, DisablingZeroesAndWithdrawsTheAxes) {
    Joystick& stick = MakeStick(true);
    Wake();
    DragBy(kCentre, {60.f, 0.f});
    ASSERT_NEAR(Input::GetAxis("Horizontal"), 0.6f, 1e-4f);
    // The finger is still down and no frame follows, so zeroing, withdrawing the axes and centring
    // the thumb must happen inside this call.
    stick.SetEnabled(false);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.f);
    EXPECT_FALSE(controls().AxisExists("Horizontal"));
    EXPECT_EQ(stick.Thumb.get()->anchoredPosition(), Vec2{});
}

TEST_F(SticksTest, AStickWithoutRangePublishesZeroNotNaN) {
    // Dividing the drag by a range of 0 would give infinity, or NaN for a zero drag. The stick
    // must publish 0 and keep its thumb centred.
    Joystick& stick = MakeStick(true, 0.f);
    Wake();
    DragBy(kCentre, {40.f, 40.f});
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.f);
    EXPECT_EQ(stick.Thumb.get()->anchoredPosition(), Vec2{});
}

TEST_F(SticksTest, AOneAxisStickKeepsTheOtherAxisOfTheBase) {
    Joystick& stick = MakeStick(true);
    stick.axesToUse = AxisOption::OnlyHorizontal;
    PlayerCamera& cam = MakeCamera();
    Wake();
    DragBy(kCentre, {70.f, 90.f});
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.7f, 1e-4f);
    EXPECT_FALSE(controls().AxisExists("Vertical"));
    // The unused axis is dropped before the thumb is clamped. The full drag (70, 90) is 114 long,
    // and scaling that to 100 first would have left x at about 61.
    EXPECT_EQ(stick.Thumb.get()->anchoredPosition(), (Vec2{70.f, 0.f}));
    EXPECT_TRUE(cam.isDragging);  // one axis: the free look holds
}

// ---- wheel ----

class WheelTest : public SticksTest {
protected:
    Wheel& MakeWheel() {
        RectTransform& zone = ui::CreateRect("Wheel", holder(), {0.5f, 0.5f}, {}, {400.f, 400.f});
        Image& image = ui::CreateImage("WheelImage", zone, {0.5f, 0.5f}, {}, {400.f, 400.f});
        // The wheel component sits on the plain rect and turns a picture of the same size that is
        // its child.
        Wheel& w = *zone.gameObject().AddComponent<Wheel>();
        w.WheelImage = Ref<RectTransform>(RectTransform::Of(image.gameObject()));
        return w;
    }
    // Turns the finger round the centre from angle 0 in `step`-degree moves.
    void Turn(float degrees, float step) {
        const float r = 200.f;
        Press(1, kCentre + Vec2{r, 0.f});
        Step();
        // The number of moves ignores signs, so the direction comes from `step` alone: 576 degrees
        // in steps of -2 are 288 moves the other way round.
        int n = static_cast<int>(std::round(std::fabs(degrees / step)));
        for (int i = 1; i <= n; ++i) {
            // Degrees to radians. The finger goes round in small moves because its position
            // repeats after 360 degrees; a wheel that reaches 540 has to add up the changes
            // between frames.
            float a = step * static_cast<float>(i) * 3.14159265f / 180.f;
            MoveTo(1, kCentre + Vec2{r * std::cos(a), r * std::sin(a)});
            Step();
        }
    }
};

TEST_F(WheelTest, OneAndAHalfTurnsEitherWaySaturate) {
    for (float step : {2.f, -2.f}) {
        Wheel& wheel = MakeWheel();
        Wake();
        Step();
        // 576 degrees is 36 past the stop at 540, one and a half turns. The angle must rest at the
        // stop, and the axis, angle / 540, at exactly 1 or -1.
        Turn(576.f, step);
        EXPECT_FLOAT_EQ(wheel.wheelAngle(), step > 0.f ? 540.f : -540.f);
        EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), step > 0.f ? 1.f : -1.f);
        Release(1);
        Step(2);
        // The next round's wheel takes the same place and the same axis, so this one has to go
        // first; the frame after it lets the removal take effect.
        GameObject::Destroy(&wheel.gameObject());
        Step();
    }
}

TEST_F(WheelTest, AfterReleaseEachFixedStepScalesTheAngleTowardZero) {
    struct Case {
        float fixedStep;
        float ratio;
    };
    // The ratio is 1 minus the step length, so the return takes about the same time at either
    // rate: 0.98 over 50 steps and 0.99 over 100 both leave some 36% after a second.
    for (Case c : {Case{0.02f, 0.98f}, Case{0.01f, 0.99f}}) {
        frameDelta = c.fixedStep;  // one fixed step per frame
        Time::SetFixedDeltaTime(c.fixedStep);
        Wheel& wheel = MakeWheel();
        Wake();
        Step();
        Turn(80.f, 2.f);
        ASSERT_NEAR(wheel.wheelAngle(), 80.f, 0.01f);
        Release(1);
        // The frame of the release is left out of the measurement; the comparisons start from the
        // angle after it.
        Step();
        for (int i = 0; i < 20; ++i) {
            float before = wheel.wheelAngle();
            Step();
            EXPECT_NEAR(wheel.wheelAngle(), before * c.ratio, 1e-3f) << c.fixedStep;
            // Scaling shrinks the angle without crossing zero. Twenty steps at 0.98 still leave
            // about two thirds of it.
            EXPECT_GT(wheel.wheelAngle(), 0.f);
        }
        EXPECT_NEAR(Input::GetAxis("Horizontal"), wheel.wheelAngle() / 540.f, 1e-5f);
        GameObject::Destroy(&wheel.gameObject());
        Step();
    }
}

TEST_F(WheelTest, ATouchAtTheCentreIsIgnored) {
    Wheel& wheel = MakeWheel();
    Wake();
    Step();
    Press(1, kCentre);
    Step();
    // A float near 540 cannot hold so small a step, so the finger stays exactly on the centre.
    // There it has no direction from which to take an angle.
    MoveTo(1, kCentre + Vec2{0.f, 0.000001f});
    Step();
    EXPECT_FLOAT_EQ(wheel.wheelAngle(), 0.f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.f);
    EXPECT_FALSE(std::isnan(wheel.value()));
}

// ---- touch pad ----

class TouchPadTest : public SticksTest {
protected:
    TouchPad& MakePad(float sensitivity) {
        Image& zone = ui::CreateImage("Pad", holder(), {0.5f, 0.5f}, {}, {1200.f, 800.f});
        TouchPad& pad = *zone.gameObject().AddComponent<TouchPad>();
        pad.HorizontalAxisName = "Mouse X";
        pad.VerticalAxisName = "Mouse Y";
        pad.Sensitivity = sensitivity;
        return pad;
    }
};

TEST_F(TouchPadTest, LookPublishesThisFramesMovementOverTheLongerSide) {
    MakePad(3.f);
    Wake();
    Press(1, kCentre);
    Step();
    MoveTo(1, kCentre + Vec2{96.f, -48.f});
    Step();
    // Both offsets are divided by the screen's longer side, 1920: 96 gives 0.05 and -48 gives
    // -0.025, each then multiplied by the sensitivity. Dividing y by the height would give -0.044
    // instead.
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 0.05f * 3.f, 1e-5f);
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), -0.025f * 3.f, 1e-5f);
    Step();  // held still
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.f);
    MoveTo(1, kCentre);
    Step();
    Release(1);
    Step(2);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), 0.f);
}

TEST_F(TouchPadTest, AZeroScreenGivesZeroAndDisablingForgetsTheFinger) {
    // With no screen size the longer side is 0, and so is the movement, so a plain division would
    // be 0 / 0.
    es().screenSize = {0.f, 0.f};
    TouchPad& pad = MakePad(1.f);
    Wake();
    Press(1, {0.f, 0.f});
    Step();
    MoveTo(1, {0.f, 0.f});
    Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.f);
    ASSERT_TRUE(pad.dragging());
    // The finger is never lifted, so the pad has to forget it here and withdraw its axes at the
    // same time.
    pad.SetEnabled(false);
    EXPECT_FALSE(pad.dragging());
    EXPECT_FALSE(controls().AxisExists("Mouse X"));
}

TEST_F(TouchPadTest, RelativeAndSwipeGiveUnitDirections) {
    struct Case {
        TouchPad::ControlStyle style;
        Vec2 second;  // after a move of (30, 40) and then (0, -40)
    };
    // The first move (30, 40) is 50 long and becomes (0.6, 0.8), doubled by the sensitivity to
    // (1.2, 1.6) in both styles. The second tells them apart: Relative measures from the press
    // point, (30, 0), and Swipe from the previous frame, (0, -40).
    for (Case c : {Case{TouchPad::ControlStyle::Relative, {1.f, 0.f}}, Case{TouchPad::ControlStyle::Swipe, {0.f, -1.f}}}) {
        Sleep();  // the pad wakes with its names and style set
        TouchPad& pad = MakePad(2.f);
        pad.ControlType = c.style;
        Wake();
        Press(1, kCentre);
        Step();
        MoveTo(1, kCentre + Vec2{30.f, 40.f});
        Step();
        EXPECT_NEAR(Input::GetAxis("Mouse X"), 1.2f, 1e-5f);
        EXPECT_NEAR(Input::GetAxis("Mouse Y"), 1.6f, 1e-5f);
        MoveTo(1, kCentre + Vec2{30.f, 0.f});
        Step();
        EXPECT_NEAR(Input::GetAxis("Mouse X"), c.second.x * 2.f, 1e-5f);
        EXPECT_NEAR(Input::GetAxis("Mouse Y"), c.second.y * 2.f, 1e-5f);
        Release(1);
        Step(2);
        GameObject::Destroy(&pad.gameObject());
        Step();
    }
}

}  // namespace
