// The game window: SDL2 with an OpenGL 3.3 core context (entry points through
// epoxy). Made by the app and handed to the render module. Open() answers
// null, with a log line saying why, when there is no display: SDL's
// offscreen and dummy video drivers count as "no display" unless they were
// asked for by name (SDL_VIDEODRIVER), so a headless machine never renders
// into an invisible surface by accident.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowOptions {
    bool resizable = true;
    int vSyncCount = 1;  // 0: off
};

class Window {
public:
    static std::unique_ptr<Window> Open(int width, int height, const std::string& title, WindowOptions options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles pending events (close, resize) and passes each to the
    // listeners (input, GUI). False once the window was asked to close.
    bool PumpEvents();
    bool closeRequested() const { return closeRequested_; }
    void RequestClose() { closeRequested_ = true; }
    void AddListener(std::function<void(const SDL_Event&)> listener) { listeners_.push_back(std::move(listener)); }
    // Called with the new drawable size after a resize.
    std::function<void(int, int)> onResized;

    void Swap();
    int drawableWidth() const;
    int drawableHeight() const;
    void Resize(int width, int height);
    void SetCursorLocked(bool locked);
    void SetVSync(int count);

    SDL_Window* sdlWindow() const { return window_.get(); }
    void* glContext() const { return context_.get(); }
    const std::string& videoDriver() const { return driver_; }

private:
    Window() = default;
    struct WindowDeleter {
        void operator()(SDL_Window* w) const;
    };
    struct ContextDeleter {
        void operator()(void* c) const;
    };
    // The context goes before the window (members are destroyed bottom-up).
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    std::unique_ptr<void, ContextDeleter> context_;
    std::string driver_;
    bool videoUp_ = false;
    bool closeRequested_ = false;
    bool cursorLocked_ = false;
    int vsync_ = -2;
    std::vector<std::function<void(const SDL_Event&)>> listeners_;
};

}  // namespace engine
