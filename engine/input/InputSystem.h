// The engine's input: raw touches, mouse and keys fed by its sources (the SDL
// device, scripts, the autoplay bot), the virtual-controls registry with the
// desktop key map and the touch-drag camera publishing into it, and the
// per-frame pointer list the UI's event system reads and claims from.
//
// The engine owns one and drives it from Engine::Frame:
//   phase 2   BeginFrame(frameCount)
//   phase 4   BeginFixedStep() / EndFixedStep() around each fixed step
//   phase 15  EndFrame()
// BeginFrame, in order: rolls last frame's touches and per-frame deltas,
// polls every source, builds the pointer list, calls the pointer handler (the
// UI, which may claim pointers and whose controls publish), then lets the key
// map and the touch-drag camera publish, skipping claimed pointers.
//
// Touches: at most one phase change per finger per frame reaches the game. A
// finger that begins and lifts between two frames shows Began in one frame and
// Ended in the next (the later events wait a frame), so a quick tap is never
// lost to the UI or the game. A finger id lifted in a frame is free again in
// the next. Touch phases are per frame; the fixed-step latch covers keys,
// mouse buttons and virtual buttons.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/DesktopKeyMap.h"
#include "engine/input/EdgeClock.h"
#include "engine/input/InputSource.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDragCamera.h"
#include "engine/input/VirtualControls.h"
#include "engine/math/Vector.h"

namespace engine {

struct InputOptions {
    bool development = false;     // the desktop key map's debug keys
    bool desktopKeyMap = true;    // keyboard and mouse publish the virtual controls
    bool touchSupported = false;  // until a source reports a touch screen
    float mouseSensitivity = 0.1f;      // "Mouse X/Y" per pixel of right-drag or locked mouse
    float touchDragSensitivity = 0.1f;  // "Mouse X/Y" per pixel of finger drag
};

class InputSystem {
public:
    static constexpr int kMaxTouches = 10;

    InputSystem();
    explicit InputSystem(InputOptions options);
    ~InputSystem();
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The system the static `Input` facade reads (not owned). Destroying the
    // current system clears it, so the facade never reads a dead one.
    static void SetCurrent(InputSystem* system);
    static InputSystem* Current();

    // Sources are polled in the order they were added.
    template <class T>
    T& AddSource(std::unique_ptr<T> source) {
        T& ref = *source;
        sources_.push_back(SourceSlot{std::move(source), {}, {}});
        return ref;
    }

    // ---- frame integration ----
    void BeginFrame(int frameCount);
    void BeginFixedStep();
    void EndFixedStep();
    void EndFrame();
    int frameCount() const { return controls_.clock().frame(); }
    bool inFixedStep() const { return controls_.clock().inFixedStep(); }

    // ---- touches, in finger-id order ----
    const std::vector<Touch>& touches() const { return touches_; }
    int touchCount() const { return static_cast<int>(touches_.size()); }
    // Out of range: a warning and a touch that reads as already gone.
    Touch GetTouch(int index) const;
    const Touch* FindTouch(int fingerId) const;
    bool touchSupported() const { return touchSupported_; }

    // ---- mouse ----
    Vec2 mousePosition() const { return mousePosition_; }
    Vec2 mouseDelta() const { return mouseDelta_; }
    Vec2 mouseScrollDelta() const { return mouseScroll_; }
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    // The pointer id the mouse drives (touch 0 without a touch screen), or -1.
    int mousePointerId() const { return touchSupported_ ? -1 : 0; }

    // ---- keys ----
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    bool anyKey() const;
    bool anyKeyDown() const;

    // ---- virtual controls ----
    VirtualControls& controls() { return controls_; }
    const VirtualControls& controls() const { return controls_; }
    DesktopKeyMap& keyMap() { return keyMap_; }
    TouchDragCamera& touchDragCamera() { return touchDrag_; }

    // ---- pointer lock (relative mouse mode; a device applies it) ----
    bool pointerLocked() const { return pointerLocked_; }
    void SetPointerLocked(bool locked) { pointerLocked_ = locked; }

    // ---- pointers for the UI ----
    const std::vector<Pointer>& pointers() const { return pointers_; }
    // Takes a pointer for the UI until its finger lifts; false when there is
    // no such pointer this frame.
    bool ClaimPointer(int id);
    bool IsPointerClaimed(int id) const;
    // Called in BeginFrame once the pointers are known (the UI's event system).
    // The owner clears it (an empty function) before it goes away.
    using PointerHandler = std::function<void(InputSystem&)>;
    void SetPointerHandler(PointerHandler handler) { pointerHandler_ = std::move(handler); }

private:
    class SourceFeed;
    struct SourceSlot {
        std::unique_ptr<InputSource> source;
        std::map<std::string, ControlHandle, std::less<>> axes, buttons;
    };
    struct ButtonState {
        bool held = false;
        EdgeStamp down, up;
    };
    struct TouchEvent {
        int fingerId;
        TouchPhase phase;
        Vec2 position;
    };

    void RollFrame();
    void ApplyTouch(int fingerId, TouchPhase phase, Vec2 position);
    void ApplyButton(ButtonState& state, bool down);
    void BuildPointers();
    Touch* FindTouchMutable(int fingerId);
    static void MoveTouch(Touch& touch, Vec2 position);

    InputOptions options_;
    VirtualControls controls_;
    DesktopKeyMap keyMap_;
    TouchDragCamera touchDrag_;
    std::vector<SourceSlot> sources_;

    std::vector<Touch> touches_;
    std::vector<TouchEvent> deferred_;  // waits for the next frame (see header note)
    std::vector<int> blocked_;          // fingers whose later events wait this frame
    std::vector<int> claimed_;
    std::vector<Pointer> pointers_;
    PointerHandler pointerHandler_;

    Vec2 mousePosition_, mouseDelta_, mouseScroll_;
    std::array<ButtonState, kMouseButtonCount> mouseButtons_{};
    std::array<ButtonState, kKeyCodeCount> keys_{};
    bool touchSupported_ = false;
    bool pointerLocked_ = false;
};

}  // namespace engine
