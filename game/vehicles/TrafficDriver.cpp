/*
 * Counts the requests to hand the car back to the traffic.
 */
#include "game/vehicles/TrafficDriver.h"

namespace Game::Traffic {

void TrafficDriver::DestroyVehicle() { ++destroyVehicleCalls; }

}  // namespace Game::Traffic
