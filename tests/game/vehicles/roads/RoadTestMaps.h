// The shared road grid (tests/support/RoadTestGrid.h) as map records and as
// the baker's nodes, and small hand-made maps for the lane cases.
#pragma once

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "game/vehicles/roads/RoadPoint.h"
#include "tests/support/RoadTestGrid.h"
#include "tools/roadbake/Node.h"

namespace test {

inline Game::Traffic::RoadPointArray MakeRoadPoints(const RoadTestGrid& grid, bool twoWay) {
    Game::Traffic::RoadPointArray points;
    for (const RoadGridPoint& p : grid.points) {
        auto rp = std::make_shared<Game::Traffic::RoadPoint>();
        rp->Point = p.position;
        rp->LineCount = p.lineCount;
        rp->SpeedLimit = std::isinf(p.speedLimit) ? Game::Traffic::RoadPoint::kNoSpeedLimit : p.speedLimit;
        points.push_back(std::move(rp));
    }
    for (size_t i = 0; i < points.size(); ++i) {
        for (auto [to, spacer] : grid.LinksOf(int(i), twoWay)) points[i]->RoadLinks.push_back({points[size_t(to)], spacer});
    }
    return points;
}

inline Game::Traffic::NodeArray MakeNodes(const RoadTestGrid& grid) {
    Game::Traffic::NodeArray nodes;
    for (size_t i = 0; i < grid.points.size(); ++i) {
        auto n = std::make_shared<Game::Traffic::Node>();
        n->Name = "Node" + std::to_string(i);
        n->Position = grid.points[i].position;
        n->LineCount = grid.points[i].lineCount;
        n->SpeedLimit = grid.points[i].speedLimit;
        nodes.push_back(std::move(n));
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        for (auto [to, spacer] : grid.LinksOf(int(i), false)) nodes[i]->NodeLinks.push_back({nodes[size_t(to)], spacer});
    }
    return nodes;
}

// A point at `at` with `lines` lanes; link it with Link().
inline std::shared_ptr<Game::Traffic::RoadPoint> Point(engine::Vec3 at, int32_t lines = 1) {
    auto p = std::make_shared<Game::Traffic::RoadPoint>();
    p->Point = at;
    p->LineCount = lines;
    return p;
}

// Links a and b both ways (or only a -> b) with the spacer `w`.
inline void Link(const std::shared_ptr<Game::Traffic::RoadPoint>& a, const std::shared_ptr<Game::Traffic::RoadPoint>& b,
                 float w = 1.f, bool oneWay = false) {
    a->RoadLinks.push_back({b, w});
    if (!oneWay) b->RoadLinks.push_back({a, w});
}

}  // namespace test
