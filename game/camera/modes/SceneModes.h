// The two modes without parameters of their own: the shop's view, which
// stands the camera at the scene object named "Position Finder" (its position
// and rotation), and the empty mode, which leaves the camera alone.
#pragma once

#include "game/camera/modes/CameraMode.h"

namespace Game::Character::Modes {

class ShopCameraMode final : public CameraMode {
public:
    static constexpr const char* kPositionFinder = "Position Finder";

    Modes::Type Type() const override { return Modes::Type::Shop; }
    void PostUpdate() override;
};

class EmptyCameraMode final : public CameraMode {
public:
    Modes::Type Type() const override { return Modes::Type::None; }
};

}  // namespace Game::Character::Modes
