// The hero's weapon controller: equipping into slots and what the loadout
// keeps, switching and choosing by kind, the damage road with the melee
// multiplier, the shot reaction, and the guards against missing content.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "game/camera/effects/CameraEffects.h"
#include "game/camera/effects/EffectManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/combat/targets/TargetManager.h"
#include "game/combat/weapons/WeaponManager.h"
#include "game/foundation/profile/BaseProfile.h"
#include "tests/game/combat/weapons/WeaponFixture.h"

using namespace weapontest;
using Game::GlobalComponent::BaseProfile;
using Game::Shop::Loadout;
using Game::Shop::PlayerStoreProfile;
using Game::Weapons::WeaponArchetype;
using Game::Weapons::WeaponTypes;

namespace {

// The tests equip shop items by id into the hero's weapon set, then check the slot's instance, the
// weapon in hand and the loadout. StoredLoadout reads the saved copy back through the profile, so
// a test can tell what was saved from what PlayerStoreProfile::CurrentLoadout holds in play. Tests
// that equip run Initialization first, directly or through EquipBatAndPistol. Before a blow is
// judged the clock is stepped past the attack delays, or the cool-down would swallow it.
std::shared_ptr<Loadout> StoredLoadout() {
    return BaseProfile::ResolveValueWitoutDefault<std::shared_ptr<Loadout>>(PlayerStoreProfile::loadoutSavingKey);
}

TEST_F(WeaponTest, EquipReturnsThePreviousIdAndSavesTheSlotKey) {
    controller->Initialization();
    // The return value is the id the slot held before: 0 here because slot 1 was empty, then 5
    // when item 6 replaces item 5 below.
    EXPECT_EQ(controller->EquipWeapon(&Item(5, kBat), 1, false), 0);
    auto stored = StoredLoadout();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->Weapons.at("WeaponSlot1"), 5);
    ASSERT_NE(dynamic_cast<MeleeWeapon*>(InSlot(1)), nullptr);
    EXPECT_EQ(InSlot(1)->transform().parent(), &hand->transform());
    // An equipped weapon hangs under the slot's placeholder, the hand, and stays inactive until it
    // is chosen.
    EXPECT_FALSE(InSlot(1)->gameObject().activeSelf());

    EXPECT_EQ(controller->EquipWeapon(&Item(6, kBat), 1, false), 5);
    EXPECT_EQ(StoredLoadout()->Weapons.at("WeaponSlot1"), 6);
}

TEST_F(WeaponTest, ATrialWeaponIsInfiniteAndNoSaveStoresIt) {
    controller->Initialization();
    controller->EquipWeapon(&Item(5, kBat), 1, false);
    EXPECT_EQ(controller->EquipWeapon(&Item(7, kPistol), 2, true), 0);
    auto* gun = dynamic_cast<RangedWeapon*>(InSlot(2));
    ASSERT_NE(gun, nullptr);
    // A trial gun is made endless by clearing IsFiniteAmmo; its round counts are not what marks
    // it.
    EXPECT_FALSE(gun->IsFiniteAmmo);
    // The loadout in play names the trial weapon, while the stored one has no key for slot 2 at
    // all, not even a 0.
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout().Weapons.at("WeaponSlot2"), 7);
    EXPECT_FALSE(StoredLoadout()->Weapons.contains("WeaponSlot2"));

    // Someone else saves during the trial: the trial weapon stays out of the store.
    PlayerStoreProfile::SaveLoadout();
    EXPECT_FALSE(StoredLoadout()->Weapons.contains("WeaponSlot2"));
    // A trial over a bought weapon stores the bought one.
    controller->EquipWeapon(&Item(9, kBat), 1, true);
    PlayerStoreProfile::SaveLoadout();
    // The loadout in play has item 9 on trial in slot 1, but the save writes 5, the last id
    // equipped for keeps.
    EXPECT_EQ(StoredLoadout()->Weapons.at("WeaponSlot1"), 5);
    // A lasting equip ends the trial.
    controller->EquipWeapon(&Item(8, kPistol), 2, false);
    EXPECT_EQ(StoredLoadout()->Weapons.at("WeaponSlot2"), 8);
    // The lasting equip puts a fresh gun in the slot, so the trial's endless ammo does not carry
    // over.
    EXPECT_TRUE(dynamic_cast<RangedWeapon*>(InSlot(2))->IsFiniteAmmo);
}

TEST_F(WeaponTest, ALockedSetOrASlotOutOfRangeRefusesAndChangesNothing) {
    controller->Initialization();
    controller->EquipWeapon(&Item(5, kBat), 1, false);
    Weapon* bat = InSlot(1);
    // The set has slots 0 to 2, so 3 is the first index past the end and -1 the one before the
    // start. The refusal value -1 stays distinct from 0, which means the slot was empty.
    for (int slot : {3, -1}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(controller->EquipWeapon(&Item(6, kBat), slot, false), -1);
        controller->UnEquipWeapon(slot);
    }
    // The lock covers all three roads into a slot: equipping, unequipping and choosing. The bat
    // must remain the same instance, not an equal copy.
    controller->LockWeponSet();
    EXPECT_EQ(controller->EquipWeapon(&Item(6, kBat), 1, false), -1);
    controller->UnEquipWeapon(1);
    controller->ChooseSlot(1);
    EXPECT_EQ(InSlot(1), bat);
    EXPECT_EQ(controller->CurrentWeapon(), fists);
    // A single key shows that the refused calls left no stray entries behind, such as one for slot
    // 3.
    EXPECT_EQ(StoredLoadout()->Weapons.size(), 1u);
    EXPECT_EQ(StoredLoadout()->Weapons.at("WeaponSlot1"), 5);
}

TEST_F(WeaponTest, EquippingTheSlotOfTheWeaponInHandPutsTheFistsUpFirst) {
    EquipBatAndPistol();
    controller->SwitchWeapon(true);  // the bat, chosen by the list: the chosen slot stays 0
    Weapon* bat = InSlot(1);
    ASSERT_EQ(controller->CurrentWeapon(), bat);
    // The weapon in hand comes from slot 1 while the chosen slot still reads 0. Comparing slot
    // indices would miss the match, and the hand would keep pointing at a weapon that is being
    // replaced.
    ASSERT_EQ(controller->currentSlotIndex, 0);
    controller->EquipWeapon(&Item(6, kBat), 1, false);
    EXPECT_EQ(controller->CurrentWeapon(), fists);
    EXPECT_TRUE(fists->gameObject().activeSelf());
    EXPECT_FALSE(InSlot(1)->gameObject().activeSelf());  // the new bat waits hidden in its slot

    controller->SwitchWeapon(false);  // the pistol
    controller->UnEquipWeapon(2);
    EXPECT_EQ(controller->CurrentWeapon(), fists);
    // Unequipping keeps the key and writes 0, the same value that EquipWeapon returns for an empty
    // slot.
    EXPECT_EQ(StoredLoadout()->Weapons.at("WeaponSlot2"), 0);
    EXPECT_TRUE(controller->WeaponSlotIsEmpty(2));
}

TEST_F(WeaponTest, SwitchingWrapsTheListAndShowsTheAmmoTextOnlyForGuns) {
    EquipBatAndPistol();
    ASSERT_EQ(controller->CurrentWeapon(), fists);
    EXPECT_FALSE(ammoText->enabled());
    controller->SwitchWeapon(false);
    // Passing false steps backwards, so index 0 wraps to 2 in a list of three; passing true then
    // steps from 2 round to 0.
    EXPECT_EQ(controller->currentWeaponIndex, 2);
    EXPECT_EQ(controller->CurrentWeapon(), InSlot(2));
    EXPECT_TRUE(ammoText->enabled());
    // The pistol starts with 24 spare rounds and a cartridge of 12. Loading moves 12 across and
    // leaves 12, and the sum of both must still be 24 after the switch back.
    EXPECT_EQ(ammoText->text, "12 / 12");
    EXPECT_FALSE(fists->gameObject().activeSelf());
    controller->SwitchWeapon(true);
    EXPECT_EQ(controller->CurrentWeapon(), fists);
    EXPECT_FALSE(ammoText->enabled());
    // Switching away and back loses no rounds.
    EXPECT_EQ(dynamic_cast<RangedWeapon*>(InSlot(2))->AmmoCount(), 24);

    // With one entry the step wraps onto itself, so the fists stay in hand.
    controller->Weapons.resize(1);
    controller->SwitchWeapon(false);
    EXPECT_EQ(controller->CurrentWeapon(), fists);
}

TEST_F(WeaponTest, ActivatingGunsSkipsEmptyOnesAndFailsWhenAllAre) {
    EquipBatAndPistol();
    auto* pistol = dynamic_cast<RangedWeapon*>(InSlot(2));
    auto* empty = engine::Instantiate(kPistol)->GetComponent<RangedWeapon>();
    empty->AmmoOutOfCartridgeCount = 0;
    // The list becomes fists, empty pistol, bat, loaded pistol. A search that took the first
    // Ranged entry would stop at index 1 with nothing to fire.
    controller->Weapons.insert(controller->Weapons.begin() + 1, engine::Ref<Weapon>(empty));
    EXPECT_TRUE(controller->ActivateWeaponByType(WeaponArchetype::Ranged));
    EXPECT_EQ(controller->CurrentWeapon(), pistol);
    controller->ActivateFists();
    // Rounds in the cartridge count as ammo too, so both stores must reach zero before the pistol
    // is passed over.
    pistol->AmmoOutOfCartridgeCount = 0;
    pistol->SetAmmoInCartridgeCount(0);
    EXPECT_FALSE(controller->ActivateWeaponByType(WeaponArchetype::Ranged));
    EXPECT_EQ(controller->CurrentWeapon(), fists);
}

TEST_F(WeaponTest, MeleeHitsTakeTheStatFromTheFirstBlowAndGunsTheirOwnDamage) {
    EquipBatAndPistol();
    EXPECT_FLOAT_EQ(controller->meleeWeaponDamageMultipler, 1.5f);
    // The fists hit through a swing's trigger on the hero's moving body.
    hero->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    engine::GameObject* swing = engine::GameObject::Create("Swing", &fists->transform());
    // The trigger spans 0.7 to 1.3 along z and the victim's box 0.8 to 1.2, so the two overlap
    // once the swing is live.
    swing->transform().SetLocalPosition({0.f, 0.f, 1.f});
    auto* box = swing->AddComponent<engine::BoxCollider>();
    box->SetSize({0.6f, 0.6f, 0.6f});
    box->SetIsTrigger(true);
    fists->MeleeAnimations.push_back(
        {Game::Character::MeleeAttackState::PunchRight1,
         engine::Ref<Game::Weapons::MeleeDamageTrigger>(swing->AddComponent<Game::Weapons::MeleeDamageTrigger>()), 0.5f});
    // The swing entry was added after the controller's own setup, so the fists are initialised
    // again with it in place.
    fists->InitUpgrades();
    fists->Init();
    StepSeconds(1.1);  // past every attack delay
    HitEntity* victim = Victim({0.f, 0.f, 1.f});
    victim->gameObject().AddComponent<engine::BoxCollider>()->SetSize({0.4f, 1.8f, 0.4f});
    controller->MeleeWeaponAttack(int32_t(Game::Character::MeleeAttackState::PunchRight1));
    // The blow lands through the trigger as time runs, not inside the call, so the clock must
    // advance before health is read.
    StepSeconds(0.6);
    // 10 times 1.5 takes 15, leaving 985.
    EXPECT_FLOAT_EQ(victim->Health.Current, 1000.f - kFistDamage * 1.5f);

    // The gun's ray goes through the scene's targeting and needs a body to hit.
    engine::GameObject::Create("Aim")->AddComponent<Game::Combat::TargetManager>();
    controller->SwitchWeapon(false);  // the pistol
    controller->Attack(victim);
    controller->AttackWithWeapon();
    // The pistol takes its plain 20, from 985 to 965; with the melee multiplier it would have been
    // 955.
    EXPECT_FLOAT_EQ(victim->Health.Current, 1000.f - kFistDamage * 1.5f - kPistolDamage);

    // A stat upgrade reaches the multiplier at once.
    BaseProfile::StoreValue<int32_t>(2, "MeleeWeaponDamage");
    // Init picks up the stored 2 as an index into the fixture's values 1.5, 2, 2.5 and so on,
    // which gives 2.5.
    player->stats.Init();
    // With no level stored for attack speed its first value, 2, applies, and UpdateStats hands it
    // on to the bat in slot 1 as well.
    player->stats.upgradeValues->Add({"Attack speed", StatsList::MeleeWeaponAttackSpeed, {2.f}});
    player->UpdateStats(false);
    EXPECT_FLOAT_EQ(controller->meleeWeaponDamageMultipler, 2.5f);
    EXPECT_FLOAT_EQ(dynamic_cast<MeleeWeapon*>(InSlot(1))->meleeWeaponPlayerAttackSpeed, 2.f);
}

TEST_F(WeaponTest, FriendsAreNotHitAndAGoneVictimIsNotAttacked) {
    engine::GameObject::Create("Factions")->AddComponent<FactionsManager>();
    EquipBatAndPistol();
    StepSeconds(1.1);
    HitEntity* victim = Victim({0.f, 0.f, 1.f}, Faction::Player);  // the player's own side
    controller->Attack(victim);
    controller->AttackWithWeapon();
    EXPECT_FLOAT_EQ(victim->Health.Current, 1000.f);
    // Immediate destruction means the very next attack meets a dead reference, while the attack
    // parameters still name an entity as the target.
    engine::Object::DestroyImmediate(&victim->gameObject());
    controller->AttackWithWeapon();  // the request stays and its victim reads empty
    EXPECT_EQ(controller->attackTargetParameters.AttackMethod, Game::Weapons::AttackMethod::AttackEntity);
}

TEST_F(WeaponTest, APlayersShotPlaysTheMuzzleEmitterAndTheKickAnNpcsNeither) {
    auto* effects = engine::GameObject::Create("Effects")->AddComponent<EffectManager>();
    engine::GameObject* managerObject = engine::GameObject::Create("WeaponManager");
    auto* shots = managerObject->AddComponent<Game::Weapons::WeaponManager>();
    auto* emitter = engine::GameObject::Create("GunShot")->AddComponent<Game::Weapons::GunSFX>();
    shots->GunShotSfx = engine::Ref<Game::Weapons::GunSFX>(emitter);
    EquipBatAndPistol();
    StepSeconds(1.1);
    controller->SwitchWeapon(false);
    controller->Attack(engine::Vec3(0.f, 0.f, 1.f));
    controller->AttackWithWeapon();
    EXPECT_EQ(emitter->emitCount, 1);
    EXPECT_TRUE(shots->isFlashing);
    auto* kick = effects->GetComponent<FireKick>();
    ASSERT_NE(kick, nullptr);
    // The kick's angle is the gun's own FireKickPower, 3 in the template.
    EXPECT_FLOAT_EQ(kick->KickAngle, kKick);
    EXPECT_TRUE(kick->Playing);

    // An NPC's gun, not bound to the hero's controller.
    engine::GameObject* npc = engine::GameObject::Create("Npc");
    npc->AddComponent<HitEntity>()->Faction = Faction::Gang;
    auto* npcGun = engine::Instantiate(kPistol, engine::Vec3::zero(), engine::Quat::identity(), &npc->transform())->GetComponent<RangedWeapon>();
    npcGun->Init();
    npcGun->Attack(npcGun->WeaponOwner(), engine::Vec3(0.f, 0.f, 1.f));
    // One round gone from 12 proves that the npc's gun fired, so the unchanged emitter count below
    // means the effect was skipped, not the shot.
    EXPECT_EQ(npcGun->AmmoInCartridgeCount(), 11);
    EXPECT_EQ(emitter->emitCount, 1);
    // The hero's shot left the kick playing, so it is stopped first; otherwise the last check
    // could not tell who started it.
    kick->Stop();
    // No time has passed since the npc's first shot, so the last attack is moved far back to get
    // past the 0.2 s delay.
    npcGun->lastAttackTime = -10.f;
    npcGun->Attack(npcGun->WeaponOwner(), engine::Vec3(0.f, 0.f, 1.f));
    EXPECT_FALSE(kick->Playing);
}

struct SlotCase {
    WeaponTypes type;
    WeaponSlotTypes slot;
};

class TargetSlot : public testing::TestWithParam<SlotCase> {};

// The slot follows the Type field and not the class: a MeleeWeapon marked Rifle still goes to
// Main, so one class serves every row.
TEST_P(TargetSlot, FollowsTheWeaponsType) {
    MeleeWeapon weapon;
    weapon.Type = GetParam().type;
    EXPECT_EQ(WeaponController::GetTargetSlot(&weapon), GetParam().slot);
}

// Rifles and shotguns share Main, pistols and SMGs share Additional, and the cast value 42, which
// matches no other row, falls to Universal.
INSTANTIATE_TEST_SUITE_P(AllTypes, TargetSlot,
                         testing::Values(SlotCase{WeaponTypes::None, WeaponSlotTypes::None},
                                         SlotCase{WeaponTypes::Melee, WeaponSlotTypes::Melee},
                                         SlotCase{WeaponTypes::Pistol, WeaponSlotTypes::Additional},
                                         SlotCase{WeaponTypes::Rifle, WeaponSlotTypes::Main},
                                         SlotCase{WeaponTypes::Heavy, WeaponSlotTypes::Heavy},
                                         SlotCase{WeaponTypes::Shotgun, WeaponSlotTypes::Main},
                                         SlotCase{WeaponTypes::SMG, WeaponSlotTypes::Additional},
                                         SlotCase{static_cast<WeaponTypes>(42), WeaponSlotTypes::Universal}));

TEST_F(WeaponTest, MissingContentIsLoggedAndLeavesTheHandAsItIs) {
    engine::Log::ClearCapture();
    // The fists' slot must go before Initialization runs, since that is where they are looked up
    // and the warning is logged.
    controller->WeaponSet.Slots.erase(controller->WeaponSet.Slots.begin());  // no fists
    controller->Initialization();
    EXPECT_EQ(controller->CurrentWeapon(), nullptr);
    EXPECT_EQ(engine::Log::CountContaining("no fists", engine::LogLevel::Warning), 1);

    // Once the list is filled by hand the fists read as the weapon in hand, and a name that
    // matches nothing leaves them there with one warning.
    controller->Weapons = {engine::Ref<Weapon>(fists)};
    controller->GetWeapon(std::string("Nothing"));
    EXPECT_EQ(controller->CurrentWeapon(), fists);
    EXPECT_EQ(engine::Log::CountContaining("no weapon named 'Nothing'", engine::LogLevel::Warning), 1);

    // A missing player ends the stat update with a warning instead of a null access.
    controller->player = nullptr;
    controller->UpdatePlayerStats();
    EXPECT_EQ(engine::Log::CountContaining("no player", engine::LogLevel::Warning), 1);
}

}  // namespace
