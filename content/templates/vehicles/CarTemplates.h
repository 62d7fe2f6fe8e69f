// The city's drivable car and what it takes while driven: the car itself
// ("Car": a 150 kg template body on "BigDynamic", ten times that once awake,
// resting on a substrate box while parked and rolling on four wheel
// colliders while driven), its pooled door part ("CarPart": doors, steering
// wheel, taillights, the six engine clips and the gear-shift and brake
// sounds) and its driving controller ("CarController": the engine and brake
// sources, the tyre-to-body friction, the "Default" camera configuration).
//
// Exit points: EnterFromPositions 0 is the driver's door on the car's left
// (-x), where the character gets in and where the left-side exit puts it; 1
// the right-hand door; 2 the forced exit beside the left door; 3 the forced
// entry; 4 the dead driver's exit behind the left door.
#pragma once

#include "engine/math/Vector.h"

namespace content {

inline constexpr const char* kCarTemplate = "Car";
inline constexpr const char* kCarPartTemplate = "CarPart";
inline constexpr const char* kCarControllerTemplate = "CarController";
inline constexpr const char* kCarDoorsController = "anim/CarDoors";

struct CarTuning {
    static constexpr float kTemplateMass = 150.f;  // kg, before the wake-up's tenfold
    static constexpr float kWidth = 1.8f;          // m, the body box
    static constexpr float kHeight = 0.8f;
    static constexpr float kLength = 4.2f;
    static constexpr float kTrack = 1.6f;        // m between the left and right wheel centres
    static constexpr float kWheelBase = 2.7f;    // m between the front and rear wheel centres
    static constexpr float kWheelHeight = -0.3f;  // m, wheel centres below the body's middle
    static constexpr float kWheelRadius = 0.35f;
    static constexpr float kWheelMass = 20.f;
    static constexpr float kSuspensionDistance = 0.3f;
    static constexpr float kSpring = 35000.f;   // N/m
    static constexpr float kDamper = 4500.f;    // N s/m
    static constexpr float kTargetPosition = 1.f;
    static constexpr float kMaxSpeed = 100.f;   // km/h
};

// The height of the body's middle above the ground when the car stands on
// its wheels (and on its substrate box, which reaches down as far).
float CarRideHeight();

void RegisterCarTemplates();
// Registers them unless the car template exists.
void RegisterCarTemplatesOnce();

}  // namespace content
