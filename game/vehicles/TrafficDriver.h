// The invisible driver of a civil traffic car. So far the seam the vehicles
// use: a car with a traffic driver leaves its return to the driver. The
// driving along the lanes comes with the traffic driver's own work.
#pragma once

#include "engine/core/Component.h"

namespace Game::Traffic {

class TrafficDriver : public engine::Behaviour {
public:
    int destroyVehicleCalls = 0;  // recorded until the traffic driver lands

    // Hands the car back to the traffic (a car cleaned up out of range).
    virtual void DestroyVehicle();
};

}  // namespace Game::Traffic
