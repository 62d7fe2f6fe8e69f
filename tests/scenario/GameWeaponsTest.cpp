// The game scene's weapons: a body armed with the hero's set cycles fists,
// bat and pistol with clicks on the HUD's switch button (the model in hand,
// the weapon picture and the ammo text follow), the pistol's shot plays its
// muzzle emitter, and our relation table makes hitting police or civilians
// a crime.
#include <gtest/gtest.h>

#include "content/scenes/BuildList.h"
#include "content/scenes/GameWeapons.h"
#include "content/templates/WeaponTemplates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiProbe.h"
#include "game/character/HitEntity.h"
#include "game/combat/EntityManager.h"
#include "game/combat/FactionsManager.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/combat/weapons/WeaponManager.h"
#include "game/foundation/Preferences.h"
#include "tests/support/Headless.h"

using Game::Weapons::RangedWeapon;
using Game::Weapons::Weapon;
using Game::Weapons::WeaponController;

namespace {

class GameWeaponsTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        test::HeadlessTest::SetUp();
        Game::Combat::EntityManager::ResetInstance();
        content::RegisterBuildList(engine());
        engine::SceneManager::LoadScene("Game");
        Step(2);
    }
    void TearDown() override {
        Game::Combat::EntityManager::ResetInstance();
        test::HeadlessTest::TearDown();
    }
};

TEST_F(GameWeaponsTest, ClicksOnTheSwitchButtonCycleFistsBatAndPistol) {
    engine::GameObject& body = content::BuildWeaponStandIn({0.f, 50.f, 0.f});
    Step(2);
    auto* controller = body.GetComponent<WeaponController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_EQ(controller->Weapons.size(), 3u);
    auto* image = engine::UiProbe::Get<engine::Image>(content::kWeaponImageObject);
    auto* ammo = engine::UiProbe::Get<engine::Text>(content::kAmmoTextObject);
    engine::GameObject* button = engine::UiProbe::Find(content::kSwitchWeaponButton);
    ASSERT_TRUE(image && ammo && button);
    engine::Transform* hand = body.transform().Find(content::kRightHandObject);
    ASSERT_NE(hand, nullptr);

    struct Expect {
        const char* weapon;
        bool ammoShown;
    };
    const Expect cycle[] = {{"Fists", false}, {"Bat", false}, {"Pistol", true}, {"Fists", false}};
    for (size_t i = 0; i < std::size(cycle); ++i) {
        SCOPED_TRACE(cycle[i].weapon);
        if (i > 0) {
            ASSERT_TRUE(engine::UiProbe::Click(*button));
            Step(1);
        }
        Weapon* held = controller->CurrentWeapon();
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->Name, cycle[i].weapon);
        EXPECT_TRUE(held->gameObject().activeInHierarchy());
        EXPECT_EQ(held->transform().parent(), hand);
        EXPECT_EQ(image->sprite, held->image);
        EXPECT_EQ(ammo->enabled(), cycle[i].ammoShown);
        int shown = 0;
        for (const engine::Ref<Weapon>& w : controller->Weapons) shown += w->gameObject().activeInHierarchy();
        EXPECT_EQ(shown, 1);  // one model in hand
    }
    EXPECT_EQ(ammo->text, "12/36");
}

TEST_F(GameWeaponsTest, ThePistolsShotPlaysTheMuzzleEmitter) {
    engine::GameObject& body = content::BuildWeaponStandIn({0.f, 50.f, 0.f});
    Step(2);
    auto* controller = body.GetComponent<WeaponController>();
    controller->SwitchWeapon(false);
    auto* gun = dynamic_cast<RangedWeapon*>(controller->CurrentWeapon());
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(gun->Muzzle.get(), nullptr);
    EXPECT_EQ(gun->Muzzle->gameObject().name, content::kMuzzleObject);
    StepSeconds(1.0);
    controller->Attack(engine::Vec3(0.f, 0.f, 1.f));
    controller->AttackWithWeapon();
    auto* shots = Game::Weapons::WeaponManager::Instance();
    ASSERT_NE(shots, nullptr);
    EXPECT_EQ(shots->GunShotSfx->emitCount, 1);
    EXPECT_LT((shots->GunShotSfx->transform().position() - gun->Muzzle->position()).magnitude(), 1e-3f);
    EXPECT_EQ(controller->AmmoText->text, "11/36");
}

TEST_F(GameWeaponsTest, HittingPoliceOrCiviliansIsACrimeAndGangsAreNot) {
    Preferences::Instance().SetGameMode(0);
    FactionsManager& factions = FactionsManager::Instance();
    for (Faction f : {Faction::Police, Faction::Civilian, Faction::Gang}) {
        auto* victim = engine::GameObject::Create("Victim")->AddComponent<Game::Character::HitEntity>();
        victim->Faction = f;
        factions.PlayerAttackHuman(victim);
    }
    EXPECT_FLOAT_EQ(factions.GetPlayerRelationsValue(Faction::Police), -2.f);
    EXPECT_FLOAT_EQ(factions.GetPlayerRelationsValue(Faction::Civilian), -2.f);
    EXPECT_EQ(factions.GetRelations(Faction::Gang, Faction::Police), Relations::Hostile);
}

}  // namespace
