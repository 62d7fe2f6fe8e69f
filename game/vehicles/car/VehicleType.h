// The kinds of vehicle; None and Any serve only as filters (quest tasks).
#pragma once

namespace Game::Vehicle {

enum class VehicleType {
    None = -1,
    Car = 0,
    Any = 1,
    Motorbike = 2,
    Bicycle = 3,
    Tank = 4,
    Copter = 5,
    Boat = 6,
    Plane = 7,
    Mech = 8,
    SkateBoard = 9,
    HoverBoard = 10,
    Gyro = 11,
};

}  // namespace Game::Vehicle
