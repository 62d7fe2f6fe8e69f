// The quiet controller of a walking pedestrian: it follows the sidewalk map,
// one pedestrian line at a time, and at each line's end goes on with the next
// route. Until the NPC animates it, the NPC's root is moved along the line
// at `speed` (the translate rule), facing where it walks; after a turn onto
// a new line it first steps across to that line's start.
#pragma once

#include <memory>

#include "engine/math/Vector.h"
#include "game/combat/enemy/BaseControllerNPC.h"
#include "game/vehicles/roads/RoadPoint.h"

namespace Game::Enemy {

class PedestrianHumanoidController : public BaseControllerNPC {
public:
    float speed = 1.4f;  // m/s
    std::shared_ptr<Traffic::RoadPoint> fromPoint, toPoint;
    int32_t line = 1;
    engine::Vec3 startLine, target;
    int initPedestrianPathCalls = 0;
    bool toLineStart = false;  // first to the start of a new line, then along it

    void InitPedestrianPath(std::shared_ptr<Traffic::RoadPoint> from, std::shared_ptr<Traffic::RoadPoint> to,
                            int32_t lane);
    void DeInit() override;

protected:
    void FixedUpdate() override;
};

}  // namespace Game::Enemy
