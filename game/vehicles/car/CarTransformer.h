// Marks a vehicle that is a transforming robot: such a vehicle cannot be
// entered. The robot's numbers come with the transformer work.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"

namespace Game::Vehicle {

class CarTransformer : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> NPCRobotPrefab;  // the robot NPC that gives the vehicle's numbers
};

}  // namespace Game::Vehicle
