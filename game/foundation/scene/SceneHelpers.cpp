/*
 * Offers stateless helpers for time stamps, plane geometry and transform trees. The cool-down
 * checks work directly on UTC ticks, while the day check first turns both stamps into local day
 * numbers. LineIntersectionRect is built on Intersects, trying it once per edge. The two tree
 * helpers change the transforms they are given: one recurses through matching children, the other
 * detaches and destroys them.
 */
#include "game/foundation/scene/SceneHelpers.h"

#include <cmath>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/time/WallClock.h"

namespace Game::GlobalComponent {

using engine::Vec3;
using engine::WallClock;

namespace {

// The local calendar day of a file time, counted in whole days.
int64_t LocalDayNumber(int64_t fileTime) {
    // The offset is asked for at the stamp's own instant, so stamps on either side of a clock
    // change each get their proper local date.
    const int64_t local = fileTime + int64_t(WallClock::LocalOffsetSeconds(fileTime)) * WallClock::kTicksPerSecond;
    int64_t day = local / WallClock::kTicksPerDay;
    // Division truncates toward zero, so one tick before day 0 would also give 0; the negative
    // remainder corrects it to -1.
    if (local % WallClock::kTicksPerDay < 0) --day;  // floored, for instants before the first local midnight
    return day;
}

}  // namespace

bool TimeManager::OnCoolDown(int64_t cdStartTime, int64_t cooldown) {
    // The comparison is strict, so the cool-down is over at the exact end tick.
    return WallClock::UtcNow() < cdStartTime + cooldown * WallClock::kTicksPerSecond;
}

int32_t TimeManager::RemainingCooldawn(int64_t cdStartTime, int64_t cooldown) {
    const int64_t left = cdStartTime + cooldown * WallClock::kTicksPerSecond - WallClock::UtcNow();
    return static_cast<int32_t>(left / WallClock::kTicksPerSecond);  // C++ division truncates toward zero
}

bool TimeManager::AnotherDay(int64_t cdStartTime) {
    // Compared with greater-than, so a stamp later than now, as after the clock is set back, does
    // not count as another day.
    return LocalDayNumber(WallClock::UtcNow()) > LocalDayNumber(cdStartTime);
}

bool FastMath::PointInRect(Vec3 viewportPos, const engine::Rect& rect) {
    return rect.x <= viewportPos.x && viewportPos.x <= rect.x + rect.width && rect.y <= viewportPos.y &&
           viewportPos.y <= rect.y + rect.height;
}

Vec3 FastMath::SetVectorLength(Vec3 vector, float size) {
    const float length = vector.magnitude();
    if (length <= 0.00001f) return Vec3::zero();
    // (3, 4, 0) with size 10 has length 5, is scaled by 2 and gives (6, 8, 0). A negative size
    // reverses the direction.
    return vector * (size / length);
}

bool FastMath::Intersects(Vec3 a1, Vec3 a2, Vec3 b1, Vec3 b2, Vec3& intersection) {
    intersection = Vec3::zero();
    // Solves a1 + a * t = b1 + b * u in x and y, where t and u are the shares along each segment
    // and d is the cross product of the directions.
    const Vec3 a = a2 - a1, b = b2 - b1, c = b1 - a1;
    const float d = a.x * b.y - a.y * b.x;
    // Zero for parallel segments, overlapping ones included, and for a segment of no length; the
    // divisions below need it ruled out.
    if (d == 0.f) return false;
    // For (0,0)-(4,0) and (1,-1)-(1,1), d is 8, t is 2/8 = 0.25 and u is 4/8 = 0.5, so they cross
    // at (1,0).
    const float t = (c.x * b.y - c.y * b.x) / d;
    if (t < 0.f || t > 1.f) return false;
    const float u = (a.y * c.x - a.x * c.y) / d;
    if (u < 0.f || u > 1.f) return false;
    intersection = a1 + a * t;
    return true;
}

Vec3 FastMath::LineIntersectionRect(Vec3 start, Vec3 end, const engine::Rect& rect) {
    const float x0 = rect.xMin(), x1 = rect.xMax(), y0 = rect.yMin(), y1 = rect.yMax();
    const Vec3 edges[4][2] = {
        {{x1, y0, 0.f}, {x1, y1, 0.f}},  // right
        {{x0, y0, 0.f}, {x0, y1, 0.f}},  // left
        {{x0, y1, 0.f}, {x1, y1, 0.f}},  // top
        {{x0, y0, 0.f}, {x1, y0, 0.f}},  // bottom
    };
    Vec3 hit;
    // The edge order decides, not the distance from start: a segment passing right through from
    // left to right returns its crossing with the right edge.
    for (const auto& e : edges) {
        if (Intersects(start, end, e[0], e[1], hit)) return hit;
    }
    return Vec3::zero();
}

void Utils::CopyTransforms(const engine::Transform& ethalon, engine::Transform& subject) {
    subject.SetLocalPosition(ethalon.localPosition());
    subject.SetLocalRotation(ethalon.localRotation());
    subject.SetLocalScale(ethalon.localScale());
    for (int i = 0; i < ethalon.childCount(); ++i) {
        const engine::Transform* from = ethalon.GetChild(i);
        if (!from) continue;
        const std::string& name = from->gameObject().name;
        // Trying the same index first keeps siblings with equal names paired by position; the
        // search by name serves trees whose order differs.
        engine::Transform* to = i < subject.childCount() ? subject.GetChild(i) : nullptr;
        if (!to || to->gameObject().name != name) to = subject.Find(name);
        // Children without a counterpart are skipped, and extra children of the subject keep their
        // pose.
        if (to) CopyTransforms(*from, *to);
    }
}

void ExtensionMethods::DestroyChildrens(engine::Transform& t) {
    std::vector<engine::GameObject*> children;
    children.reserve(size_t(t.childCount()));
    // The children are collected before any is detached, because detaching shortens the list being
    // walked and would make an index loop skip some.
    for (int i = 0; i < t.childCount(); ++i) children.push_back(&t.GetChild(i)->gameObject());
    for (engine::GameObject* child : children) {
        child->transform().SetParent(nullptr);
        engine::Object::Destroy(child);
    }
}

}  // namespace Game::GlobalComponent
