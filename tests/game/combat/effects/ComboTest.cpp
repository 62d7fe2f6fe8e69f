// Kill combos as the registry's kill event drives them on the game clock: the
// overall and weapon runs, the window's end, vehicles and cars, the player's
// death, a missing weapon controller, and a reloaded scene.
#include "tests/game/combat/effects/ComboFixture.h"

#include <vector>

#include "game/character/player/PlayerDieManager.h"
#include "game/character/player/PlayerInteractionsManager.h"
#include "game/combat/effects/SpecialWeaponComboController.h"
#include "game/vehicles/car/VehicleStatus.h"

using Game::Combat::ComboInfo;
using Game::Combat::ComboManager;
using Game::Combat::SpecialWeaponComboController;

namespace {

class ComboTest : public test::ComboFixture {
protected:
    void SetUp() override {
        ComboFixture::SetUp();
        combos->AutoСalculateMaxTime = false;
        combos->MaxTimeBetweenKills = 3.f;
        combos->OverallComboEvent.Listen([this](const ComboInfo& i) { overall.push_back(i.ComboMultiplier); });
        combos->WeaponComboEvent.Listen([this](const ComboInfo& i) {
            weapon.push_back(i.ComboMultiplier);
            weaponNames.push_back(i.WeaponNameInList);
        });
    }
    std::vector<int> overall, weapon;
    std::vector<WeaponNameList> weaponNames;
};

TEST_F(ComboTest, RunsOfKillsCountOverallAndPerWeapon) {
    auto* pistol = MakeWeapon(WeaponNameList::Glock, "Pistol");
    auto* controller = pistol->gameObject().AddComponent<SpecialWeaponComboController>();
    Step();
    struct Case {
        double after;  // s since the previous kill
        WeaponNameList kind;
        int overall, weapon;
    };
    const std::vector<Case> cases = {
        {0.5, WeaponNameList::Glock, 1, 1}, {1.0, WeaponNameList::Glock, 2, 2}, {1.0, WeaponNameList::Glock, 3, 3},
        {1.0, WeaponNameList::Bat, 4, 1},   {3.5, WeaponNameList::Glock, 1, 1},
    };
    for (const Case& c : cases) {
        StepSeconds(c.after);
        Kill(c.kind);
        ASSERT_FALSE(overall.empty());
        EXPECT_EQ(overall.back(), c.overall) << "after " << c.after;
        EXPECT_EQ(weapon.back(), c.weapon) << "after " << c.after;
        if (weapon.size() == 3) {
            EXPECT_EQ(text->text, "X3 COMBO with Pistol");
            EXPECT_TRUE(MeterShown());
        }
    }
    EXPECT_TRUE(controller->comboAllowed);
}

TEST_F(ComboTest, TheMeterCountsDownAndGoesOffWithTheWindow) {
    auto* pistol = MakeWeapon(WeaponNameList::Glock, "Pistol");
    pistol->gameObject().AddComponent<SpecialWeaponComboController>();
    Step();
    Kill(WeaponNameList::Glock);
    Step();
    EXPECT_TRUE(MeterShown());
    StepSeconds(1.5);
    EXPECT_NEAR(slider->value(), 0.5f, 0.02f);
    EXPECT_NEAR(combos->TimeLeft(), 1.5f, 0.03f);
    EXPECT_NEAR(combos->KillingDellay(), 1.5f, 0.03f);
    StepSeconds(1.6);
    EXPECT_FALSE(MeterShown());
    EXPECT_EQ(text->text, "");
    EXPECT_EQ(combos->previousKillTime, 0.f);
}

TEST_F(ComboTest, AKillInTheFrameTheWindowRanOutStartsAgainAtOne) {
    Step();
    Kill(WeaponNameList::Glock);
    Kill(WeaponNameList::Glock);
    // Past the window without the per-frame reset running in between.
    combos->previousKillTime -= 3.1f;
    Kill(WeaponNameList::Glock);
    EXPECT_EQ(overall, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(weapon, (std::vector<int>{1, 2, 1}));
    EXPECT_EQ(weaponNames.back(), WeaponNameList::Glock);
}

TEST_F(ComboTest, TheDefaultsGiveAThreeSecondWindow) {
    combos->AutoСalculateMaxTime = true;  // the defaults: the working value is 0
    combos->MaxTimeBetweenKills = 3.f;
    Step();
    EXPECT_FLOAT_EQ(combos->Window(), 3.f);
    for (int i = 0; i < 3; ++i) {
        Kill(WeaponNameList::Bat);
        StepSeconds(1.0);
    }
    EXPECT_EQ(overall, (std::vector<int>{1, 2, 3}));
    EXPECT_GE(slider->value(), 0.f);
    EXPECT_LE(slider->value(), 1.f);
}

TEST_F(ComboTest, VehiclesCarsDeathAndMissingWeapons) {
    auto* interactions = engine::GameObject::Create("Interactions")
                             ->AddComponent<Game::Character::PlayerInteractionsManager>();
    auto* dieManager = engine::GameObject::Create("Death")->AddComponent<Game::Character::PlayerDieManager>();
    Step();
    // A car is not counted.
    auto* car = engine::GameObject::Create("Car")->AddComponent<Game::Vehicle::VehicleStatus>();
    Game::Combat::EntityManager::Instance().PlayerKillEvent.Invoke(car);
    EXPECT_TRUE(overall.empty());
    // With no weapon controller the weapon reads None.
    Kill(WeaponNameList::None);
    EXPECT_EQ(weaponNames.back(), WeaponNameList::None);
    // In a vehicle only the overall combo is told.
    interactions->inVehicle = true;
    Kill(WeaponNameList::Bat);
    EXPECT_EQ(overall, (std::vector<int>{1, 2}));
    EXPECT_EQ(weapon.size(), 1u);
    // The player's death empties both combos.
    dieManager->PlayerDiedEvent.Invoke(1.f);
    EXPECT_EQ(combos->OverallComboInfo().ComboMultiplier, 0);
    EXPECT_EQ(combos->WeaponComboInfo().ComboMultiplier, 0);
    interactions->inVehicle = false;
    Kill(WeaponNameList::Bat);
    EXPECT_EQ(overall.back(), 1);
    EXPECT_EQ(weapon.back(), 1);
}

TEST_F(ComboTest, AKillAfterTheManagerIsGoneReachesNothing) {
    Step();
    engine::GameObject::Destroy(&combos->gameObject());
    Step();
    EXPECT_EQ(ComboManager::Instance(), nullptr);
    Kill(WeaponNameList::Bat);  // ASan reports a use after free if a handler survived
    EXPECT_TRUE(overall.empty());
}

}  // namespace
