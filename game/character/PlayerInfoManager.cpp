#include "game/character/PlayerInfoManager.h"

#include <algorithm>

#include "game/foundation/BaseProfile.h"

using Game::GlobalComponent::BaseProfile;

namespace {
std::string InfoKey(PlayerInfoType kind) { return ToString(kind) + PlayerInfoManager::SavedInfoSubstring; }
}  // namespace

void PlayerInfoManager::ClearPlayerInfo() {
    for (const auto& member : Game::GlobalComponent::Serialization::TypeOf<PlayerInfoType>().enumMembers) {
        const auto kind = static_cast<PlayerInfoType>(member.value);
        if (std::find(NotClearedInfo.begin(), NotClearedInfo.end(), kind) == NotClearedInfo.end()) {
            BaseProfile::ClearValue(InfoKey(kind));
        }
    }
    const int32_t allGems = BaseProfile::ResolveValue<int32_t>(InfoKey(PlayerInfoType::AllReceivedGems), 0);
    BaseProfile::StoreValue<int32_t>(allGems, InfoKey(PlayerInfoType::Gems));
    // Once the manager keeps its counters in memory, a live manager loads them again
    // here (InitInfoDictionary), so the screens see the reset at once.
}

void PlayerInfoManager::RegisterStoredTypes() {
    Game::GlobalComponent::Serialization::TypeRegistry::Register<PlayerInfoType>();
}
