// First person: the camera at the target's eye point (its head point plus
// "TargetOffset"), turned by the rotate slot at 0.01 × "RotationSpeedX" /
// "RotationSpeedY" radians per unit, the pitch held within "RotationYMin" ..
// "RotationYMax" degrees. For the first second after activation it looks
// along the target's forward; while "HideTarget" is set the target's
// renderers are hidden (shown again on deactivation).
#pragma once

#include "game/camera/modes/CameraMode.h"

namespace Game::Character::Modes {

class FPSCameraMode final : public CameraMode {
public:
    static constexpr float kFollowForwardTime = 1.f;  // s after activation
    static constexpr float kRotationScale = 0.01f;

    float rotX = 0.f, rotY = 0.f;  // radians
    float activateTime = 0.f;      // s since activation

    Modes::Type Type() const override { return Modes::Type::FPS; }
    void OnActivate() override;
    void OnDeactivate() override;
    void PostUpdate() override;
    void Step(float dt);

protected:
    Config& FindConfig() override;

private:
    void ShowTarget(bool show);
    bool hidden_ = false;
};

}  // namespace Game::Character::Modes
