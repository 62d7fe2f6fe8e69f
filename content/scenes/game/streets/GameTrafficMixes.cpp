/*
 * Builds one object with two components: the weights that choose who sits in a car, and the lists
 * that pair cars with the AI driving them. Both register calls run first because the prototypes
 * are then fetched by name and used directly. Nothing is spawned here; the components only hold
 * data.
 */
#include "content/scenes/game/streets/GameTrafficMixes.h"

#include "content/templates/vehicles/CarDrivers.h"
#include "content/templates/vehicles/CarTemplates.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "game/vehicles/traffic/VehicleDriversWeight.h"

namespace content {

using engine::GameObject;
using engine::Ref;
using Game::Traffic::SpawnVehicleList;

namespace {

constexpr float kCivilianShare = 80.f;  // percent of seated drivers
constexpr float kGangsterShare = 20.f;

// Makes a new list and a new car list on each call, so changing the cars for one star leaves the
// others alone. Without a car prototype the list still comes back, with its driver but no cars.
std::shared_ptr<SpawnVehicleList> List(const char* driverTemplate) {
    auto list = std::make_shared<SpawnVehicleList>();
    list->m_AutoPilotPrefab = Ref<GameObject>(engine::Templates::Prototype(driverTemplate));
    list->m_VehicleList = std::make_shared<CarList>();
    if (GameObject* car = engine::Templates::Prototype(kCarTemplate))
        list->m_VehicleList->Add(Ref<Game::Vehicle::DrivableVehicle>(car->GetComponent<Game::Vehicle::DrivableVehicle>()));
    return list;
}

}  // namespace

void AddGameTrafficMixes(engine::Scene& /*scene*/) {
    RegisterCarTemplatesOnce();
    RegisterCarDriverTemplates();
    GameObject* g = GameObject::Create(kTrafficMixesObject);
    auto* weights = g->AddComponent<Game::Traffic::VehicleDriversWeight>();
    GameObject* civilian = engine::Templates::Prototype(kDummyDriverTemplate);
    GameObject* gangster = engine::Templates::Prototype(kDummyDriverGangsterTemplate);
    weights->DefaultDriver = Ref<Game::Vehicle::DummyDriver>(civilian->GetComponent<Game::Vehicle::DummyDriver>());
    GameObject* car = engine::Templates::Prototype(kCarTemplate);
    Game::Traffic::VehicleDistribution forCar{Ref<Game::Vehicle::DrivableVehicle>(
                                                  car->GetComponent<Game::Vehicle::DrivableVehicle>()),
                                              {}};
    forCar.Distribution.Chances = {{Ref<GameObject>(civilian), kCivilianShare}, {Ref<GameObject>(gangster), kGangsterShare}};
    // The shares are normalised while the entry is still local, so the component receives it
    // finished.
    forCar.Distribution.Normalize();
    weights->VehicleDistributions.push_back(forCar);

    auto* mixes = g->AddComponent<TrafficSpawnMixes>();
    mixes->CivilList = List(kTrafficDriverTemplate);
    // Stars count from 1 but the lists from 0, so the police for three stars are at index 2.
    for (int star = 1; star <= kPoliceStars; ++star) mixes->CopsLists.m_Details.push_back(List(kPoliceAutopilotTemplate));
    mixes->TransformerList = List(kPoliceAutopilotTemplate);
}

}  // namespace content
