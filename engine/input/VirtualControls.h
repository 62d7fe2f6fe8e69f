// The registry of named virtual axes and buttons ("Horizontal", "Jump"...)
// that on-screen controls, the desktop key map, the touch-drag camera and
// scripted input publish into and the game reads by name.
//
// Rules:
// - A name exists while at least one publisher holds it (a handle from
//   RegisterAxis/RegisterButton not yet unregistered).
// - An axis reads the last value written by any current publisher; a
//   publisher that registered but never wrote does not count. Withdrawing
//   ends only that publisher's hold, so the axis falls back to the latest
//   write among the others, or 0 when none has written.
// - A button is held while the number of pressers is above 0; each handle
//   presses at most once, and unregistering a pressing handle releases it.
//   GetButtonDown/GetButtonUp report the 0 -> 1 and 1 -> 0 edges through the
//   EdgeClock (frame readers and fixed-step readers each see an edge once).
// - Axes and buttons are separate namespaces: "Fire" can be both.
// - Registering the same (name, owner, kind) again returns the same handle.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/input/EdgeClock.h"

namespace engine {

// Who publishes: any id that is unique per publisher (a widget's instance id).
// Ids with the top bit set are reserved for the engine's own publishers.
using ControlOwner = uint64_t;
inline constexpr ControlOwner kEngineOwnerBit = 1ull << 63;

struct ControlHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const ControlHandle&) const = default;
};

class VirtualControls {
public:
    ControlHandle RegisterAxis(std::string_view name, ControlOwner owner);
    ControlHandle RegisterButton(std::string_view name, ControlOwner owner);
    // A stale or wrong-kind handle logs a warning and does nothing; a value
    // that is not finite is refused the same way.
    void SetAxis(ControlHandle handle, float value);
    void Press(ControlHandle handle);
    void Release(ControlHandle handle);
    // Ends the hold (releasing a press). Unregistering a stale handle does nothing.
    void Unregister(ControlHandle handle);
    bool IsRegistered(ControlHandle handle) const;

    float GetAxis(std::string_view name) const;
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    bool AxisExists(std::string_view name) const;
    bool ButtonExists(std::string_view name) const;
    int PressCount(std::string_view name) const;

    // The input system drives this clock; a registry used on its own can too.
    EdgeClock& clock() { return clock_; }
    const EdgeClock& clock() const { return clock_; }

private:
    struct Hold {
        std::string name;
        bool button = false;
        ControlOwner owner = 0;
        float value = 0.f;
        uint64_t writeSeq = 0;  // 0: never written
        bool pressed = false;
    };
    struct AxisEntry {
        std::vector<uint64_t> holders;
    };
    struct ButtonEntry {
        std::vector<uint64_t> holders;
        int pressed = 0;
        EdgeStamp down, up;
    };

    ControlHandle Register(std::string_view name, ControlOwner owner, bool button);
    Hold* Find(ControlHandle handle, bool button, const char* what);
    void ReleaseHold(Hold& hold);

    EdgeClock clock_;
    uint64_t nextHandle_ = 1;
    uint64_t nextWrite_ = 1;
    std::unordered_map<uint64_t, Hold> holds_;
    std::map<std::string, AxisEntry, std::less<>> axes_;
    // Kept after the last publisher leaves so its final up edge is still read.
    std::map<std::string, ButtonEntry, std::less<>> buttons_;
};

}  // namespace engine
