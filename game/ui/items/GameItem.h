// Catalogue items: every thing the player can own through the shop is a
// GameItem component known by its integer ID. So far the fields that quest
// rewards read; the item kinds' behaviour comes with the item model.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/objects/Component.h"
#include "engine/ui/widgets/Image.h"
#include "game/combat/weapons/AmmoTypes.h"

namespace Game::Items {

enum class ItemsTypes : int32_t {
    None = -1,
    Weapon = 0,
    PatronContainer = 1,
    Clothes = 2,
    Accessory = 3,
    Ability = 4,
    Pack = 5,
    Bonus = 6,
    PowerUp = 7,
    Vehicle = 8,
    Money = 9,
    Character = 10,
};

// How the shop sells an item.
struct ShopVariables {
    std::string Name;        // shown name
    int32_t price = 0;
    bool gemPrice = false;
    int32_t MaxAmount = 1;   // 1 = bought once, 0 = no limit
    int32_t PerStackAmount = 1;  // units one purchase or gift adds
    std::shared_ptr<const engine::UiSprite> ItemIcon;
};

// What a bonus item gives.
enum class BonusTypes : int32_t { None = -1, VIP = 0 };

class GameItem : public engine::Behaviour {
public:
    int32_t ID = 0;
    ItemsTypes Type = ItemsTypes::None;
    Items::ShopVariables ShopVariables;
};

// A bonus (the VIP levels among them): its kind and level.
class GameItemBonus : public GameItem {
public:
    BonusTypes BonusType = BonusTypes::None;
    int32_t BonusValue = 0;
};

class GameItemWeapon : public GameItem {
public:
    // The ammunition type of the item's weapon (the weapon component's AmmoType).
    AmmoTypes AmmoType = AmmoTypes::None;
    // The template name of the item's weapon (what an equip puts in the slot).
    std::string Weapon;
};

// The ammunition of one kind: initialising it gives the hero's shared
// container of that kind (AmmoManager::CreateContainer).
class GameItemAmmo : public GameItem {
public:
    AmmoTypes AmmoType = AmmoTypes::None;
    std::string ammoPrefab;  // the template of the pickup, when there is one

    void Init();
};

}  // namespace Game::Items
