// The camera effects of the "Game" scene: the "EffectManager" object with
// the shakes, the fall dip and the sprint shake the game plays, and the
// speed lines under the main camera, out of view until the hero is fast.
#pragma once

class PlayerCamera;
class EffectManager;

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kEffectManagerObject = "EffectManager";
inline constexpr const char* kSpeedEffectObject = "SpeedLines";
inline constexpr int kSpeedLineCount = 16;

EffectManager& AddGameCameraEffects(PlayerCamera& camera);
// Points the speed lines at the hero's body and wall sensors (either may be
// built first: each side calls this once it exists).
void ConnectSpeedLines(engine::GameObject& hero);

}  // namespace content
