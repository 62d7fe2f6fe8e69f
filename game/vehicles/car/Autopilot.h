// The AI drivers of police and transformer cars. So far what a killed driver
// and the traffic call, recorded; until the chase driver lands a started
// driver keeps its car waiting with the brakes on.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/pools/IInitable.h"

namespace Game::Vehicle {

class Autopilot : public engine::Behaviour, public GlobalComponent::IInitable {
public:
    int dropPassangersCalls = 0;  // recorded until the chase driver lands
    int initChaseCalls = 0, deInitCalls = 0;
    bool DriverWasKilled = false;  // the driver died in the seat
    bool DriverExit = false;       // the crew got out
    engine::Ref<engine::Rigidbody> chasedBody;

    // The crew gets out of the car.
    virtual void DropPassangers() { ++dropPassangersCalls; }
    // Starts the chase with the car's main body (the car waits braked so far).
    virtual void InitChase(engine::Rigidbody* body);
    void Init() override {}
    void DeInit() override;
};

// The driver of a transformer car, which can turn into a robot.
class TransformerAutopilot : public Autopilot {};

}  // namespace Game::Vehicle
