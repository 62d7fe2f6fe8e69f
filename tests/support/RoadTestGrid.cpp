/*
 * Generates one fixed layout of points and edges in two variants, roads and sidewalks. Both go
 * through Generate, so point indices and the named points agree, and just the origin, line count,
 * spacer and speed limit differ. LinksOf reads a point's links from the edge list.
 */
#include "tests/support/RoadTestGrid.h"

#include <limits>

namespace test {

namespace {

// Crossings c(col, row) at origin + 40 m steps, indices row * 3 + col:
//   3 - 4 - 5 - 6      (6: the spur's dead end, 40 m beyond 5 along z)
//   |   |   |
//   0 - 1 - 2          7 <- 3: the one-way link (7 lies 40 m left of 3)
RoadTestGrid Generate(engine::Vec3 origin, int32_t lines, float spacer, float speedLimit) {
    constexpr float kStep = 40.f;  // m
    RoadTestGrid g;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 3; ++col) {
            g.points.push_back({origin + engine::Vec3(kStep * float(col), 0, kStep * float(row)), lines, speedLimit});
        }
    }
    // The spur's end ignores the arguments: one line and no speed limit. For Roads() it lies at
    // (60, 0, 60).
    g.points.push_back({origin + engine::Vec3(2 * kStep, 0, 2 * kStep), 1, std::numeric_limits<float>::infinity()});
    g.points.push_back({origin + engine::Vec3(-kStep, 0, kStep), lines, speedLimit});
    g.edges = {{0, 1, spacer}, {1, 2, spacer},       {3, 4, spacer}, {4, 5, spacer},
               {0, 3, spacer}, {1, 4, spacer},       {2, 5, spacer}, {5, 6, spacer * 0.5f},
               {3, 7, spacer, /*oneWay=*/true}};
    g.corner = 0;
    g.crossroad = 1;
    g.deadEnd = 6;
    g.oneWayFrom = 3;
    g.oneWayTo = 7;
    return g;
}

}  // namespace

RoadTestGrid RoadTestGrid::Roads() { return Generate({-20, 0, -20}, 2, 1.f, 50.f); }

RoadTestGrid RoadTestGrid::Sidewalks() { return Generate({-26, 0.2f, -26}, 1, 4.f, 6.f); }

std::vector<std::pair<int, float>> RoadTestGrid::LinksOf(int i, bool twoWay) const {
    std::vector<std::pair<int, float>> links;
    for (const RoadGridEdge& e : edges) {
        if (e.from == i) links.emplace_back(e.to, e.spacer);
        // An edge also leads back from its end unless it is one-way: point 7 has no links, but
        // with twoWay it gets one to 3.
        if (e.to == i && (twoWay || !e.oneWay)) links.emplace_back(e.from, e.spacer);
    }
    return links;
}

}  // namespace test
