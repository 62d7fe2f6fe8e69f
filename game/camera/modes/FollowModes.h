// The large follow modes: third person (and its variant for big characters),
// the vehicle and flight followers, the orbit, role-play and strategy views.
// The game never makes one current, so each is its type and its parameter
// set on the base behaviour; their follow, zoom and pan rules are not built.
#pragma once

#include "game/camera/modes/CameraMode.h"

namespace Game::Character::Modes {

#define HC_FOLLOW_MODE(Name, ModeType)                                         \
    class Name final : public CameraMode {                                    \
    public:                                                                   \
        Modes::Type Type() const override { return Modes::Type::ModeType; } \
                                                                              \
    protected:                                                                \
        Config& FindConfig() override;                                        \
    };

HC_FOLLOW_MODE(ThirdPersonCameraMode, ThirdPerson)
HC_FOLLOW_MODE(ThirdPersonCameraModeBIG, ThirdPersonBig)
HC_FOLLOW_MODE(VehicleCameraMode, ThirdPersonVehicle)
HC_FOLLOW_MODE(FlyCameraMode, Fly)
HC_FOLLOW_MODE(OrbitCameraMode, Orbit)
HC_FOLLOW_MODE(RPGCameraMode, RPG)
HC_FOLLOW_MODE(RTSCameraMode, RTS)
#undef HC_FOLLOW_MODE

}  // namespace Game::Character::Modes
