// A scene with the combo manager and its HUD meter, kills raised through the
// registry's player-kill event, and a plain weapon for the combo controllers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/objects/GameObject.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Text.h"
#include "game/character/body/HitEntity.h"
#include "game/combat/ComboManager.h"
#include "game/combat/EntityManager.h"
#include "game/combat/weapons/Weapon.h"
#include "tests/support/Headless.h"

namespace test {

// Attacking does nothing, since the tests report kills through the event and need the weapon just
// for its kind and name.
class PlainWeapon : public Game::Weapons::Weapon {
public:
    void Attack(HitEntity*) override {}
    void Attack(HitEntity*, engine::Vec3) override {}
    void Attack(HitEntity*, HitEntity*) override {}
};

// Holds the combo manager wired to a panel, a text and a slider. Kill reports a victim to the
// registry's event, the manager and the controllers react to it, and MeterShown reads the result
// from the HUD.
class ComboFixture : public HeadlessTest {
protected:
    using WeaponNameList = Game::Items::WeaponNameList;

    void SetUp() override {
        HeadlessTest::SetUp();
        // The registry is reset before the manager is created, because the manager hears kills
        // through the registry's event and a later reset would cut it off.
        Game::Combat::EntityManager::ResetInstance();
        combos = engine::GameObject::Create("Combos")->AddComponent<Game::Combat::ComboManager>();
        panel = engine::GameObject::Create("ComboPanel");
        text = engine::GameObject::Create("ComboText", &panel->transform())->AddComponent<engine::Text>();
        slider = engine::GameObject::Create("ComboSlider", &panel->transform())->AddComponent<engine::Slider>();
        // The HUD references are set before the first step, so the manager has them from its first
        // frame on.
        combos->ComboPanel = engine::Ref<engine::Transform>(&panel->transform());
        combos->ComboMeterText = engine::Ref<engine::Text>(text);
        combos->ComboMeterSlider = engine::Ref<engine::Slider>(slider);
    }
    void TearDown() override {
        Game::Combat::EntityManager::ResetInstance();
        HeadlessTest::TearDown();
    }
    // A victim the player kills with `weapon` (None: the current weapon's).
    Game::Character::HitEntity* Kill(WeaponNameList weapon, float experience = 100.f) {
        auto* victim = engine::GameObject::Create("Victim")->AddComponent<Game::Character::HitEntity>();
        // The weapon travels on the victim as a plain integer. The victim takes no damage and does
        // not die; the event alone stands for the kill.
        victim->KilledByAbillity = int32_t(weapon);
        victim->ExperienceForAKill = experience;
        Game::Combat::EntityManager::Instance().PlayerKillEvent.Invoke(victim);
        return victim;
    }
    PlainWeapon* MakeWeapon(WeaponNameList kind, const std::string& name) {
        auto* w = engine::GameObject::Create(name)->AddComponent<PlainWeapon>();
        w->WeaponNameInList = kind;
        w->Name = name;
        return w;
    }
    // The panel and the text are switched separately, so both must be on. The slider's own state
    // is not looked at.
    bool MeterShown() const { return panel->activeSelf() && text->gameObject().activeSelf(); }

    Game::Combat::ComboManager* combos = nullptr;
    engine::GameObject* panel = nullptr;
    engine::Text* text = nullptr;
    engine::Slider* slider = nullptr;
};

}  // namespace test
