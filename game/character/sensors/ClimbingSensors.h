// The hero's wall sensors: two rays along the hero's forward, from an upper
// and a lower point. Both hitting means a wall to climb; only the lower one
// hitting means the wall ends between them (the top edge is in reach).
//
// A lost wall is still reported for up to maxNoWallTick checks (grace
// steps); the count is never cleared when the wall is found again, so the
// grace of separate losses adds up to the limit. A check more than 0.5 s
// after the last forgets the wall seen then. After a jump off the wall the
// sensors see nothing for disableTime seconds.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Object.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Transform.h"

namespace Game::Character {

class ClimbingSensors : public engine::Behaviour {
public:
    static constexpr float kForgetAfter = 0.5f;  // s between checks

    float RaycastLength = 1.f;  // m, both rays
    bool DrawDebug = false;     // both points as spheres of 0.1 m
    engine::Ref<engine::Transform> TopPoint;
    engine::Ref<engine::Transform> BottomPoint;
    engine::Ref<engine::Transform> playerTransform;  // whose forward the rays follow
    uint32_t HookLayerMask = 0;                      // climbable layers
    bool prevHasWall = false;  // the wall seen at the last check
    int timer = 0;             // grace steps used
    int maxNoWallTick = 10;
    bool disabled = false;
    float disableTime = 1.f;  // s
    float lastCheckTime = 0.f;

    void CheckWall(bool& hasWall, bool& shouldClimbToTop);
    // Off for disableTime seconds.
    void DisableSensorsForJumpOffTheWall();
    void EnableSensors() { disabled = false; }

    static void DeclareReceivers(engine::ReceiverTable& t);
};

}  // namespace Game::Character
