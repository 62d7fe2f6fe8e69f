// The traffic manager ready to spawn in a headless vehicle world: a main
// camera (the sector grid's viewer), the default sector grid, factions,
// civil cars with a traffic driver, a police list per star (an autopilot for
// one star, a transformer autopilot for two) and the spawn-spot layers.
// The test gives the maps, then calls StartManager.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/math/Random.h"
#include "engine/render/camera/Camera.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/foundation/world/SectorManager.h"
#include "game/vehicles/car/Autopilot.h"
#include "game/vehicles/traffic/TrafficManager.h"
#include "game/vehicles/traffic/TrafficDriver.h"
#include "tests/game/vehicles/car/VehicleFixture.h"

namespace test {

class TrafficSpawnBase : public VehicleTest {
protected:
    void SetUp() override {
        using engine::GameObject;
        using engine::Ref;
        VehicleTest::SetUp();
        engine::Random::InitState(5);
        engine::Templates::Register("TestTrafficDriver", [](GameObject& root) {
            root.AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
            root.AddComponent<Game::Traffic::TrafficDriver>();
        });
        engine::Templates::Register("TestAutopilot",
                                    [](GameObject& root) { root.AddComponent<Game::Vehicle::Autopilot>(); });
        engine::Templates::Register("TestTransformerAutopilot", [](GameObject& root) {
            root.AddComponent<Game::Vehicle::TransformerAutopilot>();
        });
        camera = GameObject::Create("Main Camera");
        camera->tag = "MainCamera";
        camera->AddComponent<engine::Camera>();
        grid = GameObject::Create("SectorManager")->AddComponent<Game::GlobalComponent::SectorManager>();
        factions = GameObject::Create("Factions")->AddComponent<FactionsManager>();

        manager = GameObject::Create("TrafficManager")->AddComponent<Game::Traffic::TrafficManager>();
        auto cars = std::make_shared<CarList>();
        cars->m_Details->emplace_back(CarTemplate());
        manager->m_CitizenSpawnVehicles.m_VehicleList = cars;
        manager->m_CitizenSpawnVehicles.m_AutoPilotPrefab =
            Ref<GameObject>(engine::Templates::Prototype("TestTrafficDriver"));
        for (const char* driver : {"TestAutopilot", "TestTransformerAutopilot"}) {
            auto list = std::make_shared<Game::Traffic::SpawnVehicleList>();
            list->m_VehicleList = cars;
            list->m_AutoPilotPrefab = Ref<GameObject>(engine::Templates::Prototype(driver));
            manager->m_CopsSpawnList.m_Details.push_back(list);
        }
        manager->TransformerAutopilotPrefab = Ref<GameObject>(engine::Templates::Prototype("TestTransformerAutopilot"));
        manager->CollisionDetectionLayes = 1u << kSimpleStaticLayer | 1u << kBigDynamicLayer | 1u << kCharacterLayer;
    }

    // The set-up with the maps given; the tests spawn by hand afterwards.
    void StartManager() {
        Step(2);
        ASSERT_TRUE(manager->Awaked());
        manager->MaxCountVehicles = 0;
        manager->MaxCountPedestrians = 0;
    }

    static Game::Vehicle::DrivableVehicle* CarTemplate() {
        return engine::Templates::Prototype(kCar)->GetComponent<Game::Vehicle::DrivableVehicle>();
    }

    engine::GameObject* camera = nullptr;
    Game::GlobalComponent::SectorManager* grid = nullptr;
    FactionsManager* factions = nullptr;
    Game::Traffic::TrafficManager* manager = nullptr;
};

}  // namespace test
