/*
 * Finds, creates and refills the ammunition containers through a linear search in which the first
 * match wins. Each lookup starts with Init, so callers need not call it first, and containers
 * already in the scene are known before a new one is made.
 */
#include "game/combat/weapons/AmmoManager.h"

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "game/combat/weapons/JointAmmoContainer.h"
#include "game/ui/items/GameItem.h"

using Game::Items::GameItemAmmo;
using Game::Weapons::JointAmmoContainer;

const char* AmmoTypeName(AmmoTypes type) {
    switch (type) {
        case AmmoTypes::mm9: return "mm9";
        case AmmoTypes::Magnum357: return "Magnum357";
        case AmmoTypes::NATO556mm: return "NATO556mm";
        case AmmoTypes::mm762: return "mm762";
        case AmmoTypes::cal12: return "cal12";
        case AmmoTypes::Rocket: return "Rocket";
        case AmmoTypes::HomingRocket: return "HomingRocket";
        case AmmoTypes::Grenade: return "Grenade";
        case AmmoTypes::Battery: return "Battery";
        case AmmoTypes::HVBattery: return "HVBattery";
        case AmmoTypes::None: break;
    }
    return "None";
}

void AmmoManager::Init() {
    if (inited) return;
    for (JointAmmoContainer* c : gameObject().GetComponentsInChildren<JointAmmoContainer>(true)) {
        ammoContainers.emplace_back(c);
        c->UpdateAmmo();
    }
    // Set only after the loop, so a container's UpdateAmmo must not call this manager's lookups:
    // Init would start over and gather the containers twice.
    inited = true;
}

JointAmmoContainer* AmmoManager::GetContainer(AmmoTypes type) {
    Init();
    for (const engine::Ref<JointAmmoContainer>& ref : ammoContainers) {
        JointAmmoContainer* c = ref.get();
        const GameItemAmmo* item = c ? c->GameItemAmmo.get() : nullptr;
        // A container without an item matches no kind and is passed over.
        if (item && item->AmmoType == type) return c;
    }
    return nullptr;
}

void AmmoManager::AddContainer(GameItemAmmo* item) {
    Init();
    if (!item) return;
    for (const engine::Ref<JointAmmoContainer>& ref : ammoContainers) {
        JointAmmoContainer* c = ref.get();
        const GameItemAmmo* held = c ? c->GameItemAmmo.get() : nullptr;
        // The match is by ID, whereas CreateContainer checks the kind. An item with a new ID but a
        // kind already held passes this loop and is then refused there, so no count changes.
        if (held && held->ID == item->ID) {
            c->ammoCount += item->ShopVariables.PerStackAmount;
            return;
        }
    }
    CreateContainer(item);
}

void AmmoManager::CreateContainer(GameItemAmmo* item) {
    if (!item) return;
    // This lookup also runs Init before the child exists, so the new container is appended once
    // below and not gathered as well.
    if (GetContainer(item->AmmoType)) return;
    engine::GameObject* child = engine::GameObject::Create(AmmoTypeName(item->AmmoType), &transform());
    auto* container = child->AddComponent<JointAmmoContainer>();
    container->GameItemAmmo = engine::Ref<GameItemAmmo>(item);
    container->ammoCount = item->ShopVariables.PerStackAmount;
    ammoContainers.emplace_back(container);
}

void AmmoManager::AddAmmo(AmmoTypes type) {
    // Recorded before the lookup, so requests for a kind without a container are listed too.
    added.push_back(type);
    JointAmmoContainer* container = GetContainer(type);
    const GameItemAmmo* item = container ? container->GameItemAmmo.get() : nullptr;
    if (!item) {
        engine::Log::Warning("AmmoManager: no ammunition container for {}; nothing added", AmmoTypeName(type));
        return;
    }
    // A count of 45 with a stack of 30 becomes 75; saving comes after, so that the new count is
    // the one stored.
    container->ammoCount = container->GetAmmoCount() + item->ShopVariables.PerStackAmount;
    container->SaveAmmo();
}

void AmmoManager::UpdateAmmo(AmmoTypes type) {
    if (JointAmmoContainer* c = GetContainer(type)) c->UpdateAmmo();
}
