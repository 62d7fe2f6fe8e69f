/*
 * Plays haptic patterns through one process-wide backend, a desktop one unless another is set.
 * Haptics tracks whether the backend is initialized and does it on the first play if need be. The
 * desktop backend turns a pattern into a timed pulse and rumbles the first game controller SDL can
 * open, or logs the pattern when that fails.
 */
#include "engine/device/Haptics.h"

#include <SDL.h>

#include <algorithm>

#include "engine/core/loop/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

struct HapticsState {
    std::unique_ptr<HapticsBackend> backend;
    bool initialized = false;
};

HapticsState& State() {
    static HapticsState state;
    return state;
}

constexpr float kMaxMotor = 65535.f;  // SDL's full rumble strength

}  // namespace

const char* HapticPatternName(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Default: return "Default";
        case HapticPattern::Vibrate: return "Vibrate";
        case HapticPattern::Selection: return "Selection";
        case HapticPattern::Success: return "Success";
        case HapticPattern::Warning: return "Warning";
        case HapticPattern::Failure: return "Failure";
        case HapticPattern::LightImpact: return "LightImpact";
        case HapticPattern::MediumImpact: return "MediumImpact";
        case HapticPattern::HeavyImpact: return "HeavyImpact";
    }
    return "?";
}

HapticsBackend& Haptics::backend() {
    HapticsState& s = State();
    // Made on demand, so setting a null backend brings the desktop one back at the next use.
    if (!s.backend) s.backend = std::make_unique<DesktopHaptics>();
    return *s.backend;
}

void Haptics::Initialize() {
    HapticsState& s = State();
    backend().Initialize();
    // Set whatever the backend managed to open, so Play does not initialize again each time.
    s.initialized = true;
}

void Haptics::Release() {
    HapticsState& s = State();
    backend().Release();
    s.initialized = false;
}

void Haptics::Play(HapticPattern pattern) {
    if (!State().initialized) Initialize();
    backend().Play(pattern);
}

void Haptics::SetBackend(std::unique_ptr<HapticsBackend> next) {
    HapticsState& s = State();
    // The old backend is released before the assignment destroys it. The new one starts
    // uninitialized, and the next Play sets it up.
    if (s.backend && s.initialized) s.backend->Release();
    s.backend = std::move(next);
    s.initialized = false;
}

// --- desktop ---

struct DesktopHaptics::Controller {
    SDL_GameController* pad = nullptr;
    ~Controller() {
        if (pad) SDL_GameControllerClose(pad);
    }
};

DesktopHaptics::Pulse DesktopHaptics::PulseFor(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Default: return {0.8f, 0.8f, 400};
        case HapticPattern::Vibrate: return {0.7f, 0.7f, 300};
        case HapticPattern::Selection: return {0.0f, 0.3f, 25};
        case HapticPattern::Success: return {0.3f, 0.6f, 120};
        case HapticPattern::Warning: return {0.5f, 0.5f, 180};
        case HapticPattern::Failure: return {0.8f, 0.4f, 250};
        case HapticPattern::LightImpact: return {0.2f, 0.4f, 40};
        case HapticPattern::MediumImpact: return {0.5f, 0.6f, 60};
        case HapticPattern::HeavyImpact: return {1.0f, 0.8f, 90};
    }
    return {0.f, 0.f, 0};
}

DesktopHaptics::~DesktopHaptics() { Release(); }

void DesktopHaptics::Initialize() {
    if (controller_) return;
    // Headless runs and tools leave the devices alone.
    if (Engine* engine = Engine::TryCurrent(); !engine || engine->headless()) return;
    if (!subsystem_) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            Log::Debug("Haptics: no game controller support ({0})", SDL_GetError());
            return;
        }
        // Recorded only on success: a failed start can be tried again, and Release quits only a
        // subsystem that was started here.
        subsystem_ = true;
    }
    FindController();
}

void DesktopHaptics::FindController() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // A controller that fails to open is passed over and the search goes on to the next.
        if (SDL_GameController* pad = SDL_GameControllerOpen(i)) {
            controller_ = std::make_unique<Controller>();
            controller_->pad = pad;
            Log::Info("Haptics: rumble on '{0}'", SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "controller");
            return;
        }
    }
}

void DesktopHaptics::Release() {
    // The controller must be closed before the subsystem it belongs to is shut down.
    controller_.reset();
    if (subsystem_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    subsystem_ = false;
}

void DesktopHaptics::Play(HapticPattern pattern) {
    if (!controller_ && subsystem_) FindController();  // one may have been plugged in since
    const Pulse p = PulseFor(pattern);
    // The clamp keeps the product within 16 bits; a strength of 0.5 becomes 32767. A missing
    // controller and a refused rumble both end in the log line.
    if (!controller_ || SDL_GameControllerRumble(controller_->pad, Uint16(std::clamp(p.low, 0.f, 1.f) * kMaxMotor),
                                                 Uint16(std::clamp(p.high, 0.f, 1.f) * kMaxMotor),
                                                 Uint32(p.milliseconds)) != 0) {
        Log::Debug("Haptics: {0} (no controller to rumble)", HapticPatternName(pattern));
    }
}

}  // namespace engine
