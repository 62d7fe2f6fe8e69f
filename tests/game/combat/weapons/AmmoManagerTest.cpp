// The hero's shared ammunition: containers by kind under the AmmoManager,
// the guns that draw from them, their saves and the ammunition rewards.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/character/player/PlayerInitializer.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "tests/game/combat/weapons/GunFixture.h"

using namespace guntest;
using Game::Items::GameItemAmmo;
using Game::Weapons::EnergyAmmoContainer;
using Game::Weapons::JointAmmoContainer;

namespace {

// Follows ammunition from shop item to container to gun and into the shop's saved counts. An
// item's Init() or AddContainer() puts a stack into the container of its kind under the manager,
// and a gun's Init() finds that container and fills its cartridge from it. The shop records every
// stored (ID, count) pair, which Saves() exposes, so the cases compare the last pair or the number
// of writes. The manager is created after the base set-up, when hero and shop already exist.
class AmmoTest : public GunTest {
protected:
    void SetUp() override {
        GunTest::SetUp();
        manager = GameObject::Create("AmmoManager")->AddComponent<AmmoManager>();
    }
    GameItemAmmo* Item(int32_t id, AmmoTypes kind, int32_t stack) {
        auto* item = GameObject::Create("Item")->AddComponent<GameItemAmmo>();
        item->ID = id;
        item->AmmoType = kind;
        item->ShopVariables.PerStackAmount = stack;
        return item;
    }
    // The shop's stored (ID, count) writes so far.
    const std::vector<std::pair<int32_t, int32_t>>& Saves() const { return shop->biValueWrites; }

    AmmoManager* manager = nullptr;
};

TEST_F(AmmoTest, ContainersAreOnePerKindAndAStackGoesOnTheSameId) {
    GameItemAmmo* nine = Item(30, AmmoTypes::mm9, 24);
    nine->Init();
    JointAmmoContainer* container = manager->GetContainer(AmmoTypes::mm9);
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(container->gameObject().name, "mm9");
    EXPECT_EQ(container->transform().parent(), &manager->transform());
    EXPECT_EQ(container->AmmoCount(), 24);

    // The same item again has the same ID, so its stack of 24 is added: 24 + 24 = 48. The item
    // with ID 31 below has another ID, and its 5 rounds are not added.
    manager->AddContainer(nine);
    EXPECT_EQ(container->AmmoCount(), 48);
    // Another item of the kind makes no second container.
    manager->AddContainer(Item(31, AmmoTypes::mm9, 5));
    EXPECT_EQ(manager->ammoContainers.size(), 1u);
    EXPECT_EQ(manager->GetContainer(AmmoTypes::mm9), container);
    EXPECT_EQ(container->AmmoCount(), 48);
    EXPECT_EQ(manager->GetContainer(AmmoTypes::cal12), nullptr);

    // Two guns of the calibre share it.
    RangedWeapon* a = Gun(nullptr, 10, 0);
    RangedWeapon* b = Gun(nullptr, 10, 0);
    EXPECT_EQ(a->AmmoContainer.get(), container);
    EXPECT_EQ(b->AmmoContainer.get(), container);
    EXPECT_EQ(container->AmmoCount(), 28);  // both cartridges filled from it
    // The text shows the rounds in the gun and then the shared container's count, not a reserve of
    // the gun's own.
    EXPECT_EQ(a->AmmoCountText(), "10 / 28");
}

TEST_F(AmmoTest, ContainersBuiltInTheSceneAreGatheredOnceInHierarchyOrder) {
    GameObject* first = GameObject::Create("First", &manager->transform());
    auto* one = first->AddComponent<JointAmmoContainer>();
    one->GameItemAmmo = engine::Ref<GameItemAmmo>(Item(40, AmmoTypes::cal12, 8));
    GameObject* second = GameObject::Create("Second", &manager->transform());
    auto* two = second->AddComponent<JointAmmoContainer>();
    two->GameItemAmmo = engine::Ref<GameItemAmmo>(Item(41, AmmoTypes::cal12, 8));
    // The first request gathers the containers built by hand under the manager. Both are cal12,
    // and the one earlier in the hierarchy is returned.
    EXPECT_EQ(manager->GetContainer(AmmoTypes::cal12), one);
    ASSERT_EQ(manager->ammoContainers.size(), 2u);
    EXPECT_EQ(manager->ammoContainers[1].get(), two);
    // A further Init() must not list the same two containers again.
    manager->Init();
    EXPECT_EQ(manager->ammoContainers.size(), 2u);
}

TEST_F(AmmoTest, TheEnergyContainerReportsThePlayersWholeStamina) {
    GameObject* g = GameObject::Create("Battery", &manager->transform());
    auto* energy = g->AddComponent<EnergyAmmoContainer>();
    energy->IsPlayer = true;
    energy->ammoCount = 3;
    player->stats.stamina.Setup(37.9f, 100.f);
    // 37.9 stamina gives 37: the fraction is dropped, not rounded up. The container's own count of
    // 3 is used only when it is not the player's.
    EXPECT_EQ(energy->GetAmmoCount(), 37);
    energy->IsPlayer = false;
    EXPECT_EQ(energy->GetAmmoCount(), 3);
}

TEST_F(AmmoTest, OnlyTheDefaultHerosCartridgeGunsSaveTheirContainer) {
    Item(30, AmmoTypes::mm9, 30)->Init();
    RangedWeapon* gun = Gun(nullptr, 10, 0);  // Init's refill is a reload
    ASSERT_FALSE(Saves().empty());
    // The item brings 30 and filling the cartridge takes 10, so 20 is stored under the item's ID.
    EXPECT_EQ(Saves().back(), std::make_pair(30, 20));
    gun->SetAmmoInCartridgeCount(4);
    // Putting the gun away returns its 4 loaded rounds to the container before saving: 20 + 4 =
    // 24.
    gun->DeInit();
    EXPECT_EQ(Saves().back(), std::make_pair(30, 24));

    // An energy-cost gun saves nothing.
    const size_t saved = Saves().size();
    // The energy cost is set through the tuning callback because it has to be there before the gun
    // starts and is initialised.
    RangedWeapon* laser = Gun<RangedWeapon>(nullptr, 10, 0, [](RangedWeapon& g) { g.EnergyCost = 5.f; });
    laser->RechargeFinish();
    laser->DeInit();
    EXPECT_EQ(Saves().size(), saved);

    // Nor does a hero swapped in later.
    GameObject* other = GameObject::Create("OtherHero");
    auto* otherPlayer = other->AddComponent<Player>();
    otherPlayer->Faction = Faction::Player;
    // Replaces the current player only; the manager keeps the first hero as the default one, and
    // saving depends on that default.
    players->Player = engine::Ref<Player>(otherPlayer);
    RangedWeapon* borrowed = Gun(other, 10, 0);
    // The other hero's gun still draws from the same container, so sharing the rounds and saving
    // them are separate matters.
    EXPECT_EQ(borrowed->AmmoContainer.get(), manager->GetContainer(AmmoTypes::mm9));
    borrowed->DeInit();
    EXPECT_EQ(Saves().size(), saved);
    EXPECT_EQ(players->DefaulPlayer(), player);
}

TEST_F(AmmoTest, AddAmmoGivesAStackOfTheKindAndSavesIt) {
    Item(30, AmmoTypes::mm9, 12)->Init();
    manager->AddAmmo(AmmoTypes::mm9);
    // One stack of 12 from the item and one from AddAmmo() make 24.
    EXPECT_EQ(manager->GetContainer(AmmoTypes::mm9)->AmmoCount(), 24);
    EXPECT_EQ(Saves().back(), std::make_pair(30, 24));
    // Emptied so that the count below covers only the call for a kind that has no container.
    engine::Log::ClearCapture();
    manager->AddAmmo(AmmoTypes::Rocket);
    EXPECT_EQ(engine::Log::CountContaining("no ammunition container for Rocket", engine::LogLevel::Warning), 1);
    EXPECT_EQ(manager->ammoContainers.size(), 1u);
}

TEST_F(AmmoTest, TheBulletRewardFillsTheGunInHandAndNotTheFists) {
    Item(30, AmmoTypes::mm9, 12)->Init();
    auto* controller = hero->AddComponent<Game::Weapons::WeaponController>();
    RangedWeapon* pistol = Gun(nullptr, 10, 0);
    JointAmmoContainer* nine = manager->GetContainer(AmmoTypes::mm9);
    // The stack of 12 less the 10 loaded into the pistol leaves 2; the reward then adds one stack
    // of 12 to make 14.
    ASSERT_EQ(nine->AmmoCount(), 2);
    auto* refill = GameObject::Create("Initializer")->AddComponent<Game::Character::PlayerInitializer>();
    controller->currentWeapon = engine::Ref<Game::Weapons::Weapon>(pistol);
    refill->RefillBullet();  // what reward 9 pays
    EXPECT_EQ(nine->AmmoCount(), 14);

    auto* fists = GameObject::Create("Fists", &hero->transform())->AddComponent<Game::Weapons::MeleeWeapon>();
    controller->currentWeapon = engine::Ref<Game::Weapons::Weapon>(fists);
    // With fists in hand there is no ammunition kind to refill, so the pistol's container keeps
    // its 14.
    refill->RefillBullet();
    EXPECT_EQ(nine->AmmoCount(), 14);
}

}  // namespace
