// TrafficManager: loading the road-point maps, lane geometry, routes and searches.
#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/storage/TextAssets.h"
#include "game/foundation/world/SectorManager.h"
#include "game/vehicles/traffic/TrafficManager.h"

namespace Game::Traffic {

using engine::Vec3;

namespace {

// The map a set-up step loads: the scene array, or the named text when allowed.
RoadPointArray LoadMap(bool useScene, const RoadPointArray& scene, bool allowed, const std::string& asset) {
    // The scene array wins even when `allowed` is false; the flag gates only the named text.
    // Anything thrown while checking or reading is caught in LoadMaps.
    if (useScene) {
        CheckRoadPointMap(scene);
        return scene;
    }
    // A switched-off, unnamed or unloadable map comes back empty rather than as an error, so the
    // other map can still be used.
    if (!allowed || asset.empty()) return {};
    const std::optional<std::string> text = engine::TextAssets::Load(asset);
    if (!text) return {};
    return ReadRoadPointMap(*text);
}

// Compares squared distances, which order the same way without a square root. On a tie the earlier
// point stays, and an empty list gives null. Entries must not be null.
std::shared_ptr<RoadPoint> Closest(const RoadPointArray& points, Vec3 pos) {
    std::shared_ptr<RoadPoint> best;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& p : points) {
        const float d = (p->Point - pos).sqrMagnitude();
        if (d < bestDistance) {
            bestDistance = d;
            best = p;
        }
    }
    return best;
}

// Lane numbers are drawn in [1, lineCount].
int32_t DrawLane(int32_t lineCount) { return engine::Random::Range(1, lineCount + 1); }

// The first link from the drawn one on whose point traffic may go (not
// `except`, not closed); none when there is no such link.
std::shared_ptr<RoadPoint> FirstOpenFrom(const std::vector<RoadLink>& links, size_t drawn, const RoadPoint* except) {
    // The walk wraps round, so every link is tried once: with 3 links and 2 drawn, the order is 2,
    // 0, 1.
    for (size_t k = 0; k < links.size(); ++k) {
        std::shared_ptr<RoadPoint> p = links[(drawn + k) % links.size()].Link.lock();
        if (p && p.get() != except && !p->ClosedToTraffic) return p;
    }
    return nullptr;
}

}  // namespace

// All or nothing: both maps are read before either is stored, and an exception from any step
// leaves all four containers empty.
bool TrafficManager::LoadMaps() {
    ClearMaps();
    const char* which = "vehicle";
    try {
        RoadPointArray vehicles = LoadMap(useRoadPoints, roadPointList, AllowTraffic, SerializedMapForVehicle);
        which = "pedestrian";
        RoadPointArray sidewalks =
            LoadMap(usePedestrainPoints, pedestrainsPointList, AllowCivilians, SerializedMapForPedestrian);
        which = "vehicle";
        // Only the vehicle map is marked. The flag is set on the shared points themselves, so the
        // list and the sector buckets both see it.
        MarkClosedToTraffic(vehicles);
        AddPoints(vehicles, sectorToRoadPoints, listRoadPoints);
        which = "pedestrian";
        AddPoints(sidewalks, sectorToSidewalkPoints, listPointsSidewalk);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error("TrafficManager: the {} map cannot be used, traffic stays off: {}", which, e.what());
        // AddPoints may have stored part of a map before the exception.
        ClearMaps();
        return false;
    }
}

void TrafficManager::ClearMaps() {
    listRoadPoints.clear();
    listPointsSidewalk.clear();
    sectorToRoadPoints.clear();
    sectorToSidewalkPoints.clear();
}

// Each point goes into the flat list, which the full searches scan, and into its sector's bucket,
// which spawning and the sector search use.
void TrafficManager::AddPoints(const RoadPointArray& points, SectorToRoadPoints& sectors, RoadPointArray& list) {
    if (points.empty()) return;
    const GlobalComponent::SectorManager& grid = GlobalComponent::SectorManager::Instance();
    for (const auto& p : points) {
        list.push_back(p);
        sectors[grid.GetSector(p->Point)].push_back(p);
    }
}

// More than two links make a junction, where lanes stop short by the shift times the lane count: a
// shift of 5 with 2 lanes gives 10. Expects a unit direction.
Vec3 TrafficManager::CrossRoadShift(const RoadPoint& atPoint, Vec3 lineDirection, float shiftValue) {
    if (atPoint.RoadLinks.size() > 2) return lineDirection * shiftValue * float(atPoint.LineCount);
    return Vec3::zero();
}

// Gives the sideways direction at `normalPoint`. At a bend it is square to the average of the two
// road directions, so the lanes of both segments meet. The spacing factor there is at least 1: a
// straight road gives 1, a right angle about 1.41.
Vec3 TrafficManager::LineNormal(const RoadPoint& normalPoint, const RoadPoint& oppositePoint, float& turnRadius) {
    const Vec3 dIn = (normalPoint.Point - oppositePoint.Point).normalized();
    if (normalPoint.RoadLinks.size() == 2) {
        const bool firstIsOpposite = RoadPoint::Target(normalPoint.RoadLinks[0]) == &oppositePoint;
        if (const RoadPoint* other = RoadPoint::Target(normalPoint.RoadLinks[firstIsOpposite ? 1 : 0])) {
            const Vec3 dOut = (other->Point - normalPoint.Point).normalized();
            turnRadius = std::max((dIn - dOut).magnitude(), 1.f);
            return Vec3::Cross((dIn + dOut).normalized(), Vec3::up());
        }
    }
    // Dead ends, junctions and bends whose other link is gone use this segment's direction alone.
    turnRadius = 1.f;
    return Vec3::Cross(dIn, Vec3::up());
}

// Works with links in either direction: widths 2 and 4 average to 3, a single link gives its own
// width, and no link gives 0.
float TrafficManager::CalculateSpacerLineWidth(const RoadPoint& firsPoint, const RoadPoint& secondPoint) {
    auto find = [](const RoadPoint& a, const RoadPoint& b) -> const RoadLink* {
        for (const RoadLink& link : a.RoadLinks) {
            if (RoadPoint::Target(link) == &b) return &link;
        }
        return nullptr;
    };
    const RoadLink* there = find(firsPoint, secondPoint);
    const RoadLink* back = find(secondPoint, firsPoint);
    if (there && back) return (there->SpacerLineWidth + back->SpacerLineWidth) * 0.5f;
    if (there) return there->SpacerLineWidth;
    if (back) return back->SpacerLineWidth;
    return 0.f;
}

void TrafficManager::LineSegment(const RoadPoint& from, const RoadPoint& to, int32_t line, float lineSize,
                                 float shift, float lift, Vec3& start, Vec3& end) const {
    const Vec3 d = (to.Point - from.Point).normalized();
    const Vec3 shiftTo = CrossRoadShift(to, d, shift);
    const Vec3 shiftFrom = CrossRoadShift(from, d, shift);
    float rTo = 1.f;
    float rFrom = 1.f;
    const Vec3 nTo = LineNormal(to, from, rTo);
    const Vec3 nFrom = LineNormal(from, to, rFrom);
    const float w = CalculateSpacerLineWidth(from, to);
    // Lanes count from 1 and this finds their middle: lane 1 gives 0.5, lane 2 gives 1.5. With
    // width 4, spacer 1 and factor 1, lane 2 lies 7 from the centre line.
    const float k = float(line) - 0.5f;
    // The two normals come from opposite directions of travel, so one is subtracted and the other
    // added to keep both ends on the same side of the road.
    end = to.Point - shiftTo - nTo * (w + lineSize * k * rTo) + Vec3::up() * lift;
    start = from.Point + shiftFrom + nFrom * (w + lineSize * k * rFrom) + Vec3::up() * lift;
}

void TrafficManager::CalcTargetPoint(const RoadPoint& from, const RoadPoint& to, int32_t line, Vec3& startLine,
                                     Vec3& endline) const {
    LineSegment(from, to, line, RoadLineSize, RoadLineSize + OffsetFromCrossRoadPoint, LinePointUpShift, startLine,
                endline);
}

void TrafficManager::CalcTargetSidewalkPoint(const RoadPoint& from, const RoadPoint& to, int32_t line,
                                             Vec3& startLine, Vec3& endLine) const {
    LineSegment(from, to, line, SideWalkLineSize, SideWalkLineSize, 0.f, startLine, endLine);
}

// Multiplying instead of dividing by the run also handles a vertical link, which counts as steep,
// and two points at one place, which do not.
bool TrafficManager::TooSteepForTraffic(const RoadPoint& a, const RoadPoint& b) {
    const Vec3 d = b.Point - a.Point;
    return std::abs(d.y) > MaxTrafficGrade * std::sqrt(d.x * d.x + d.z * d.z);
}

int32_t TrafficManager::MarkClosedToTraffic(const RoadPointArray& points) {
    // Flags from an earlier load must go first, because the spur passes below only ever close
    // points.
    for (const auto& p : points) p->ClosedToTraffic = false;
    for (const auto& p : points)
        for (const RoadLink& link : p->RoadLinks)
            if (const RoadPoint* q = RoadPoint::Target(link); q && TooSteepForTraffic(*p, *q)) p->ClosedToTraffic = true;
    // Spurs left by the closures close up to the street, a point per pass.
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& p : points) {
            if (p->ClosedToTraffic) continue;
            int linked = 0, open = 0;
            for (const RoadLink& link : p->RoadLinks)
                if (const RoadPoint* q = RoadPoint::Target(link)) ++linked, open += q->ClosedToTraffic ? 0 : 1;
            // Needs a closed neighbour and at most one open one. Two links with one closed shut
            // the point; a junction with two of three open stays, as does a natural dead end whose
            // only neighbour is open.
            if (open < linked && open <= 1) p->ClosedToTraffic = changed = true;
        }
    }
    int32_t closed = 0;
    for (const auto& p : points) closed += p->ClosedToTraffic ? 1 : 0;
    return closed;
}

// Moves the traveller one point on by rewriting all three arguments. A null `to` leaves them
// untouched.
void TrafficManager::GetNextRoute(std::shared_ptr<RoadPoint>& from, std::shared_ptr<RoadPoint>& to, int32_t& line) {
    if (!to) return;
    const auto& links = to->RoadLinks;
    const int n = static_cast<int>(links.size());
    std::shared_ptr<RoadPoint> next;
    if (n > 0) {
        const int a = engine::Random::Range(0, n);
        next = FirstOpenFrom(links, static_cast<size_t>(a), from.get());
        if (!next) {  // nothing open: the drawn link, or the next one when it leads back
            next = links[static_cast<size_t>(a)].Link.lock();
            // With a single link the index wraps to the same one, so the traveller turns back.
            if (next == from) next = links[static_cast<size_t>((a + 1) % n)].Link.lock();
        }
    }
    if (!next) next = from;  // nowhere to go on: back where the traveller came from
    if (!next) return;
    from = std::move(to);
    to = std::move(next);
    // The lane is redrawn when the road widens or the point just passed is not a plain two-link
    // one. Otherwise it is kept and clamped: lane 3 onto 2 lanes becomes 2.
    if (to->LineCount > from->LineCount || from->RoadLinks.size() != 2) {
        line = DrawLane(to->LineCount);
    } else {
        line = std::min(line, to->LineCount);
    }
}

// A closed or unlinked point gives null, which keeps both spawners from using it. The result can
// also be null when the drawn link has expired.
std::shared_ptr<RoadPoint> TrafficManager::BestDestinationPoint(const RoadPoint& point) {
    const auto& links = point.RoadLinks;
    if (links.empty() || point.ClosedToTraffic) return nullptr;
    const size_t a =
        links.size() < 2 ? 0 : static_cast<size_t>(engine::Random::Range(0, static_cast<int>(links.size())));
    if (std::shared_ptr<RoadPoint> open = FirstOpenFrom(links, a, nullptr)) return open;
    return links[a].Link.lock();
}

std::shared_ptr<RoadPoint> TrafficManager::FindClosestRoadPointFullSearch(Vec3 pos) const {
    return Closest(listRoadPoints, pos);
}

std::shared_ptr<RoadPoint> TrafficManager::FindClosestPedestrianPointFullSearch(Vec3 pos) const {
    return Closest(listPointsSidewalk, pos);
}

// Looks only in the sector holding `pos`, so a nearer point across the border is missed, and a
// sector without points gives null.
std::shared_ptr<RoadPoint> TrafficManager::FindClosestPedestrianPoint(Vec3 pos) const {
    const auto* grid = engine::Instance<GlobalComponent::SectorManager>::TryGet();
    if (!grid) return nullptr;
    const auto bucket = sectorToSidewalkPoints.find(grid->GetSector(pos));
    if (bucket == sectorToSidewalkPoints.end()) return nullptr;
    return Closest(bucket->second, pos);
}

}  // namespace Game::Traffic
