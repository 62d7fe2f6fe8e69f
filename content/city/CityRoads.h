// The generated city's two road graphs, as the road baker's input: the
// vehicle graph (a node at every crossing, T-junction and street end of the
// grid and side streets, links carrying each street's lanes) and the sidewalk
// graph (a ring of nodes round every pavement, 2 m in from its edge, with
// zebra links across the streets to the facing pavements). tools/citynodes
// writes them as the baker's node files; the baked maps are checked in under
// data/Maps and loaded by the "Game" scene's TrafficManager.
//
// Rules:
// - Grid streets carry two lanes each way with a 1 m spacer either side of
//   the centre line; side streets one lane each way with 0.5 m.
// - A street stretch that runs under a jump ramp's raised part is cut back to
//   6 m short of it (a shorter piece than 10 m is dropped): cars would hit
//   the ramp's side or piers.
// - Each jump ramp gets a one-lane chain: its start, its profile points (at
//   the ramp's height), then a landing on the ground 2.5 x the top's height
//   + 4 m past the top (the jump link). Both ends of the chain join the
//   street graph at the nearest node, or at a new T node on the nearest
//   street link when that is nearer and at least 8 m from the link's ends.
// - Sidewalk links that would pass through a building or a place's box are
//   left out, and so are the nodes inside one.
// The same layout always gives the same graphs, nodes and links in the same
// order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/city/CityLayout.h"
#include "engine/math/Vector.h"

namespace content::city {

// The text assets the "Game" scene's TrafficManager loads.
inline constexpr const char* kVehicleMapAsset = "Maps/CityRoads";
inline constexpr const char* kSidewalkMapAsset = "Maps/CitySidewalks";

inline constexpr float kGridSpacer = 1.f;       // m, centre line to lane 1
inline constexpr float kSideSpacer = 0.5f;      // m
inline constexpr float kRampSpacer = 0.f;       // m
inline constexpr float kSidewalkInset = 2.f;    // m from a pavement's edge
inline constexpr float kSidewalkSpacer = 0.5f;  // m
inline constexpr int32_t kSidewalkLines = 2;

struct RoadGraphNode {
    std::string name;
    engine::Vec3 position;
    int32_t lineCount = 1;
};

struct RoadGraphLink {
    size_t a = 0, b = 0;  // node indices
    float spacer = 0.f;   // m
};

struct RoadGraph {
    std::vector<RoadGraphNode> nodes;
    std::vector<RoadGraphLink> links;
};

RoadGraph CityVehicleGraph(const CityLayout& layout);
RoadGraph CitySidewalkGraph(const CityLayout& layout);

}  // namespace content::city
