/*
 * Keeps one Hold per registration, found by handle id, while each axis or button name lists the
 * ids of its holders. Publishers write through handles; readers look up a name and combine its
 * holders, taking the latest write for an axis and the press count for a button. Every id in a
 * holder list needs its Hold in holds_, so Register and Unregister update both together.
 */
#include "engine/input/VirtualControls.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

ControlHandle VirtualControls::RegisterAxis(std::string_view name, ControlOwner owner) {
    return Register(name, owner, false);
}

ControlHandle VirtualControls::RegisterButton(std::string_view name, ControlOwner owner) {
    return Register(name, owner, true);
}

ControlHandle VirtualControls::Register(std::string_view name, ControlOwner owner, bool button) {
    if (name.empty()) {
        Log::Warning("Virtual control registered without a name (owner {}); ignored", owner);
        return {};
    }
    std::vector<uint64_t>* holders = nullptr;
    if (button) {
        auto it = buttons_.find(name);
        if (it == buttons_.end()) it = buttons_.emplace(std::string(name), ButtonEntry{}).first;
        holders = &it->second.holders;
    } else {
        auto it = axes_.find(name);
        if (it == axes_.end()) it = axes_.emplace(std::string(name), AxisEntry{}).first;
        holders = &it->second.holders;
    }
    for (uint64_t id : *holders)
        if (holds_.at(id).owner == owner) return ControlHandle{id};

    // Ids count up from 1 and are not reused, so a stale handle cannot reach a later registration
    // and 0 stays the empty handle.
    uint64_t id = nextHandle_++;
    Hold hold;
    hold.name = std::string(name);
    hold.button = button;
    hold.owner = owner;
    holds_.emplace(id, std::move(hold));
    holders->push_back(id);
    return ControlHandle{id};
}

VirtualControls::Hold* VirtualControls::Find(ControlHandle handle, bool button, const char* what) {
    auto it = holds_.find(handle.id);
    if (it == holds_.end()) {
        Log::Warning("{} on a virtual control handle that is not registered ({})", what, handle.id);
        return nullptr;
    }
    if (it->second.button != button) {
        Log::Warning("{} on \"{}\", which is registered as {}", what, it->second.name,
                     it->second.button ? "a button" : "an axis");
        return nullptr;
    }
    return &it->second;
}

void VirtualControls::SetAxis(ControlHandle handle, float value) {
    Hold* hold = Find(handle, false, "SetAxis");
    if (!hold) return;
    if (!std::isfinite(value)) {
        Log::Warning("SetAxis(\"{}\") with a value that is not a number; ignored", hold->name);
        return;
    }
    hold->value = value;
    // One counter serves all axes, so a higher number means a later write.
    hold->writeSeq = nextWrite_++;
}

void VirtualControls::Press(ControlHandle handle) {
    Hold* hold = Find(handle, true, "Press");
    if (!hold || hold->pressed) return;
    hold->pressed = true;
    ButtonEntry& entry = buttons_.find(hold->name)->second;
    // Only the first presser stamps the down edge. With two pressers the count runs 1, 2, 1, 0:
    // down is stamped at the first step and up at the last.
    if (entry.pressed++ == 0) entry.down = clock_.Now();
}

void VirtualControls::Release(ControlHandle handle) {
    Hold* hold = Find(handle, true, "Release");
    if (hold) ReleaseHold(*hold);
}

void VirtualControls::ReleaseHold(Hold& hold) {
    if (!hold.pressed) return;
    hold.pressed = false;
    ButtonEntry& entry = buttons_.find(hold.name)->second;
    if (--entry.pressed == 0) entry.up = clock_.Now();
}

void VirtualControls::Unregister(ControlHandle handle) {
    auto it = holds_.find(handle.id);
    if (it == holds_.end()) return;
    Hold& hold = it->second;
    auto drop = [&](std::vector<uint64_t>& holders) {
        holders.erase(std::remove(holders.begin(), holders.end(), handle.id), holders.end());
    };
    if (hold.button) {
        // Must come before the hold is removed, or the button's count would stay raised with no
        // handle left to lower it.
        ReleaseHold(hold);
        drop(buttons_.find(hold.name)->second.holders);
    } else {
        auto axis = axes_.find(hold.name);
        drop(axis->second.holders);
        if (axis->second.holders.empty()) axes_.erase(axis);
    }
    // Erased last, because hold refers into this element and its name is needed for the lookups
    // above.
    holds_.erase(it);
}

bool VirtualControls::IsRegistered(ControlHandle handle) const { return holds_.contains(handle.id); }

// If one publisher writes 1 and another then writes 0, the axis reads 0; once the second
// unregisters, it reads 1 again.
float VirtualControls::GetAxis(std::string_view name) const {
    auto it = axes_.find(name);
    if (it == axes_.end()) return 0.f;
    const Hold* latest = nullptr;
    for (uint64_t id : it->second.holders) {
        const Hold& h = holds_.at(id);
        if (h.writeSeq != 0 && (!latest || h.writeSeq > latest->writeSeq)) latest = &h;
    }
    return latest ? latest->value : 0.f;
}

bool VirtualControls::GetButton(std::string_view name) const { return PressCount(name) > 0; }

bool VirtualControls::GetButtonDown(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && clock_.Reads(it->second.down);
}

bool VirtualControls::GetButtonUp(std::string_view name) const {
    auto it = buttons_.find(name);
    return it != buttons_.end() && clock_.Reads(it->second.up);
}

bool VirtualControls::AxisExists(std::string_view name) const {
    auto it = axes_.find(name);
    return it != axes_.end() && !it->second.holders.empty();
}

bool VirtualControls::ButtonExists(std::string_view name) const {
    auto it = buttons_.find(name);
    // Button entries outlive their publishers, so finding the name is not enough and the holder
    // list decides.
    return it != buttons_.end() && !it->second.holders.empty();
}

int VirtualControls::PressCount(std::string_view name) const {
    auto it = buttons_.find(name);
    return it == buttons_.end() ? 0 : it->second.pressed;
}

}  // namespace engine
