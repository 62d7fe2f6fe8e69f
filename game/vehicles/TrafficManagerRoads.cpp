// TrafficManager: loading the road-point maps, lane geometry, routes and searches.
#include <exception>
#include <limits>

#include "engine/core/Instance.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/storage/TextAssets.h"
#include "game/foundation/SectorManager.h"
#include "game/vehicles/TrafficManager.h"

namespace Game::Traffic {

using engine::Vec3;

namespace {

// The map a set-up step loads: the scene array, or the named text when allowed.
RoadPointArray LoadMap(bool useScene, const RoadPointArray& scene, bool allowed, const std::string& asset) {
    if (useScene) {
        // A bad scene map throws here, before it is copied, and LoadMaps turns that into a logged
        // failure.
        CheckRoadPointMap(scene);
        return scene;
    }
    // A map that is switched off, unnamed or not found counts as empty, not as an error: LoadMaps
    // still succeeds.
    if (!allowed || asset.empty()) return {};
    const std::optional<std::string> text = engine::TextAssets::Load(asset);
    if (!text) return {};
    return ReadRoadPointMap(*text);
}

// Squared distances are enough to rank the points and save the roots. The strict comparison keeps
// the first of two equally near points, and an empty list gives null.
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

}  // namespace

bool TrafficManager::LoadMaps() {
    // Start from nothing, since AddPoints appends and a second load would otherwise double the
    // points.
    ClearMaps();
    // Names the map being worked on for the error message, so it has to be switched before each
    // step that can throw.
    const char* which = "vehicle";
    try {
        RoadPointArray vehicles = LoadMap(useRoadPoints, roadPointList, AllowTraffic, SerializedMapForVehicle);
        which = "pedestrian";
        RoadPointArray sidewalks =
            LoadMap(usePedestrainPoints, pedestrainsPointList, AllowCivilians, SerializedMapForPedestrian);
        // Both maps are read before either is filed, so the name goes back to the first one here.
        which = "vehicle";
        AddPoints(vehicles, sectorToRoadPoints, listRoadPoints);
        which = "pedestrian";
        AddPoints(sidewalks, sectorToSidewalkPoints, listPointsSidewalk);
        return true;
    } catch (const std::exception& e) {
        engine::Log::Error("TrafficManager: the {} map cannot be used, traffic stays off: {}", which, e.what());
        // Drops the points filed before the failure, so the traffic never runs on one map without
        // the other.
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

void TrafficManager::AddPoints(const RoadPointArray& points, SectorToRoadPoints& sectors, RoadPointArray& list) {
    // Returns before asking for the SectorManager, so empty maps do not depend on one.
    if (points.empty()) return;
    const GlobalComponent::SectorManager& grid = GlobalComponent::SectorManager::Instance();
    for (const auto& p : points) {
        list.push_back(p);
        // The flat list and the sector bucket share the same point object; the buckets only narrow
        // a search by position.
        sectors[grid.GetSector(p->Point)].push_back(p);
    }
}

// More than two links make a crossing, and there the lane ends short of the point, by shiftValue
// for each of its lanes: a shift of 5 with LineCount 2 leaves a gap of 10. Bends and dead ends get
// none.
Vec3 TrafficManager::CrossRoadShift(const RoadPoint& atPoint, Vec3 lineDirection, float shiftValue) {
    if (atPoint.RoadLinks.size() > 2) return lineDirection * shiftValue * float(atPoint.LineCount);
    return Vec3::zero();
}

// Gives the sideways direction at normalPoint for a road coming from oppositePoint. At a point
// with two links it is taken across the mean of the incoming and outgoing directions, so the lanes
// of both roads meet at the bend. turnRadius then widens the lane offset: a right-angled bend
// gives about 1.41, a straight road is held at 1.
Vec3 TrafficManager::LineNormal(const RoadPoint& normalPoint, const RoadPoint& oppositePoint, float& turnRadius) {
    const Vec3 dIn = (normalPoint.Point - oppositePoint.Point).normalized();
    if (normalPoint.RoadLinks.size() == 2) {
        const bool firstIsOpposite = RoadPoint::Target(normalPoint.RoadLinks[0]) == &oppositePoint;
        // When the other link has lost its target, the plain normal of this one road is used
        // below.
        if (const RoadPoint* other = RoadPoint::Target(normalPoint.RoadLinks[firstIsOpposite ? 1 : 0])) {
            const Vec3 dOut = (other->Point - normalPoint.Point).normalized();
            turnRadius = std::max((dIn - dOut).magnitude(), 1.f);
            return Vec3::Cross((dIn + dOut).normalized(), Vec3::up());
        }
    }
    turnRadius = 1.f;
    return Vec3::Cross(dIn, Vec3::up());
}

// The two directions of a road are separate links and may carry different widths. With both
// present the mean is used (2 and 4 give 3), with one its own width, and unlinked points give 0.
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
    const float k = float(line) - 0.5f;
    // nTo and nFrom are taken looking from opposite ends and so point to opposite sides;
    // subtracting one and adding the other keeps both ends on the same side. A road along +z gets
    // its lanes at +x, and the way back gets them at -x.
    end = to.Point - shiftTo - nTo * (w + lineSize * k * rTo) + Vec3::up() * lift;
    start = from.Point + shiftFrom + nFrom * (w + lineSize * k * rFrom) + Vec3::up() * lift;
}

void TrafficManager::CalcTargetPoint(const RoadPoint& from, const RoadPoint& to, int32_t line, Vec3& startLine,
                                     Vec3& endline) const {
    LineSegment(from, to, line, RoadLineSize, RoadLineSize + OffsetFromCrossRoadPoint, LinePointUpShift, startLine,
                endline);
}

// Works like CalcTargetPoint, but steps back from a crossing by the lane size alone and adds no
// height.
void TrafficManager::CalcTargetSidewalkPoint(const RoadPoint& from, const RoadPoint& to, int32_t line,
                                             Vec3& startLine, Vec3& endLine) const {
    LineSegment(from, to, line, SideWalkLineSize, SideWalkLineSize, 0.f, startLine, endLine);
}

// Moves the traveller one link on: the old target becomes the start and a random neighbour the new
// target. Without a target, or with no neighbour and no start, all three arguments stay as they
// were.
void TrafficManager::GetNextRoute(std::shared_ptr<RoadPoint>& from, std::shared_ptr<RoadPoint>& to, int32_t& line) {
    if (!to) return;
    const auto& links = to->RoadLinks;
    const int n = static_cast<int>(links.size());
    std::shared_ptr<RoadPoint> next;
    if (n > 0) {
        const int a = engine::Random::Range(0, n);
        next = links[static_cast<size_t>(a)].Link.lock();
        // A draw that leads straight back is replaced by the following link, wrapping round: with
        // 3 links, 2 becomes 0. A dead end has only the one link, so there the traveller does turn
        // back.
        if (next == from) next = links[static_cast<size_t>((a + 1) % n)].Link.lock();
    }
    if (!next) next = from;  // nowhere to go on: back where the traveller came from
    if (!next) return;
    // The start takes over the old target before the target is overwritten; the lane choice below
    // needs both in their new roles.
    from = std::move(to);
    to = std::move(next);
    if (to->LineCount > from->LineCount || from->RoadLinks.size() != 2) {
        line = DrawLane(to->LineCount);
    } else {
        line = std::min(line, to->LineCount);
    }
}

std::shared_ptr<RoadPoint> TrafficManager::BestDestinationPoint(const RoadPoint& point) {
    const auto& links = point.RoadLinks;
    if (links.empty()) return nullptr;
    // A single link needs no random draw. The result can still be null if the linked point is
    // gone.
    if (links.size() < 2) return links.front().Link.lock();
    return links[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(links.size())))].Link.lock();
}

std::shared_ptr<RoadPoint> TrafficManager::FindClosestRoadPointFullSearch(Vec3 pos) const {
    return Closest(listRoadPoints, pos);
}

std::shared_ptr<RoadPoint> TrafficManager::FindClosestPedestrianPointFullSearch(Vec3 pos) const {
    return Closest(listPointsSidewalk, pos);
}

// Looks only in the bucket of the sector that holds pos, so a nearer point across the sector
// border is not considered and a sector without points gives null. The full search has neither
// limit but walks the whole list.
std::shared_ptr<RoadPoint> TrafficManager::FindClosestPedestrianPoint(Vec3 pos) const {
    const auto* grid = engine::Instance<GlobalComponent::SectorManager>::TryGet();
    if (!grid) return nullptr;
    const auto bucket = sectorToSidewalkPoints.find(grid->GetSector(pos));
    if (bucket == sectorToSidewalkPoints.end()) return nullptr;
    return Closest(bucket->second, pos);
}

}  // namespace Game::Traffic
