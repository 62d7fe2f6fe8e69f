// Small static helpers of the scene components: cool-down arithmetic on
// stored file times, 2D segment geometry for the screen markers, copying a
// transform tree onto another and emptying a transform of its children.
//
// Times are file times (100 ns ticks since 1601-01-01 UTC, the engine's
// WallClock) and cool-downs whole seconds. Only the day gate uses the local
// calendar: AnotherDay compares the local dates of its stamp and of now.
#pragma once

#include <cstdint>

#include "engine/math/Geometry.h"
#include "engine/math/Vector.h"

namespace engine {
class Transform;
}

namespace Game::GlobalComponent {

class TimeManager {
public:
    // True while now < cdStartTime + cooldown seconds.
    static bool OnCoolDown(int64_t cdStartTime, int64_t cooldown);
    // Whole seconds left, truncated toward zero: 90.5 s left gives 90, 0.5 s
    // past the end 0, 1.5 s past -1.
    static int32_t RemainingCooldawn(int64_t cdStartTime, int64_t cooldown);
    // Today's local date is later than the local date of cdStartTime (a stamp
    // of 0, never set, always counts as another day).
    static bool AnotherDay(int64_t cdStartTime);
};

class FastMath {
public:
    // rect.x <= x <= rect.x + width and rect.y <= y <= rect.y + height.
    static bool PointInRect(engine::Vec3 viewportPos, const engine::Rect& rect);
    // The direction of `vector` times `size`; zero when the vector is no
    // longer than 0.00001.
    static engine::Vec3 SetVectorLength(engine::Vec3 vector, float size);
    // Whether the segments a1-a2 and b1-b2 cross in the x-y plane. On true
    // `intersection` is the crossing (z interpolated along a); on false it is
    // zero (parallel segments included).
    static bool Intersects(engine::Vec3 a1, engine::Vec3 a2, engine::Vec3 b1, engine::Vec3 b2,
                           engine::Vec3& intersection);
    // Where the segment crosses the first rectangle edge it meets, the edges
    // tried right, left, top, bottom (at z 0); zero when it crosses none.
    static engine::Vec3 LineIntersectionRect(engine::Vec3 start, engine::Vec3 end, const engine::Rect& rect);
};

class Utils {
public:
    // Copies the local pose and scale of `ethalon` onto `subject`, then pairs
    // each child i of ethalon with the subject's child i when that has the
    // same name, else with the subject's child of that name, and recurses
    // into every pair found (a vehicle handed back takes its model's pose).
    static void CopyTransforms(const engine::Transform& ethalon, engine::Transform& subject);
};

class ExtensionMethods {
public:
    // Detaches every child of `t` at once and destroys it at the end of the
    // frame, so `t` reads empty straight away.
    static void DestroyChildrens(engine::Transform& t);
};

}  // namespace Game::GlobalComponent
