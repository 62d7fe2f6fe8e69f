// Turns the camera from looking at one point to looking at another over a
// given time, then calls back once. With "InterpolateTarget" the look point
// itself slides from the first point to the second (smooth step); without it
// the camera's rotation turns from one look rotation to the other.
#pragma once

#include <functional>

#include "game/camera/modes/CameraMode.h"

namespace Game::Character::Modes {

class LookAtCameraMode final : public CameraMode {
public:
    Modes::Type Type() const override { return Modes::Type::LookAt; }

    // Starts a turn; a time of 0 or less turns at once. The callback (which
    // may be empty) runs once, on the frame the turn ends.
    void LookAt(engine::Vec3 from, engine::Vec3 to, float time, std::function<void()> finishedCallback);
    bool turning() const { return turning_; }

    void PostUpdate() override;
    void Step(float dt);

protected:
    Config& FindConfig() override;

private:
    engine::Vec3 from_{}, to_{};
    float time_ = 0.f, elapsed_ = 0.f;
    bool turning_ = false;
    std::function<void()> callback_;
};

}  // namespace Game::Character::Modes
