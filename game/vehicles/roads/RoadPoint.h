// One node of a road-point map (the vehicle roads or the sidewalks) and the
// edges leaving it. Maps own their points through a RoadPointArray; links only
// observe (std::weak_ptr), so the graph's cycles free with the array.
//
// Text form (the serializer's, see VelsaSerializier.h): the array is written as
// {"$content":[…],"$type":"Game.Traffic.RoadPoint[]"}; every point is an object
// {"Point":{"x","y","z"},"RoadLinks":[{"Link":…,"SpacerLineWidth":…}],"LineCount":…,
// "SpeedLimit":…}, stored once and then named by {"$ref":"n"}. ReadRoadPointMap
// refuses anything else (see below); WriteRoadPointMap is its exact inverse.
//
// Links by count: 0 an isolated point, 1 a dead end, 2 a road point (lanes are
// mitred through it), more a crossroad (lanes stop short of it). Lanes are
// numbered 1..LineCount on each side, lane 1 next to the centre line.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"
#include "game/foundation/serialization/TypeOf.h"

namespace Game::Traffic {

class RoadPoint;

struct RoadLink {
    std::weak_ptr<RoadPoint> Link;  // always a point of the same map
    float SpacerLineWidth = 0.f;    // m from the centre line to the inner edge of lane 1

    static GlobalComponent::Serialization::Record<RoadLink> DescribeType();
};

class RoadPoint {
public:
    static constexpr float kNoSpeedLimit = std::numeric_limits<float>::max();  // km/h
    static constexpr int32_t kMaxLineCount = 16;

    engine::Vec3 Point;  // world position, m
    std::vector<RoadLink> RoadLinks;
    int32_t LineCount = 0;            // lanes per direction
    float SpeedLimit = kNoSpeedLimit;  // km/h
    // Set by the traffic manager when it loads its vehicle map (a stunt path
    // such as a jump ramp's chain, see TrafficManager.h); never stored.
    bool ClosedToTraffic = false;

    // The spacer of the first link to `toNode`, or 0.
    float GetSpaceLineWidthToNode(const RoadPoint& toNode) const;
    // The point a link leads to; null for a link whose point is gone.
    static RoadPoint* Target(const RoadLink& link) { return link.Link.lock().get(); }

    static GlobalComponent::Serialization::Record<RoadPoint> DescribeType() {
        using GlobalComponent::Serialization::Record;
        return Record<RoadPoint>("Game.Traffic.RoadPoint")
            .Field("Point", &RoadPoint::Point)
            .Field("RoadLinks", &RoadPoint::RoadLinks)
            .Field("LineCount", &RoadPoint::LineCount)
            .Field("SpeedLimit", &RoadPoint::SpeedLimit);
    }
};

inline GlobalComponent::Serialization::Record<RoadLink> RoadLink::DescribeType() {
    using GlobalComponent::Serialization::Record;
    return Record<RoadLink>("Game.Traffic.RoadLink")
        .Field("Link", &RoadLink::Link)
        .Field("SpacerLineWidth", &RoadLink::SpacerLineWidth);
}

using RoadPointArray = std::vector<std::shared_ptr<RoadPoint>>;

// A map text that cannot be used: it does not parse, is not a road-point array,
// or breaks the rules CheckRoadPointMap lists. The message says what and where.
class RoadMapException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The points of a map text. Refused (RoadMapException, or the parser's
// JsonParseException for malformed text): an empty or "null" text, a root whose
// "$type" is not "Game.Traffic.RoadPoint[]", and any text CheckRoadPointMap refuses.
RoadPointArray ReadRoadPointMap(std::string_view text);

// Throws RoadMapException naming the first broken rule: a missing point in the
// array, a coordinate or spacer that is not finite, a LineCount outside
// 0..kMaxLineCount, or a link that leads nowhere (a dangling "$ref", a value that
// is not a point, a point that is not an element of the array).
void CheckRoadPointMap(const RoadPointArray& points);

// The map text of `points` (ReadRoadPointMap's input).
std::string WriteRoadPointMap(const RoadPointArray& points);

}  // namespace Game::Traffic
