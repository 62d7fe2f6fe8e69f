#include "game/ui/ShopManager.h"

#include <cstdint>
#include <string>

#include "game/foundation/BaseProfile.h"

namespace Game::Shop {

using GlobalComponent::BaseProfile;

void ShopManager::ClearBI(bool coinsOnly) {
    BaseProfile::ClearArray<int32_t>(BIKeysArrayName);
    if (!coinsOnly) BaseProfile::ClearArray<int32_t>(std::string(GemsPrefix) + BIKeysArrayName);
}

}  // namespace Game::Shop
