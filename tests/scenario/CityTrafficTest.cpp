// The city's road maps as the "Game" scene's TrafficManager loads them: every
// drive point of the story lies near a vehicle lane, the lanes form one
// connected graph, and no lane or sidewalk line runs through a building.
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "content/Startup.h"
#include "content/city/CityLayout.h"
#include "content/city/StoryPoints.h"
#include "content/scenes/game/GameScene.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "game/vehicles/traffic/TrafficManager.h"
#include "tests/scenario/CityFixture.h"

using namespace engine;
namespace city = content::city;
using Game::Traffic::RoadPoint;
using Game::Traffic::RoadPointArray;
using Game::Traffic::TrafficManager;

namespace {

// Reduces the traffic manager's road maps to flat lists of straight segments and measures those
// against the story points and the building footprints. The segment ends come from the manager's
// own lane calculations, so the lines tested are the ones it computes. Connectivity is checked
// apart from this, by following the links between points.
struct Lane {
    Vec3 start, end;
};

float DistanceToSegment(Vec3 p, const Lane& l) {
    const Vec3 d = l.end - l.start;
    const float len2 = Vec3::Dot(d, d);
    // Clamping keeps the nearest point on the segment. From (0,0,0) to (10,0,0) with p at
    // (12,0,0), t is 120 / 100 = 1.2, cut to 1, so the distance is 2 m from the end. A segment of
    // no length uses t = 0 and measures from its start.
    const float t = len2 > 0 ? std::clamp(Vec3::Dot(p - l.start, d) / len2, 0.f, 1.f) : 0.f;
    return (l.start + d * t - p).magnitude();
}

class CityTrafficTest : public test::GameCityTest {
protected:
    // The pointer stays null if the object or its component is absent. The helpers below use it
    // unchecked, so each test asserts it first.
    void SetUp() override {
        GameCityTest::SetUp();
        if (GameObject* g = GameObject::Find(content::kTrafficManagerObject))
            traffic = g->GetComponent<TrafficManager>();
    }
    // Every lane (or sidewalk line) of every link, both ways.
    std::vector<Lane> Lanes(const RoadPointArray& points, bool sidewalk) const {
        std::vector<Lane> lanes;
        for (const auto& p : points)
            for (const auto& link : p->RoadLinks) {
                const RoadPoint* to = RoadPoint::Target(link);
                // A link that leads to no point has no lane to compute.
                if (!to) continue;
                // Lines are numbered from 1 and counted at the target point, with at least one: a
                // LineCount of 3 gives 1, 2 and 3, a LineCount of 0 still gives 1.
                for (int32_t line = 1; line <= std::max(1, to->LineCount); ++line) {
                    Lane l;
                    if (sidewalk) traffic->CalcTargetSidewalkPoint(*p, *to, line, l.start, l.end);
                    else traffic->CalcTargetPoint(*p, *to, line, l.start, l.end);
                    lanes.push_back(l);
                }
            }
        return lanes;
    }
    // The vehicle lanes and, at every point, the drive from each lane ending
    // there to each lane leaving it (lanes stop short of a crossroad, so the
    // crossroad itself is only driven on these).
    std::vector<Lane> DrivenLines(const RoadPointArray& points) const {
        // Links are stored at the point they leave, so finding the lanes that arrive at q means
        // scanning all points again for each q. Only arriving lanes are added here; a leaving lane
        // is added when the loop reaches its own target, which avoids listing it twice.
        std::vector<Lane> lines;
        for (const auto& q : points) {
            std::vector<Vec3> ends, starts;
            for (const auto& in : points)
                for (const auto& link : in->RoadLinks)
                    if (RoadPoint::Target(link) == q.get())
                        for (int32_t line = 1; line <= std::max(1, q->LineCount); ++line) {
                            Lane l;
                            traffic->CalcTargetPoint(*in, *q, line, l.start, l.end);
                            lines.push_back(l);
                            ends.push_back(l.end);
                        }
            for (const auto& link : q->RoadLinks)
                if (const RoadPoint* to = RoadPoint::Target(link))
                    for (int32_t line = 1; line <= std::max(1, to->LineCount); ++line) {
                        Lane l;
                        traffic->CalcTargetPoint(*q, *to, line, l.start, l.end);
                        starts.push_back(l.start);
                    }
            // Each arriving end is paired with each leaving start, turning back included: 3 ends
            // and 3 starts add 9 joining lines.
            for (const Vec3& e : ends)
                for (const Vec3& s : starts) lines.push_back({e, s});
        }
        return lines;
    }
    TrafficManager* traffic = nullptr;
};

std::string Lines(const std::vector<std::string>& faults) {
    std::string all;
    for (const auto& f : faults) all += f + "\n";
    return all;
}

}  // namespace

TEST_F(CityTrafficTest, DrivePointsLieNearALaneOfOneConnectedVehicleMap) {
    ASSERT_NE(traffic, nullptr);
    ASSERT_TRUE(traffic->Awaked());
    // Besides checking the size, this makes the front() calls further down valid.
    ASSERT_GT(traffic->listRoadPoints.size(), 500u);
    ASSERT_GT(traffic->listPointsSidewalk.size(), 1000u);

    const std::vector<Lane> lanes = DrivenLines(traffic->listRoadPoints);
    std::vector<std::string> faults;
    for (const city::StoryPoint& p : city::kStoryPoints) {
        // Only points with "drive" somewhere in their name have to be near a lane.
        if (std::string(p.name).find("drive") == std::string::npos) continue;
        // Larger than any real distance, so with no lanes at all every drive point is reported.
        float best = 1e9f;
        for (const Lane& l : lanes) best = std::min(best, DistanceToSegment(p.position, l));
        if (best > 6.f) faults.push_back(std::string(p.name) + " is " + std::to_string(best) + " m from a lane");
    }
    EXPECT_TRUE(faults.empty()) << Lines(faults);

    // One graph: every point is reached from the first.
    std::unordered_set<const RoadPoint*> seen{traffic->listRoadPoints.front().get()};
    // Points still to be expanded, used as a stack. A point is marked as seen when it is pushed,
    // not when it is popped, so it enters once and loops in the road map cannot keep the search
    // running.
    std::vector<const RoadPoint*> open{traffic->listRoadPoints.front().get()};
    while (!open.empty()) {
        const RoadPoint* p = open.back();
        open.pop_back();
        for (const auto& link : p->RoadLinks)
            if (const RoadPoint* to = RoadPoint::Target(link); to && seen.insert(to).second) open.push_back(to);
    }
    EXPECT_EQ(seen.size(), traffic->listRoadPoints.size());
}

TEST_F(CityTrafficTest, NoLaneOrSidewalkLineRunsThroughABuilding) {
    ASSERT_NE(traffic, nullptr);
    // Footprints come from generated data instead of the scene's colliders, so sleeping sectors
    // make no difference.
    const city::CityLayout layout = city::GenerateCity();
    std::vector<std::string> faults;
    auto check = [&](const std::vector<Lane>& lanes, const char* what) {
        for (const Lane& l : lanes) {
            const city::Area span{std::min(l.start.x, l.end.x), std::min(l.start.z, l.end.z),
                                  std::max(l.start.x, l.end.x), std::max(l.start.z, l.end.z)};
            for (const city::Building& b : layout.buildings) {
                // A cheap box test that skips buildings nowhere near the line. The small margin
                // gives width to a line that runs along an axis: one at z = 5 has a box of no
                // depth until it is widened to 4.99 to 5.01.
                if (!span.Inflated(0.01f).Overlaps(b.footprint)) continue;
                const float len = (l.end - l.start).magnitude();
                // Samples every half metre: a 1.2 m line is tested at 0, 0.5 and 1.0 m. A line of
                // no length gets one sample at its start, and the check on len below avoids
                // dividing by zero.
                for (float s = 0; s <= len; s += 0.5f) {
                    const Vec3 q = l.start + (l.end - l.start) * (len > 0 ? s / len : 0.f);
                    if (b.footprint.Contains(q.x, q.z)) {
                        faults.push_back(std::string(what) + " at " + std::to_string(q.x) + ", " + std::to_string(q.z));
                        // One fault for each pair of line and building is enough.
                        break;
                    }
                }
            }
        }
    };
    // Takes the lanes alone, without the joining lines across crossroads that DrivenLines adds.
    check(Lanes(traffic->listRoadPoints, false), "a vehicle lane");
    check(Lanes(traffic->listPointsSidewalk, true), "a sidewalk line");
    // Prints the full count but at most ten entries; the min keeps the range inside a shorter
    // list.
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults, the first:\n"
                                << Lines({faults.begin(), faults.begin() + std::min<size_t>(faults.size(), 10)});
}
