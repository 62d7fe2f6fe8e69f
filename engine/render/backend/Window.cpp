/*
 * Builds the SDL window and its OpenGL context in steps, each of which logs and gives up on
 * failure, so a caller gets either a complete Window or null. After that the owner calls
 * PumpEvents to drain SDL's queue into the close flag, the resize callback and the listeners, and
 * Swap to show what was drawn. Sizes are reported in drawable pixels, which can exceed the
 * requested window size on high-DPI displays.
 */
#include "engine/render/backend/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>

#include "engine/core/Log.h"

namespace engine {

namespace {

const char* GlString(GLenum name) {
    const GLubyte* s = glGetString(name);
    return s ? reinterpret_cast<const char*>(s) : "?";
}

bool IsDisplaylessDriver(const char* name) {
    // The compared names are SDL's own driver ids, and a null name counts as a real display.
    return name && (std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
                    std::strcmp(name, "evdev") == 0);
}
}  // namespace

std::unique_ptr<Window> Window::Open(int width, int height, const std::string& title, WindowOptions options) {
    if (width < 1 || height < 1) {
        Log::Error("Cannot open a window of {} x {} pixels", width, height);
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("Cannot open a window: no display available ({})", SDL_GetError());
        return nullptr;
    }
    // Set only after the init succeeded, so the destructor's quit call balances exactly one init
    // on every early return below.
    w->videoUp_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    // An SDL_VIDEODRIVER that is set but empty counts as not asked for, so the fallback driver is
    // still refused.
    if (IsDisplaylessDriver(driver) && !(requested && *requested)) {
        Log::Error(
            "Cannot open a window: no display available (SDL fell back to its '{}' driver; set DISPLAY, run under "
            "xvfb-run, or set SDL_VIDEODRIVER={} to render without a display)",
            driver, driver);
        return nullptr;
    }

    // SDL reads these attributes when the window and context are created, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (options.resizable ? SDL_WINDOW_RESIZABLE : 0);
    w->driver_ = driver ? driver : "";
    w->window_.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags));
    if (!w->window_) {
        Log::Error("Cannot open a window: {}", SDL_GetError());
        return nullptr;  // the destructor releases the video subsystem
    }
    w->context_.reset(SDL_GL_CreateContext(w->window_.get()));
    if (!w->context_) {
        Log::Error("Cannot open a window: no OpenGL 3.3 core context ({})", SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_.get(), w->context_.get());
    // epoxy needs a current context to answer, hence the call after MakeCurrent. It encodes the
    // version as major * 10 + minor, so 3.3 gives 33.
    if (epoxy_gl_version() < 33) {
        Log::Error("Cannot open a window: OpenGL {}.{} is below 3.3", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
        return nullptr;
    }
    w->SetVSync(options.vSyncCount);
    Log::Info("Window {} x {} ({}; {}; {})", w->drawableWidth(), w->drawableHeight(), w->driver_,
              GlString(GL_RENDERER), GlString(GL_VERSION));
    return w;
}

void Window::WindowDeleter::operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
void Window::ContextDeleter::operator()(void* c) const { SDL_GL_DeleteContext(static_cast<SDL_GLContext>(c)); }

Window::~Window() {
    // Explicit resets, because members are otherwise destroyed after this body, when the video
    // subsystem would already have been shut down.
    context_.reset();
    window_.reset();
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) closeRequested_ = true;
        if (e.type == SDL_WINDOWEVENT) {
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
            // SDL can send both events for one user resize, so onResized may run twice with the
            // same size.
            if ((e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED) && onResized) {
                onResized(drawableWidth(), drawableHeight());
            }
        }
        // Listeners see every event, including the close and resize ones already handled above.
        for (auto& l : listeners_) l(e);
    }
    return !closeRequested_;
}

void Window::Swap() { SDL_GL_SwapWindow(window_.get()); }

int Window::drawableWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_.get(), &w, &h);
    return w;
}

int Window::drawableHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_.get(), &w, &h);
    return h;
}

void Window::Resize(int width, int height) {
    SDL_SetWindowSize(window_.get(), width, height);
    // Reports the size at once instead of waiting for the next PumpEvents, which may report it
    // again.
    if (onResized) onResized(drawableWidth(), drawableHeight());
}

void Window::SetCursorLocked(bool locked) {
    if (locked == cursorLocked_) return;
    cursorLocked_ = locked;
    SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
}

void Window::SetVSync(int count) {
    // vsync_ starts at -2, so the first call from Open gets through for a count of 0 or 1 alike.
    if (count == vsync_) return;
    vsync_ = count;
    // Counts above 1 still give a swap interval of 1. A failure is logged only when sync was
    // wanted.
    if (SDL_GL_SetSwapInterval(count > 0 ? 1 : 0) != 0 && count > 0) {
        Log::Info("Vertical sync is not available here ({}): the frame pacer keeps the rate", SDL_GetError());
    }
}

}  // namespace engine
