// Low walls and crates in the city's open squares, to vault over: in each
// square a 0.8 m wall and a 1.2 m crate near two corners, kept off the jump
// ramps and the story's points.
#pragma once

namespace engine {
class GameObject;
}

namespace content::city {

struct CityLayout;

inline constexpr float kParkWallHeight = 0.8f;   // m
inline constexpr float kParkCrateHeight = 1.2f;  // m

// Adds them under `root`; returns how many were placed.
int AddParkObstacles(const CityLayout& layout, engine::GameObject& root);

}  // namespace content::city
