// For the window tests that play input: a real window with the engine
// rendering into it and the SDL device feeding it, and SDL mouse and key
// events pushed as a user (a finger, on a phone) would make them.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>
#include <utility>

#include "engine/core/loop/Engine.h"
#include "engine/input/InputModule.h"
#include "engine/input/SdlInputDevice.h"
#include "engine/render/RenderModule.h"
#include "engine/render/backend/Window.h"

namespace windowtest {

inline constexpr int kNoDisplay = 77;  // the child's exit code without a display

// A motion with `held` carries the left button (a drag).
inline void PushMouse(Uint32 type, int x, int y, bool held = false) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = held ? SDL_BUTTON_LMASK : 0;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

inline void PushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
}

class WindowedEngine {
public:
    // Null when no window opens (no display); check attached() for the renderer.
    static std::unique_ptr<WindowedEngine> Open(int width, int height, const std::string& title) {
        auto window = engine::Window::Open(width, height, title);
        if (!window) return nullptr;
        std::unique_ptr<WindowedEngine> w(new WindowedEngine);
        engine::EngineOptions options;
        options.headless = false;
        w->engine_ = std::make_unique<engine::Engine>(options);
        engine::RenderModule& render = w->engine_->RequireModule<engine::RenderModule>();
        if (!render.AttachWindow(std::move(window))) return w;
        w->attached_ = true;
        engine::Window& win = *render.window();
        w->screen_ = {win.drawableWidth(), win.drawableHeight(), 0, 0};
        SDL_GetWindowSize(win.sdlWindow(), &w->screen_.windowWidth, &w->screen_.windowHeight);
        auto& device = w->engine_->RequireModule<engine::InputModule>().system().AddSource(
            std::make_unique<engine::SdlInputDevice>(w->screen_, false));
        win.AddListener([&device](const SDL_Event& e) { device.HandleEvent(e); });
        return w;
    }

    // The renderer took the window (and input is wired to it).
    bool attached() const { return attached_; }
    engine::Engine& engine() { return *engine_; }
    engine::RenderModule& render() { return engine_->RequireModule<engine::RenderModule>(); }
    // Pumps the window's events, then one frame.
    void Frame() {
        render().window()->PumpEvents();
        engine_->Frame(1.0 / 60.0);
    }
    // A screen point (pixels from the bottom-left) in window units from the top-left.
    std::pair<int, int> ToWindow(engine::Vec2 screen) const {
        return {static_cast<int>(screen.x * screen_.windowWidth / screen_.width),
                static_cast<int>((screen_.height - screen.y) * screen_.windowHeight / screen_.height)};
    }

private:
    WindowedEngine() = default;
    std::unique_ptr<engine::Engine> engine_;
    engine::SdlScreen screen_{};
    bool attached_ = false;
};

}  // namespace windowtest
