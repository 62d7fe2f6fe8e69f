// The generated city's navigation mesh. Baked from the city's static
// colliders (the seabed carries a NavMeshArea, so the sea bakes as "Water")
// with 1 m cells: at the engine's 0.3 m a city of 1.5 km is about 150 MB of
// tile layers, and even at 1 m it is about 20 MB, too big to check in. So
// the first start of the "Game" scene bakes it while the scene is built (a
// load, never inside a frame: a second or two), with a log line before and
// after, and keeps it in the persistent folder as kCityNavCache; later starts
// load that, and a cache that no longer matches the city is baked again.
#pragma once

#include "engine/nav/NavMesh.h"

namespace engine {
class GameObject;
}

namespace content::city {

inline constexpr const char* kCityNavCache = "CityNav.nav";

engine::NavMeshBuildSettings CityNavSettings();

// Loads the cached bake of the city built under `rootCity`, or bakes it.
// Call once the city's static objects are all in place and before the stash
// sends any sector to sleep (sleeping colliders are not baked). False when no
// mesh came out (logged).
bool PrepareCityNav(const engine::GameObject& rootCity);

}  // namespace content::city
