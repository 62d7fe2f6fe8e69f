// The hero's weapons: the slots of the weapon set and what they hold, the
// weapon in hand, the attack request the animator fires, the equip
// operations that write the loadout, and the reaction to a shot (sound,
// muzzle emitter, camera kick). The weapon's hits come back here as
// InflictDamageEvent and leave as HitEntity::OnHit, a melee hit of the
// player's multiplied by its MeleeWeaponDamage stat.
//
// Rules beyond the plain operations:
// - The melee multiplier is read in Initialization and again whenever the
//   player's stats update (it starts at 0, which would make fists harmless).
// - The weapon in hand is known by its instance: equipping or emptying the
//   slot whose instance is in hand first puts the fists up, whichever slot
//   was chosen last, so a held weapon is never pooled.
// - A slot below 0 or at or past the number of slots is refused.
// - Fists missing from the set, a weapon name not in the list and a player
//   without stats are logged and leave the hand as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/Event.h"
#include "game/combat/weapons/Weapon.h"

namespace engine {
class AudioSource;
class Image;
class Text;
class Transform;
}  // namespace engine
namespace Game::Character {
class Player;
}
namespace Game::Items {
class GameItem;
class GameItemWeapon;
}  // namespace Game::Items
namespace Game::Shop {
class PlayerStoreProfile;
}

namespace Game::Weapons {

class RangedWeapon;

struct WeaponSlot {
    WeaponSlotTypes WeaponSlotType = WeaponSlotTypes::None;
    std::string WeaponPrefab;  // the equipped weapon's template name; empty when none
    engine::Ref<Weapon> WeaponInstance;
    engine::Ref<engine::Transform> Placeholder;
    engine::Ref<Items::GameItem> BuyToUnlock;
};

struct WeaponSet {
    std::vector<WeaponSlot> Slots;
    bool Locked = false;

    WeaponSlot* GetFirstSlotOfType(WeaponSlotTypes type);
};

class WeaponController : public engine::Behaviour {
public:
    using HitEntity = Character::HitEntity;

    bool DebugLog = false;
    engine::Ref<engine::AudioSource> AudioSource;
    engine::Ref<HitEntity> Owner;
    engine::Ref<engine::Text> AmmoText;
    engine::Ref<engine::Image> WeaponImage;
    std::vector<engine::Ref<Weapon>> Weapons;
    engine::Ref<Weapon> StartWeapon;
    Weapons::WeaponSet WeaponSet;
    engine::Ref<Weapon> currentWeapon;
    int32_t currentSlotIndex = 0;
    int32_t currentWeaponIndex = 0;
    AttackTargetParameters attackTargetParameters;
    engine::Ref<Shop::PlayerStoreProfile> playerProfile;
    engine::Ref<Character::Player> player;
    float meleeWeaponDamageMultipler = 0.f;

    void Initialization();
    void Deinitialization();
    Weapon* CurrentWeapon() const { return currentWeapon.get(); }

    // Requests for the animator's next pass; they fire nothing.
    void Attack();
    void Attack(HitEntity* entity);
    void Attack(engine::Vec3 direction);
    // The animator's pass: fires the last request (which stays).
    void AttackWithWeapon();
    void InvokedAttack() { AttackWithWeapon(); }
    void MeleeWeaponAttack(int32_t attackState);

    void SwitchWeapon(bool right);
    void InitWeapon(int32_t index);
    void GetWeapon(int32_t index);
    void GetWeapon(const std::string& name);
    void InitWeapon();
    void DeInitWeapon(Weapon* weapon);
    void ActivateFists();
    bool ActivateWeaponByType(WeaponArchetype archetype);
    void ChooseSlot(int32_t slotIndex);
    void HideWeapon();
    void ShowWeapon();
    void AddWeaponInList(Weapon* weapon);
    void RemoveWeaponFromList(Weapon* weapon);
    bool CheckIsThisWeaponControllerWeapon(Weapon* weapon) const;
    void CheckReloadOnWakeUp();
    void UpdatePlayerStats();
    void UpdateAmmoText();
    void UpdateAmmoText(RangedWeapon* weapon);
    void AmmoChanged(Weapon* weapon);
    void RechargeStarted(Weapon* weapon);

    static WeaponSlotTypes GetTargetSlot(const Weapon* weapon);
    bool WeaponSlotIsEmpty(int32_t slot) const;
    // The previous item id of the slot (0 when none); -1 when refused.
    int32_t EquipWeapon(Items::GameItemWeapon* item, int32_t slotIndex, bool temporary);
    void UnEquipWeapon(int32_t slotIndex);
    void UpdateWeaponSlotPlaceholder(int32_t slotIndex);
    void LockWeponSet() { WeaponSet.Locked = true; }
    void UnlockWeponSet() { WeaponSet.Locked = false; }

    static void DeclareReceivers(engine::ReceiverTable& t);

private:
    bool SlotInRange(int32_t slotIndex) const;
    bool OwnerIsPlayer() const;
    void OnInflictDamage(Weapon* weapon, HitEntity* owner, HitEntity* victim, engine::Vec3 hitPos,
                         engine::Vec3 hitVector, float defenceReduction);
    void OnPerformAttack(Weapon* weapon);
    void SetAmmoTextShown(bool shown);

    engine::Subscription statsSubscription_;
};

}  // namespace Game::Weapons
