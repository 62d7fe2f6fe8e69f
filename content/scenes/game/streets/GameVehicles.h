// The vehicles of the "Game" scene: the player-interaction manager, the
// danger warning ("You are drowning.") on the HUD canvas, and cars parked at
// the curbs of the streets nearest the start, taken from the pool when the
// scene starts.
//
// Development builds can start the scene at the wheel: with a drive
// requested, the parked car nearest the start is driven as soon as the cars
// are out (a hero in the scene is hidden and drives; without one the car is
// driven with no driver).
#pragma once

#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"

namespace engine {
class Scene;
}
namespace Game::Vehicle {
class DrivableVehicle;
}

namespace content {

namespace city {
struct CityLayout;
}

inline constexpr const char* kParkedCarsObject = "ParkedCars";
inline constexpr const char* kPlayerInteractionsObject = "PlayerInteractionsManager";
inline constexpr const char* kDangerIndicatorObject = "UI/Canvas/Game/DangerIndicator";

struct ParkingSpot {
    engine::Vec3 position;  // the body's middle, on its wheels
    engine::Quat rotation;
};

// Puts a pooled car on each spot when it starts; drives the one nearest
// `start` when a drive was requested.
class ParkedCars final : public engine::Behaviour {
public:
    std::vector<ParkingSpot> spots;
    engine::Vec3 start;
    std::vector<engine::Ref<Game::Vehicle::DrivableVehicle>> cars;

protected:
    void Start() override;
};

void AddGameVehicles(engine::Scene& scene, const city::CityLayout& layout);

// The curb spots near `start`, one on each side of the nearest streets, nearest first.
std::vector<ParkingSpot> ParkingSpotsNear(const city::CityLayout& layout, engine::Vec3 start, int streets = 3);

// Development: the next "Game" scene starts at the wheel of its nearest parked car.
void RequestDriveOnLoad(bool on);
// Drives the parked car nearest the start now (the hero, when there is one,
// is hidden and drives); null when the scene has no parked cars.
Game::Vehicle::DrivableVehicle* DriveNearestParkedCar();

}  // namespace content
