#include "game/combat/enemy/PedestrianHumanoidController.h"

#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Quat.h"
#include "engine/time/Time.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/vehicles/traffic/TrafficManager.h"

namespace Game::Enemy {

void PedestrianHumanoidController::InitPedestrianPath(std::shared_ptr<Traffic::RoadPoint> from,
                                                      std::shared_ptr<Traffic::RoadPoint> to, int32_t lane) {
    ++initPedestrianPathCalls;
    fromPoint = std::move(from);
    toPoint = std::move(to);
    line = lane;
    if (auto* manager = engine::Instance<Traffic::TrafficManager>::Find(); manager && fromPoint && toPoint)
        manager->CalcTargetSidewalkPoint(*fromPoint, *toPoint, line, startLine, target);
}

void PedestrianHumanoidController::DeInit() {
    BaseControllerNPC::DeInit();
    fromPoint.reset();
    toPoint.reset();
}

void PedestrianHumanoidController::FixedUpdate() {
    BaseNPC* npc = CurrentControlledNpc.get();
    if (!npc || !fromPoint || !toPoint) return;
    engine::Transform& body = npc->transform();
    const engine::Vec3 goal = toLineStart ? startLine : target;
    engine::Vec3 to = goal - body.position();
    to.y = 0.f;
    if (to.magnitude() < 0.3f) {
        if (toLineStart) {
            toLineStart = false;
            return;
        }
        Traffic::TrafficManager::GetNextRoute(fromPoint, toPoint, line);
        if (!fromPoint || !toPoint) return;
        if (auto* manager = engine::Instance<Traffic::TrafficManager>::Find())
            manager->CalcTargetSidewalkPoint(*fromPoint, *toPoint, line, startLine, target);
        toLineStart = true;
        return;
    }
    const engine::Vec3 dir = to.normalized();
    const float step = std::min(speed * engine::Time::deltaTime(), to.magnitude());
    engine::Vec3 next = body.position() + dir * step;
    next.y = goal.y;
    body.SetPositionAndRotation(next, engine::Quat::LookRotation(dir));
}

}  // namespace Game::Enemy
