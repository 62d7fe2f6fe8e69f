// A course for vaulting and climbing, lane by lane along +x: blocks of 0.8,
// 1.2, 2 and 3 m, a 1.2 m block under a ceiling 1.5 m above its top, a
// gentle ramp, and a 10 m wall with a flat top to climb onto. In each lane a
// hero at CourseStart faces the obstacle's face (+z) from 1 m away.
#pragma once

#include "engine/math/Vector.h"

namespace engine {
class GameObject;
}

namespace content {

enum class CourseLane { Low = 0, Medium = 1, High = 2, Tall = 3, UnderCeiling = 4, Ramp = 5, Wall = 6 };
inline constexpr int kCourseLaneCount = 7;
inline constexpr float kCourseLaneSpacing = 8.f;  // m between lanes
inline constexpr float kCourseFaceDistance = 1.f;  // m from the start to the face
inline constexpr float kCourseWallHeight = 10.f;   // m

// The course on the layers the hero climbs and vaults on, with a floor.
engine::GameObject& BuildClimbCourse(engine::Vec3 origin);
// Where a hero stands in a lane, facing +z.
engine::Vec3 CourseStart(engine::Vec3 origin, CourseLane lane);
// The face of the lane's obstacle (its z) and the obstacle's top height.
float CourseFaceZ(engine::Vec3 origin);
float CourseTopHeight(CourseLane lane);

}  // namespace content
