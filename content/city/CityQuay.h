// The waterfront quay: the second traffic layer's own district on the sea
// between the two piers, its ground at kQuayTop (above the sea, below the
// city's 2 m, so the layer's walker points pass its height rule), reached by
// a ramp from the shore; a kerb along the ramp's foot, with three gaps to
// walk through, keeps the cars on the quay. On it a loop road of node paths joined at two
// intersections (two-way "Path-1" and "Path-2", the one-way spur "Path-3"
// from the north intersection down the middle) and a promenade for walkers
// on its east side.
//
// Rules:
// - Everything hangs under kQuayObject directly under RootCity, out of the
//   sectors' stash: the quay never sleeps. The road-point maps get no lanes
//   here (the quay is no road of the layout).
// - A road's end nodes are linked to the intersection they meet after the
//   paths are authored (authoring links only the nodes of one path): a
//   first node's previous node and a last node's next node.
// - Nodes are small triggers on "TrafficNodes", 1 m above the ground.
#pragma once

#include "engine/math/Vector.h"

namespace engine {
class GameObject;
}

namespace content::city {

inline constexpr const char* kQuayObject = "Waterfront";
inline constexpr const char* kQuayPathsObject = "Waterfront/Network/Paths";
inline constexpr const char* kQuaySouthCross = "Waterfront/Network/Crossings/Way-1";
inline constexpr const char* kQuayNorthCross = "Waterfront/Network/Crossings/Way-2";
inline constexpr float kQuayTop = 1.6f;  // m
inline constexpr float kQuayX0 = 705.f, kQuayX1 = 750.f, kQuayZ0 = 158.f, kQuayZ1 = 492.f;
inline constexpr float kQuayTrafficTime = 10.f;  // s of go per phase
// Where the hero stands to see the layer: the promenade's middle.
inline constexpr engine::Vec3 kQuayPromenade{744.f, kQuayTop, 325.f};

// Builds the quay, its paths and intersections under `rootCity` (before the
// navigation mesh is baked: the quay's ground is walkable).
engine::GameObject& BuildQuay(engine::GameObject& rootCity);

}  // namespace content::city
