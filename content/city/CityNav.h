// The generated city's navigation mesh. Baked from the city's static
// colliders (the seabed carries a NavMeshArea, so the sea bakes as "Water")
// with 1 m cells (the engine's 0.3 m would take several times longer and
// give a file several times bigger for a city of 1.5 km).
//
// The bake is checked in as the data asset kCityNavAsset (written with
// scripts/bake-city, which runs `navbake --scene Game --as-built`), and the
// "Game" scene loads it while it is built. When it no longer matches the
// city (the city changed and nobody baked it again), the scene's first start
// bakes the city itself while the scene is built (a load, never inside a
// frame: a second or two), with a log line before and after, and keeps the
// bake in the persistent folder as kCityNavCache for the next starts.
#pragma once

#include "engine/nav/NavMesh.h"

namespace engine {
class GameObject;
}

namespace content::city {

inline constexpr const char* kCityNavAsset = "nav/City.nav";
inline constexpr const char* kCityNavCache = "CityNav.nav";

engine::NavMeshBuildSettings CityNavSettings();

// Loads the cached bake of the city built under `rootCity`, or bakes it.
// Call once the city's static objects are all in place and before the stash
// sends any sector to sleep (sleeping colliders are not baked). False when no
// mesh came out (logged).
bool PrepareCityNav(const engine::GameObject& rootCity);

}  // namespace content::city
