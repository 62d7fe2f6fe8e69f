// The generated city as data: the street grid and the side streets that
// reach the story's places, the blocks with their pavements and buildings,
// the open squares with the jump ramps, the sea and its port, and the named
// places later systems look up. Made from a fixed seed: the same seed always
// gives the same city. CityBuilder turns it into objects.
//
// Layout rules: grid streets run through the lines most story points share
// (at least 45 m apart), the gaps are filled so no block is longer than about
// 110 m, and a story point no grid street covers gets a side street from the
// nearest grid street to a little past it. Buildings keep off every street,
// square and named place, and at least kPointClearance from every story point.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Vector.h"

namespace content::city {

inline constexpr uint32_t kCitySeed = 20261227;
inline constexpr float kGroundY = 2.f;          // m, the top of the roads
inline constexpr float kPavementHeight = 0.15f;  // m above the road
inline constexpr float kGridRoadWidth = 14.f;    // m: two lanes of 3 m each way and a 1 m spacer
inline constexpr float kSideRoadWidth = 10.f;    // m
inline constexpr float kPavementWidth = 4.f;     // m between a road and the buildings
inline constexpr float kPointClearance = 6.f;    // m from a story point to any building
inline constexpr float kSeaX = 705.f;            // m: the shore line; the sea lies east of it
inline constexpr float kSeaLevel = 1.2f;         // m

// An axis-aligned area on the ground (x, z).
struct Area {
    float x0 = 0, z0 = 0, x1 = 0, z1 = 0;
    float width() const { return x1 - x0; }
    float depth() const { return z1 - z0; }
    engine::Vec2 centre() const { return {(x0 + x1) / 2, (z0 + z1) / 2}; }
    bool Contains(float x, float z) const { return x >= x0 && x <= x1 && z >= z0 && z <= z1; }
    bool Overlaps(const Area& o) const { return x0 < o.x1 && o.x0 < x1 && z0 < o.z1 && o.z0 < z1; }
    Area Inflated(float d) const { return {x0 - d, z0 - d, x1 + d, z1 + d}; }
    bool empty() const { return x1 <= x0 || z1 <= z0; }
};

struct Road {
    Area area;
    bool alongX = false;  // its centre line runs along x (else along z)
    bool grid = true;     // a grid street (else a side street)
    int lanesPerSide = 2;
};

struct Building {
    Area footprint;
    float height = 10.f;  // m above the pavement
    engine::Color colour;
    bool landmark = false;
    std::string name;  // empty for ordinary buildings
};

// A jump ramp: a strip of boxes following a height profile along a direction.
struct Ramp {
    std::string name;
    engine::Vec2 start;      // where the profile's distance 0 is
    engine::Vec2 direction;  // normalised, along the ground
    float width = 9.f;
    // (distance along the direction, height of the surface above the road)
    std::vector<engine::Vec2> profile;
};

enum class PlaceKind { RespawnPoint, Port, Metro, Garage, Shop, Hospital, PoliceStation, SpawnArea };

// A named place, found under RootCity by its name.
struct Place {
    std::string name;
    PlaceKind kind = PlaceKind::RespawnPoint;
    engine::Vec3 position;
    engine::Vec3 size{2, 2, 2};  // for buildings, kiosks and areas
};

struct CityLayout {
    Area land;                  // everything west of the sea
    Area sea;
    std::vector<float> streetsX;  // x of the grid streets along z
    std::vector<float> streetsZ;  // z of the grid streets along x
    std::vector<Road> roads;
    std::vector<Area> pavements;  // raised slabs between the roads
    std::vector<Area> squares;    // open paved areas (no buildings)
    std::vector<Building> buildings;
    std::vector<Ramp> ramps;
    std::vector<Area> piers;
    std::vector<Place> places;
};

CityLayout GenerateCity(uint32_t seed = kCitySeed);

// The surface height of a ramp at a ground point, or a negative value off it.
float RampHeightAt(const Ramp& ramp, float x, float z);

// Pieces of `a` left after cutting `hole` out (up to four).
std::vector<Area> Subtract(const Area& a, const Area& hole);

}  // namespace content::city
