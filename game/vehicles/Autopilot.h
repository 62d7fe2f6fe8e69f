// The AI driver of a police car. So far what a killed driver calls: the crew
// leaves the car (recorded); the chase comes with the AI chase driver.
#pragma once

#include "engine/core/Component.h"

namespace Game::Vehicle {

class Autopilot : public engine::Behaviour {
public:
    int dropPassangersCalls = 0;  // recorded until the chase driver lands

    // The crew gets out of the car.
    virtual void DropPassangers() { ++dropPassangersCalls; }
};

}  // namespace Game::Vehicle
