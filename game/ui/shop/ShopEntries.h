// The shop's screen parts: a category button with its entry list
// (`Container`) and one entry of a list. So far what the shop guide reads:
// the catalogue item each stands for and the category's list object.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "game/ui/items/GameItem.h"

namespace Game::Shop {

class ShopCategory : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> Container;  // this category's entry list
    engine::Ref<engine::GameObject> StorePanel;
    engine::Ref<Items::GameItem> GameItem;     // the category's division item
};

class ShopItem : public engine::Behaviour {
public:
    engine::Ref<Items::GameItem> GameItem;
};

}  // namespace Game::Shop
