// The quiet controller of a standing or walking NPC: each frame it decides
// whether to move (farther than StoppingDistance from MovePoint and the
// obstacle sensor clear), turns toward MovePoint and walks there. A walker
// sets its animator's "Walk" and lets the walk clip carry the body; a rider,
// and a walker without an animator, is moved forward at `speed`.
//
// A hit on the quiet NPC makes it smart: the switch, the way back to the
// quiet logic and the hitter as personal target. The switch releases this
// very controller while the hit event is being raised; the event walk
// survives it (the other listeners still run) and nothing here is touched
// after the switch. A missing Smart link is logged and the hit goes on.
#pragma once

#include "engine/core/Event.h"
#include "engine/math/Vector.h"
#include "game/combat/enemy/BaseControllerNPC.h"

namespace Game::Character {
class HitEntity;
}

namespace Game::Enemy {

class DummyNPCSensor;

class SimpleHumanoidController : public BaseControllerNPC {
public:
    bool DebugLog_SimpleHumanoidController = false;
    float StoppingDistance = 1.f;  // m
    float RotateSpeed = 1.f;
    float speed = 1.f;  // m/s
    engine::Ref<DummyNPCSensor> ObstacleSensor;
    engine::Vec3 MovePoint;
    bool IsMoving() const { return isMoving; }

    void Init(BaseNPC* controlledNPC) override;
    void DeInit() override;
    void BecomeSmartOnHit(Character::HitEntity* disturber);

protected:
    bool isMoving = false;

    bool SensorAllowsMoving() const;
    void Update() override;
    void MoveToPoint(engine::Vec3 point);

private:
    engine::Subscription hitSubscription_;
};

}  // namespace Game::Enemy
