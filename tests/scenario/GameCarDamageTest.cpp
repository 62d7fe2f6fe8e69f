// The "Game" scene's cars take damage: a parked car set on fire burns out
// into its wreck, which goes back to its pool 5 s later; the scene has its
// driver mixes and car lists.
#include <gtest/gtest.h>

#include "content/scenes/game/streets/GameTrafficMixes.h"
#include "content/scenes/game/streets/GameVehicles.h"
#include "content/templates/vehicles/CarDrivers.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/vehicles/car/DrivableVehicle.h"
#include "game/vehicles/car/VehicleController.h"
#include "game/vehicles/traffic/VehicleDriversWeight.h"
#include "game/vehicles/car/VehicleStatus.h"
#include "tests/scenario/GameSceneFixture.h"
#include "tests/support/NoTraffic.h"

using namespace engine;
using Game::Vehicle::DrivableVehicle;

namespace {

class GameCarDamageTest : public test::GameSceneTest {};

TEST_F(GameCarDamageTest, ParkedCarsCanBurnAndLeaveAWreck) {
    LoadGameScene(20);
    test::StopTraffic();  // else the traffic may take the burnt car straight out of the pool again
    auto* parked = GameObject::Find(content::kParkedCarsObject)->GetComponent<content::ParkedCars>();
    ASSERT_FALSE(parked->cars.empty());
    DrivableVehicle* car = parked->cars.front().get();
    ASSERT_NE(car, nullptr);
    Game::Vehicle::VehicleStatus* status = car->GetVehicleStatus();
    const Vec3 at = car->transform().position();
    status->OnHit(Game::Character::DamageType::Bullet, nullptr, 80.f, at, Vec3::up(), 0.f);
    EXPECT_TRUE(status->burned);
    ASSERT_NE(status->currentSmoke.get(), nullptr);
    auto& pools = Game::GlobalComponent::PoolManager::Instance();
    StepSeconds(2.1);  // 20 health left: two more fire hits
    EXPECT_FALSE(pools.IsInUse(&car->gameObject()));
    GameObject* wreck = status->destroyedObject.get();
    ASSERT_NE(wreck, nullptr);
    EXPECT_TRUE(pools.IsInUse(wreck));
    EXPECT_LT(Vec3::Distance(wreck->transform().position(), at), 5.f);
    StepSeconds(5.2);
    EXPECT_FALSE(pools.IsInUse(wreck));
    EXPECT_EQ(Log::CountContaining("Exception", LogLevel::Error), 0);
}

TEST_F(GameCarDamageTest, TheSceneDrawsDriversAndCarsFromItsMixes) {
    LoadGameScene(5);
    GameObject* mixesObject = GameObject::Find(content::kTrafficMixesObject);
    ASSERT_NE(mixesObject, nullptr);
    auto* weights = mixesObject->GetComponent<Game::Traffic::VehicleDriversWeight>();
    auto* lists = mixesObject->GetComponent<content::TrafficSpawnMixes>();
    DrivableVehicle* car = lists->CivilList->m_VehicleList->GetRandomVehicle();
    ASSERT_NE(car, nullptr);
    EXPECT_NE(weights->GetVehicleDriver(car), nullptr);
    EXPECT_EQ(lists->CopsLists.GetListByStar(7), lists->CopsLists.m_Details.back().get());
    ASSERT_NE(lists->TransformerList->m_VehicleList->GetRandomVehicle(), nullptr);
    EXPECT_EQ(weights->GetVehicleDriver(nullptr), weights->DefaultDriver.get());
}

}  // namespace
