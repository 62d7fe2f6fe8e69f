/*
 * Supplies ammunition counts and writes them to the shop. SaveAmmo goes through the virtual
 * GetAmmoCount, so the energy variant changes what is saved simply by overriding the read.
 */
#include "game/combat/weapons/JointAmmoContainer.h"

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/ui/items/GameItem.h"
#include "game/ui/shop/ShopManager.h"

namespace Game::Weapons {

void JointAmmoContainer::SaveAmmo() {
    const Items::GameItemAmmo* item = GameItemAmmo.get();
    Shop::ShopManager* shop = Shop::ShopManager::Instance();
    if (!item || !shop) {
        engine::Log::Warning("JointAmmoContainer '{}': {}; the count {} is not saved", gameObject().name,
                             item ? "no shop" : "no ammunition item", GetAmmoCount());
        return;
    }
    shop->SetBIValue(item->ID, GetAmmoCount());
}

void EnergyAmmoContainer::Awake() {
    if (!IsPlayer) return;
    if (Character::PlayerManager* players = Character::PlayerManager::TryInstance()) player_ = players->Player;
}

int32_t EnergyAmmoContainer::GetAmmoCount() const {
    if (!IsPlayer) return ammoCount;
    if (!player_.get()) {
        if (Character::PlayerManager* players = Character::PlayerManager::TryInstance()) player_ = players->Player;
    }
    const Character::Player* p = player_.get();
    if (!p) return 0;
    return static_cast<int32_t>(p->stats.stamina.Current);
}

}  // namespace Game::Weapons
