// The screen the game draws on (size, dpi, orientation, safe area, resize
// event, cursor lock) and the frame pacer (the rate is Application's). Headless the
// screen is a phone-sized stand-in of 2340 x 1080 pixels; with a window it
// follows the window's drawable size. Values live in the running engine's
// render module, so each test starts from the defaults.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/device/Application.h"  // the frame rate FramePacer is given
#include "engine/math/Geometry.h"

namespace engine {

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

struct ScreenState {
    static constexpr int kHeadlessWidth = 2340;
    static constexpr int kHeadlessHeight = 1080;
    static constexpr float kHeadlessDpi = 420.f;

    int width = kHeadlessWidth;
    int height = kHeadlessHeight;
    float dpi = kHeadlessDpi;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    bool hasSafeArea = false;  // unset: the whole screen
    Rect safeArea;
    bool cursorLocked = false;
    int sleepTimeout = -1;  // -1 never sleep
    Event<int, int> resized;
    // Set by the window: asks it for a new size.
    std::function<void(int, int)> requestResize;
};

class Screen {
public:
    static constexpr int kNeverSleep = -1;

    static int width();
    static int height();
    static float dpi();
    static void SetDpi(float dpi);
    static ScreenOrientation orientation();
    static void SetOrientation(ScreenOrientation o);
    static Rect safeArea();
    static void SetSafeArea(Rect r);
    // Resizes the window (with one) or the headless stand-in; raises
    // `resized` when the size changes. Sizes below 1 are refused.
    static void SetResolution(int width, int height);
    static bool cursorLocked();
    static void SetCursorLocked(bool locked);
    static int sleepTimeout();
    static void SetSleepTimeout(int value);
    // Raised with (width, height) after the size changed.
    static Event<int, int>& resized();

    // The size as the window reported it (no resize request sent back).
    static void NotifyResized(int width, int height);
    static ScreenState& state();
};

// Screen capture for game code: a PNG of the finished frame, written at the
// end of this frame. Relative names go into the render module's screenshot
// folder (the persistent folder once the app sets it). Headless it logs the
// name, writes nothing and returns false.
class ScreenCapture {
public:
    static bool CaptureScreenshot(const std::string& fileName, int superSize = 1);
};

// Keeps a loop at a frame rate: Wait() sleeps until the next frame is due.
// A loop that falls more than a frame behind restarts its schedule instead
// of rushing to catch up.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    FramePacer();
    // Sleeps until the next frame of `fps` is due; returns the real seconds
    // since the previous Wait (the delta to feed the next frame).
    double Wait(int fps);

private:
    Clock::time_point next_;
    Clock::time_point last_;
};

}  // namespace engine
