// The NPC weapon controller on its own object: the choice of weapon, the
// attack state it hands the animator, the damage road of its blows, and the
// body-part zones that pass hits on.
#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/character/body/HitEntity.h"
#include "game/combat/enemy/BodyPartDamageReciever.h"
#include "game/combat/weapons/MeleeWeapon.h"
#include "game/combat/weapons/RangedWeapon.h"
#include "game/combat/weapons/SmartHumanoidWeaponController.h"
#include "tests/support/Headless.h"

namespace {

using engine::GameObject;
using Game::Character::DamageType;
using Game::Character::HitEntity;
using Game::Character::MeleeAttackState;
using Game::Character::RangedAttackState;
using Game::Weapons::MeleeWeapon;
using Game::Weapons::RangedWeapon;
using Game::Weapons::SmartHumanoidWeaponController;
using Game::Weapons::WeaponArchetype;

class NpcWeaponsTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        root = GameObject::Create("Controller");
        root->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        controller = root->AddComponent<SmartHumanoidWeaponController>();
    }
    RangedWeapon* Pistol(int reserve, int cartridge) {
        auto* gun = GameObject::Create("Pistol", &root->transform())->AddComponent<RangedWeapon>();
        gun->Archetype = WeaponArchetype::Ranged;
        gun->RangedType = Game::Weapons::RangedWeaponType::Pistol;
        gun->AmmoCartridgeCapacity = 12;
        gun->AmmoOutOfCartridgeCount = reserve;
        gun->SetAmmoInCartridgeCount(cartridge);
        gun->AttackDelay = 0.5f;
        return gun;
    }
    MeleeWeapon* Knife() {
        auto* knife = GameObject::Create("Knife", &root->transform())->AddComponent<MeleeWeapon>();
        knife->Archetype = WeaponArchetype::Melee;
        knife->MeleeType = MeleeWeapon::MeleeWeaponType::Knife;
        knife->Damage = 15.f;
        knife->AttackDelay = 0.5f;
        knife->WeaponDamageType = DamageType::MeleeHit;
        return knife;
    }
    HitEntity* Victim(engine::Vec3 at) {
        auto* e = GameObject::Create("Victim")->AddComponent<HitEntity>();
        e->transform().SetPosition(at);
        e->Faction = Faction::Civilian;
        e->Health.Setup(100.f, 100.f);
        e->Initialization(false);
        return e;
    }
    GameObject* root = nullptr;
    SmartHumanoidWeaponController* controller = nullptr;
};

TEST_F(NpcWeaponsTest, AnEmptyPistolLeavesTheKnifeInHandAndASingleWeaponNeverSwitches) {
    Pistol(0, 0);
    MeleeWeapon* knife = Knife();
    Step();
    controller->Init(nullptr);
    EXPECT_EQ(controller->CurrentWeapon(), knife);
    EXPECT_FALSE(controller->ActivateWeaponByType(WeaponArchetype::Ranged));
    EXPECT_EQ(controller->CurrentWeapon(), knife);

    controller->DeInit();
    knife->transform().SetParent(nullptr);
    controller->Init(nullptr);  // the empty pistol alone
    ASSERT_NE(controller->CurrentWeapon(), nullptr);
    EXPECT_EQ(controller->CurrentWeapon()->Archetype, WeaponArchetype::Ranged);
    EXPECT_FALSE(controller->ActivateWeaponByType(WeaponArchetype::Melee));
    EXPECT_FALSE(controller->CheckCurrentWeaponAmmoExist());
}

TEST_F(NpcWeaponsTest, TheAttackStateCarriesTheGunsKindAndItsOwnState) {
    RangedWeapon* gun = Pistol(24, 12);
    Step();
    controller->Init(nullptr);
    StepSeconds(1.0);  // past the cool-down the game starts with
    auto idle = controller->UpdateAttackState(false);
    EXPECT_EQ(int(idle.RangedWeaponType), int(Game::Weapons::RangedWeaponType::Pistol));
    EXPECT_FALSE(idle.Aim);
    EXPECT_EQ(idle.RangedAttackState, RangedAttackState::None);
    EXPECT_EQ(idle.MeleeAttackState, MeleeAttackState::None);
    EXPECT_FALSE(idle.CanAttack);

    auto aim = controller->UpdateAttackState(true);
    EXPECT_TRUE(aim.Aim);
    EXPECT_EQ(aim.RangedAttackState, gun->GetRangedAttackState());
    EXPECT_EQ(aim.CanAttack, aim.RangedAttackState == RangedAttackState::Shoot);
    gun->lastAttackTime = static_cast<float>(engine::Time::time());
    auto cooling = controller->UpdateAttackState(true);
    EXPECT_NE(cooling.RangedAttackState, RangedAttackState::Shoot);
    EXPECT_FALSE(cooling.CanAttack);
}

TEST_F(NpcWeaponsTest, AKnifeSwingsARandomSwingAndHitsTheVictimAtItsOwnDamage) {
    MeleeWeapon* knife = Knife();
    auto* controllerAsOwner = root->AddComponent<HitEntity>();
    controllerAsOwner->Faction = Faction::Gang;
    GameObject* swing = GameObject::Create("Swing", &knife->transform());
    swing->transform().SetLocalPosition({0.f, 0.f, 1.f});
    auto* box = swing->AddComponent<engine::BoxCollider>();
    box->SetSize({0.6f, 0.6f, 0.6f});
    box->SetIsTrigger(true);
    knife->MeleeAnimations.push_back(
        {MeleeAttackState::PunchLeft2, engine::Ref<Game::Weapons::MeleeDamageTrigger>(swing->AddComponent<Game::Weapons::MeleeDamageTrigger>()), 0.5f});
    Step();
    controller->Init(nullptr);
    StepSeconds(1.0);
    HitEntity* victim = Victim({0.f, 0.f, 1.f});
    victim->gameObject().AddComponent<engine::BoxCollider>()->SetSize({0.4f, 1.8f, 0.4f});

    auto s = controller->UpdateAttackState(true);
    EXPECT_EQ(s.MeleeAttackState, MeleeAttackState::PunchLeft2);
    EXPECT_EQ(int(s.MeleeWeaponType), int(MeleeWeapon::MeleeWeaponType::Knife));
    EXPECT_TRUE(s.CanAttack);
    controller->MeleeWeaponAttack(int32_t(s.MeleeAttackState));
    EXPECT_EQ(controller->UpdateAttackState(true).MeleeAttackState, MeleeAttackState::Idle);
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(victim->Health.Current, 85.f);
    controller->AttackWithWeapon();  // a melee weapon hits only through its swings
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(victim->Health.Current, 85.f);
}

TEST_F(NpcWeaponsTest, ABodyPartScalesEveryHitButMeleeAndWithoutAnOwnerDoesNothing) {
    HitEntity* npc = Victim({0.f, 0.f, 0.f});
    auto* head = GameObject::Create("Head")->AddComponent<Game::Enemy::BodyPartDamageReciever>();
    head->DamageCounter = 2.f;
    struct Case {
        DamageType type;
        float lost;
    };
    float health = 100.f;
    for (Case c : {Case{DamageType::Bullet, 20.f}, Case{DamageType::MeleeHit, 10.f}}) {
        head->RerouteEntity = engine::Ref<HitEntity>(npc);
        head->OnHit(c.type, nullptr, 10.f, {}, {}, 0.f);
        health -= c.lost;
        EXPECT_FLOAT_EQ(npc->Health.Current, health) << int(c.type);
    }
    head->RerouteEntity.reset();
    head->OnHit(DamageType::Bullet, nullptr, 10.f, {}, {}, 0.f);
    EXPECT_FLOAT_EQ(npc->Health.Current, health);
}

}  // namespace
