// What the rope powers add to the "Game" scene: the camera's target finder (its
// target lets the rope fly), the aim that reads it when the scene has none,
// and the swing's speed read-out on the HUD. BuildRopeCourse makes a small
// course to try the rope on: a tall zip wall and two pullable benches.
#pragma once

#include "engine/math/Vector.h"

namespace engine {
class Scene;
class Transform;
}  // namespace engine

namespace content {

inline constexpr const char* kRopeCourseObject = "RopeCourse";
inline constexpr float kZipWallHeight = 40.f;  // m

void AddGameRope(engine::Scene& scene);

// The course at `origin`: the wall's face 20 m ahead (+z) and the benches
// 10 m ahead, 4 m to either side.
void BuildRopeCourse(engine::Vec3 origin, engine::Transform* parent = nullptr);

}  // namespace content
