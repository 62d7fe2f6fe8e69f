/*
 * Lends a kit's weapons to one NPC at a time and takes them back. Init restores the ammunition,
 * moves the placeholders to the hands and fills the controller's weapon list; DeInit undoes the
 * last two through the remembered controller. Each Init that succeeds needs a DeInit before the
 * next, because Init appends to the list without clearing it.
 */
#include "game/combat/enemy/smart/WeaponForSmartHumanoidNPC.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/SmartHumanoidWeaponController.h"

namespace Game::Enemy {

void WeaponForSmartHumanoidNPC::WeaponsInitialize() {
    if (!gathered_) {
        gathered_ = true;
        weaponsInCase.clear();
        weaponsStartAmmo.clear();
        for (Weapons::Weapon* w : gameObject().GetComponentsInChildren<Weapons::Weapon>(true)) {
            weaponsInCase.emplace_back(w);
            auto* gun = dynamic_cast<Weapons::RangedWeapon*>(w);
            // Non-guns store 0 to keep both vectors aligned by index, which the restore loop
            // depends on.
            weaponsStartAmmo.push_back(gun ? gun->AmmoOutOfCartridgeCount : 0);
            w->gameObject().SetActive(false);
        }
        return;
    }
    // A gun recorded with 90 and handed back with 12 starts again at 90.
    for (size_t i = 0; i < weaponsInCase.size() && i < weaponsStartAmmo.size(); ++i)
        if (auto* gun = dynamic_cast<Weapons::RangedWeapon*>(weaponsInCase[i].get()))
            gun->AmmoOutOfCartridgeCount = weaponsStartAmmo[i];
}

void WeaponForSmartHumanoidNPC::Init(BaseNPC* npc, Weapons::SmartHumanoidWeaponController* controller) {
    WeaponsInitialize();
    if (!npc || !controller) return;
    engine::Transform* right = npc->SpecificNpcLinks.RightHand.get();
    engine::Transform* left = npc->SpecificNpcLinks.LeftHand.get();
    // Checked before anything moves, so a kit is never left with one placeholder in a hand.
    // currentWeaponController stays as it was.
    if (!right || !left) return;
    MovePlaceholder(RightHandWeaponPlaceholder.get(), right);
    MovePlaceholder(LeftHandWeaponPlaceholder.get(), left);
    currentWeaponController = engine::Ref<Weapons::SmartHumanoidWeaponController>(controller);
    for (const auto& w : weaponsInCase)
        if (w.get()) controller->Weapons.push_back(w);
}

void WeaponForSmartHumanoidNPC::DeInit() {
    Weapons::SmartHumanoidWeaponController* controller = currentWeaponController.get();
    // Makes DeInit harmless after an Init that stopped early, or when called twice.
    if (!controller) return;
    controller->Weapons.clear();
    currentWeaponController.reset();
    MovePlaceholder(RightHandWeaponPlaceholder.get(), &transform());
    MovePlaceholder(LeftHandWeaponPlaceholder.get(), &transform());
}

void WeaponForSmartHumanoidNPC::MovePlaceholder(engine::Transform* placeholder, engine::Transform* parent) {
    if (placeholder && parent) placeholder->SetParent(parent, false);
}

}  // namespace Game::Enemy
