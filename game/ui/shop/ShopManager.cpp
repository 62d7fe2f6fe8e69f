/*
 * Answers lookups over the shop's categories and the item catalogue, and records what is given.
 * The catalogue search goes through ItemsManager, while the entry search walks the category lists
 * on screen; both return plain pointers to objects held elsewhere. Missing references are skipped
 * along the way.
 */
#include "game/ui/shop/ShopManager.h"

#include "game/ui/items/GameItem.h"

#include <cstdint>
#include <string>

#include "game/foundation/profile/BaseProfile.h"
#include "game/ui/items/ItemsManager.h"

namespace Game::Shop {

using GlobalComponent::BaseProfile;

void ShopManager::ClearBI(bool coinsOnly) {
    BaseProfile::ClearArray<int32_t>(BIKeysArrayName);
    // The std::string is needed because two C strings cannot be joined with +; the key becomes
    // "GemsBoughtItemsKeys".
    if (!coinsOnly) BaseProfile::ClearArray<int32_t>(std::string(GemsPrefix) + BIKeysArrayName);
}

bool ShopManager::BoughtAlredy(const Items::GameItem* item) const { return item && BoughtAlredy(item->ID); }

void ShopManager::Give(Items::GameItem* item, bool onBuy) {
    // A null item leaves no record; the same item given twice leaves two.
    if (!item) return;
    given.emplace_back(item->ID, onBuy);
}

Items::GameItem* ShopManager::GetShopItemByType(Items::ItemsTypes type, Items::BonusTypes bonus, int32_t level) const {
    Items::ItemsManager* items = Items::ItemsManager::Instance();
    if (!items) return nullptr;
    for (const auto& [id, ref] : items->Items) {
        // The cast gives null for an empty reference and for any item that is not a bonus, so both
        // drop out in the test below.
        auto* b = dynamic_cast<Items::GameItemBonus*>(ref.get());
        if (b && b->Type == type && b->BonusType == bonus && b->BonusValue == level) return b;
    }
    return nullptr;
}

bool ShopManager::GetShopItem(int32_t id, ShopItem*& item, ShopCategory*& category) const {
    // Cleared first, so a caller may ignore the result and test the pointers.
    item = nullptr;
    category = nullptr;
    for (const auto& c : categories) {
        engine::GameObject* list = c ? c->Container.get() : nullptr;
        if (!list) continue;
        for (ShopItem* entry : list->GetComponentsInChildren<ShopItem>(true)) {
            if (entry->GameItem && entry->GameItem->ID == id) {
                item = entry;
                category = c.get();
                return true;
            }
        }
    }
    return false;
}

// Empty references are dropped, so positions can shift: {A, empty, B} returns {A, B}, with B at 1
// instead of 2.
std::vector<ShopCategory*> ShopManager::GetShopCategores() const {
    std::vector<ShopCategory*> out;
    for (const auto& c : categories) {
        if (c) out.push_back(c.get());
    }
    return out;
}

}  // namespace Game::Shop
