// The NPC weapon controller on its own object: the pooled kit it draws into
// the NPC's hands, the choice of weapon, the attack state it hands the
// animator, the damage road of its blows, and the body-part zones that pass
// hits on.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/character/body/HitEntity.h"
#include "game/combat/enemy/BaseNPC.h"
#include "game/combat/enemy/BodyPartDamageReciever.h"
#include "game/combat/enemy/smart/WeaponForSmartHumanoidNPC.h"
#include "game/foundation/pools/PoolManager.h"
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
using Game::Enemy::WeaponForSmartHumanoidNPC;
using Game::Weapons::MeleeWeapon;
using Game::Weapons::RangedWeapon;
using Game::Weapons::SmartHumanoidWeaponController;
using Game::Weapons::WeaponArchetype;

// The controller draws a pooled copy of the NPC's kit: the fixture's weapons
// are built into a kit object in the scene, the NPC has two hands.
class NpcWeaponsTest : public test::HeadlessTest {
protected:
    // The kit is built before the NPC because NewNpc stores the kit pointer in the NPC's links.
    // The controller is only added here, not initialised: each test first hangs its weapons on the
    // kit and then calls Init, so the copy that Init draws already contains them.
    void SetUp() override {
        HeadlessTest::SetUp();
        pools = GameObject::Create("Pools")->AddComponent<Game::GlobalComponent::PoolManager>();
        kit = NewKit("Kit");
        npc = NewNpc("Npc", true);
        root = GameObject::Create("Controller");
        controller = root->AddComponent<SmartHumanoidWeaponController>();
    }
    // Both placeholders start as children of the kit. RightOf hangs the weapons under the right
    // one, and after DeInit the tests expect both to be back under their kit.
    static GameObject* NewKit(const char* name) {
        GameObject* g = GameObject::Create(name);
        g->SetActive(false);  // a kit source, copied by the pool
        auto* k = g->AddComponent<WeaponForSmartHumanoidNPC>();
        k->RightHandWeaponPlaceholder = engine::Ref<engine::Transform>(&GameObject::Create("Right", &g->transform())->transform());
        k->LeftHandWeaponPlaceholder = engine::Ref<engine::Transform>(&GameObject::Create("Left", &g->transform())->transform());
        return g;
    }
    // An NPC (kinematic body, Gang status) naming the fixture's kit, with or without hands.
    Game::Enemy::BaseNPC* NewNpc(const char* name, bool hands) {
        GameObject* g = GameObject::Create(name);
        // Kinematic, so gravity does not pull the NPC away while a test steps; this fixture has no
        // floor.
        g->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        // The reuse test expects this HitEntity to be the owner of the knife's damage trigger once
        // the NPC holds the knife.
        auto* owner = g->AddComponent<HitEntity>();
        owner->Faction = Faction::Gang;
        auto* n = g->AddComponent<Game::Enemy::BaseNPC>();
        // Without hands both links stay unset, which is the "no hands" case further down.
        if (hands) {
            n->SpecificNpcLinks.RightHand = engine::Ref<engine::Transform>(&GameObject::Create("RightHand", &g->transform())->transform());
            n->SpecificNpcLinks.LeftHand = engine::Ref<engine::Transform>(&GameObject::Create("LeftHand", &g->transform())->transform());
        }
        // Takes whatever `kit` holds at the time of the call. A test that wants another kit, or
        // none, overwrites this link before Init.
        n->SpecificNpcLinks.UsingWeapons = engine::Ref<GameObject>(kit);
        return n;
    }
    // Neither the component nor the placeholder is checked for null, so `k` has to come from
    // NewKit.
    static engine::Transform& RightOf(GameObject* k) {
        return *k->GetComponent<WeaponForSmartHumanoidNPC>()->RightHandWeaponPlaceholder;
    }
    // Adds a gun to the right hand of `in`, or of the fixture's kit when `in` is null. `reserve`
    // counts the rounds outside the cartridge and `cartridge` those loaded, so Pistol(0, 0) is a
    // gun that cannot fire at all.
    RangedWeapon* Pistol(int reserve, int cartridge, GameObject* in = nullptr) {
        auto* gun = GameObject::Create("Pistol", &RightOf(in ? in : kit))->AddComponent<RangedWeapon>();
        gun->Archetype = WeaponArchetype::Ranged;
        gun->RangedType = Game::Weapons::RangedWeaponType::Pistol;
        gun->AmmoCartridgeCapacity = 12;
        gun->AmmoOutOfCartridgeCount = reserve;
        gun->SetAmmoInCartridgeCount(cartridge);
        gun->AttackDelay = 0.5f;
        return gun;
    }
    // Comes without any swing. A test that needs the knife to hit adds an entry to MeleeAnimations
    // on this source before Init, so that the drawn copy has it too.
    MeleeWeapon* Knife() {
        auto* knife = GameObject::Create("Knife", &RightOf(kit))->AddComponent<MeleeWeapon>();
        knife->Archetype = WeaponArchetype::Melee;
        knife->MeleeType = MeleeWeapon::MeleeWeaponType::Knife;
        knife->Damage = 15.f;
        knife->AttackDelay = 0.5f;
        knife->WeaponDamageType = DamageType::MeleeHit;
        return knife;
    }
    // Full health of 100 makes the damage easy to read off: a single knife blow of 15 leaves 85.
    HitEntity* Victim(engine::Vec3 at) {
        auto* e = GameObject::Create("Victim")->AddComponent<HitEntity>();
        e->transform().SetPosition(at);
        e->Faction = Faction::Civilian;
        e->Health.Setup(100.f, 100.f);
        e->Initialization(false);
        return e;
    }
    // Null when the hand is empty and also when it holds another kind of weapon, so a non-null
    // result proves both that something is held and what kind it is.
    template <class T>
    T* InHand() const {
        return dynamic_cast<T*>(controller->CurrentWeapon());
    }
    // Plain pointers to scene objects; the fixture itself deletes none of them.
    Game::GlobalComponent::PoolManager* pools = nullptr;
    GameObject* kit = nullptr;
    Game::Enemy::BaseNPC* npc = nullptr;
    GameObject* root = nullptr;
    SmartHumanoidWeaponController* controller = nullptr;
};

TEST_F(NpcWeaponsTest, AnEmptyPistolLeavesTheKnifeInHandAndASingleWeaponNeverSwitches) {
    // The empty gun comes first in the kit, so finding the knife in hand shows that the choice
    // goes by ammunition and not just by order.
    Pistol(0, 0);
    Knife();
    Step();
    controller->Init(npc);
    // The gun without rounds is passed over for the hand but stays in the list.
    ASSERT_EQ(controller->Weapons.size(), 2u);
    ASSERT_NE(InHand<MeleeWeapon>(), nullptr);
    EXPECT_EQ(InHand<MeleeWeapon>()->MeleeType, MeleeWeapon::MeleeWeaponType::Knife);
    // A refused switch must leave the present weapon in hand, which the next check confirms.
    EXPECT_FALSE(controller->ActivateWeaponByType(WeaponArchetype::Ranged));
    EXPECT_NE(InHand<MeleeWeapon>(), nullptr);

    // The first kit has to go back before the NPC names another one, so that the second Init
    // starts with nothing drawn.
    controller->DeInit();
    GameObject* pistolOnly = NewKit("PistolOnly");
    Pistol(0, 0, pistolOnly);
    npc->SpecificNpcLinks.UsingWeapons = engine::Ref<GameObject>(pistolOnly);
    controller->Init(npc);  // the empty pistol alone
    // With no alternative the empty gun is drawn after all. The request for a melee weapon then
    // fails because this kit has none.
    ASSERT_NE(InHand<RangedWeapon>(), nullptr);
    EXPECT_FALSE(controller->ActivateWeaponByType(WeaponArchetype::Melee));
    EXPECT_FALSE(controller->CheckCurrentWeaponAmmoExist());
}

TEST_F(NpcWeaponsTest, AReusedKitStartsWithTheFirstUsesReservesAndComesHomeInBetween) {
    // Only the reserve of 24 is kept for comparison; the 12 loaded rounds are not part of the
    // recorded start value.
    const int32_t reserve = Pistol(24, 12)->AmmoOutOfCartridgeCount;
    MeleeWeapon* source = Knife();
    GameObject* swing = GameObject::Create("Swing", &source->transform());
    swing->AddComponent<engine::BoxCollider>()->SetIsTrigger(true);
    // The swing belongs to the source knife before the kit is drawn. The copy must then have a
    // trigger of its own, which is followed below through two owners.
    source->MeleeAnimations.push_back(
        {MeleeAttackState::StabRight1, engine::Ref<Game::Weapons::MeleeDamageTrigger>(swing->AddComponent<Game::Weapons::MeleeDamageTrigger>()), 0.5f});
    Step();
    controller->Init(npc);
    WeaponForSmartHumanoidNPC* copy = controller->currentInitedWeapons.get();
    ASSERT_NE(copy, nullptr);
    // Drawing a kit changes three parents: the kit goes under the controller and each placeholder
    // under one of the NPC's hands. DeInit has to undo the last two, or the kit would go home
    // without its weapons.
    EXPECT_EQ(&copy->transform().parent()->gameObject(), root) << "the kit rides under the controller";
    EXPECT_EQ(copy->RightHandWeaponPlaceholder->parent(), npc->SpecificNpcLinks.RightHand.get());
    EXPECT_EQ(copy->LeftHandWeaponPlaceholder->parent(), npc->SpecificNpcLinks.LeftHand.get());
    auto* gun = InHand<RangedWeapon>();
    ASSERT_NE(gun, nullptr);
    EXPECT_TRUE(gun->gameObject().activeSelf());
    // The start reserves are in the order of the weapons in the kit: the gun at index 0 and the
    // knife at index 1.
    ASSERT_EQ(copy->weaponsStartAmmo.size(), 2u);
    EXPECT_EQ(copy->weaponsStartAmmo[0], reserve);
    EXPECT_EQ(copy->weaponsStartAmmo[1], 0) << "the knife has no reserve";
    gun->AmmoOutOfCartridgeCount = 3;  // the first NPC spent most of it
    // The drawn knife is a different object from `source`, so it is looked up by type in the
    // controller's list.
    MeleeWeapon* knife = nullptr;
    for (const auto& w : controller->Weapons)
        if (auto* m = dynamic_cast<MeleeWeapon*>(w.get())) knife = m;
    ASSERT_NE(knife, nullptr);
    controller->ChangeWeapon(knife);  // and swung its knife too
    Step();
    ASSERT_FALSE(knife->MeleeAnimations.empty());
    Game::Weapons::MeleeDamageTrigger* trigger = knife->MeleeAnimations.front().DamageTrigger.get();
    ASSERT_NE(trigger, nullptr);
    // The trigger learns its owner from the NPC that holds the knife; the test never sets it on
    // the source.
    EXPECT_EQ(trigger->owner.get(), npc->gameObject().GetComponent<HitEntity>());

    controller->DeInit();
    EXPECT_TRUE(controller->Weapons.empty());
    EXPECT_EQ(controller->CurrentWeapon(), nullptr);
    EXPECT_EQ(controller->currentInitedWeapons.get(), nullptr);
    // `copy` and `gun` may still be read after DeInit because the kit went back to the pool and
    // was not destroyed.
    EXPECT_EQ(copy->RightHandWeaponPlaceholder->parent(), &copy->transform());
    EXPECT_EQ(copy->LeftHandWeaponPlaceholder->parent(), &copy->transform());
    EXPECT_FALSE(pools->IsInUse(&copy->gameObject()));
    EXPECT_FALSE(gun->gameObject().activeSelf());

    Game::Enemy::BaseNPC* second = NewNpc("Second", true);
    // A second controller shows that the restored ammunition comes with the kit and not from
    // anything the first controller remembered.
    auto* other = GameObject::Create("OtherController")->AddComponent<SmartHumanoidWeaponController>();
    other->Init(second);
    // An assertion, because the checks below on `gun`, `knife` and `trigger` mean something only
    // if this is the same kit.
    ASSERT_EQ(other->currentInitedWeapons.get(), copy) << "the pool hands the same kit out again";
    EXPECT_EQ(other->CurrentWeapon(), gun);
    // The put-away cartridge went into the reserve, which the kit then set
    // back to the first use's; drawing the gun loads from it.
    EXPECT_EQ(gun->AmmoCount(), reserve) << "the first use's reserve, not what was left";
    EXPECT_EQ(copy->RightHandWeaponPlaceholder->parent(), second->SpecificNpcLinks.RightHand.get());

    // Its knife's swing now belongs to the second NPC: the first is a victim like any other.
    other->ChangeWeapon(knife);
    // This is the same trigger object that named the first NPC above, so the owner has to be
    // replaced at each new use. Kept from the first use, it would credit the second NPC's blows to
    // the first.
    EXPECT_EQ(trigger->owner.get(), second->gameObject().GetComponent<HitEntity>());
}

TEST_F(NpcWeaponsTest, NoKitOrNoHandsMeansNoWeaponAndAttacksDoNothing) {
    // The kit holds a loaded gun, so in the "no hands" case the missing hands are the only reason
    // for having no weapon.
    Pistol(24, 12);
    Step();
    struct Case {
        const char* name;
        bool hands, kit;
    };
    for (Case c : {Case{"no kit named", true, false}, Case{"no hands", false, true}}) {
        SCOPED_TRACE(c.name);
        Game::Enemy::BaseNPC* who = NewNpc(c.name, c.hands);
        // NewNpc names the fixture's kit for every NPC, so the link is cleared here, before Init
        // reads it.
        if (!c.kit) who->SpecificNpcLinks.UsingWeapons.reset();
        controller->Init(who);
        EXPECT_TRUE(controller->Weapons.empty());
        EXPECT_EQ(controller->CurrentWeapon(), nullptr);
        // These three calls have no result to check; the test wants them to return quietly while
        // no weapon is held.
        controller->Attack(Victim({0.f, 0.f, 2.f}));
        controller->AttackWithWeapon();
        controller->MeleeWeaponAttack(0);
        // An attack is asked for here, and the state must still refuse it.
        auto s = controller->UpdateAttackState(true);
        EXPECT_FALSE(s.CanAttack);
        EXPECT_EQ(s.MeleeAttackState, MeleeAttackState::None);
        controller->DeInit();
    }
    // One warning for two cases: the NPC without hands does name a kit and must not add to this
    // count.
    EXPECT_EQ(engine::Log::CountContaining("names no weapon kit", engine::LogLevel::Warning), 1);
    controller->Init(NewNpc("no kit named", true));
    controller->DeInit();
}

TEST_F(NpcWeaponsTest, TheAttackStateCarriesTheGunsKindAndItsOwnState) {
    Pistol(24, 12);
    Step();
    controller->Init(npc);
    RangedWeapon* gun = InHand<RangedWeapon>();
    ASSERT_NE(gun, nullptr);
    StepSeconds(1.0);  // past the cool-down the game starts with
    // With no attack wanted the state still tells the animator which gun is held, but neither aims
    // nor shoots.
    auto idle = controller->UpdateAttackState(false);
    EXPECT_EQ(idle.RangedWeaponType, Game::Character::RangedWeaponType::Pistol);
    EXPECT_FALSE(idle.Aim);
    EXPECT_EQ(idle.RangedAttackState, RangedAttackState::None);
    EXPECT_EQ(idle.MeleeAttackState, MeleeAttackState::None);
    EXPECT_FALSE(idle.CanAttack);

    auto aim = controller->UpdateAttackState(true);
    EXPECT_TRUE(aim.Aim);
    EXPECT_EQ(aim.RangedAttackState, gun->GetRangedAttackState());
    // CanAttack is tied to the Shoot state, so the comparison holds whichever state the gun is in
    // at this moment.
    EXPECT_EQ(aim.CanAttack, aim.RangedAttackState == RangedAttackState::Shoot);
    // Makes the gun look as if it had fired just now without spending a round, which puts it
    // inside its 0.5 attack delay.
    gun->lastAttackTime = static_cast<float>(engine::Time::time());
    auto cooling = controller->UpdateAttackState(true);
    EXPECT_NE(cooling.RangedAttackState, RangedAttackState::Shoot);
    EXPECT_FALSE(cooling.CanAttack);
}

TEST_F(NpcWeaponsTest, AKnifeSwingsARandomSwingAndHitsTheVictimAtItsOwnDamage) {
    MeleeWeapon* source = Knife();
    GameObject* swing = GameObject::Create("Swing", &source->transform());
    // The swing's box lies 1 m ahead and is 0.6 m deep, so it reaches from 0.7 to 1.3 m. The
    // victim's box, 0.4 m deep around the same point, sits inside that range.
    swing->transform().SetLocalPosition({0.f, 0.f, 1.f});
    auto* box = swing->AddComponent<engine::BoxCollider>();
    box->SetSize({0.6f, 0.6f, 0.6f});
    box->SetIsTrigger(true);
    source->MeleeAnimations.push_back(
        {MeleeAttackState::PunchLeft2, engine::Ref<Game::Weapons::MeleeDamageTrigger>(swing->AddComponent<Game::Weapons::MeleeDamageTrigger>()), 0.5f});
    Step();
    controller->Init(npc);
    ASSERT_NE(InHand<MeleeWeapon>(), nullptr);
    StepSeconds(1.0);
    HitEntity* victim = Victim({0.f, 0.f, 1.f});
    victim->gameObject().AddComponent<engine::BoxCollider>()->SetSize({0.4f, 1.8f, 0.4f});

    auto s = controller->UpdateAttackState(true);
    // The swing is drawn at random, but with a single entry in the list the outcome is certain.
    EXPECT_EQ(s.MeleeAttackState, MeleeAttackState::PunchLeft2);
    EXPECT_EQ(s.MeleeWeaponType, Game::Character::MeleeWeaponType::Knife);
    EXPECT_TRUE(s.CanAttack);
    // The state reported for the animator is handed back as a number, and the controller starts
    // the swing that goes with it.
    controller->MeleeWeaponAttack(int32_t(s.MeleeAttackState));
    // Asked again at once, the controller must report Idle and not offer a second swing.
    EXPECT_EQ(controller->UpdateAttackState(true).MeleeAttackState, MeleeAttackState::Idle);
    // Longer than the 0.5 given both to the swing and to the attack delay, so the swing is over
    // when the health is read.
    StepSeconds(0.6);
    // 100 - 15 = 85: the boxes overlap during the whole swing, yet the victim is hurt just once.
    EXPECT_FLOAT_EQ(victim->Health.Current, 85.f);
    controller->AttackWithWeapon();  // a melee weapon hits only through its swings
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(victim->Health.Current, 85.f);
}

TEST_F(NpcWeaponsTest, ABodyPartScalesEveryHitButMeleeAndWithoutAnOwnerDoesNothing) {
    // This local hides the fixture's `npc`. The head is a separate object, tied to the entity by
    // RerouteEntity alone and not by its place in the scene.
    HitEntity* npc = Victim({0.f, 0.f, 0.f});
    auto* head = GameObject::Create("Head")->AddComponent<Game::Enemy::BodyPartDamageReciever>();
    // Doubles a hit that is scaled: a bullet of 10 costs 20, while a melee hit of 10 still costs
    // 10.
    head->DamageCounter = 2.f;
    struct Case {
        DamageType type;
        float lost;
    };
    // Carries over from case to case: 100 - 20 = 80 after the bullet, 80 - 10 = 70 after the melee
    // hit.
    float health = 100.f;
    for (Case c : {Case{DamageType::Bullet, 20.f}, Case{DamageType::MeleeHit, 10.f}}) {
        head->RerouteEntity = engine::Ref<HitEntity>(npc);
        head->OnHit(c.type, nullptr, 10.f, {}, {}, 0.f);
        health -= c.lost;
        EXPECT_FLOAT_EQ(npc->Health.Current, health) << int(c.type);
    }
    head->RerouteEntity.reset();
    // With the link cleared the bullet has nowhere to go, and the health must still read 70.
    head->OnHit(DamageType::Bullet, nullptr, 10.f, {}, {}, 0.f);
    EXPECT_FLOAT_EQ(npc->Health.Current, health);
}

}  // namespace
