// A hero with a weapon set for the weapon tests: fists in a None slot, a bat
// template for slot 1, a pistol template with a "Muzzle" for slot 2, pools,
// a player whose MeleeWeaponDamage reads 1.5, and an empty loadout.
#pragma once

#include <memory>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Text.h"
#include "game/character/player/Player.h"
#include "game/combat/EntityManager.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/ui/items/GameItem.h"
#include "game/ui/items/PlayerStoreProfile.h"
#include "tests/support/Headless.h"

namespace weapontest {

using Game::Character::HitEntity;
using Game::Character::Player;
using Game::Character::Stats::StatsList;
using Game::Character::Stats::UpgradeList;
using Game::Weapons::MeleeWeapon;
using Game::Weapons::RangedWeapon;
using Game::Weapons::Weapon;
using Game::Weapons::WeaponController;
using Game::Weapons::WeaponSlot;
using Game::Weapons::WeaponSlotTypes;

// Builds a headless scene around one hero and hands the tests raw pointers into it.
// RegisterWeaponTemplates supplies the weapons by name, Item wraps such a name and an id as a shop
// item, and the controller's EquipWeapon turns that into an instance in a slot. SetUp wires the
// player, fists, slots and widgets but leaves the controller uninitialised, so a test can change
// the set first and then call Initialization itself or through EquipBatAndPistol.
inline constexpr const char* kBat = "TestBat";
inline constexpr const char* kPistol = "TestPistol";
// The damages differ from one another, so the health a victim has lost tells which weapon hit it.
inline constexpr float kFistDamage = 10.f;
inline constexpr float kBatDamage = 25.f;
inline constexpr float kPistolDamage = 20.f;
inline constexpr float kKick = 3.f;

inline void RegisterWeaponTemplates() {
    // Templates outlive a single test, so later SetUps return here. Testing the bat alone is
    // enough because both are registered together.
    if (engine::Templates::Exists(kBat)) return;
    engine::Templates::Register(kBat, [](engine::GameObject& g) {
        auto* bat = g.AddComponent<MeleeWeapon>();
        bat->Archetype = Game::Weapons::WeaponArchetype::Melee;
        bat->Type = Game::Weapons::WeaponTypes::Melee;
        bat->Damage = kBatDamage;
        bat->AttackDistance = 1.f;
        bat->AttackDelay = 0.5f;
    });
    engine::Templates::Register(kPistol, [](engine::GameObject& g) {
        auto* gun = g.AddComponent<RangedWeapon>();
        // The Archetype is left at the class's default, which a search for Ranged weapons has to
        // match.
        gun->Type = Game::Weapons::WeaponTypes::Pistol;
        gun->Damage = kPistolDamage;
        gun->AttackDistance = 50.f;
        gun->AttackDelay = 0.2f;
        gun->FireKickPower = kKick;
        gun->AmmoCartridgeCapacity = 12;
        // These are the spare rounds only: the first fill takes 12 of the 24.
        gun->AmmoOutOfCartridgeCount = 24;
        // The muzzle is a child of the gun, so each instance gets its own and it moves with the
        // hand.
        engine::GameObject* muzzle = engine::GameObject::Create("Muzzle", &g.transform());
        muzzle->transform().SetLocalPosition({0.f, 0.f, 0.3f});
        gun->Muzzle = engine::Ref<engine::Transform>(&muzzle->transform());
    });
}

class WeaponTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        // The entity manager is a singleton, so it is reset here and again in TearDown to keep one
        // test's entities out of the next.
        Game::Combat::EntityManager::ResetInstance();
        RegisterWeaponTemplates();
        pools = engine::GameObject::Create("Pools")->AddComponent<Game::GlobalComponent::PoolManager>();
        Game::Shop::PlayerStoreProfile::LoadLoadout();

        hero = engine::GameObject::Create("Hero");
        player = hero->AddComponent<Player>();
        player->Faction = Faction::Player;
        auto list = std::make_shared<UpgradeList>();
        // With no upgrade stored the first value, 1.5, is in force; a stored level of 2 gives 2.5.
        list->Add({"Melee damage", StatsList::MeleeWeaponDamage, {1.5f, 2.f, 2.5f, 3.f, 3.5f, 4.f}});
        player->stats.upgradeValues = list;
        hero->AddComponent<Game::Shop::PlayerStoreProfile>();
        controller = hero->AddComponent<WeaponController>();
        hand = engine::GameObject::Create("Hand", &hero->transform());
        fists = engine::GameObject::Create("Fists", &hand->transform())->AddComponent<MeleeWeapon>();
        fists->Archetype = Game::Weapons::WeaponArchetype::Melee;
        fists->Damage = kFistDamage;
        fists->AttackDistance = 1.f;
        fists->AttackDelay = 0.5f;
        const engine::Ref<engine::Transform> placeholder(&hand->transform());
        // A slot's position is the index that EquipWeapon and InSlot take, and it also names the
        // saved key, as in WeaponSlot1. Index 0 belongs to the fists.
        controller->WeaponSet.Slots = {
            WeaponSlot{WeaponSlotTypes::None, "", engine::Ref<Weapon>(fists), placeholder, {}},
            WeaponSlot{WeaponSlotTypes::Melee, "", {}, placeholder, {}},
            WeaponSlot{WeaponSlotTypes::Additional, "", {}, placeholder, {}},
        };
        ammoText = engine::GameObject::Create("AmmoText")->AddComponent<engine::Text>();
        weaponImage = engine::GameObject::Create("WeaponImage")->AddComponent<engine::Image>();
        controller->AmmoText = engine::Ref<engine::Text>(ammoText);
        controller->WeaponImage = engine::Ref<engine::Image>(weaponImage);
        // This comes last because the player's stats need the upgrade list set above.
        player->Initialization(true);
    }
    void TearDown() override {
        Game::Combat::EntityManager::ResetInstance();
        HeadlessTest::TearDown();
    }

    // The hero's initialisation, then bat and pistol equipped and listed after the fists.
    void EquipBatAndPistol() {
        controller->Initialization();
        controller->EquipWeapon(&Item(5, kBat), 1, false);
        controller->EquipWeapon(&Item(7, kPistol), 2, false);
        // The list is laid out by hand so that its indices match the slots: 0 fists, 1 bat, 2
        // pistol. Equipping leaves the fists in hand, so tests start switching from index 0.
        controller->Weapons = {engine::Ref<Weapon>(fists), controller->WeaponSet.Slots[1].WeaponInstance,
                               controller->WeaponSet.Slots[2].WeaponInstance};
    }
    // The item lives on a scene object, so the reference stays good after the call, until the
    // scene is torn down.
    Game::Items::GameItemWeapon& Item(int32_t id, const char* weaponTemplate) {
        auto* item = engine::GameObject::Create("Item")->AddComponent<Game::Items::GameItemWeapon>();
        item->ID = id;
        item->Weapon = weaponTemplate;
        return *item;
    }
    HitEntity* Victim(engine::Vec3 at, Faction faction = Faction::Civilian) {
        auto* e = engine::GameObject::Create("Victim")->AddComponent<HitEntity>();
        e->transform().SetPosition(at);
        e->Faction = faction;
        // Health is set before Initialization, and 1000 is far above the test damages, so a victim
        // survives: 15 from the fists and 20 from the pistol leave 965.
        e->Health.Setup(1000.f, 1000.f);
        e->Initialization(false);
        return e;
    }
    // There is no range check, so the slot must be 0 to 2; an empty slot gives null.
    Weapon* InSlot(int slot) const { return controller->WeaponSet.Slots[static_cast<size_t>(slot)].WeaponInstance.get(); }

    // These pointers own nothing: the scene holds the objects, and SetUp fills the pointers anew
    // for each test.
    Game::GlobalComponent::PoolManager* pools = nullptr;
    engine::GameObject* hero = nullptr;
    engine::GameObject* hand = nullptr;
    Player* player = nullptr;
    WeaponController* controller = nullptr;
    MeleeWeapon* fists = nullptr;
    engine::Text* ammoText = nullptr;
    engine::Image* weaponImage = nullptr;
};

}  // namespace weapontest
