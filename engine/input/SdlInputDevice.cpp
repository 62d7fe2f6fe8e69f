/*
 * Turns SDL events into touch, mouse and key calls on an InputFeed. HandleEvent only stores
 * events; Poll applies the pointer lock and then replays the stored events in arrival order
 * through Translate, which passes fingers and keys to their own methods and handles the mouse
 * itself. The held keys, button bits, finger map and emulation flags record what is currently
 * down, so ReleaseAll can end it when focus is lost. The left button and Ctrl meet in CtrlChanged,
 * which starts and ends the mirrored finger.
 */
#include "engine/input/SdlInputDevice.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kMouseFinger = 0;
constexpr int kMirrorFinger = 1;
constexpr int kFirstFingerWithEmulation = 2;

KeyCode FromScancode(SDL_Scancode sc) {
    // Relies on SDL's scancodes and the KeyCode list running in the same order within each range:
    // SDL_SCANCODE_C is 2 past SDL_SCANCODE_A, so it becomes KeyCode::A + 2, which is C.
    // Reordering a range in HC_KEY_CODES would break this.
    auto offset = [&](SDL_Scancode first, KeyCode firstKey) {
        return static_cast<KeyCode>(static_cast<int>(firstKey) + (static_cast<int>(sc) - static_cast<int>(first)));
    };
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return offset(SDL_SCANCODE_A, KeyCode::A);
    // SDL places 0 after 9, while KeyCode places Alpha0 before Alpha1, so the zero is left to the
    // switch below. The keypad digits differ in the same way.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return offset(SDL_SCANCODE_1, KeyCode::Alpha1);
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9) return offset(SDL_SCANCODE_KP_1, KeyCode::Keypad1);
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return offset(SDL_SCANCODE_F1, KeyCode::F1);
    switch (sc) {
        case SDL_SCANCODE_0: return KeyCode::Alpha0;
        case SDL_SCANCODE_KP_0: return KeyCode::Keypad0;
        case SDL_SCANCODE_KP_PERIOD: return KeyCode::KeypadPeriod;
        case SDL_SCANCODE_KP_ENTER: return KeyCode::KeypadEnter;
        case SDL_SCANCODE_KP_PLUS: return KeyCode::KeypadPlus;
        case SDL_SCANCODE_KP_MINUS: return KeyCode::KeypadMinus;
        case SDL_SCANCODE_KP_MULTIPLY: return KeyCode::KeypadMultiply;
        case SDL_SCANCODE_KP_DIVIDE: return KeyCode::KeypadDivide;
        case SDL_SCANCODE_UP: return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
        case SDL_SCANCODE_AC_BACK: return KeyCode::Escape;  // the phone's back key
        case SDL_SCANCODE_RETURN: return KeyCode::Return;
        case SDL_SCANCODE_TAB: return KeyCode::Tab;
        case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
        case SDL_SCANCODE_DELETE: return KeyCode::Delete;
        case SDL_SCANCODE_INSERT: return KeyCode::Insert;
        case SDL_SCANCODE_HOME: return KeyCode::Home;
        case SDL_SCANCODE_END: return KeyCode::End;
        case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
        case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
        case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
        case SDL_SCANCODE_CAPSLOCK: return KeyCode::CapsLock;
        case SDL_SCANCODE_COMMA: return KeyCode::Comma;
        case SDL_SCANCODE_PERIOD: return KeyCode::Period;
        case SDL_SCANCODE_MINUS: return KeyCode::Minus;
        case SDL_SCANCODE_EQUALS: return KeyCode::Equals;
        case SDL_SCANCODE_SLASH: return KeyCode::Slash;
        case SDL_SCANCODE_BACKSLASH: return KeyCode::Backslash;
        case SDL_SCANCODE_SEMICOLON: return KeyCode::Semicolon;
        case SDL_SCANCODE_APOSTROPHE: return KeyCode::Quote;
        case SDL_SCANCODE_LEFTBRACKET: return KeyCode::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET: return KeyCode::RightBracket;
        case SDL_SCANCODE_GRAVE: return KeyCode::BackQuote;
        // Key() tests for None and sends nothing to the feed for it.
        default: return KeyCode::None;
    }
}

// SDL numbers buttons 1 left, 2 middle, 3 right; the game 0 left, 1 right, 2 middle.
int FromSdlButton(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return static_cast<int>(MouseButton::Left);
        case SDL_BUTTON_RIGHT: return static_cast<int>(MouseButton::Right);
        case SDL_BUTTON_MIDDLE: return static_cast<int>(MouseButton::Middle);
        case SDL_BUTTON_X1: return static_cast<int>(MouseButton::X1);
        case SDL_BUTTON_X2: return static_cast<int>(MouseButton::X2);
        // Translate drops the event on a negative number, before it is used as a shift count.
        default: return -1;
    }
}

}  // namespace

SdlInputDevice::SdlInputDevice(SdlScreen screen, bool touchScreen) : screen_(screen), touchScreen_(touchScreen) {}

bool SdlInputDevice::DetectTouchScreen() { return SDL_GetNumTouchDevices() > 0; }

bool SdlInputDevice::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            queue_.push_back(event);
            return true;
        case SDL_WINDOWEVENT:
            // Noted for the release of held input; the engine still needs it.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) queue_.push_back(event);
            return false;
        // Queued behind earlier input, so presses that came first are still delivered before they
        // are released. Returning false leaves the event for the caller to handle as well.
        case SDL_APP_WILLENTERBACKGROUND:
            queue_.push_back(event);
            return false;
        default:
            return false;
    }
}

void SdlInputDevice::Poll(int, InputFeed& feed) {
    feed.SetTouchSupported(touchScreen_);
    bool wantLock = feed.pointerLocked();
    // SDL is called only when the wanted state changes. relativeMode_ is updated before the
    // attempt, so a refusal is logged once per change and not on every poll.
    if (wantLock != relativeMode_) {
        relativeMode_ = wantLock;
        if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_SetRelativeMouseMode(wantLock ? SDL_TRUE : SDL_FALSE) != 0)
            Log::Warning("Pointer lock is not available: {}", SDL_GetError());
    }
    std::vector<SDL_Event> events;
    // Taking the whole batch leaves queue_ empty, so an event queued during translation waits for
    // the next poll and cannot disturb the loop.
    events.swap(queue_);
    for (const SDL_Event& e : events) Translate(e, feed);
}

// Scales and flips the point, then shifts it up by the screen height. With an 800x600 window on a
// 1600x1200 screen, (100, 50) becomes (200, -100) and then (200, 1100).
Vec2 SdlInputDevice::WindowToScreen(float x, float y) const {
    Vec2 d = WindowDelta(x, y);
    return {d.x, static_cast<float>(screen_.height) + d.y};
}

// Converts a movement, so it applies scale and the y flip but no offset. A window dimension of 0
// gives a scale of 1, which also avoids dividing by zero.
Vec2 SdlInputDevice::WindowDelta(float dx, float dy) const {
    float sx = screen_.windowWidth > 0 ? static_cast<float>(screen_.width) / static_cast<float>(screen_.windowWidth) : 1.f;
    float sy = screen_.windowHeight > 0 ? static_cast<float>(screen_.height) / static_cast<float>(screen_.windowHeight) : 1.f;
    return {dx * sx, -dy * sy};
}

// Reflects through the screen centre on both axes: on a 1600x1200 screen (200, 1100) becomes
// (1400, 100). Moving the mouse away from the centre therefore spreads the two emulated fingers.
Vec2 SdlInputDevice::Mirror(Vec2 p) const {
    return {static_cast<float>(screen_.width) - p.x, static_cast<float>(screen_.height) - p.y};
}

void SdlInputDevice::Translate(const SDL_Event& e, InputFeed& feed) {
    switch (e.type) {
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) Finger(e.tfinger, feed);
            return;
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            mouse_ = WindowToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            feed.MouseMove(mouse_, WindowDelta(static_cast<float>(e.motion.xrel), static_cast<float>(e.motion.yrel)));
            if (mouseTouch_) feed.Touch(kMouseFinger, TouchPhase::Moved, mouse_);
            if (mirrorTouch_) feed.Touch(kMirrorFinger, TouchPhase::Moved, Mirror(mouse_));
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) return;
            int button = FromSdlButton(e.button.button);
            if (button < 0) return;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            Vec2 at = WindowToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            // A button event can carry a position that no motion event reported. The pointer is
            // moved there first, with a zero delta, so the press lands in the right place without
            // counting as mouse movement.
            if (!(at == mouse_)) {
                mouse_ = at;
                feed.MouseMove(mouse_, Vec2::zero());
            }
            // Left, right and middle (0, 1, 2) use bits 1, 2 and 4, which ReleaseAll tests later.
            uint32_t bit = 1u << button;
            buttonsHeld_ = down ? (buttonsHeld_ | bit) : (buttonsHeld_ & ~bit);
            feed.MouseButton(button, down);
            // From here on only touch emulation is left: the left button also drives touch 0 when
            // there is no touch screen.
            if (touchScreen_ || button != static_cast<int>(MouseButton::Left)) return;
            if (down && !mouseTouch_) {
                mouseTouch_ = true;
                feed.Touch(kMouseFinger, TouchPhase::Began, mouse_);
                // CtrlChanged reads mouseTouch_, so the flag must be set first. If Ctrl is already
                // held, the mirrored finger begins right after touch 0; on release it ends right
                // after it.
                CtrlChanged(feed);
            } else if (!down && mouseTouch_) {
                mouseTouch_ = false;
                feed.Touch(kMouseFinger, TouchPhase::Ended, mouse_);
                CtrlChanged(feed);
            }
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            Vec2 d{e.wheel.preciseX, e.wheel.preciseY};
            // SDL negates the values when the system reports flipped scrolling, so negating them
            // again gives both modes the same sign.
            if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) d = -d;
            feed.MouseWheel(d);
            return;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            Key(e.key, feed);
            return;
        case SDL_WINDOWEVENT:
        // HandleEvent queues window events only for lost focus, so no check of the window event
        // kind is needed here.
        case SDL_APP_WILLENTERBACKGROUND:
            ReleaseAll(feed);
            return;
        default:
            return;
    }
}

// Counts up from the first permitted id until no tracked finger has it. On a touch screen with 0
// and 2 in use, the next finger gets 1.
int SdlInputDevice::AllocateFinger() const {
    int id = touchScreen_ ? 0 : kFirstFingerWithEmulation;
    for (;; ++id) {
        bool used = std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second.first == id; });
        if (!used) return id;
    }
}

// Tracks a finger by device and finger id together, so equal finger ids on two devices stay
// separate. The y flip happens before scaling: e.y = 0.25 on a 1200 pixel high screen gives 900.
void SdlInputDevice::Finger(const SDL_TouchFingerEvent& e, InputFeed& feed) {
    auto key = std::make_pair(static_cast<int64_t>(e.touchId), static_cast<int64_t>(e.fingerId));
    Vec2 at{e.x * static_cast<float>(screen_.width), (1.f - e.y) * static_cast<float>(screen_.height)};
    auto it = fingers_.find(key);
    if (e.type == SDL_FINGERUP) {
        // A finger already canceled by ReleaseAll is no longer in the map, so its late lift does
        // not end the touch a second time.
        if (it == fingers_.end()) return;
        feed.Touch(it->second.first, TouchPhase::Ended, at);
        fingers_.erase(it);
        return;
    }
    if (it == fingers_.end()) {  // a motion whose down we never saw starts the touch
        int id = AllocateFinger();
        fingers_.emplace(key, std::make_pair(id, at));
        feed.Touch(id, TouchPhase::Began, at);
        return;
    }
    // The stored position is what ReleaseAll reports if the touch is canceled. A second down for a
    // tracked finger also arrives here and counts as a move.
    it->second.second = at;
    feed.Touch(it->second.first, TouchPhase::Moved, at);
}

void SdlInputDevice::Key(const SDL_KeyboardEvent& e, InputFeed& feed) {
    if (e.repeat) return;
    bool down = e.type == SDL_KEYDOWN;
    SDL_Scancode sc = e.keysym.scancode;
    if (sc == SDL_SCANCODE_LCTRL) leftCtrl_ = down;
    if (sc == SDL_SCANCODE_RCTRL) rightCtrl_ = down;

    KeyCode key = FromScancode(sc);
    if (key != KeyCode::None) {
        // The list holds a key at most once, so ReleaseAll sends one release for each. Escape and
        // the phone's back key share an entry because they map to the same code.
        auto held = std::find(keysHeld_.begin(), keysHeld_.end(), key);
        if (down && held == keysHeld_.end()) keysHeld_.push_back(key);
        if (!down && held != keysHeld_.end()) keysHeld_.erase(held);
        feed.Key(key, down);
    }
    // Runs after the Ctrl key itself has been reported, and after the flags that it reads were
    // updated.
    if (sc == SDL_SCANCODE_LCTRL || sc == SDL_SCANCODE_RCTRL) CtrlChanged(feed);
}

// Compares the wanted state of the mirrored finger with the current one and reports only a
// difference. Pressing the second Ctrl key does not begin it again, and lifting one Ctrl while the
// other is held does not end it.
void SdlInputDevice::CtrlChanged(InputFeed& feed) {
    bool want = mouseTouch_ && (leftCtrl_ || rightCtrl_);
    if (want == mirrorTouch_) return;
    mirrorTouch_ = want;
    feed.Touch(kMirrorFinger, want ? TouchPhase::Began : TouchPhase::Ended, Mirror(mouse_));
}

void SdlInputDevice::ReleaseAll(InputFeed& feed) {
    for (KeyCode key : keysHeld_) feed.Key(key, false);
    keysHeld_.clear();
    // Cleared here because the key releases above go straight to the feed and bypass Key().
    // Otherwise the next left press could begin a mirrored finger with no Ctrl held.
    leftCtrl_ = rightCtrl_ = false;
    for (int b = 0; b < kMouseButtonCount; ++b)
        if (buttonsHeld_ & (1u << b)) feed.MouseButton(b, false);
    buttonsHeld_ = 0;
    // The emulated touches are canceled directly, since CtrlChanged would report the mirrored one
    // as Ended.
    if (mouseTouch_) feed.Touch(kMouseFinger, TouchPhase::Canceled, mouse_);
    if (mirrorTouch_) feed.Touch(kMirrorFinger, TouchPhase::Canceled, Mirror(mouse_));
    mouseTouch_ = mirrorTouch_ = false;
    for (const auto& [key, finger] : fingers_) feed.Touch(finger.first, TouchPhase::Canceled, finger.second);
    fingers_.clear();
}

}  // namespace engine
