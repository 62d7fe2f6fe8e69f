// The game scene's sky and the city's small timed looks: "Sky" with the
// day-and-night manager, its material switcher (the window rows glow at
// night) and three light-map sets of generated tints (day, night, dusk) that
// every city renderer reads; the sun "GameSun" turning about "SunPivot" over
// the city centre (LevelManager still picks the sky material); stars and
// daytime cloud particles riding with the camera rig; a cloud spawner box
// above the first quest's streets with a few cloud looks; the sea's
// scrolling surface. Also the ways the scene behaviours reach the player and
// the current level.
#pragma once

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kSkyObject = "Sky";
inline constexpr const char* kSunPivotObject = "SunPivot";
inline constexpr const char* kStarsObject = "Stars";
inline constexpr const char* kSkyCloudsObject = "SkyClouds";
inline constexpr const char* kCloudSpawnerObject = "CloudSpawner";

// A full turn of the sun: about a minute and a half of day, a quarter of a
// minute of dusk, two minutes of night.
inline constexpr float kSecondsInDay = 240.f;  // s

// After the city, the camera and the scene managers (the sun) exist.
void AddGameSky(engine::GameObject& rootCity);

}  // namespace content
