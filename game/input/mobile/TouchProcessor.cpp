/*
 * Turns the platform's touch list into records that persist between frames, keyed by finger id.
 * Update works in two passes: the first starts, restarts or advances the records of reported
 * fingers and notes their ids in `seen`; the second goes over the records not noted, ending the
 * live ones and erasing those already ended. The lookups read the map as the last Update left it.
 */
#include "game/input/mobile/TouchProcessor.h"

#include <set>

namespace Game::CameraInput {

void TouchProcessor::Update(const std::vector<engine::Touch>& touches, float dt) {
    std::set<int> seen;
    for (const engine::Touch& t : touches) {
        if (t.fingerId < 0) continue;
        const bool over = engine::IsTouchOver(t.phase);
        auto it = touches_.find(t.fingerId);
        if (it == touches_.end()) {
            if (over) continue;  // began and ended between frames: nothing to follow
            SimTouch s;
            s.FingerId = t.fingerId;
            s.Status = TouchStatus::Start;
            s.Position = s.StartPosition = s.noted = t.position;
            s.DeltaTime = dt;
            touches_.emplace(t.fingerId, s);
            seen.insert(t.fingerId);
            continue;
        }
        SimTouch& s = it->second;
        if (!s.live()) {
            // Not noted in `seen`, so the second pass erases the record even while the platform
            // still reports the lifted touch.
            if (over) continue;  // a lifted finger's record ends below
            s = SimTouch{};      // the same finger down again
            s.FingerId = t.fingerId;
            s.Status = TouchStatus::Start;
            s.Position = s.StartPosition = s.noted = t.position;
            s.DeltaTime = dt;
            seen.insert(t.fingerId);
            continue;
        }
        // Noted before the End branch, so a finger lifted in this frame survives the second pass
        // and its End can be read until the next Update.
        seen.insert(t.fingerId);
        s.Position = t.position;
        s.DeltaTime = dt;
        if (over) {
            s.Status = TouchStatus::End;
            s.DeltaPosition = {};
            // PressTime leaves out the releasing frame. With frames of 0.1 s, two held frames give
            // 0.2 and count a tap; four give 0.4 and set the count to 0.
            s.TapCount = s.PressTime <= SimTouch::TapTimeWindow ? s.TapCount + 1 : 0;
            continue;
        }
        s.PressTime += dt;
        // Measured from `noted`, not from the last frame: a drift of 0.3 px a frame is Stationary
        // at 0.3, then Moving at 0.6 with the whole 0.6 as its delta.
        const engine::Vec2 moved = t.position - s.noted;
        if (moved.magnitude() > SimTouch::MoveThreshold) {
            s.Status = TouchStatus::Moving;
            s.DeltaPosition = moved;
            s.noted = t.position;
        } else {
            s.Status = TouchStatus::Stationary;
            s.DeltaPosition = {};
        }
    }
    for (auto it = touches_.begin(); it != touches_.end();) {
        SimTouch& s = it->second;
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        if (s.Status == TouchStatus::End) {
            it = touches_.erase(it);  // Invalid: the record goes
            continue;
        }
        s.Status = TouchStatus::End;
        s.DeltaPosition = {};
        s.DeltaTime = dt;
        s.TapCount = s.PressTime <= SimTouch::TapTimeWindow ? s.TapCount + 1 : 0;
        ++it;
    }
}

// The map keeps its nodes in place, so the pointer outlives inserts of other fingers, until this
// record is erased.
SimTouch* TouchProcessor::Get(int fingerId) {
    auto it = touches_.find(fingerId);
    return it == touches_.end() ? nullptr : &it->second;
}

const SimTouch* TouchProcessor::Get(int fingerId) const {
    auto it = touches_.find(fingerId);
    return it == touches_.end() ? nullptr : &it->second;
}

TouchStatus TouchProcessor::StatusOf(int fingerId) const {
    const SimTouch* s = Get(fingerId);
    return s ? s->Status : TouchStatus::Invalid;
}

int TouchProcessor::liveCount() const {
    int n = 0;
    for (const auto& [id, s] : touches_) n += s.live() ? 1 : 0;
    return n;
}

}  // namespace Game::CameraInput
