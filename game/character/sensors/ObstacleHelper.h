// Finds what stands in front of a character for a vault: the nearest steep
// face along a ray 0.5 m above the feet, then the top surface just behind
// that face, and sorts it by height: below 1 m low, below 1.5 m medium,
// below 3 m high, else nothing; nothing either when something is less than
// 2 m above the top (no room to get over).
//
// Decision: the room check above the top ignores triggers (a sound zone or
// a sensor box is no ceiling).
#pragma once

#include <cstdint>

#include "engine/math/Vector.h"

namespace Game::Character::CharacterController {

enum class ObstacleType { None = 0, ObstacleLow = 1, ObstacleMedium = 2, ObstacleHigh = 3 };

struct Obstacle {
    ObstacleType Type = ObstacleType::None;
    engine::Vec3 WallPoint;   // on the top surface
    engine::Vec3 WallNormal;  // of the face the forward ray hit
    float Height = 0.f;       // of the downward ray from its start to the top
    float Distance = 0.f;     // of the face along the forward ray
};

class ObstacleHelper {
public:
    static constexpr float kRayLift = 0.5f;      // m above the feet
    static constexpr float kSteepDot = 0.2f;     // dot(normal, up) below this is a face
    static constexpr float kPastFace = 0.25f;    // m behind the face for the top ray
    static constexpr float kRoomAbove = 2.f;     // m free above the top
    static constexpr float kLowHeight = 1.f;     // m
    static constexpr float kMediumHeight = 1.5f; // m
    static constexpr float kHighHeight = 3.f;    // m

    static Obstacle FindObstacle(engine::Vec3 pos, engine::Vec3 dir, float maxDistance, float maxHeight,
                                 uint32_t layerMask);
    static ObstacleType GetType(engine::Vec3 ground, engine::Vec3 wall);
};

}  // namespace Game::Character::CharacterController
