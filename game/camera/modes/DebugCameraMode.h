// A free camera for looking round a scene: while the pointer is locked the
// mouse axes ("Mouse X", "Mouse Y") turn it ("RotationSpeedX" / "RotationSpeedY"
// degrees per unit), and W, A, S, D move it along its own forward and right
// at "MoveSpeed" × 10 metres per second.
#pragma once

#include "game/camera/modes/CameraMode.h"

namespace Game::Character::Modes {

class DebugCameraMode final : public CameraMode {
public:
    static constexpr float kMoveScale = 10.f;  // m/s per unit of "MoveSpeed"

    float rotX = 0.f, rotY = 0.f;  // degrees: yaw, pitch (up positive)

    Modes::Type Type() const override { return Modes::Type::Debug; }
    void OnActivate() override;
    void PostUpdate() override;
    void Step(float dt);

protected:
    Config& FindConfig() override;
};

}  // namespace Game::Character::Modes
