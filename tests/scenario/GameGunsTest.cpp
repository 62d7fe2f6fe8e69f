// The hero's guns in the "Game" scene: the pistol fired through the weapon
// controller's requests, as the shooting state will, at a gang member 10 m
// ahead (a civilian pedestrian made a gangster here), its cartridge emptied
// and reloaded with the HUD text following, a long stepped run, the bullets
// panel when every round is gone, and the auto-aim switch in the pause panel.
#include <gtest/gtest.h>

#include <cmath>

#include "content/scenes/game/hero/GameGuns.h"
#include "content/scenes/game/hero/GameHero.h"
#include "content/scenes/game/hero/GameWeapons.h"
#include "content/scenes/game/streets/GameTraffic.h"
#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "engine/ui/events/UiProbe.h"
#include "engine/ui/widgets/Text.h"
#include "engine/ui/widgets/Toggle.h"
#include "game/character/player/Player.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/combat/enemy/smart/SmartHumanoidController.h"
#include "game/combat/targets/TargetManager.h"
#include "game/combat/weapons/AmmoManager.h"
#include "game/combat/weapons/JointAmmoContainer.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/WeaponController.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/ui/hud/UIGame.h"
#include "tests/scenario/GameSceneFixture.h"

using engine::GameObject;
using engine::Vec3;
using Game::Character::RangedAttackState;
using Game::Weapons::RangedWeapon;
using Game::Weapons::WeaponController;

namespace {

constexpr float kAhead = 10.f;  // m to the gangster

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class GameGunsTest : public test::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        LoadGameScene(2);
        hero = GameObject::Find(content::kHeroObject);
        ASSERT_NE(hero, nullptr);
        controller = hero->GetComponent<WeaponController>();
        player = hero->GetComponent<Game::Character::Player>();
        ASSERT_TRUE(controller && player);
        StepSeconds(0.5);  // the hero lands and its weapons are set up
        controller->ChooseSlot(2);
        pistol = dynamic_cast<RangedWeapon*>(controller->CurrentWeapon());
        ASSERT_NE(pistol, nullptr);
        ASSERT_EQ(pistol->Name, "Pistol");
    }

    // A pedestrian kAhead metres along a clear line from the hero, facing it,
    // made a hostile gang member with a deep pool of health; the hero turned to it.
    Game::Enemy::BaseStatusNPC* Gangster() {
        const Vec3 chest = hero->transform().position() + Vec3{0.f, 1.2f, 0.f};
        for (int step = 0; step < 12; ++step) {
            const Vec3 dir = engine::Quat::Euler(0.f, 30.f * float(step), 0.f) * Vec3{0.f, 0.f, 1.f};
            if (engine::Physics::Raycast(chest, dir, kAhead + 2.f, content::GameShootingMask())) continue;
            if (!engine::Physics::Raycast(chest + dir * kAhead, Vec3{0.f, -1.f, 0.f}, 3.f)) continue;  // ground there
            hero->transform().SetRotation(engine::Quat::LookRotation(dir));
            const Vec3 at = hero->transform().position() + dir * kAhead;
            GameObject* npc = Game::GlobalComponent::PoolManager::Instance().GetFromPool(
                content::kPedestrianTemplates[0], at, engine::Quat::LookRotation(-dir));
            auto* status = npc ? npc->GetComponentInChildren<Game::Enemy::BaseStatusNPC>() : nullptr;
            if (!status) return nullptr;
            status->Faction = Faction::Gang;
            status->Health.Setup(100000.f, 100000.f);
            return status;
        }
        return nullptr;
    }
    // One request of the shooting state: at the victim, fired at once.
    void Request(Game::Character::HitEntity* victim) {
        controller->Attack(victim);
        controller->AttackWithWeapon();
        Step(1);
    }
    Game::Weapons::JointAmmoContainer* Nine() const {
        return AmmoManager::Instance()->GetContainer(AmmoTypes::mm9);
    }

    GameObject* hero = nullptr;
    WeaponController* controller = nullptr;
    Game::Character::Player* player = nullptr;
    RangedWeapon* pistol = nullptr;
};

TEST_F(GameGunsTest, ThePistolEmptiesItsCartridgeIntoAGangsterAndReloads) {
    Game::Enemy::BaseStatusNPC* gangster = Gangster();
    ASSERT_NE(gangster, nullptr) << "no clear line round the hero";
    auto* npc = gangster->GetComponent<Game::Enemy::BaseNPC>();
    ASSERT_NE(npc, nullptr);
    auto* text = controller->AmmoText.get();
    ASSERT_NE(text, nullptr);
    const int32_t reserve = Nine()->AmmoCount();
    EXPECT_EQ(text->text, "12 / " + std::to_string(reserve));

    int shots = 0;
    pistol->AfterAttackEvent.Listen([&](Game::Weapons::Weapon*) { ++shots; });
    // Whether the line from the muzzle to where the gun aims at him is clear
    // of anything solid (he backs away, and may pass behind a street prop).
    auto clearLine = [&] {
        engine::Transform* muzzle = pistol->Muzzle.get();
        const Vec3 from = muzzle ? muzzle->position() : hero->transform().position();
        const Vec3 to = gangster->transform().position() + gangster->NPCShootVectorOffset() - from;
        engine::RaycastHit hit;
        return !engine::Physics::Raycast(from, to.normalized(), hit, to.magnitude(), content::GameShootingMask(),
                                         engine::QueryTriggers::Ignore) ||
               hit.collider->transform().IsChildOf(npc->transform());
    };
    float health = gangster->Health.Current;
    int hitsTaken = 0, clearShots = 0;
    for (int frame = 0; frame < 600 && shots < 12; ++frame) {
        const int before = shots;
        Request(gangster);
        if (shots > before) {
            const bool clear = clearLine();
            clearShots += clear;
            if (clear) {
                EXPECT_LT(gangster->Health.Current, health) << "shot " << shots << " missed";
            } else {
                EXPECT_EQ(gangster->Health.Current, health) << "shot " << shots << " went through cover";
            }
            hitsTaken += gangster->Health.Current < health;
            health = gangster->Health.Current;
        }
    }
    ASSERT_EQ(shots, 12);
    EXPECT_EQ(hitsTaken, clearShots);
    EXPECT_GE(clearShots, 10) << "the gangster stayed in the open";
    EXPECT_EQ(pistol->AmmoInCartridgeCount(), 0);
    EXPECT_EQ(text->text, "0 / " + std::to_string(reserve));

    // Hit, it turned on the hero: the smart controller took the hero as its target.
    auto* smart = dynamic_cast<Game::Enemy::SmartHumanoidController*>(npc->CurrentController());
    ASSERT_NE(smart, nullptr);
    ASSERT_FALSE(smart->personalTargets.empty());
    EXPECT_EQ(smart->personalTargets.front().get(), player);

    // The next request starts a reload of a second.
    StepSeconds(0.3);
    Request(gangster);
    EXPECT_TRUE(pistol->IsRecharging);
    EXPECT_EQ(pistol->GetRangedAttackState(), RangedAttackState::Recharge);
    StepSeconds(0.8);
    EXPECT_TRUE(pistol->IsRecharging);
    StepSeconds(0.3);
    EXPECT_FALSE(pistol->IsRecharging);
    EXPECT_EQ(pistol->AmmoInCartridgeCount(), 12);
    EXPECT_EQ(text->text, "12 / " + std::to_string(reserve - 12));
}

TEST_F(GameGunsTest, AHundredSteppedRequestsStayFiniteAndThrowNothing) {
    Game::Enemy::BaseStatusNPC* gangster = Gangster();
    ASSERT_NE(gangster, nullptr);
    const int64_t thrown = engine::Log::ExceptionCount();
    for (int i = 0; i < 100; ++i) {
        Request(gangster);
        ASSERT_TRUE(Finite(pistol->LastHitPosition)) << i;
        ASSERT_TRUE(Finite(pistol->LastHitDirectionVector)) << i;
        ASSERT_TRUE(Finite(hero->transform().position())) << i;
        ASSERT_TRUE(Finite(gangster->transform().position())) << i;
    }
    EXPECT_EQ(engine::Log::ExceptionCount(), thrown);
    EXPECT_GT(pistol->AmmoCount(), 0);
}

TEST_F(GameGunsTest, OutOfEveryRoundTheBulletsPanelOpensAndHoldsThePause) {
    Nine()->SetAmmoCount(0);
    pistol->SetAmmoInCartridgeCount(0);
    controller->UpdateAmmoText();
    EXPECT_EQ(controller->AmmoText->text, "0 / 0");
    Game::UI::UIGame* hud = Game::UI::UIGame::Instance();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->bulletsUI.get()->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0.f);

    // The bullet reward (id 9) pays a stack of the pistol's rounds.
    hud->BulletsUIDisActive();
    player->AddAmmoForCurrentWeapon();
    EXPECT_EQ(Nine()->AmmoCount(), 24);
}

TEST_F(GameGunsTest, TheAutoAimSwitchInThePausePanelIsStored) {
    auto* aim = Game::Combat::TargetManager::TryInstance();
    ASSERT_NE(aim, nullptr);
    EXPECT_TRUE(aim->UseAutoAim);
    GameObject* pause = engine::UiProbe::Find("Pause");
    ASSERT_NE(pause, nullptr);
    ASSERT_TRUE(engine::UiProbe::Click(*pause));
    Step(2);
    GameObject* toggle = engine::UiProbe::Find(content::kAutoAimToggleObject);
    ASSERT_NE(toggle, nullptr);
    ASSERT_TRUE(engine::UiProbe::Click(*toggle));
    Step(1);
    EXPECT_FALSE(aim->UseAutoAim);
    EXPECT_FALSE(toggle->GetComponent<engine::Toggle>()->isOn());
    EXPECT_FALSE(Game::GlobalComponent::BaseProfile::ResolveValue<bool>("AutoAim", true));
}

}  // namespace
