// What a city car shows when it is damaged and what it leaves when it blows
// up: smoke for the three smoke states at a point over the bonnet ("CarSmokeLow",
// "CarSmokeMedium", "CarSmokeCritical": grey, dark, black with flames), the
// burnt wreck ("CarWreck": a charred shell whose four wheels fly off to the
// sides) and the explosion ("CarExplosion": a fiery burst and its sound, back
// in its pool 2.5 s later); and the seated and slumped driver poses of the
// door part, on the humanoid skeleton's plain bones.
#pragma once

namespace engine {
class GameObject;
}
namespace Game::Vehicle {
class CarSpecific;
}

namespace content {

inline constexpr const char* kCarSmokeLowTemplate = "CarSmokeLow";
inline constexpr const char* kCarSmokeMediumTemplate = "CarSmokeMedium";
inline constexpr const char* kCarSmokeCriticalTemplate = "CarSmokeCritical";
inline constexpr const char* kCarWreckTemplate = "CarWreck";
inline constexpr const char* kCarExplosionTemplate = "CarExplosion";

struct CarDamageTuning {
    static constexpr float kDestroyOffsetY = 0.1f;          // m, the wreck above the car's middle
    static constexpr float kReplacementDestroyTime = 5.f;   // s the wreck stays
    static constexpr float kWheelPushStrength = 300.f;      // N for one step on a 1 kg wheel
    static constexpr float kWreckMass = 1500.f;             // kg
    static constexpr float kExplosionBurstTime = 2.5f;      // s
    static constexpr float kSeatHeight = 0.15f;             // m, the seated hips above the car's middle
};

// Registers the smoke, wreck and explosion templates (once; safe to call again).
void RegisterCarDamageTemplates();
// Gives the car's status (its "Status" child) the smoke point, the smokes, the
// wreck and the explosion.
void AddCarDamage(engine::GameObject& carRoot);
// Poses the part's "Skeleton" (seated at the wheel) and "SkeletonDead"
// (slumped over it) points as plain humanoid skeletons.
void AddSeatPoses(engine::GameObject& partRoot, Game::Vehicle::CarSpecific& part);

}  // namespace content
