// The game scene's guns: the ammunition manager with a starting container
// per kind (each holding its shop item; the laser gun's an energy container
// on the hero's stamina), the player's aim with its crosshair on the HUD and
// the auto-aim toggle in the pause panel, the layers bullets and the
// auto-aim probe see, and the guns' entries in the HUD's catalogue. Built
// after the HUD, before the rope (which takes this aim).
#pragma once

#include <cstdint>

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kAmmoManagerObject = "AmmoManager";
inline constexpr const char* kTargetManagerObject = "TargetManager";
inline constexpr const char* kCrosshairObject = "Crosshair";
inline constexpr const char* kCrosshairStartObject = "CrosshairStart";
inline constexpr const char* kAutoAimToggleObject = "AutoAimToggle";
inline constexpr int32_t kAmmoItemIdBase = 3100;  // + the kind's number

void AddGameGuns(engine::Scene& scene);

// What bullets hit: the world's solid layers and every body.
uint32_t GameShootingMask();

}  // namespace content
