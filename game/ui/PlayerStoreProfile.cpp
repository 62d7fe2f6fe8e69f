/*
 * Registers the scene's one profile component and reads or clears saved values through
 * BaseProfile.
 */
#include "game/ui/PlayerStoreProfile.h"

#include "engine/core/Instance.h"
#include "game/foundation/BaseProfile.h"

namespace Game::Shop {

PlayerStoreProfile& PlayerStoreProfile::Instance() { return engine::Instance<PlayerStoreProfile>::Get(); }

void PlayerStoreProfile::Awake() { engine::Instance<PlayerStoreProfile>::Set(this); }

void PlayerStoreProfile::OnDestroy() { engine::Instance<PlayerStoreProfile>::Clear(this); }

// The weapon's name is itself the profile key; a weapon with no stored value reads as false.
bool PlayerStoreProfile::GetOldWeapon(const std::string& weaponName) {
    return GlobalComponent::BaseProfile::ResolveValue<bool>(weaponName, false);
}

void PlayerStoreProfile::ClearLoadout() { GlobalComponent::BaseProfile::ClearValue(loadoutSavingKey); }

}  // namespace Game::Shop
