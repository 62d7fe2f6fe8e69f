// Builds the generated city's objects under RootCity: one root per sector of
// the game's sector grid (ground, pavements, buildings, street markings,
// traffic-light markers, ramps, piers), switched by the stash with their
// sector, and the named places (hospital, police station, respawn points,
// ports, metro stations, garage, shops, spawn areas) directly under RootCity,
// always present. Boxes share the cube mesh, so the renderer draws them in a
// handful of instanced batches; the markings are one merged mesh per sector.
//
// Surfaces are named for what they are ("Road", "Pavement", "Ramp", "Pier",
// "Building") so queries can tell them apart, on the content's layers:
// ground "Terrain", buildings "SimpleStaticObject" (towers
// "ComplexStaticObject"), the sea "Water" (its origin at the surface), stop
// boxes "TrafficPseudoObstacles".
//
// Every city renderer reads light-map entry 0 (the day-and-night tints), and
// the window rows ("Windows") share the material "CityWindows", whose
// emission the night switches on.
#pragma once

#include <cstdint>
#include <vector>

#include "content/city/CityLayout.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
}

namespace content::city {

// The sector grid the city is cut into (the game's SectorManager uses it).
inline constexpr engine::Vec3 kSectorGridCentre{-40.f, 0.f, 320.f};
inline constexpr float kSectorSize = 100.f;  // m
inline constexpr int32_t kSectorLines = 16;

inline constexpr int kCityLightmapIndex = 0;
inline constexpr const char* kWindowsObject = "Windows";
inline constexpr const char* kWindowsMaterial = "CityWindows";

int32_t SectorOf(float x, float z);
engine::Vec3 SectorCentre(int32_t sector);

struct CityStats {
    int objects = 0;
    int colliders = 0;
    int sectorsUsed = 0;
    uint64_t hash = 0;  // of every box's place, size and colour, for determinism checks
};

// Builds `layout` under `rootCity`; returns the sector roots for the stash.
std::vector<engine::GameObject*> BuildCity(const CityLayout& layout, engine::GameObject& rootCity,
                                           CityStats* stats = nullptr);

}  // namespace content::city
