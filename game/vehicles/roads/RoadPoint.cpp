/*
 * Turns map text into a checked road graph and back, and looks up the spacer of an edge. Reading
 * parses the text, compares the root's type, copies the array out and runs the whole-map check
 * before the caller receives it, so a refused map leaves only as an exception. Writing serializes
 * without running that check.
 */
#include "game/vehicles/roads/RoadPoint.h"

#include <cmath>
#include <unordered_set>

#include "engine/core/Format.h"
#include "game/foundation/serialization/VelsaSerializier.h"

namespace Game::Traffic {

namespace {

bool Finite(engine::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

[[noreturn]] void Refuse(size_t index, std::string_view what) {
    throw RoadMapException(engine::Format("road-point map refused: point {} {}", index, what));
}

}  // namespace

float RoadPoint::GetSpaceLineWidthToNode(const RoadPoint& toNode) const {
    for (const RoadLink& link : RoadLinks) {
        // Points are matched by address, so another point at the same position does not count, and
        // an expired link, which yields null, never matches.
        if (Target(link) == &toNode) return link.SpacerLineWidth;
    }
    return 0.f;
}

void CheckRoadPointMap(const RoadPointArray& points) {
    // All addresses are gathered first because a link may lead to a later point, such as point 0
    // to point 5.
    std::unordered_set<const RoadPoint*> members;
    members.reserve(points.size());
    for (const auto& p : points) members.insert(p.get());
    for (size_t i = 0; i < points.size(); ++i) {
        const RoadPoint* p = points[i].get();
        if (!p) Refuse(i, "is missing (null or not a point)");
        if (!Finite(p->Point)) Refuse(i, "has a coordinate that is not finite");
        if (p->LineCount < 0 || p->LineCount > RoadPoint::kMaxLineCount) {
            Refuse(i, engine::Format("has LineCount {}, outside 0..{}", p->LineCount, RoadPoint::kMaxLineCount));
        }
        for (size_t k = 0; k < p->RoadLinks.size(); ++k) {
            const RoadLink& link = p->RoadLinks[k];
            const RoadPoint* to = RoadPoint::Target(link);
            // The null test is needed beside the lookup: a missing array entry puts null into the
            // set, and an expired link would then pass for a member.
            if (!to || !members.contains(to)) {
                Refuse(i, engine::Format("has link {} that leads to no point of this map", k));
            }
            if (!std::isfinite(link.SpacerLineWidth)) {
                Refuse(i, engine::Format("has link {} with a spacer width that is not finite", k));
            }
        }
    }
}

RoadPointArray ReadRoadPointMap(std::string_view text) {
    using GlobalComponent::Boxed;
    using GlobalComponent::VelsaSerializier;
    const auto& arrayType = GlobalComponent::Serialization::TypeRegistry::Register<RoadPointArray>();
    const Boxed root = VelsaSerializier::JSONDeserialize(text);
    if (root.IsNull()) throw RoadMapException("road-point map refused: the text holds nothing (null or an unknown type)");
    if (root.Type() != &arrayType) {
        throw RoadMapException(
            engine::Format("road-point map refused: the text holds {}, not {}", root.TypeName(), arrayType.name));
    }
    // Copying the vector copies its shared pointers, so the points outlive root; the weak links
    // alone would not keep them.
    RoadPointArray points = *root.Get<RoadPointArray>();
    CheckRoadPointMap(points);
    return points;
}

std::string WriteRoadPointMap(const RoadPointArray& points) {
    return GlobalComponent::VelsaSerializier::JSONSerialize(points);
}

}  // namespace Game::Traffic
