/*
 * Keeps one weapon in its owner's hand, chosen from the slots or from the Weapons list, and turns
 * that weapon's events into sound, muzzle flash, camera kick, ammunition text and damage. A swap
 * follows one path: DeInitWeapon on the old weapon, a new currentWeapon, then InitWeapon. Attack
 * calls only store a request, which AttackWithWeapon carries out when it is called. Equipping and
 * unequipping change the slot, its pooled instance and the stored loadout together, and bring out
 * the fists first if the weapon being replaced is in hand.
 */
#include "game/combat/weapons/WeaponController.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Transform.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Text.h"
#include "game/camera/effects/EffectManager.h"
#include "game/character/player/Player.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponManager.h"
#include "game/foundation/sound/BaseSoundController.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/ui/items/GameItem.h"
#include "game/ui/items/PlayerStoreProfile.h"
#include "game/ui/hud/UIGame.h"

namespace Game::Weapons {

using Shop::Loadout;
using Shop::PlayerStoreProfile;

// Gives the slot itself, not a copy, so callers can change it. When several slots share the type,
// the one with the lowest index wins; null means there is none.
WeaponSlot* WeaponSet::GetFirstSlotOfType(WeaponSlotTypes type) {
    for (WeaponSlot& s : Slots) {
        if (s.WeaponSlotType == type) return &s;
    }
    return nullptr;
}

void WeaponController::Initialization() {
    playerProfile = engine::Ref<PlayerStoreProfile>(GetComponent<PlayerStoreProfile>());
    // Must be found before the subscription and UpdatePlayerStats below, which both read it.
    player = engine::Ref<Character::Player>(GetComponent<Character::Player>());
    ActivateFists();
    Owner = engine::Ref<HitEntity>(GetComponent<HitEntity>());
    if (auto* sound = GetComponent<GlobalComponent::BaseSoundController>()) sound->IsInGameSound = true;
    attackTargetParameters.AttackMethod = AttackMethod::None;
    if (UI::UIGame* hud = UI::UIGame::Instance()) hud->OnExitInMenu.Listen(this, [] {});
    if (Character::Player* p = player.get()) {
        statsSubscription_ = p->StatsUpdatedEvent.Subscribe(this, [this] { UpdatePlayerStats(); });
    }
    // The subscription reports later changes only, so the multiplier is fetched once by hand here.
    UpdatePlayerStats();
}

void WeaponController::Deinitialization() {
    // For a gun this also moves the loaded rounds back into the reserve.
    if (Weapon* w = CurrentWeapon()) w->DeInit();
}

// Stores the request without carrying it out. With an empty hand nothing is stored and the earlier
// request stays as it was.
void WeaponController::Attack() {
    if (!CurrentWeapon()) return;
    attackTargetParameters.AttackMethod = AttackMethod::Attack;
}

void WeaponController::Attack(HitEntity* entity) {
    if (!CurrentWeapon()) return;
    attackTargetParameters.AttackMethod = AttackMethod::AttackEntity;
    attackTargetParameters.Victim = engine::Ref<HitEntity>(entity);
}

void WeaponController::Attack(engine::Vec3 direction) {
    if (!CurrentWeapon()) return;
    attackTargetParameters.AttackMethod = AttackMethod::AttackByDirection;
    attackTargetParameters.Direction = direction;
}

// Carries out the stored request and leaves it in place, so an animator state can fire again and
// again after a single Attack call. The stored method picks the overload, and fields belonging to
// the other methods are ignored.
void WeaponController::AttackWithWeapon() {
    Weapon* weapon = CurrentWeapon();
    if (!weapon) return;
    HitEntity* owner = Owner.get();
    switch (attackTargetParameters.AttackMethod) {
        case AttackMethod::Attack: weapon->Attack(owner); break;
        case AttackMethod::AttackByDirection: weapon->Attack(owner, attackTargetParameters.Direction); break;
        case AttackMethod::AttackEntity:
            // A victim gone back to its pool or destroyed reads empty: nothing to hit.
            if (HitEntity* victim = attackTargetParameters.Victim.get()) weapon->Attack(owner, victim);
            break;
        case AttackMethod::None: break;
    }
}

void WeaponController::MeleeWeaponAttack(int32_t attackState) {
    if (auto* melee = dynamic_cast<MeleeWeapon*>(CurrentWeapon())) melee->MeleeAttack(attackState);
}

void WeaponController::SwitchWeapon(bool right) {
    const int32_t count = static_cast<int32_t>(Weapons.size());
    if (count <= 1) return;
    // Steps one place and wraps at both ends: with 3 weapons, going left from 0 gives (-1 % 3 + 3)
    // % 3 = 2, and going right from 2 gives 0. Adding count is needed because % keeps the sign of
    // a negative number in C++.
    const int32_t index = ((currentWeaponIndex + (right ? 1 : -1)) % count + count) % count;
    InitWeapon(index);
}

// The old weapon is put away while currentWeapon still refers to it; GetWeapon overwrites that
// reference. If the list is empty, GetWeapon changes nothing and the old weapon is simply set up
// again.
void WeaponController::InitWeapon(int32_t index) {
    DeInitWeapon(CurrentWeapon());
    GetWeapon(index);
    InitWeapon();
}

// Only selects; hooking up and showing the weapon is left to InitWeapon. Any index is accepted and
// wrapped: with 4 weapons, -1 selects 3 and 5 selects 1.
void WeaponController::GetWeapon(int32_t index) {
    if (Weapons.empty()) return;
    const int32_t count = static_cast<int32_t>(Weapons.size());
    currentWeaponIndex = (index % count + count) % count;
    currentWeapon = Weapons[static_cast<size_t>(currentWeaponIndex)];
}

// Matches the name of the weapon's object, not its Name field. Like the overload by index it only
// selects, and an unknown name falls back to the first entry with a warning.
void WeaponController::GetWeapon(const std::string& name) {
    if (Weapons.empty()) {
        engine::Log::Warning("WeaponController on '{}': no weapons to take '{}' from", gameObject().name, name);
        return;
    }
    auto it = std::find_if(Weapons.begin(), Weapons.end(), [&](const engine::Ref<Weapon>& w) {
        return w.get() && w->gameObject().name == name;
    });
    if (it == Weapons.end()) engine::Log::Warning("WeaponController: no weapon named '{}'; the first is taken", name);
    currentWeaponIndex = it == Weapons.end() ? 0 : static_cast<int32_t>(it - Weapons.begin());
    Weapon* chosen = Weapons[static_cast<size_t>(currentWeaponIndex)].get();
    currentWeapon = engine::Ref<Weapon>(chosen ? chosen : Weapons.front().get());
}

// Makes currentWeapon usable: shows it, runs its Init and hooks its events to this controller.
// With an empty hand it returns at once, leaving the HUD image and the text alone. Whatever is
// hooked here has to be cleared in DeInitWeapon.
void WeaponController::InitWeapon() {
    Weapon* weapon = CurrentWeapon();
    if (!weapon) return;
    if (engine::Image* image = WeaponImage.get()) image->sprite = weapon->image;
    weapon->gameObject().SetActive(true);
    weapon->Init();
    weapon->PerformAttackEvent.Replace([this](Weapon* w) { OnPerformAttack(w); });
    weapon->InflictDamageEvent.Replace(
        [this](Weapon* w, HitEntity* owner, HitEntity* victim, engine::Vec3 pos, engine::Vec3 vec, float reduction) {
            OnInflictDamage(w, owner, victim, pos, vec, reduction);
        });
    auto* ranged = dynamic_cast<RangedWeapon*>(weapon);
    // A gun with an energy cost draws on the player's stamina instead of rounds, so it gets
    // neither the ammunition text nor the ammunition handlers.
    if (ranged && ranged->EnergyCost == 0.f) {
        ranged->AmmoChangedEvent.Replace([this](Weapon* w) { AmmoChanged(w); });
        ranged->RechargeStartedEvent.Replace([this](Weapon* w) { RechargeStarted(w); });
        SetAmmoTextShown(true);
        // The event speaks only when the count next changes, so the text is filled once now;
        // otherwise it would still show the previous gun's numbers.
        UpdateAmmoText(ranged);
    } else {
        SetAmmoTextShown(false);
    }
}

// Undoes InitWeapon but leaves currentWeapon pointing at the weapon; callers that swap weapons set
// the new one afterwards. A null weapon is accepted, so callers can pass an empty hand.
void WeaponController::DeInitWeapon(Weapon* weapon) {
    if (!weapon) return;
    weapon->PerformAttackEvent.Clear();
    weapon->InflictDamageEvent.Clear();
    if (auto* ranged = dynamic_cast<RangedWeapon*>(weapon)) {
        // Cleared before DeInit, which moves the cartridge into the reserve, so that this transfer
        // can't reach the HUD text through the handler.
        ranged->AmmoChangedEvent.Clear();
        ranged->RechargeStartedEvent.Clear();
    }
    weapon->DeInit();
    SetAmmoTextShown(false);
    // Deactivating the object also ends a reload in progress.
    weapon->gameObject().SetActive(false);
}

void WeaponController::ActivateFists() {
    // A locked set permits no change of weapon. The one in hand is set up again only if the HUD
    // image doesn't already show its sprite, which serves here as the sign that InitWeapon has run
    // for it.
    if (WeaponSet.Locked) {
        Weapon* weapon = CurrentWeapon();
        engine::Image* image = WeaponImage.get();
        if (weapon && !(image && image->sprite == weapon->image)) InitWeapon();
        return;
    }
    WeaponSlot* fists = WeaponSet.GetFirstSlotOfType(WeaponSlotTypes::None);
    // Checked before the current weapon is put away, so a set without fists leaves the hand as it
    // was.
    if (!fists || !fists->WeaponInstance.get()) {
        engine::Log::Warning("WeaponController on '{}': no fists in the weapon set; the hand stays as it is",
                             gameObject().name);
        return;
    }
    DeInitWeapon(CurrentWeapon());
    currentWeapon = fists->WeaponInstance;
    InitWeapon();
}

// Takes the first weapon in list order that fits, and answers false without touching the hand if
// none does. A list of one is never switched.
bool WeaponController::ActivateWeaponByType(WeaponArchetype archetype) {
    if (Weapons.size() <= 1) return false;
    for (size_t i = 0; i < Weapons.size(); ++i) {
        Weapon* w = Weapons[i].get();
        if (!w || w->Archetype != archetype) continue;
        if (archetype == WeaponArchetype::Ranged) {
            auto* ranged = dynamic_cast<RangedWeapon*>(w);
            // Reserve and cartridge count together, so a gun that only needs a reload still
            // qualifies.
            if (!ranged || ranged->AmmoCount() <= 0) continue;
        }
        InitWeapon(static_cast<int32_t>(i));
        return true;
    }
    return false;
}

// A locked set or an index out of range is ignored, and the weapon in hand stays.
void WeaponController::ChooseSlot(int32_t slotIndex) {
    if (WeaponSet.Locked || !SlotInRange(slotIndex)) return;
    DeInitWeapon(CurrentWeapon());
    // A slot without an instance leaves the hand empty: InitWeapon then finds nothing to set up.
    currentWeapon = WeaponSet.Slots[static_cast<size_t>(slotIndex)].WeaponInstance;
    InitWeapon();
    currentSlotIndex = slotIndex;
}

void WeaponController::HideWeapon() {
    if (Weapon* w = CurrentWeapon()) w->gameObject().SetActive(false);
}

void WeaponController::ShowWeapon() {
    if (Weapon* w = CurrentWeapon()) w->gameObject().SetActive(true);
}

void WeaponController::AddWeaponInList(Weapon* weapon) {
    if (!weapon) return;
    const engine::Ref<Weapon> ref(weapon);
    // Compared as references, so adding the same weapon twice keeps one entry and SwitchWeapon
    // doesn't stop at it twice.
    if (std::find(Weapons.begin(), Weapons.end(), ref) == Weapons.end()) Weapons.push_back(ref);
}

// Switches to a melee weapon, if the list offers one, before erasing, whether or not the removed
// weapon was in hand. Null and unlisted weapons are ignored.
void WeaponController::RemoveWeaponFromList(Weapon* weapon) {
    const engine::Ref<Weapon> ref(weapon);
    auto it = std::find(Weapons.begin(), Weapons.end(), ref);
    if (!weapon || it == Weapons.end()) return;
    ActivateWeaponByType(WeaponArchetype::Melee);
    // Searched for afresh, so the erase doesn't rely on an iterator taken before the switch ran
    // weapon code.
    Weapons.erase(std::find(Weapons.begin(), Weapons.end(), ref));
}

bool WeaponController::CheckIsThisWeaponControllerWeapon(Weapon* weapon) const {
    return weapon && weapon == CurrentWeapon();
}

void WeaponController::CheckReloadOnWakeUp() {
    auto* ranged = dynamic_cast<RangedWeapon*>(CurrentWeapon());
    // Fills the cartridge at once, because a reload that was under way ends when the gun's object
    // is deactivated.
    if (ranged && ranged->AmmoInCartridgeCount() <= 0) ranged->RechargeFinish();
}

// Refreshes the factor that OnInflictDamage applies to melee hits and hands the player to the
// melee weapon in slot 1. It runs at initialisation, on the player's stats event and after a melee
// weapon is equipped.
void WeaponController::UpdatePlayerStats() {
    Character::Player* p = player.get();
    if (!p) {
        engine::Log::Warning("WeaponController on '{}': no player; the melee multiplier stays {}", gameObject().name,
                             meleeWeaponDamageMultipler);
        return;
    }
    // For a transformer the multiplier and the melee weapon's stats are left as they are.
    if (p->IsTransformer) return;
    const float stat = p->stats.GetPlayerStat(Character::Stats::StatsList::MeleeWeaponDamage);
    if (stat <= 0.f) {
        engine::Log::Warning("WeaponController on '{}': the player has no MeleeWeaponDamage stat; melee hits are not scaled",
                             gameObject().name);
    }
    // A stat of zero or below counts as 1, since multiplying by it would wipe out melee damage.
    meleeWeaponDamageMultipler = stat > 0.f ? stat : 1.f;
    if (WeaponSet.Slots.size() > 1) {
        if (auto* melee = dynamic_cast<MeleeWeapon*>(WeaponSet.Slots[1].WeaponInstance.get())) melee->UpdateStats(p);
    }
}

void WeaponController::UpdateAmmoText() { UpdateAmmoText(dynamic_cast<RangedWeapon*>(CurrentWeapon())); }

void WeaponController::UpdateAmmoText(RangedWeapon* weapon) {
    engine::Text* text = AmmoText.get();
    // The cast in the overload above yields null for a melee weapon or an empty hand, and this
    // test absorbs it. Only a player's gun writes to the text.
    if (!weapon || !text || !OwnerIsPlayer()) return;
    text->text = weapon->AmmoCountText();
}

void WeaponController::AmmoChanged(Weapon* weapon) {
    if (auto* ranged = dynamic_cast<RangedWeapon*>(weapon)) UpdateAmmoText(ranged);
}

void WeaponController::RechargeStarted(Weapon* weapon) {
    auto* ranged = dynamic_cast<RangedWeapon*>(weapon);
    if (ranged) ranged->PlaySound(AudioSource.get(), ranged->RechargeSound);
}

// Several types share a slot type: rifles and shotguns go to Main, pistols and SMGs to Additional.
// A null weapon maps to None, the slot type ActivateFists looks for.
WeaponSlotTypes WeaponController::GetTargetSlot(const Weapon* weapon) {
    if (!weapon) return WeaponSlotTypes::None;
    switch (weapon->Type) {
        case WeaponTypes::None: return WeaponSlotTypes::None;
        case WeaponTypes::Melee: return WeaponSlotTypes::Melee;
        case WeaponTypes::Pistol: return WeaponSlotTypes::Additional;
        case WeaponTypes::Rifle: return WeaponSlotTypes::Main;
        case WeaponTypes::Heavy: return WeaponSlotTypes::Heavy;
        case WeaponTypes::Shotgun: return WeaponSlotTypes::Main;
        case WeaponTypes::SMG: return WeaponSlotTypes::Additional;
    }
    // Reached only by a type value that has no case above.
    return WeaponSlotTypes::Universal;
}

// Judged by the template name, not by the instance, so a slot whose template failed to give a
// weapon still counts as filled. An index out of range counts as empty, so a true answer doesn't
// prove that the index is usable.
bool WeaponController::WeaponSlotIsEmpty(int32_t slot) const {
    return !SlotInRange(slot) || WeaponSet.Slots[static_cast<size_t>(slot)].WeaponPrefab.empty();
}

// Puts the item into the slot and returns the item ID the loadout held there before: 12 if item 12
// was equipped, 0 if the loadout had no entry, -1 if the call was refused and nothing changed.
int32_t WeaponController::EquipWeapon(Items::GameItemWeapon* item, int32_t slotIndex, bool temporary) {
    if (WeaponSet.Locked || !SlotInRange(slotIndex) || !item) return -1;
    WeaponSlot& slot = WeaponSet.Slots[static_cast<size_t>(slotIndex)];
    const std::string key = Loadout::KeyFromWeaponSlot(slotIndex);
    // The slot's old instance goes back to the pool further down, so it must leave the hand first;
    // otherwise the controller would go on holding and listening to a pooled weapon.
    if (Weapon* held = slot.WeaponInstance.get(); held && held == CurrentWeapon()) ActivateFists();

    Loadout& loadout = PlayerStoreProfile::CurrentLoadout();
    const auto found = loadout.Weapons.find(key);
    // Read before the entry is overwritten below, as this is the value the caller gets back.
    const int32_t result = found == loadout.Weapons.end() ? 0 : found->second;
    if (temporary) {
        // Both trial calls run while the loadout still holds the previous ID for this slot; the
        // new one is written after them.
        loadout.BeginWeaponTrial(key);
    } else {
        loadout.EndWeaponTrial(key);
    }
    loadout.Weapons[key] = item->ID;

    slot.WeaponPrefab = item->Weapon;
    // Builds the new instance from the template name set just above, so the two lines can't change
    // places.
    UpdateWeaponSlotPlaceholder(slotIndex);
    Weapon* instance = slot.WeaponInstance.get();
    if (auto* ranged = dynamic_cast<RangedWeapon*>(instance)) {
        // Written for both outcomes because the gun comes from a pool and may still carry the flag
        // from an earlier trial.
        ranged->IsFiniteAmmo = !temporary;
    } else if (dynamic_cast<MeleeWeapon*>(instance)) {
        UpdatePlayerStats();
    }
    // A trial stays in memory only; saving here would make the borrowed weapon permanent.
    if (!temporary) PlayerStoreProfile::SaveLoadout();
    return result;
}

// Empties the slot, its loadout entry and its instance, then saves. Calling it on an empty slot is
// harmless: the instance steps are skipped and zero is written again.
void WeaponController::UnEquipWeapon(int32_t slotIndex) {
    if (WeaponSet.Locked || !SlotInRange(slotIndex)) return;
    WeaponSlot& slot = WeaponSet.Slots[static_cast<size_t>(slotIndex)];
    // As in EquipWeapon, the weapon has to leave the hand before its object goes to the pool.
    if (Weapon* held = slot.WeaponInstance.get(); held && held == CurrentWeapon()) ActivateFists();
    const std::string key = Loadout::KeyFromWeaponSlot(slotIndex);
    Loadout& loadout = PlayerStoreProfile::CurrentLoadout();
    loadout.EndWeaponTrial(key);
    // Zero marks an empty slot, the same value EquipWeapon reports for a missing entry.
    loadout.Weapons[key] = 0;
    slot.WeaponPrefab.clear();
    if (Weapon* old = slot.WeaponInstance.get()) GlobalComponent::PoolManager::Instance().ReturnToPool(&old->gameObject());
    slot.WeaponInstance = nullptr;
    PlayerStoreProfile::SaveLoadout();
}

// Replaces the slot's instance with a pooled copy of the template it names. The old instance goes
// back first, and with an empty template name the slot simply ends without one. Callers must make
// sure the old instance isn't in hand.
void WeaponController::UpdateWeaponSlotPlaceholder(int32_t slotIndex) {
    if (!SlotInRange(slotIndex)) return;
    WeaponSlot& slot = WeaponSet.Slots[static_cast<size_t>(slotIndex)];
    GlobalComponent::PoolManager& pools = GlobalComponent::PoolManager::Instance();
    if (Weapon* old = slot.WeaponInstance.get()) pools.ReturnToPool(&old->gameObject());
    slot.WeaponInstance = nullptr;
    if (slot.WeaponPrefab.empty()) return;
    engine::GameObject* copy = pools.GetFromPool(slot.WeaponPrefab);
    Weapon* weapon = copy ? copy->GetComponent<Weapon>() : nullptr;
    if (!weapon) {
        engine::Log::Error("WeaponController: template '{}' carries no weapon", slot.WeaponPrefab);
        // A copy without a weapon component is handed back, or it would be lost to the pool; the
        // slot keeps its template name but has no instance.
        if (copy) pools.ReturnToPool(copy);
        return;
    }
    engine::Transform& t = copy->transform();
    // Attached without keeping the world pose and then reset, since a pooled copy can carry the
    // rotation, position or scale of its last use.
    t.SetParent(slot.Placeholder.get(), false);
    t.SetLocalRotation(engine::Quat::identity());
    t.SetLocalPosition(engine::Vec3::zero());
    t.SetLocalScale(engine::Vec3::one());
    slot.WeaponInstance = engine::Ref<Weapon>(weapon);
    // Stays hidden until InitWeapon activates it, so equipping a slot doesn't show a second weapon
    // in the hand.
    copy->SetActive(false);
}

bool WeaponController::SlotInRange(int32_t slotIndex) const {
    return slotIndex >= 0 && slotIndex < static_cast<int32_t>(WeaponSet.Slots.size());
}

bool WeaponController::OwnerIsPlayer() const { return dynamic_cast<Character::Player*>(Owner.get()) != nullptr; }

void WeaponController::SetAmmoTextShown(bool shown) {
    if (engine::Text* text = AmmoText.get()) text->SetEnabled(shown);
}

void WeaponController::OnInflictDamage(Weapon* weapon, HitEntity* owner, HitEntity* victim, engine::Vec3 hitPos,
                                       engine::Vec3 hitVector, float defenceReduction) {
    if (!weapon || !victim) return;
    // With a multiplier of 1.5, a melee weapon of Damage 20 deals 30 while a gun of Damage 20
    // still deals 20. Without a player, melee is unscaled too.
    const float multiplier =
        player.get() && weapon->Archetype == WeaponArchetype::Melee ? meleeWeaponDamageMultipler : 1.f;
    victim->OnHit(weapon->WeaponDamageType, owner, multiplier * weapon->Damage, hitPos, hitVector, defenceReduction);
}

// The sound plays for any weapon; the flash needs a gun with a muzzle, and the camera kick also
// needs the owner to be the player.
void WeaponController::OnPerformAttack(Weapon* weapon) {
    if (!weapon) return;
    weapon->PlayAttackSound(AudioSource.get());
    auto* ranged = dynamic_cast<RangedWeapon*>(weapon);
    if (!ranged) return;
    WeaponManager* shots = WeaponManager::Instance();
    if (shots && ranged->Muzzle.get()) shots->StartShootSFX(ranged->Muzzle.get(), ranged->ShotSfx);
    if (OwnerIsPlayer()) {
        if (EffectManager* effects = EffectManager::Instance()) effects->PlayFireKick(ranged->FireKickPower);
    }
}

// Binds methods to the strings they are called by. The strings are separate from the C++ names, so
// renaming a method must leave its string alone, odd spellings included, or callers using it no
// longer find the method.
void WeaponController::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("Initialization", &WeaponController::Initialization);
    t.Add("SwitchWeapon", &WeaponController::SwitchWeapon);
    t.Add("ChooseSlot", &WeaponController::ChooseSlot);
    t.Add("ActivateFists", &WeaponController::ActivateFists);
    t.Add("AttackWithWeapon", &WeaponController::AttackWithWeapon);
    t.Add("InvokedAttack", &WeaponController::InvokedAttack);
    t.Add("MeleeWeaponAttack", &WeaponController::MeleeWeaponAttack);
    t.Add("HideWeapon", &WeaponController::HideWeapon);
    t.Add("ShowWeapon", &WeaponController::ShowWeapon);
    t.Add("LockWeponSet", &WeaponController::LockWeponSet);
    t.Add("UnlockWeponSet", &WeaponController::UnlockWeponSet);
}

}  // namespace Game::Weapons
