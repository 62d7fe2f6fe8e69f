// The view over a fallen hero: circles the target at "Distance" under the
// fixed downward "Angle" (degrees), turning "RotationSpeed" degrees per
// second; the look point is moved by "TargetOffset" along the view's
// horizontal axes (x right, y up, z ahead). With "Collision" set the distance
// is pulled in in front of walls through the collision service, damped by its
// "ClipSpeed" and released by its "ReturnSpeed" (smoothing times, s).
#pragma once

#include "game/camera/modes/CameraMode.h"

namespace Game::Character::Modes {

class DeadCameraMode final : public CameraMode {
public:
    float rotX = 0.f;  // degrees about the vertical, from +z

    Modes::Type Type() const override { return Modes::Type::Dead; }
    void OnActivate() override;
    void PostUpdate() override;
    void Step(float dt);

protected:
    Config& FindConfig() override;

private:
    float distanceVel_ = 0.f;
};

}  // namespace Game::Character::Modes
