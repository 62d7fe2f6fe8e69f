// The SDL device fed with synthetic events: no window, no SDL_Init.
#include <gtest/gtest.h>

#include <memory>

#include "InputFixture.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputDevice.h"

namespace engine {
namespace {

// SDL gives finger positions as fractions of the window, 0 to 1, with y growing downwards. The
// default device is an ordinary touch id; passing SDL_MOUSE_TOUCHID instead marks a finger that
// SDL made up from the mouse.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// Positions are in window units from the top left. SDL_TOUCH_MOUSEID as `which` marks a click that
// SDL made up from a touch.
SDL_Event MouseButtonEvent(bool down, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The absolute position and the relative movement are separate fields in SDL, so a test has to
// keep x, y and xrel, yrel consistent itself.
SDL_Event Motion(int x, int y, int xrel, int yrel, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    return e;
}

// SDL sends further key-down events with the repeat flag set while a key is held.
SDL_Event KeyEvent(bool down, SDL_Scancode sc, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Only the precise fields are filled, not the whole-number x and y, so fractional scrolling is
// covered. A flipped direction means that the values have the opposite sign.
SDL_Event Wheel(float x, float y, bool flipped) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseX = x;
    e.wheel.preciseY = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

SDL_Event FocusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

// An 800 x 600 screen.
struct Rig {
    // The input system takes ownership of the device, and AddSource returns a reference through
    // which the test feeds events. A screen with four numbers sets the window size apart from the
    // pixel size.
    explicit Rig(bool touchScreen, SdlScreen screen = {800, 600})
        : sdl(input.AddSource(std::make_unique<SdlInputDevice>(screen, touchScreen))) {}
    // Queues an event without starting a frame; several sends followed by one Frame() land in the
    // same frame.
    Rig& Send(const SDL_Event& e) {
        sdl.HandleEvent(e);
        return *this;
    }
    void Frame() { input.BeginFrame(++frame); }
    // A missing touch fails the test but does not crash it: the static default touch gives the
    // caller something to refer to, and the checks that follow can still run.
    const Touch& TouchOf(int id) {
        const Touch* t = input.FindTouch(id);
        EXPECT_NE(t, nullptr) << "no touch " << id;
        static const Touch none;
        return t ? *t : none;
    }

    // Must be declared before sdl: members are initialised in declaration order, and sdl comes
    // from a call on input.
    InputSystem input;
    SdlInputDevice& sdl;
    int frame = 0;
};

TEST(SdlFingers, BecomeSmallIdsInPixelsFromTheBottomLeft) {
    Rig rig(true);
    rig.Send(Finger(SDL_FINGERDOWN, 900001, 0.25f, 0.25f)).Send(Finger(SDL_FINGERDOWN, 424242, 0.5f, 1.f));
    rig.Frame();
    EXPECT_TRUE(rig.input.touchSupported());
    ASSERT_EQ(rig.input.touchCount(), 2);
    // Fractions are scaled by 800 x 600 and y is turned over: (0.25, 0.25) becomes x = 200 and y =
    // 600 - 150 = 450. A finger at y = 1 is on the bottom edge, so its y is 0.
    EXPECT_EQ(rig.TouchOf(0).position, Vec2(200, 450));
    EXPECT_EQ(rig.TouchOf(1).position, Vec2(400, 0));

    rig.Send(Finger(SDL_FINGERMOTION, 900001, 0.3125f, 0.1875f)).Send(Finger(SDL_FINGERUP, 424242, 0.5f, 1.f));
    rig.Frame();
    EXPECT_EQ(rig.TouchOf(0).phase, TouchPhase::Moved);
    // The new position is (250, 487.5), which is (50, 37.5) away from (200, 450). A finger moving
    // up the screen has a positive y delta.
    EXPECT_EQ(rig.TouchOf(0).deltaPosition, Vec2(50, 37.5f));
    EXPECT_EQ(rig.TouchOf(1).phase, TouchPhase::Ended);

    // A new finger takes the lowest free id.
    rig.Send(Finger(SDL_FINGERDOWN, 5, 0.875f, 0.875f));
    // Id 1 is free again because its Ended was shown in the frame before; finger 0 is still down
    // and keeps its id.
    rig.Frame();
    EXPECT_EQ(rig.TouchOf(1).phase, TouchPhase::Began);
    EXPECT_EQ(rig.TouchOf(1).position, Vec2(700, 75));
}

TEST(SdlFingers, MotionWithoutADownStartsATouch) {
    Rig rig(true);
    // Finger 3 moves without a known down and so begins here. The lift of the unknown finger 99
    // has nothing to end and must not create a touch.
    rig.Send(Finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f)).Send(Finger(SDL_FINGERUP, 99, 0.5f, 0.5f));
    rig.Frame();
    ASSERT_EQ(rig.input.touchCount(), 1);
    EXPECT_EQ(rig.TouchOf(0).phase, TouchPhase::Began);
}

TEST(SdlMouse, LeftButtonIsTouchZeroWithoutATouchScreen) {
    Rig rig(false);
    rig.Send(MouseButtonEvent(true, SDL_BUTTON_LEFT, 100, 100));
    rig.Frame();
    EXPECT_FALSE(rig.input.touchSupported());
    EXPECT_TRUE(rig.input.GetMouseButtonDown(0));
    // SDL's y = 100 from the top becomes 600 - 100 = 500 from the bottom.
    EXPECT_EQ(rig.input.mousePosition(), Vec2(100, 500));
    ASSERT_EQ(rig.input.touchCount(), 1);
    EXPECT_EQ(rig.TouchOf(0).phase, TouchPhase::Began);
    EXPECT_EQ(rig.input.mousePointerId(), 0);

    rig.Send(Motion(110, 90, 10, -10));
    rig.Frame();
    // The y delta changes sign along with the axis: yrel = -10 is a move up, hence +10.
    EXPECT_EQ(rig.input.mouseDelta(), Vec2(10, 10));
    EXPECT_EQ(rig.TouchOf(0).phase, TouchPhase::Moved);
    EXPECT_EQ(rig.TouchOf(0).deltaPosition, Vec2(10, 10));

    rig.Send(MouseButtonEvent(false, SDL_BUTTON_LEFT, 110, 90));
    rig.Frame();
    EXPECT_TRUE(rig.input.GetMouseButtonUp(0));
    EXPECT_EQ(rig.TouchOf(0).phase, TouchPhase::Ended);
}

TEST(SdlMouse, CtrlAddsAFingerMirroredAboutTheCentre) {
    Rig rig(false);
    rig.Send(KeyEvent(true, SDL_SCANCODE_LCTRL)).Send(MouseButtonEvent(true, SDL_BUTTON_LEFT, 100, 100));
    rig.Frame();
    ASSERT_EQ(rig.input.touchCount(), 2);
    EXPECT_EQ(rig.TouchOf(0).position, Vec2(100, 500));
    // The centre is (400, 300), so the mirror of (100, 500) is (800 - 100, 600 - 500) = (700,
    // 100).
    EXPECT_EQ(rig.TouchOf(1).position, Vec2(700, 100));

    rig.Send(Motion(150, 100, 50, 0));  // pinch out: the fingers move apart
    rig.Frame();
    EXPECT_EQ(rig.TouchOf(0).deltaPosition, Vec2(50, 0));
    EXPECT_EQ(rig.TouchOf(1).deltaPosition, Vec2(-50, 0));

    rig.Send(KeyEvent(false, SDL_SCANCODE_LCTRL));
    rig.Frame();
    // Letting go of Ctrl lifts the mirrored finger alone; the real one stays down and, with no
    // motion, is Stationary.
    EXPECT_EQ(rig.TouchOf(1).phase, TouchPhase::Ended);
    EXPECT_EQ(rig.TouchOf(0).phase, TouchPhase::Stationary);

    rig.Send(KeyEvent(true, SDL_SCANCODE_RCTRL));  // Ctrl while the button is held
    rig.Frame();
    EXPECT_EQ(rig.TouchOf(1).phase, TouchPhase::Began);
    // The second finger starts from where the mouse is now, (150, 500), and not from where the
    // button went down: 800 - 150 = 650.
    EXPECT_EQ(rig.TouchOf(1).position, Vec2(650, 100));

    rig.Send(MouseButtonEvent(false, SDL_BUTTON_LEFT, 150, 100));
    rig.Frame();
    EXPECT_EQ(rig.TouchOf(0).phase, TouchPhase::Ended);
    EXPECT_EQ(rig.TouchOf(1).phase, TouchPhase::Ended);
}

TEST(SdlMouse, WithATouchScreenTheMouseIsOnlyAMouse) {
    Rig rig(true);
    rig.Send(MouseButtonEvent(true, SDL_BUTTON_LEFT, 100, 100));
    rig.Frame();
    EXPECT_TRUE(rig.input.GetMouseButton(0));
    EXPECT_EQ(rig.input.touchCount(), 0);
    // No pointer belongs to the mouse here, which -1 stands for; without a touch screen it would
    // be pointer 0.
    EXPECT_EQ(rig.input.mousePointerId(), -1);
}

TEST(SdlMouse, SdlsOwnCopiesBetweenTouchAndMouseAreDropped) {
    Rig rig(false);
    // SDL can report one action twice, as touch and as mouse. Taking both would count a tap or
    // click double, so events carrying either marker id are ignored.
    rig.Send(MouseButtonEvent(true, SDL_BUTTON_LEFT, 10, 10, SDL_TOUCH_MOUSEID))
        .Send(Motion(20, 20, 10, 10, SDL_TOUCH_MOUSEID))
        .Send(Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
    rig.Frame();
    EXPECT_FALSE(rig.input.GetMouseButton(0));
    EXPECT_EQ(rig.input.mouseDelta(), Vec2(0, 0));
    EXPECT_EQ(rig.input.touchCount(), 0);
}

TEST(SdlMouse, ButtonsWheelAndWindowScale) {
    Rig rig(false, SdlScreen{800, 600, 400, 300});  // a high-density window: 2 pixels per unit
    rig.Send(MouseButtonEvent(true, SDL_BUTTON_RIGHT, 100, 100))
        .Send(MouseButtonEvent(true, SDL_BUTTON_MIDDLE, 100, 100))
        .Send(Motion(101, 100, 1, 0))
        .Send(Wheel(0, 1, false))
        .Send(Wheel(0.5f, 2, true));
    rig.Frame();
    // The engine numbers the right button 1 and the middle button 2, while SDL numbers them the
    // other way round.
    EXPECT_TRUE(rig.input.GetMouseButton(1));
    EXPECT_TRUE(rig.input.GetMouseButton(2));
    EXPECT_FALSE(rig.input.GetMouseButton(0));
    // Window units are doubled before y is turned over: x = 101 * 2 = 202 and y = 600 - 100 * 2 =
    // 400. The relative move of 1 becomes 2 in the same way.
    EXPECT_EQ(rig.input.mousePosition(), Vec2(202, 400));
    EXPECT_EQ(rig.input.mouseDelta(), Vec2(2, 0));
    // The flipped event counts as (-0.5, -2); added to (0, 1) it gives (-0.5, -1). Wheel steps are
    // not scaled by the window.
    EXPECT_EQ(rig.input.mouseScrollDelta(), Vec2(-0.5f, -1));
    EXPECT_EQ(rig.input.touchCount(), 0) << "only the left button is a finger";
}

TEST(SdlKeys, ScancodesBecomeKeysAndRepeatsAreNotPresses) {
    struct Case {
        SDL_Scancode sc;
        KeyCode key;
    };
    const Case cases[] = {
        {SDL_SCANCODE_A, KeyCode::A},           {SDL_SCANCODE_Z, KeyCode::Z},
        {SDL_SCANCODE_1, KeyCode::Alpha1},      {SDL_SCANCODE_0, KeyCode::Alpha0},
        {SDL_SCANCODE_KP_0, KeyCode::Keypad0},  {SDL_SCANCODE_KP_9, KeyCode::Keypad9},
        {SDL_SCANCODE_F1, KeyCode::F1},         {SDL_SCANCODE_F12, KeyCode::F12},
        {SDL_SCANCODE_ESCAPE, KeyCode::Escape}, {SDL_SCANCODE_AC_BACK, KeyCode::Escape},
        {SDL_SCANCODE_UP, KeyCode::UpArrow},    {SDL_SCANCODE_LSHIFT, KeyCode::LeftShift},
        {SDL_SCANCODE_RETURN, KeyCode::Return}, {SDL_SCANCODE_KP_PERIOD, KeyCode::KeypadPeriod},
    };
    for (const Case& c : cases) {
        // A new rig for each key, so no state is carried from one row to the next.
        Rig rig(false);
        rig.Send(KeyEvent(true, c.sc));
        rig.Frame();
        EXPECT_TRUE(rig.input.GetKeyDown(c.key)) << KeyCodeName(c.key);
        rig.Send(KeyEvent(true, c.sc, true));
        rig.Frame();
        EXPECT_TRUE(rig.input.GetKey(c.key)) << KeyCodeName(c.key);
        EXPECT_FALSE(rig.input.GetKeyDown(c.key)) << "a repeat is no new press: " << KeyCodeName(c.key);
        rig.Send(KeyEvent(false, c.sc));
        rig.Frame();
        EXPECT_TRUE(rig.input.GetKeyUp(c.key)) << KeyCodeName(c.key);
    }
    Rig rig(false);
    rig.Send(KeyEvent(true, SDL_SCANCODE_MUTE));
    rig.Frame();
    EXPECT_FALSE(rig.input.anyKey()) << "keys the game has no name for are dropped";
}

TEST(SdlFocus, LosingFocusReleasesEverythingHeld) {
    Rig rig(false);
    rig.Send(KeyEvent(true, SDL_SCANCODE_W))
        .Send(KeyEvent(true, SDL_SCANCODE_LCTRL))
        .Send(MouseButtonEvent(true, SDL_BUTTON_LEFT, 100, 100))
        .Send(MouseButtonEvent(true, SDL_BUTTON_RIGHT, 100, 100))
        .Send(Finger(SDL_FINGERDOWN, 8, 0.5f, 0.5f));
    rig.Frame();
    // Three fingers: the left button, its Ctrl mirror and the real finger.
    ASSERT_EQ(rig.input.touchCount(), 3);
    EXPECT_FLOAT_EQ(rig.input.controls().GetAxis("Vertical"), 1.f);

    EXPECT_FALSE(rig.sdl.HandleEvent(FocusLost())) << "the engine still sees the focus change";
    rig.Frame();
    EXPECT_FALSE(rig.input.anyKey());
    EXPECT_TRUE(rig.input.GetKeyUp(KeyCode::W));
    EXPECT_TRUE(rig.input.GetMouseButtonUp(1));
    // The touches are Canceled and not Ended, so a game can tell an interruption from a finger
    // that was lifted on purpose.
    for (const Touch& t : rig.input.touches()) EXPECT_EQ(t.phase, TouchPhase::Canceled) << t.fingerId;
    EXPECT_FALSE(rig.input.controls().AxisExists("Vertical"));

    rig.Frame();
    EXPECT_EQ(rig.input.touchCount(), 0);
    // The key already went up when focus was lost, so this release finds nothing held.
    rig.Send(KeyEvent(false, SDL_SCANCODE_W));  // the late release after focus returns
    rig.Frame();
    EXPECT_FALSE(rig.input.GetKeyUp(KeyCode::W)) << "no second up edge";
}

TEST(SdlDevice, EventsWaitForTheNextPollAndPointerLockIsApplied) {
    Rig rig(false);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(rig.sdl.HandleEvent(quit));
    EXPECT_TRUE(rig.sdl.HandleEvent(KeyEvent(true, SDL_SCANCODE_SPACE)));
    // HandleEvent accepted the key but only stored it. State changes at the next poll inside
    // BeginFrame, which keeps it the same for all readers during a frame.
    EXPECT_FALSE(rig.input.GetKey(KeyCode::Space));
    rig.Frame();
    EXPECT_TRUE(rig.input.GetKey(KeyCode::Space));

    EXPECT_FALSE(rig.sdl.relativeMode());
    rig.input.SetPointerLocked(true);
    // The device picks up the lock request when it is polled, so relative mode follows one frame
    // start after SetPointerLocked, both on and off.
    rig.Frame();
    EXPECT_TRUE(rig.sdl.relativeMode());
    rig.input.SetPointerLocked(false);
    rig.Frame();
    EXPECT_FALSE(rig.sdl.relativeMode());
}

}  // namespace
}  // namespace engine
