// A small generated road grid shared by the road-map and road-baker tests:
// two rows of three crossings 40 m apart (RoadTestGrid.cpp draws it), a
// one-lane spur ending in a dead end, and a
// one-way link to a point that has no links of its own. Every edge is at most
// 50 m, so baking inserts no points. Plain data: each test builds the map
// records or the baker's nodes from it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/Vector.h"

namespace test {

struct RoadGridPoint {
    engine::Vec3 position;
    int32_t lineCount = 1;
    float speedLimit = 0.f;  // km/h; infinity for no limit
};

struct RoadGridEdge {
    int from = 0;
    int to = 0;
    float spacer = 0.f;  // m
    bool oneWay = false;
};

struct RoadTestGrid {
    std::vector<RoadGridPoint> points;
    std::vector<RoadGridEdge> edges;
    int corner = 0;      // 2 links at a right angle
    int crossroad = 0;   // 3 links
    int deadEnd = 0;     // 1 link
    int oneWayFrom = 0;  // the crossing the one-way link leaves
    int oneWayTo = 0;    // no links of its own

    // The vehicle roads and the sidewalks (the same layout, narrower and offset).
    static RoadTestGrid Roads();
    static RoadTestGrid Sidewalks();

    // The links leaving point i, in edge order: (target, spacer). With
    // `twoWay`, one-way edges count in both directions (what a cured graph has).
    std::vector<std::pair<int, float>> LinksOf(int i, bool twoWay) const;
};

}  // namespace test
