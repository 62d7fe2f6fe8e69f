/*
 * Moves the rig along a closed loop of corners. LateUpdate advances travelled_, averages pairs of
 * points from PointAt for the rig's place and for a place further on, and turns the rig from one
 * toward the other. PointAt wraps distances by LoopLength.
 */
#include "content/city/CityGlide.h"

#include <cmath>

#include "engine/core/objects/Transform.h"
#include "engine/math/Quat.h"
#include "engine/time/Time.h"
#include "game/camera/PlayerCamera.h"

namespace content::city {

using engine::Vec3;

namespace {
// At a right-angled corner the average of the points 12 m before and after lies about 8.5 m inside
// it.
constexpr float kCornerRound = 12.f;  // m: the camera cuts each corner this far before it
}

float CityGlide::LoopLength() const {
    float total = 0;
    for (size_t i = 0; i < corners.size(); ++i) total += (corners[(i + 1) % corners.size()] - corners[i]).magnitude();
    return total;
}

Vec3 CityGlide::PointAt(float distance) const {
    if (corners.empty()) return transform().position();
    const float length = LoopLength();
    if (length <= 0.f) return corners.front();
    float d = std::fmod(distance, length);
    // fmod keeps the sign, and the first frames ask for points behind the start.
    if (d < 0) d += length;
    for (size_t i = 0; i < corners.size(); ++i) {
        const Vec3 a = corners[i], b = corners[(i + 1) % corners.size()];
        const float leg = (b - a).magnitude();
        if (d <= leg) return a + (b - a) * (leg > 0 ? d / leg : 0.f);
        d -= leg;
    }
    // Reached only when rounding leaves d just past the last leg.
    return corners.front();
}

void CityGlide::LateUpdate() {
    if (const PlayerCamera* player = GetComponent<PlayerCamera>(); player && player->target) {
        SetEnabled(false);
        return;
    }
    if (corners.size() < 2) return;
    travelled_ += speed * float(engine::Time::deltaTime());
    // Averaging points either side rounds the corners off.
    const Vec3 here = (PointAt(travelled_ - kCornerRound) + PointAt(travelled_ + kCornerRound)) * 0.5f;
    const Vec3 ahead = (PointAt(travelled_ + lookAhead - kCornerRound) + PointAt(travelled_ + lookAhead + kCornerRound)) * 0.5f;
    const Vec3 look = ahead - here + Vec3{0, -2.f, 0};
    transform().SetPositionAndRotation(here, engine::Quat::LookRotation(look));
}

}  // namespace content::city
