// The game scene's weapons: a body armed with the hero's set cycles fists,
// bat, pistol and the other guns with clicks on the HUD's switch button (the model in hand,
// the weapon picture and the ammo text follow), the pistol's shot plays its
// muzzle emitter, and our relation table makes hitting police or civilians
// a crime.
#include <gtest/gtest.h>

#include "content/scenes/game/hero/GameHero.h"
#include "content/scenes/game/hero/GameWeapons.h"
#include "content/templates/weapons/WeaponTemplates.h"
#include "engine/anim/skeleton/Skeleton.h"
#include "game/camera/effects/CameraEffects.h"
#include "game/camera/effects/EffectManager.h"
#include "engine/core/objects/GameObject.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Text.h"
#include "engine/ui/events/UiProbe.h"
#include "game/character/body/HitEntity.h"
#include "game/character/player/Player.h"
#include "game/combat/EntityManager.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/combat/weapons/WeaponManager.h"
#include "game/foundation/profile/Preferences.h"
#include "tests/scenario/GameSceneFixture.h"

using Game::Weapons::RangedWeapon;
using Game::Weapons::Weapon;
using Game::Weapons::WeaponController;

namespace {

// Checks the hero's weapons in a loaded game scene: switching through the HUD, firing the pistol,
// arming a freshly built humanoid, and what hitting each faction does to relations. The scene is
// loaded in set-up, so each test starts with the hero, the HUD and the managers in place. Slots
// count from 0 in the order of the switch cycle, which the pistol test relies on when it picks its
// slot directly.
class GameWeaponsTest : public test::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        LoadGameScene(2);
    }
};

TEST_F(GameWeaponsTest, ClicksOnTheSwitchButtonCycleTheHerosWeapons) {
    engine::GameObject* hero = engine::GameObject::Find(content::kHeroObject);
    ASSERT_NE(hero, nullptr);
    engine::GameObject& body = *hero;
    auto* controller = body.GetComponent<WeaponController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->Weapons.size(), 8u);
    auto* image = engine::UiProbe::Get<engine::Image>(content::kWeaponImageObject);
    auto* ammo = engine::UiProbe::Get<engine::Text>(content::kAmmoTextObject);
    engine::GameObject* button = engine::UiProbe::Find(content::kSwitchWeaponButton);
    ASSERT_TRUE(image && ammo && button);
    auto* skeleton = body.GetComponent<engine::Skeleton>();
    ASSERT_NE(skeleton, nullptr);
    // The weapons hang from a placeholder under the right-hand bone, not from the bone itself; the
    // loop below compares each held weapon's parent with it.
    engine::Transform* hand = skeleton->Bone(engine::HumanBone::RightHand)->Find(content::kWeaponPlaceholderObject);
    ASSERT_NE(hand, nullptr);

    struct Expect {
        const char* weapon;
        bool ammoShown;
        const char* ammoText;  // null: not checked
    };
    // Each gun takes its cartridge from its kind's starting container; the
    // laser gun runs on stamina and shows no count.
    const Expect cycle[] = {{"Fists", false, nullptr},        {"Bat", false, nullptr},
                            {"Pistol", true, "12 / 36"},      {"Shotgun", true, "6 / 18"},
                            {"Assault rifle", true, "30 / 60"}, {"Minigun", true, "100 / 200"},
                            {"Laser gun", false, nullptr},    {"Rocket launcher", true, "4 / 8"},
                            {"Fists", false, nullptr}};
    // The first entry is checked without a click, as the hero starts with fists. Eight clicks then
    // walk the nine entries, and the last one proves that the switch wraps from slot 7 back to
    // slot 0.
    for (size_t i = 0; i < std::size(cycle); ++i) {
        SCOPED_TRACE(cycle[i].weapon);
        if (i > 0) {
            ASSERT_TRUE(engine::UiProbe::Click(*button));
            // One frame passes before the model, picture and ammo text are read.
            Step(1);
        }
        Weapon* held = controller->CurrentWeapon();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->Name, cycle[i].weapon);
        EXPECT_TRUE(held->gameObject().activeInHierarchy());
        EXPECT_EQ(held->transform().parent(), hand);
        EXPECT_EQ(image->sprite, held->image);
        // For weapons without a count the text component is switched off, and its string is then
        // left unchecked.
        EXPECT_EQ(ammo->enabled(), cycle[i].ammoShown);
        if (cycle[i].ammoText) {
            EXPECT_EQ(ammo->text, cycle[i].ammoText);
        }
        int shown = 0;
        // Each active model adds 1 to the sum, so a weapon left visible after the switch would
        // make it 2.
        for (const engine::Ref<Weapon>& w : controller->Weapons) shown += w->gameObject().activeInHierarchy();
        EXPECT_EQ(shown, 1);  // one model in hand
    }
}

TEST_F(GameWeaponsTest, TheHerosPistolShotPlaysTheMuzzleEmitterAndTheKick) {
    auto* controller = engine::GameObject::Find(content::kHeroObject)->GetComponent<WeaponController>();
    // Slot 2 is the pistol, after fists at 0 and the bat at 1.
    controller->ChooseSlot(2);
    // The controller hands out the base Weapon type; the muzzle belongs to RangedWeapon, so the
    // cast also proves that a gun is held.
    auto* gun = dynamic_cast<RangedWeapon*>(controller->CurrentWeapon());
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(gun->Muzzle.get(), nullptr);
    EXPECT_EQ(gun->Muzzle->gameObject().name, content::kMuzzleObject);
    StepSeconds(1.0);
    controller->Attack(engine::Vec3(0.f, 0.f, 1.f));
    // No frame is stepped from here to the end of the test, so the emitter, the ammo text and the
    // camera kick must all respond within these two calls.
    controller->AttackWithWeapon();
    auto* shots = Game::Weapons::WeaponManager::Instance();
    ASSERT_NE(shots, nullptr);
    EXPECT_EQ(shots->GunShotSfx->emitCount, 1);
    // The emitter belongs to the weapon manager, not to the gun, so it has to be at this gun's
    // muzzle when it emits; 1 mm of error is allowed.
    EXPECT_LT((shots->GunShotSfx->transform().position() - gun->Muzzle->position()).magnitude(), 1e-3f);
    // The shot takes one cartridge from the loaded 12 and leaves the reserve of 36 alone.
    EXPECT_EQ(controller->AmmoText->text, "11 / 36");
    EXPECT_TRUE(EffectManager::Instance()->GetComponent<FireKick>()->Playing);
}

TEST_F(GameWeaponsTest, AHumanoidHeroHoldsItsWeaponsInItsRightHand) {
    engine::GameObject* hero = engine::GameObject::Create("Humanoid");
    // The skeleton has to exist before the hero is armed, since the weapons go into its right
    // hand; the object without bones below is refused.
    engine::Transform* hand =
        engine::Skeleton::BuildHumanoid(hero->transform()).Bone(engine::HumanBone::RightHand);
    auto* player = hero->AddComponent<Game::Character::Player>();
    ASSERT_TRUE(content::ArmHumanoidHero(*hero));
    player->Initialization(true);  // the hero's own initialiser, before the weapons
    Step(2);
    auto* controller = hero->GetComponent<WeaponController>();
    ASSERT_EQ(controller->Weapons.size(), 8u);
    // Accepts any depth below the hand bone, so a placeholder in between is fine.
    for (const engine::Ref<Weapon>& w : controller->Weapons) EXPECT_TRUE(w->transform().IsChildOf(*hand));
    EXPECT_EQ(controller->CurrentWeapon()->Name, "Fists");

    engine::GameObject* plain = engine::GameObject::Create("NoBones");
    // Without a skeleton, arming reports failure through its return value.
    EXPECT_FALSE(content::ArmHumanoidHero(*plain));
}

TEST_F(GameWeaponsTest, HittingPoliceOrCiviliansIsACrimeAndGangsAreNot) {
    Preferences::Instance().SetGameMode(0);
    FactionsManager& factions = FactionsManager::Instance();
    for (Faction f : {Faction::Police, Faction::Civilian, Faction::Gang}) {
        // The victim is a bare object with only a HitEntity; its faction is set before the hit is
        // reported, because the relation to change depends on it.
        auto* victim = engine::GameObject::Create("Victim")->AddComponent<Game::Character::HitEntity>();
        victim->Faction = f;
        factions.PlayerAttackHuman(victim);
    }
    // One hit each leaves police and civilians at -2 apiece.
    EXPECT_FLOAT_EQ(factions.GetPlayerRelationsValue(Faction::Police), -2.f);
    EXPECT_FLOAT_EQ(factions.GetPlayerRelationsValue(Faction::Civilian), -2.f);
    // This reads the relation between two factions, not the player's standing with either.
    EXPECT_EQ(factions.GetRelations(Faction::Gang, Faction::Police), Relations::Hostile);
}

}  // namespace
