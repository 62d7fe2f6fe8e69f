/*
 * Holds the screen's size and related values, forwards screenshot requests and paces the frame
 * loop. Screen works on the current render module's ScreenState, or on a static one when no engine
 * runs. A resolution request goes to the window if it installed a callback, and the size changes
 * only when NotifyResized is called; without a callback it is called directly.
 */
#include "engine/render/Screen.h"

#include <thread>

#include "engine/core/Log.h"
#include "engine/render/RenderModule.h"

namespace engine {

namespace {
// Used when no engine runs (start-up code, tools).
ScreenState& FallbackState() {
    static ScreenState s;
    return s;
}
}  // namespace

ScreenState& Screen::state() {
    if (RenderModule* m = RenderModule::CurrentOrNull()) return m->screen();
    return FallbackState();
}

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }
float Screen::dpi() { return state().dpi; }
void Screen::SetDpi(float dpi) {
    if (dpi > 0.f) state().dpi = dpi;
}
ScreenOrientation Screen::orientation() { return state().orientation; }
void Screen::SetOrientation(ScreenOrientation o) { state().orientation = o; }

Rect Screen::safeArea() {
    ScreenState& s = state();
    // Until SetSafeArea is called the area follows the screen size; after that it keeps the given
    // rectangle through resizes.
    return s.hasSafeArea ? s.safeArea : Rect(0.f, 0.f, float(s.width), float(s.height));
}

void Screen::SetSafeArea(Rect r) {
    ScreenState& s = state();
    s.safeArea = r;
    s.hasSafeArea = true;
}

void Screen::SetResolution(int w, int h) {
    if (w < 1 || h < 1) {
        Log::Warning("Screen.SetResolution: refused {} x {}", w, h);
        return;
    }
    ScreenState& s = state();
    if (s.requestResize) {
        s.requestResize(w, h);  // the window reports the size it got
        return;
    }
    NotifyResized(w, h);
}

void Screen::NotifyResized(int w, int h) {
    ScreenState& s = state();
    // A report of the unchanged size raises no event.
    if (w < 1 || h < 1 || (w == s.width && h == s.height)) return;
    s.width = w;
    s.height = h;
    // Both sizes are stored first, so listeners that read Screen see the new values.
    s.resized.Invoke(w, h);
}

bool Screen::cursorLocked() { return state().cursorLocked; }
void Screen::SetCursorLocked(bool locked) { state().cursorLocked = locked; }
int Screen::sleepTimeout() { return state().sleepTimeout; }
void Screen::SetSleepTimeout(int value) { state().sleepTimeout = value; }
Event<int, int>& Screen::resized() { return state().resized; }

bool ScreenCapture::CaptureScreenshot(const std::string& fileName, int superSize) {
    if (RenderModule* m = RenderModule::CurrentOrNull()) return m->CaptureScreenshot(fileName, superSize);
    Log::Info("CaptureScreenshot '{}': no engine, nothing written", fileName);
    return false;
}

FramePacer::FramePacer() : next_(Clock::now()), last_(next_) {}

double FramePacer::Wait(int fps) {
    Clock::time_point now = Clock::now();
    if (fps > 0) {
        auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
        next_ += period;
        // At 50 fps the period is 20 ms: a loop 15 ms late keeps its schedule and wins the time
        // back, one 25 ms late starts again from now.
        if (next_ < now - period) next_ = now;  // far behind: start again from now
        if (next_ > now) std::this_thread::sleep_until(next_);
        // Read again so that the returned time includes the sleep.
        now = Clock::now();
    }
    double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return dt;
}

}  // namespace engine
