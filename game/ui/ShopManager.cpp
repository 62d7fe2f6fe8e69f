/*
 * Clears the bought-items key arrays in the profile and notes given items in a list.
 */
#include "game/ui/ShopManager.h"

#include "game/ui/GameItem.h"

#include <cstdint>
#include <string>

#include "game/foundation/BaseProfile.h"

namespace Game::Shop {

using GlobalComponent::BaseProfile;

void ShopManager::ClearBI(bool coinsOnly) {
    BaseProfile::ClearArray<int32_t>(BIKeysArrayName);
    // The gem array's key is the two names joined: "GemsBoughtItemsKeys".
    if (!coinsOnly) BaseProfile::ClearArray<int32_t>(std::string(GemsPrefix) + BIKeysArrayName);
}

// A null item counts as not bought.
bool ShopManager::BoughtAlredy(const Items::GameItem* item) const { return item && BoughtAlredy(item->ID); }

void ShopManager::Give(Items::GameItem* item, bool onBuy) {
    if (!item) return;
    given.emplace_back(item->ID, onBuy);
}

}  // namespace Game::Shop
