/*
 * Moves the one in-memory loadout to and from the profile. The loadout is class-wide, so loading,
 * saving and clearing need no live component; only Instance and GetOldWeapon go through one.
 */
#include "game/ui/items/PlayerStoreProfile.h"

#include <exception>
#include <memory>

#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "game/foundation/profile/BaseProfile.h"

namespace Game::Shop {

PlayerStoreProfile& PlayerStoreProfile::Instance() { return engine::Instance<PlayerStoreProfile>::Get(); }

void PlayerStoreProfile::Awake() { engine::Instance<PlayerStoreProfile>::Set(this); }

void PlayerStoreProfile::OnDestroy() { engine::Instance<PlayerStoreProfile>::Clear(this); }

bool PlayerStoreProfile::GetOldWeapon(const std::string& weaponName) {
    return GlobalComponent::BaseProfile::ResolveValue<bool>(weaponName, false);
}

Loadout& PlayerStoreProfile::CurrentLoadout() {
    // Created on first use and kept until the program ends, so it outlives the component and its
    // scene.
    static Loadout current;
    return current;
}

void PlayerStoreProfile::LoadLoadout() {
    using GlobalComponent::BaseProfile;
    std::shared_ptr<Loadout> stored;
    if (BaseProfile::HasKey(loadoutSavingKey)) {
        try {
            stored = BaseProfile::ResolveValueWitoutDefault<std::shared_ptr<Loadout>>(loadoutSavingKey);
        } catch (const std::exception& e) {
            engine::Log::Error("PlayerStoreProfile: the stored loadout is unreadable ({}); a new one is used", e.what());
        }
    }
    // A missing key and a failed read both leave stored null. Replacing the whole object also
    // drops the trials held in memory.
    CurrentLoadout() = stored ? *stored : Loadout{};
}

void PlayerStoreProfile::SaveLoadout() {
    GlobalComponent::BaseProfile::StoreValue(CurrentLoadout().Lasting(), loadoutSavingKey);
}

// Only the stored copy goes; CurrentLoadout is untouched, so a later SaveLoadout writes it back.
void PlayerStoreProfile::ClearLoadout() { GlobalComponent::BaseProfile::ClearValue(loadoutSavingKey); }

}  // namespace Game::Shop
