// The mobile-controls layer's view of the fingers: one SimTouch per finger
// id, kept by id (any id the platform reports), updated once a frame from the
// platform touches. A new finger is Start; a held one Stationary, or Moving
// in a frame where it moved more than MoveThreshold from the last noted
// position (which then moves to it); a finger that lifted (or vanished) is
// End for one frame and Invalid the next, when its record goes.
//
// DeltaPosition is the movement from the last noted position in a Moving
// frame and zero otherwise, so small drifts add up until they pass the
// threshold and nothing is lost. A release within TapTimeWindow of the press
// counts one tap.
#pragma once

#include <map>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/math/Vector.h"

namespace Game::CameraInput {

enum class TouchStatus { Invalid = 0, Start = 1, Stationary = 2, Moving = 3, End = 4 };

struct SimTouch {
    static constexpr float TapTimeWindow = 0.3f;  // s
    static constexpr float MoveThreshold = 0.5f;  // px

    int FingerId = -1;
    TouchStatus Status = TouchStatus::Invalid;
    engine::Vec2 Position{};  // px from the bottom-left
    engine::Vec2 StartPosition{};
    engine::Vec2 DeltaPosition{};
    float DeltaTime = 0.f;
    int TapCount = 0;
    float PressTime = 0.f;  // s held
    bool claimed = false;   // a control owns it
    engine::Vec2 noted{};

    bool live() const { return Status == TouchStatus::Start || Status == TouchStatus::Stationary || Status == TouchStatus::Moving; }
};

class TouchProcessor {
public:
    void Update(const std::vector<engine::Touch>& touches, float dt);
    // The record of a finger (null when it has none).
    SimTouch* Get(int fingerId);
    const SimTouch* Get(int fingerId) const;
    // Invalid once the record has gone.
    TouchStatus StatusOf(int fingerId) const;
    // Every record, by finger id.
    const std::map<int, SimTouch>& touches() const { return touches_; }
    std::map<int, SimTouch>& touches() { return touches_; }
    // Fingers on the screen (Start, Stationary or Moving).
    int liveCount() const;
    void Clear() { touches_.clear(); }

private:
    std::map<int, SimTouch> touches_;
};

}  // namespace Game::CameraInput
