// The game scene's sound: the point-sound manager with the game's sound
// table, the haptics manager, the settings entry to the volumes, and the
// city's ambience zones under "AmbientSounds" (whose child "AudioSorses"
// holds the zones' pooled sources). Also the ambient layer and the zones'
// way to the player (the player manager's current hero).
#pragma once

#include <vector>

#include "game/foundation/sound/PointSoundManager.h"

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace content {

inline constexpr const char* kPointSoundManagerObject = "PointSoundManager";
inline constexpr const char* kVibrationManagerObject = "NiceVibrationnManager";
inline constexpr const char* kAmbientSoundsObject = "AmbientSounds";

// Layer numbers, as the game's layer table has them.
inline constexpr int kPlayerLayer = 15;        // "Player": the hero's own body
inline constexpr int kAmbiantSoundLayer = 16;  // "AmbiantSound": ambience zones

// The sound table: one row per sound type (two for hits), then the named
// rows other parts play ("QwestFailed"). Clips load from data/Audio.
std::vector<Game::GlobalComponent::AudioClipConfig> MakeSoundTable();
// Names "Player" and "AmbiantSound" and lets the ambient layer meet the
// player's layer only (a zone starts on the entry of any collider).
void ApplySoundLayers();
// Zones find the player through the player manager.
void ConnectZonesToPlayer();
// The city's zones under a new "AmbientSounds" root.
engine::GameObject& AddAmbientZones();

void BuildGameSound(engine::Scene& scene);

}  // namespace content
