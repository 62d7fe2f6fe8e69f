/*
 * Reports whether a climbable wall is ahead and whether its top edge is in reach. Each CheckWall
 * casts both rays afresh, then consults the result and time kept from the previous check to bridge
 * short losses.
 */
#include "game/character/sensors/ClimbingSensors.h"

#include "engine/physics/Physics.h"
#include "engine/render/drawables/DebugDraw.h"
#include "engine/time/Time.h"

namespace Game::Character {

void ClimbingSensors::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    t.Add("EnableSensors", &ClimbingSensors::EnableSensors);
}

void ClimbingSensors::CheckWall(bool& hasWall, bool& shouldClimbToTop) {
    const float now = engine::Time::time();
    if (now - lastCheckTime > kForgetAfter) prevHasWall = false;
    hasWall = false;
    shouldClimbToTop = false;
    if (disabled) {
        // Clears the memory too, so the grace steps can't bring back the wall just left once the
        // sensors are on again.
        prevHasWall = false;
        return;
    }
    engine::Transform* top = TopPoint.get();
    engine::Transform* bottom = BottomPoint.get();
    engine::Transform* player = playerTransform.get();
    if (!player) player = &transform();
    const engine::Vec3 forward = player->forward();
    const bool topHit = top && engine::Physics::Raycast(top->position(), forward, RaycastLength, HookLayerMask);
    const bool bottomHit =
        bottom && engine::Physics::Raycast(bottom->position(), forward, RaycastLength, HookLayerMask);
    if (DrawDebug) {
        if (top) engine::DebugDraw::WireSphere(top->position(), 0.1f);
        if (bottom) engine::DebugDraw::WireSphere(bottom->position(), 0.1f);
    }
    hasWall = topHit && bottomHit;
    shouldClimbToTop = bottomHit && !topHit;
    // With a limit of 10, ten lost checks in a row still report the wall; the eleventh reports
    // none and zeroes the count. During grace both outputs can be true, as shouldClimbToTop is
    // already set.
    if (!hasWall && prevHasWall) {
        if (timer < maxNoWallTick) {
            ++timer;
            hasWall = true;
        } else {
            timer = 0;
        }
    }
    // Stores the answer after grace, not the raw hits; otherwise grace would end after a single
    // check.
    prevHasWall = hasWall;
    lastCheckTime = now;
}

void ClimbingSensors::DisableSensorsForJumpOffTheWall() {
    disabled = true;
    // Found by name, so it depends on the entry added in DeclareReceivers.
    Invoke("EnableSensors", disableTime);
}

}  // namespace Game::Character
