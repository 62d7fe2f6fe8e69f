// The in-game item shop: sells and gives catalogue items and keeps the
// bought-items store (owned units per item, for coins and for gems apart).
#pragma once

#include "engine/core/Component.h"

namespace Game::Shop {

class ShopManager : public engine::Behaviour {
public:
    // Profile int arrays of the bought-items store; the gem-priced ones carry GemsPrefix.
    static constexpr const char* BIKeysArrayName = "BoughtItemsKeys";
    static constexpr const char* BIValuesArrayName = "BoughtItemsValues";
    static constexpr const char* GemsPrefix = "Gems";

    // Forgets the items bought with coins and, unless `coinsOnly`, those bought
    // with gems. Only the key arrays are cleared: without keys an item is not owned.
    static void ClearBI(bool coinsOnly);
};

}  // namespace Game::Shop
