// The card shop of the game scene: heroes, skills and gadgets as cards,
// owned, selected and tried through plain stored settings named after the
// category ("Hero3", "SelectedHero", "tempHero"). So far the catalogue and the
// trial timers that the HUD's hero panels read and set; the shop's screens
// come with the card shop.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"
#include "engine/ui/widgets/Image.h"

namespace Game::Shop::New {

enum class ShopCategories : int32_t { Hero = 0, Skill = 1, Gadget = 2 };

// The member name: the prefix of the category's stored keys.
inline const char* CategoryName(ShopCategories c) {
    switch (c) {
        case ShopCategories::Hero: return "Hero";
        case ShopCategories::Skill: return "Skill";
        case ShopCategories::Gadget: return "Gadget";
    }
    return "Hero";
}

struct ShopItemDetails {
    std::string name;
    std::string description;
    std::shared_ptr<const engine::UiSprite> itemRender;
    int32_t price = 0;
    bool canTry = false;
};

struct ShopItems {
    std::string shopCategoryName;
    ShopCategories shopCategory = ShopCategories::Hero;
    std::vector<ShopItemDetails> shopItemPrefebs;
    float currentItemTimer = 0.f;  // s of trial left
};

class Shop : public engine::Behaviour {
public:
    // The scene's card shop, found on first use; null when the scene has none.
    static Shop* instance() { return engine::Instance<Shop>::Find(); }

    std::vector<ShopItems> shopItems;  // one per category, in category order

    ShopItems* Category(ShopCategories c) {
        for (ShopItems& s : shopItems)
            if (s.shopCategory == c) return &s;
        return nullptr;
    }
    // Card `index` of the category, or null.
    const ShopItemDetails* Item(ShopCategories c, int32_t index) {
        ShopItems* s = Category(c);
        if (!s || index < 0 || index >= static_cast<int32_t>(s->shopItemPrefebs.size())) return nullptr;
        return &s->shopItemPrefebs[static_cast<size_t>(index)];
    }

protected:
    void Awake() override { engine::Instance<Shop>::Set(this); }
    void OnDestroy() override { engine::Instance<Shop>::Clear(this); }
};

}  // namespace Game::Shop::New
