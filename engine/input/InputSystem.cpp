/*
 * Turns the events written by the polled sources into per-frame touch, mouse and key state, and
 * runs the virtual controls alongside. A source writes through a SourceFeed, which leads to
 * ApplyTouch, ApplyButton or the controls registry. BeginFrame clears last frame's leftovers,
 * replays touch events held back from it, polls, and then builds the pointers for the UI handler
 * and the publishers. Key and mouse-button edges are stamped by the clock inside the registry, so
 * one frame and fixed-step count serves them and the virtual controls.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"

namespace engine {

namespace {

InputSystem* g_current = nullptr;

// Per-source publishers sit above the engine's fixed publisher ids.
constexpr ControlOwner kSourceOwnerBase = kEngineOwnerBit | 0x1000;

// A NaN or infinity added to a summed delta would spoil the rest of that frame's sum, so such
// values are refused before they reach the state.
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool ValidButton(int button) { return button >= 0 && button < kMouseButtonCount; }

size_t KeyIndex(KeyCode key) { return static_cast<size_t>(key); }

// Key states are indexed by the code itself, so a code must pass this test before KeyIndex is used
// on the array.
bool ValidKey(KeyCode key) { return key != KeyCode::None && KeyIndex(key) < kKeyCodeCount; }

}  // namespace

// The feed handed to one source for one poll; its virtual-control writes are
// held under that source's own publisher id.
class InputSystem::SourceFeed final : public InputFeed {
public:
    SourceFeed(InputSystem& system, size_t index) : sys_(system), index_(index) {}

    void Touch(int fingerId, TouchPhase phase, Vec2 position) override {
        sys_.ApplyTouch(fingerId, phase, position);
    }
    void MouseMove(Vec2 position, Vec2 delta) override {
        if (!Finite(position) || !Finite(delta)) {
            Log::Warning("Mouse moved to a position that is not a number; ignored");
            return;
        }
        sys_.mousePosition_ = position;
        // Several moves in one frame add up here while the position keeps the last one: deltas of
        // 3 and 4 read as 7.
        sys_.mouseDelta_ += delta;
    }
    void MouseButton(int button, bool down) override {
        if (!ValidButton(button)) {
            Log::Warning("Mouse button {} is not known; ignored", button);
            return;
        }
        sys_.ApplyButton(sys_.mouseButtons_[static_cast<size_t>(button)], down);
    }
    void MouseWheel(Vec2 delta) override {
        if (Finite(delta)) sys_.mouseScroll_ += delta;
    }
    void Key(KeyCode key, bool down) override {
        if (!ValidKey(key)) {
            Log::Warning("Key {} is not known; ignored", static_cast<int>(key));
            return;
        }
        sys_.ApplyButton(sys_.keys_[KeyIndex(key)], down);
    }

    void SetAxis(std::string_view name, float value) override {
        ControlHandle h = Hold(slot().axes, name, false);
        if (h) sys_.controls_.SetAxis(h, value);
    }
    void WithdrawAxis(std::string_view name) override { Drop(slot().axes, name); }
    void PressButton(std::string_view name) override {
        ControlHandle h = Hold(slot().buttons, name, true);
        if (h) sys_.controls_.Press(h);
    }
    void ReleaseButton(std::string_view name) override { Drop(slot().buttons, name); }

    void SetTouchSupported(bool supported) override { sys_.touchSupported_ = supported; }
    bool pointerLocked() const override { return sys_.pointerLocked_; }

private:
    // Looked up by index at each use, because AddSource can grow sources_ and move the slots,
    // which would leave a stored reference dangling.
    SourceSlot& slot() { return sys_.sources_[index_]; }

    // Registers the name at the first write and reuses that handle until Drop. An empty handle is
    // not stored, so the next write tries to register again.
    ControlHandle Hold(std::map<std::string, ControlHandle, std::less<>>& held, std::string_view name, bool button) {
        if (auto it = held.find(name); it != held.end()) return it->second;
        // Source 0 gets the base id and source 1 the next one up, so two sources writing the same
        // name have separate holds.
        ControlOwner owner = kSourceOwnerBase + index_;
        ControlHandle h = button ? sys_.controls_.RegisterButton(name, owner) : sys_.controls_.RegisterAxis(name, owner);
        if (h) held.emplace(std::string(name), h);
        return h;
    }
    void Drop(std::map<std::string, ControlHandle, std::less<>>& held, std::string_view name) {
        auto it = held.find(name);
        if (it == held.end()) return;
        // Must come before the erase, since the handle lives in the map entry.
        sys_.controls_.Unregister(it->second);
        held.erase(it);
    }

    InputSystem& sys_;
    size_t index_;
};

InputSystem::InputSystem() : InputSystem(InputOptions{}) {}

InputSystem::InputSystem(InputOptions options)
    : options_(options),
      keyMap_(options.development, options.mouseSensitivity),
      touchSupported_(options.touchSupported) {
    touchDrag_.sensitivity = options.touchDragSensitivity;
}

InputSystem::~InputSystem() {
    if (g_current == this) g_current = nullptr;
}

void InputSystem::SetCurrent(InputSystem* system) { g_current = system; }
InputSystem* InputSystem::Current() { return g_current; }

// ---- frame integration ----

void InputSystem::BeginFrame(int frameCount) {
    EdgeClock& clock = controls_.clock();
    if (clock.inFixedStep()) {
        Log::Warning("Input frame {} began inside a fixed step; the step is closed", frameCount);
        // Left open, the step would make Down and Up reads in the input phase compare step indexes
        // instead of frame numbers.
        clock.EndFixedStep();
    }
    clock.BeginFrame(frameCount);
    // Runs before the replay below, so that lifted fingers are gone and no finger is still blocked
    // when the waiting events arrive.
    RollFrame();

    std::vector<TouchEvent> waiting;
    // Swapped out first because ApplyTouch may defer an event again during the loop. Began, Ended,
    // Began from one finger in a single frame thus show over three frames, one phase in each.
    waiting.swap(deferred_);
    for (const TouchEvent& e : waiting) ApplyTouch(e.fingerId, e.phase, e.position);

    // The size is read again on each pass, so a source added during a poll is polled in the same
    // frame.
    for (size_t i = 0; i < sources_.size(); ++i) {
        SourceFeed feed(*this, i);
        // Caught per source, so one that throws does not stop the later ones; what it wrote before
        // throwing stays applied.
        try {
            sources_[i].source->Poll(frameCount, feed);
        } catch (const std::exception& e) {
            Log::Error("Input source {} failed in frame {}: {}", i, frameCount, e.what());
        }
    }

    BuildPointers();
    if (pointerHandler_) {
        try {
            pointerHandler_(*this);
        } catch (const std::exception& e) {
            Log::Error("Pointer handler failed in frame {}: {}", frameCount, e.what());
        }
    }
    if (options_.desktopKeyMap) keyMap_.Publish(*this, controls_);
    touchDrag_.Publish(*this, controls_);
}

void InputSystem::BeginFixedStep() {
    EdgeClock& clock = controls_.clock();
    if (clock.inFixedStep()) Log::Warning("Fixed step began inside another; the first is closed");
    // Takes the next step index, which by itself ends the reading of edges under the old one.
    clock.BeginFixedStep();
}

void InputSystem::EndFixedStep() { controls_.clock().EndFixedStep(); }

void InputSystem::EndFrame() {
    if (controls_.clock().inFixedStep()) {
        Log::Warning("Input frame {} ended inside a fixed step; the step is closed", frameCount());
        controls_.clock().EndFixedStep();
    }
}

void InputSystem::RollFrame() {
    auto gone = [](const Touch& t) { return IsTouchOver(t.phase); };
    // Claims go before the touches are erased, because the ids are read from those touches. A
    // claim left behind would mark the next finger with the same id as claimed from its start.
    for (const Touch& t : touches_)
        if (gone(t)) claimed_.erase(std::remove(claimed_.begin(), claimed_.end(), t.fingerId), claimed_.end());
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), gone), touches_.end());
    for (Touch& t : touches_) {
        // A held finger counts as still until an event this frame says otherwise.
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2::zero();
    }
    blocked_.clear();
    mouseDelta_ = Vec2::zero();
    mouseScroll_ = Vec2::zero();
}

// ---- touches ----

Touch* InputSystem::FindTouchMutable(int fingerId) {
    for (Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

const Touch* InputSystem::FindTouch(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

Touch InputSystem::GetTouch(int index) const {
    if (index < 0 || index >= touchCount()) {
        Log::Warning("GetTouch({}) with {} touches", index, touchCount());
        return Touch{};
    }
    return touches_[static_cast<size_t>(index)];
}

void InputSystem::MoveTouch(Touch& touch, Vec2 position) {
    // A touch keeps Began (and a zero delta) for its first frame wherever it goes.
    if (touch.phase != TouchPhase::Began && !(position == touch.position)) {
        // Sums the moves of one frame: going from x 100 to 110 and then 125 leaves a delta of 25.
        touch.deltaPosition += position - touch.position;
        touch.phase = TouchPhase::Moved;
    }
    // Also set during Began, so the next frame's delta starts from the latest place.
    touch.position = position;
}

void InputSystem::ApplyTouch(int fingerId, TouchPhase phase, Vec2 position) {
    if (fingerId < 0 || !Finite(position)) {
        Log::Warning("Touch {} at {} is not valid; ignored", fingerId, position);
        return;
    }
    auto defer = [&] {
        if (std::find(blocked_.begin(), blocked_.end(), fingerId) == blocked_.end()) blocked_.push_back(fingerId);
        deferred_.push_back({fingerId, phase, position});
    };
    // Once one event of a finger waits, its later ones must wait as well, or a new Began could
    // overtake the Ended before it.
    if (std::find(blocked_.begin(), blocked_.end(), fingerId) != blocked_.end()) return defer();

    Touch* t = FindTouchMutable(fingerId);
    if (t && IsTouchOver(t->phase)) return defer();  // the id comes free next frame

    switch (phase) {
        case TouchPhase::Began: {
            if (t) return MoveTouch(*t, position);  // a repeated down is a move
            // Fingers lifted this frame still count, since they stay in the list until the next
            // RollFrame.
            if (touchCount() >= kMaxTouches) {
                Log::Once("input.maxTouches", "More than {} touches at once; the extra ones are ignored", kMaxTouches);
                return;
            }
            Touch fresh;
            fresh.fingerId = fingerId;
            fresh.position = position;
            fresh.phase = TouchPhase::Began;
            // Inserting at the lower bound keeps touches_ sorted by finger id, the order that
            // GetTouch's index follows.
            auto at = std::lower_bound(touches_.begin(), touches_.end(), fingerId,
                                       [](const Touch& a, int id) { return a.fingerId < id; });
            touches_.insert(at, fresh);
            return;
        }
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (!t) {
                Log::Warning("Touch {} moved before it began; ignored", fingerId);
                return;
            }
            if (phase == TouchPhase::Moved) MoveTouch(*t, position);
            return;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (!t) return;  // lifted twice, or never reached us (over the touch limit)
            if (t->phase == TouchPhase::Began) return defer();
            // Moves first so the last stretch counts in the delta; MoveTouch may set the phase to
            // Moved, so the final phase has to be written after it.
            MoveTouch(*t, position);
            t->phase = phase;
            return;
    }
}

// ---- mouse and keys ----

void InputSystem::ApplyButton(ButtonState& state, bool down) {
    // A repeated down or up is no edge, so key repeat does not stamp again. A press and release in
    // one frame leave `held` false but both stamps set, so Down and Up both read true.
    if (down == state.held) return;
    state.held = down;
    (down ? state.down : state.up) = controls_.clock().Now();
}

bool InputSystem::GetMouseButton(int button) const {
    return ValidButton(button) && mouseButtons_[static_cast<size_t>(button)].held;
}
bool InputSystem::GetMouseButtonDown(int button) const {
    // A button not yet pressed has the default stamp, whose extreme frame and step values match no
    // ordinary clock reading.
    return ValidButton(button) && controls_.clock().Reads(mouseButtons_[static_cast<size_t>(button)].down);
}
bool InputSystem::GetMouseButtonUp(int button) const {
    return ValidButton(button) && controls_.clock().Reads(mouseButtons_[static_cast<size_t>(button)].up);
}

bool InputSystem::GetKey(KeyCode key) const { return ValidKey(key) && keys_[KeyIndex(key)].held; }
bool InputSystem::GetKeyDown(KeyCode key) const {
    return ValidKey(key) && controls_.clock().Reads(keys_[KeyIndex(key)].down);
}
bool InputSystem::GetKeyUp(KeyCode key) const {
    return ValidKey(key) && controls_.clock().Reads(keys_[KeyIndex(key)].up);
}

// Mouse buttons count here as well as keys, while touches and virtual buttons do not.
bool InputSystem::anyKey() const {
    for (const ButtonState& k : keys_)
        if (k.held) return true;
    for (const ButtonState& b : mouseButtons_)
        if (b.held) return true;
    return false;
}

bool InputSystem::anyKeyDown() const {
    const EdgeClock& clock = controls_.clock();
    for (const ButtonState& k : keys_)
        if (clock.Reads(k.down)) return true;
    for (const ButtonState& b : mouseButtons_)
        if (clock.Reads(b.down)) return true;
    return false;
}

// ---- pointers ----

void InputSystem::BuildPointers() {
    pointers_.clear();
    // The claim is copied from claimed_, so one made in an earlier frame still shows while the
    // finger is down.
    for (const Touch& t : touches_)
        pointers_.push_back({t.fingerId, t.position, t.deltaPosition, t.phase, IsPointerClaimed(t.fingerId)});
}

bool InputSystem::ClaimPointer(int id) {
    if (!FindTouch(id)) return false;
    if (!IsPointerClaimed(id)) claimed_.push_back(id);
    // pointers_ holds copies built earlier in the frame, so the flag is set there too; claimed_ is
    // what carries the claim into later frames.
    for (Pointer& p : pointers_)
        if (p.id == id) p.claimed = true;
    return true;
}

bool InputSystem::IsPointerClaimed(int id) const {
    return std::find(claimed_.begin(), claimed_.end(), id) != claimed_.end();
}

}  // namespace engine
