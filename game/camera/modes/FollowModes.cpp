/*
 * Ties each follow mode to its own parameter class: FindConfig returns the object ConfigOf gives
 * for that class, so the definitions here differ only in the set they name.
 */
#include "game/camera/modes/FollowModes.h"

#include "game/camera/config/ConfigClasses.h"

namespace Game::Character::Modes {

Config& ThirdPersonCameraMode::FindConfig() { return ConfigOf<ThirdPersonConfig>(); }
Config& ThirdPersonCameraModeBIG::FindConfig() { return ConfigOf<ThirdPersonConfigBIG>(); }
Config& VehicleCameraMode::FindConfig() { return ConfigOf<CarConfig>(); }
Config& FlyCameraMode::FindConfig() { return ConfigOf<FlyConfig>(); }
Config& OrbitCameraMode::FindConfig() { return ConfigOf<OrbitConfig>(); }
Config& RPGCameraMode::FindConfig() { return ConfigOf<RPGConfig>(); }
Config& RTSCameraMode::FindConfig() { return ConfigOf<RTSConfig>(); }

}  // namespace Game::Character::Modes
