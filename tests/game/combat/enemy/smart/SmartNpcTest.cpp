// The smart controller: tempers, targets, giving up, fighting and the
// per-frame step, on real NPCs with a navigation mesh.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/animator/Animator.h"
#include "engine/time/Time.h"
#include "engine/render/camera/Camera.h"
#include "game/foundation/world/SectorManager.h"
#include "game/ui/items/PickUpManager.h"
#include "tests/game/combat/enemy/smart/SmartNpcFixture.h"

namespace smarttest {
namespace {

using Game::Character::HitEntity;

// Compares addresses, so an entry counts only when it is that very entity; another entity of the
// same faction or at the same place does not match.
bool Has(const SmartHumanoidController::TargetList& list, const HitEntity* t) {
    for (const auto& r : list)
        if (r.get() == t) return true;
    return false;
}

// A single NaN or infinity in one component fails the whole vector, so one call covers a position
// or a velocity.
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// One row of the temper table: a temper and a share of health going in, the action state that one
// slow update must choose coming out.
struct TemperCase {
    const char* name;
    ActionType temper;
    float health;  // of the maximum
    ActionState expected;
};

class TemperTest : public SmartNpcTest, public ::testing::WithParamInterface<TemperCase> {};

// SlowUpdate is called by hand instead of stepping frames, so the decision comes from exactly one
// update and nothing has moved or been hurt in between.
TEST_P(TemperTest, DecidesToFightOrFlee) {
    const TemperCase& c = GetParam();
    HitEntity* gang = Disturber(Faction::Gang, {0.f, 0.f, 6.f});
    HumanoidNPC* npc = nullptr;
    SmartHumanoidController* smart = Smartened(npc, {}, c.temper, gang);
    ASSERT_NE(smart, nullptr);
    // Health is lowered after the controller has been handed out and before the update, because
    // the update is where the share of health is weighed. With 0.08 the current value is 8 % of
    // this NPC's own maximum, whatever that maximum is.
    Status(npc)->Health.Current = Status(npc)->Health.Max * c.health;
    smart->SlowUpdate();
    EXPECT_EQ(smart->currentActionState, c.expected) << c.name;
    // Only a fleeing NPC gets the multiplied speed, so the rows that end in Enemy skip this check.
    if (c.expected == ActionState::RunOut) {
        EXPECT_FLOAT_EQ(smart->moveSpeed, smart->RunSpeed * SmartHumanoidController::RunOutSpeedCounter);
    }
}

// The two neutral rows bracket the point where the decision turns: 8 % flees and 9 % still fights.
// The other two show that temper outweighs health, since the aggressive NPC fights on at 1 % and
// the coward flees unhurt.
INSTANTIATE_TEST_SUITE_P(Tempers, TemperTest,
                         ::testing::Values(TemperCase{"neutral at 8 %", ActionType::Neutral, 0.08f, ActionState::RunOut},
                                           TemperCase{"neutral at 9 %", ActionType::Neutral, 0.09f, ActionState::Enemy},
                                           TemperCase{"aggressive at 1 %", ActionType::Agressive, 0.01f, ActionState::Enemy},
                                           TemperCase{"coward at full health", ActionType::Coward, 1.f, ActionState::RunOut}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // readable name is rewritten: "neutral at 8 %" becomes
                             // "neutral_at_8__". Two rows whose names differ only in punctuation
                             // would end up the same, and gtest refuses duplicates.
                             std::string n = info.param.name;
                             // The cast to unsigned char matters because isalnum is undefined for
                             // a negative char.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// The coward flees in two stages, a sprint at 2.5 times RunSpeed and then plain RunSpeed, both
// timed from startRunTime.
TEST_F(SmartNpcTest, ACowardSprintsForItsSprintTimeThenRuns) {
    HitEntity* gang = Disturber(Faction::Gang, {0.f, 0.f, 6.f});
    HumanoidNPC* npc = nullptr;
    SmartHumanoidController* smart = Smartened(npc, {}, ActionType::Coward, gang);
    ASSERT_NE(smart, nullptr);
    // The sprint time comes from the NPC's own links rather than from the controller. The wait
    // further down relies on this value, so a mismatch stops the test here.
    ASSERT_FLOAT_EQ(smart->SprintDurationTime, npc->SpecificNpcLinks.SmartSprintTime);
    StepSeconds(0.6);
    EXPECT_EQ(smart->currentActionState, ActionState::RunOut);
    EXPECT_FLOAT_EQ(smart->moveSpeed, 2.5f * smart->RunSpeed);
    // Kept to show that later updates do not stamp the start again. If they did, the sprint would
    // keep being renewed and the speed would not drop to RunSpeed.
    const float start = smart->startRunTime;
    // The flight began at or before this moment, so waiting one more full sprint time is certain
    // to pass its end.
    StepSeconds(smart->SprintDurationTime);
    EXPECT_FLOAT_EQ(smart->startRunTime, start) << "one flight";
    EXPECT_FLOAT_EQ(smart->moveSpeed, smart->RunSpeed) << engine::Time::time() - start;
    // The NPC started at the origin, so its position is also its displacement. The gang stands at
    // z = 6, which makes negative z the way out, and the dot product below is positive only on
    // that side.
    EXPECT_GT((npc->transform().position() - Vec3{}).magnitude(), 1.f) << "it ran";
    EXPECT_GT(Vec3::Dot(npc->transform().position(), Vec3{0.f, 0.f, -1.f}), 0.f) << "away from the gang";
}

TEST_F(SmartNpcTest, ACowardOutOfTheActiveSectorsWalksAndCalmsDownForOneHandOut) {
    // The sector check needs a camera tagged MainCamera and a SectorManager in the scene. Both are
    // stepped once before the NPC appears, about 566 m from the origin, so the manager has already
    // run when the controller is updated.
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>();
    GameObject::Create("Sectors")->AddComponent<Game::GlobalComponent::SectorManager>();
    Step();
    const Vec3 far{-400.f, 0.f, -400.f};
    HitEntity* gang = Disturber(Faction::Gang, far + Vec3{0.f, 0.f, 5.f});
    HumanoidNPC* npc = nullptr;
    SmartHumanoidController* smart = Smartened(npc, far, ActionType::Coward, gang);
    ASSERT_NE(smart, nullptr);
    smart->IsFCKingManiac = true;  // as the template left it
    smart->AddTarget(gang, true);
    // Proves that the target really was on the list; without this the later check that it was
    // dropped would pass for nothing.
    ASSERT_TRUE(Has(smart->secondaryTargetInSightSensor, gang));
    // This one update has to do three things at once: walk instead of sprint, clear the maniac
    // flag and let go of the sight target. Clearing the flag is a change for this hand-out only,
    // which the last part of the test confirms.
    smart->SlowUpdate();
    EXPECT_FLOAT_EQ(smart->moveSpeed, smart->WalkSpeed);
    EXPECT_FALSE(smart->IsFCKingManiac);
    EXPECT_FALSE(Has(smart->secondaryTargetInSightSensor, gang)) << "the sight target is dropped";
    // The next hand-out starts from the template's own values again.
    npc->ChangeController(NPCControllerType::Simple);
    // Init is called directly on a second NPC, without going through ChangeController, so the test
    // has to close the pair with DeInit itself.
    smart->Init(Take({3.f, 0.f, 0.f}));
    EXPECT_FALSE(smart->IsFCKingManiac) << "the template's own value";
    smart->DeInit();
}

// A pooled controller passes from one NPC to the next, so whatever one user changed must be gone
// for the following one. The test dirties the targets and two settings, returns the controller and
// hands it out again.
TEST_F(SmartNpcTest, AReusedControllerHuntsNobodyAndStartsFromItsTemplate) {
    HitEntity* gang = Disturber(Faction::Gang);
    HumanoidNPC* npc = nullptr;
    SmartHumanoidController* smart = Smartened(npc, {}, ActionType::Agressive, gang);
    ASSERT_NE(smart, nullptr);
    // Two values that differ from the template: RunSpeed goes from 1 to 7 here and must read 1
    // again after the next Init.
    smart->VehiclesAsTargets = true;
    smart->RunSpeed = 7.f;
    ASSERT_TRUE(smart->changeOnDummy);
    // Going back to the simple controller is what returns the smart one to the pool. Enemies and
    // changeOnDummy are cleared at this point, before another Init; the settings are checked only
    // after it.
    npc->ChangeController(NPCControllerType::Simple);
    EXPECT_TRUE(smart->personalTargets.empty()) << "back in the pool with no enemies";
    EXPECT_FALSE(smart->changeOnDummy);
    smart->Init(Take({4.f, 0.f, 0.f}));  // the pool's next hand-out
    EXPECT_TRUE(smart->personalTargets.empty());
    EXPECT_FALSE(smart->VehiclesAsTargets);
    EXPECT_FLOAT_EQ(smart->RunSpeed, 1.f);
    smart->DeInit();
}

// ---- targets ----

TEST_F(SmartNpcTest, TargetListsFilterAndKeepTheirEntries) {
    HitEntity* gang = Disturber(Faction::Gang);
    HumanoidNPC* npc = nullptr;
    SmartHumanoidController* smart = Smartened(npc, {}, ActionType::Agressive, gang);
    ASSERT_NE(smart, nullptr);
    HitEntity* police = Disturber(Faction::Police);
    smart->AddPersonalTarget(police);
    EXPECT_FALSE(Has(smart->personalTargets, police)) << "a friend is refused";
    EXPECT_TRUE(smart->targetInSightSensor.empty());
    // Smartened has already made the gang member a personal target, so this is the second naming.
    // The list stays at one entry, which shows that duplicates are refused, and the repeat puts
    // him on the sight list instead.
    smart->AddPersonalTarget(gang);
    EXPECT_EQ(smart->personalTargets.size(), 1u);
    EXPECT_TRUE(Has(smart->targetInSightSensor, gang)) << "named twice: on the sight list too";

    // The NPC must not target itself, neither through its own status nor through a hit entity on
    // one of its child objects.
    smart->AddTarget(Status(npc), false);
    GameObject* part = GameObject::Create("OwnPart", &npc->transform());
    auto* own = part->AddComponent<HitEntity>();
    // The part gets the enemy faction so that friendship cannot be the reason it is refused; only
    // belonging to the NPC's own body is left.
    own->Faction = Faction::Gang;
    smart->AddTarget(own, true);
    EXPECT_FALSE(Has(smart->targetInSightSensor, Status(npc)));
    EXPECT_FALSE(Has(smart->secondaryTargetInSightSensor, own));

    Game::Character::Player* player = Hero();
    smart->AddTarget(player, false);
    // The same call with the same flag is made for the player and then for the gang member. The
    // player stays and the gang member goes, so the exception is tied to who the target is.
    smart->RemoveTarget(player, true);
    EXPECT_TRUE(Has(smart->targetInSightSensor, player)) << "leaving the sensor keeps the player";
    smart->RemoveTarget(gang, true);
    EXPECT_FALSE(Has(smart->targetInSightSensor, gang));

    // Puts him back on both sight lists while he is still a personal target, so one dead entity
    // sits in three lists when the search runs.
    smart->AddTarget(gang, false);
    smart->AddTarget(gang, true);
    gang->Die();
    float range = 0.f;
    // The search also cleans up: it drops dead entries from the lists it walks. The range it
    // reports does not matter here.
    smart->FindNearesEnemyTarget(range);
    EXPECT_FALSE(Has(smart->personalTargets, gang));
    EXPECT_FALSE(Has(smart->targetInSightSensor, gang));
    EXPECT_FALSE(Has(smart->secondaryTargetInSightSensor, gang));
}

TEST_F(SmartNpcTest, OnlyAManiacAttacksANeutralSightTarget) {
    HitEntity* gang = Disturber(Faction::Gang, {0.f, 0.f, 30.f});
    HumanoidNPC* npc = nullptr;
    SmartHumanoidController* smart = Smartened(npc, {}, ActionType::Agressive, gang);
    ASSERT_NE(smart, nullptr);
    // Smartened names the gang member as an enemy. He has to go, or the search would return him
    // from 30 m and the null expected below could not come about.
    smart->personalTargets.clear();
    HitEntity* stranger = Disturber(Faction::NoneFaction, {0.f, 0.f, 3.f});
    smart->AddTarget(stranger, false);
    float range = 0.f;
    EXPECT_EQ(smart->FindNearesEnemyTarget(range), nullptr);
    smart->IsFCKingManiac = true;
    EXPECT_EQ(smart->FindNearesEnemyTarget(range), stranger);
    // The range comes back squared: the stranger is 3 m away and the result is 9. Compare it with
    // squared distances only.
    EXPECT_NEAR(range, 9.f, 0.01f);
}

TEST_F(SmartNpcTest, AnInactivePlayerIsReplacedByHisCurrentRepresentation) {
    HitEntity* gang = Disturber(Faction::Gang, {0.f, 0.f, 30.f});
    HumanoidNPC* npc = nullptr;
    SmartHumanoidController* smart = Smartened(npc, {}, ActionType::Agressive, gang);
    ASSERT_NE(smart, nullptr);
    Game::Character::Player* player = Hero();
    // Stands for the body the player turns into while his normal object is switched off. It needs
    // its own initialised HitEntity of the Player faction, and the link through currentRagdoll is
    // how the search reaches it.
    GameObject* ragdoll = GameObject::Create("HeroRagdoll");
    auto* ragdollStatus = ragdoll->AddComponent<HitEntity>();
    ragdollStatus->Faction = Faction::Player;
    ragdollStatus->Initialization(true);
    player->currentRagdoll = Ref<GameObject>(ragdoll);
    // Leaves the player as the only enemy, so the result of the search cannot be the gang member.
    smart->personalTargets.clear();
    smart->AddPersonalTarget(player);
    player->gameObject().SetActive(false);
    float range = 0.f;
    // The replacement takes effect one search late. This call still returns the inactive player
    // although the list already holds the ragdoll in his place, so a caller must cope with an
    // inactive result for one step.
    EXPECT_EQ(smart->FindNearesEnemyTarget(range), player) << "still chosen in the step it is dropped";
    EXPECT_FALSE(Has(smart->personalTargets, player));
    EXPECT_TRUE(Has(smart->personalTargets, ragdollStatus));
}

// ---- giving up ----

class GiveUpTest : public SmartNpcTest, public ::testing::WithParamInterface<double> {};

// Follows an NPC from the death of its only enemy to the return of its simple controller, and
// checks on the way that it really wandered.
TEST_P(GiveUpTest, TheNpcMillsAboutThenGoesBackToItsQuietController) {
    // The parameter is a frame rate, so 30 gives steps of 1/30 s.
    frameDelta = 1.0 / GetParam();
    HitEntity* gang = Disturber(Faction::Gang, {0.f, 0.f, 2.f});
    HumanoidNPC* npc = nullptr;
    SmartHumanoidController* smart = Smartened(npc, {}, ActionType::Agressive, gang);
    ASSERT_NE(smart, nullptr);
    StepSeconds(1.0);
    ASSERT_EQ(npc->CurrentControllerType(), NPCControllerType::Smart);
    gang->Die();
    const float lost = engine::Time::time();
    bool wandered = false;
    // The limit of 8 s ends the loop when the NPC does not give up, so a broken timer fails the
    // checks below instead of hanging the run.
    while (npc->CurrentControllerType() == NPCControllerType::Smart && engine::Time::time() - lost < 8.f) {
        Step();
        // Step may just have sent the controller back to the pool, so IsInited is asked first. The
        // other conditions pick frames in which a search is running and the NPC is walking without
        // an enemy.
        if (smart->IsInited() && smart->moveToDestination && smart->SearchingStartTime > 0.f &&
            smart->currentActionState == ActionState::None) {
            wandered = true;
            // The last corner is the end of the path, measured from where the NPC stands now. The
            // limit is 1.5 m for a point chosen within one metre, to leave room for sampling on
            // the mesh. An empty path counts as zero distance and passes.
            ASSERT_LE((smart->path.corners.empty() ? Vec3{} : smart->path.corners.back() - npc->transform().position())
                          .magnitude(),
                      1.5f)
                << "a point within a metre";
        }
    }
    // Counted from the death, not from the start of the wandering, so the window of 3.5 to 4.5 s
    // holds the delay before the search begins as well as the search itself.
    const float back = engine::Time::time() - lost;
    EXPECT_EQ(npc->CurrentControllerType(), NPCControllerType::Simple);
    EXPECT_GE(back, 3.5f);
    EXPECT_LE(back, 4.5f);
    // The distance check in the loop runs only on wandering frames. An NPC that merely stood still
    // would skip it, and this line catches that.
    EXPECT_TRUE(wandered);
}

// The same window in seconds must hold at both rates, which shows that the timers count time and
// not frames.
INSTANTIATE_TEST_SUITE_P(FrameRates, GiveUpTest, ::testing::Values(30.0, 60.0));

TEST_F(SmartNpcTest, AHitWhileWanderingRearmsTheSearchTimer) {
    HitEntity* gang = Disturber(Faction::Gang, {0.f, 0.f, 2.f});
    HumanoidNPC* npc = nullptr;
    SmartHumanoidController* smart = Smartened(npc, {}, ActionType::Agressive, gang);
    ASSERT_NE(smart, nullptr);
    StepSeconds(0.6);
    gang->Die();
    StepSeconds(1.6);
    // Both conditions are needed for the last check to mean anything: the search is under way and
    // the timer has run out, so a value of 0.5 afterwards can only come from the hit.
    ASSERT_GT(smart->SearchingStartTime, 0.f) << "wandering";
    ASSERT_LE(smart->BackToTargetSearching, 0.f);
    Status(npc)->OnHit(Game::Character::DamageType::Bullet, nullptr, 1.f, {}, {}, 0.f);
    EXPECT_FLOAT_EQ(smart->BackToTargetSearching, 0.5f);
}

TEST_F(SmartNpcTest, ATargetFoundWhileWanderingDoesNotRestartTheThreeSeconds) {
    HitEntity* gang = Disturber(Faction::Gang, {0.f, 0.f, 2.f});
    HumanoidNPC* npc = nullptr;
    SmartHumanoidController* smart = Smartened(npc, {}, ActionType::Agressive, gang);
    ASSERT_NE(smart, nullptr);
    StepSeconds(0.6);
    gang->Die();
    while (smart->SearchingStartTime == 0.f) Step();
    // SearchingStartTime is zero until the wandering begins, so the loop above stops on the first
    // frame of it.
    const float started = smart->SearchingStartTime;
    StepSeconds(0.5);
    HitEntity* second = Disturber(Faction::Gang, {0.f, 0.f, 3.f});
    // The new enemy turns up half a second into the wandering, and the second that follows is
    // spent fighting him.
    smart->AddPersonalTarget(second);
    StepSeconds(1.0);
    ASSERT_EQ(smart->currentActionState, ActionState::Enemy);
    second->Die();
    while (npc->CurrentControllerType() == NPCControllerType::Smart && engine::Time::time() - started < 8.f) Step();
    const float wandering = engine::Time::time() - started;
    EXPECT_EQ(npc->CurrentControllerType(), NPCControllerType::Simple);
    // By the second death about 1.5 s have passed since the wandering began. Had the three seconds
    // started over there, the total would be at least 4.5 s and break the upper limit of 4.
    EXPECT_GE(wandering, 3.f) << "a full 3 s since the wandering began";
    EXPECT_LE(wandering, 4.f);
}

// ---- fighting ----

TEST_F(SmartNpcTest, WithAFistItAttacksFromTheLastLegAndStandsClose) {
    // Three metres lies between the two fist distances: inside the 3.4 m at which it strikes and
    // outside the 1.4 m at which it stops. Attacking and walking are therefore both expected.
    HitEntity* gang = Disturber(Faction::Gang, {0.f, 0.f, 3.f});
    HumanoidNPC* npc = nullptr;
    SmartHumanoidController* smart = Smartened(npc, {}, ActionType::Agressive, gang);
    ASSERT_NE(smart, nullptr);
    smart->SlowUpdate();
    EXPECT_FLOAT_EQ(smart->attackDistance, 3.4f);
    EXPECT_TRUE(smart->attackEnemy) << "within 3.4 m on the last leg";
    EXPECT_TRUE(smart->moveToDestination) << "still closing in";
    // Now inside the stopping distance too. The next slow update reads the target's position
    // afresh, so no frames are needed in between.
    gang->transform().SetPosition({0.f, 0.f, 1.3f});
    smart->SlowUpdate();
    EXPECT_TRUE(smart->attackEnemy);
    EXPECT_FALSE(smart->moveToDestination) << "standing within 1.4 m";
}

TEST_F(SmartNpcTest, WithALoadedPistolItAimsFromAfarAndADryGunSendsItIn) {
    HitEntity* gang = Disturber(Faction::Gang, {0.f, 0.f, 10.f});
    HumanoidNPC* npc = nullptr;
    SmartHumanoidController* smart = Smartened(npc, {}, ActionType::Agressive, gang, kArmedNpc);
    ASSERT_NE(smart, nullptr);
    // The cast gives null for a weapon that is not ranged as well as for none, so the assertion
    // below checks the kind of weapon too.
    auto* gun = dynamic_cast<Game::Weapons::RangedWeapon*>(smart->WeaponController->CurrentWeapon());
    ASSERT_NE(gun, nullptr) << "a loaded gun is drawn first";
    smart->SlowUpdate();
    EXPECT_FLOAT_EQ(smart->attackDistance, 15.f);
    EXPECT_TRUE(smart->attackEnemy);
    EXPECT_FALSE(smart->moveToDestination) << "10 m is inside 13 m: no closing in";

    // The aim is held 2 s after it ends.
    Game::Character::AttackState s;
    s.Aim = true;
    // UpdateAttack both reads and rewrites the state it is given. This call records that the NPC
    // was aiming now.
    smart->UpdateAttack(s);
    const float t0 = engine::Time::time();
    // An empty state goes in, so the Aim that comes out is set by the controller holding it and is
    // not left over from the call before.
    s = {};
    smart->UpdateAttack(s);
    EXPECT_TRUE(s.Aim);
    smart->lastAimTime = t0 - 2.01f;  // the frames would keep aiming: 2 s on
    s = {};
    smart->UpdateAttack(s);
    EXPECT_FALSE(s.Aim);

    // Cartridge and reserve are both emptied, since rounds left in the reserve could still be
    // loaded.
    gun->SetAmmoInCartridgeCount(0);
    gun->AmmoOutOfCartridgeCount = 0;
    s = {};
    // The change to the fist happens inside this call, and the attack distance falls from 15 to
    // 3.4 m with it. Walking is decided by the slow update afterwards: at 10 m the target is now
    // out of reach.
    smart->UpdateAttack(s);
    ASSERT_NE(smart->WeaponController->CurrentWeapon(), nullptr);
    EXPECT_EQ(smart->WeaponController->CurrentWeapon()->Archetype, Game::Weapons::WeaponArchetype::Melee);
    EXPECT_FLOAT_EQ(smart->attackDistance, 3.4f);
    smart->SlowUpdate();
    EXPECT_TRUE(smart->moveToDestination) << "closing in with the fist";
}

struct GunRangeCase {
    const char* name;
    std::vector<float> guns;  // the NPC-fire distances of the guns in hand, in list order
    float targetAt;           // m ahead
    float expectedRange;
    bool attacks, closesIn;
};

class GunRangeTest : public SmartNpcTest, public ::testing::WithParamInterface<GunRangeCase> {};

// The ranged attack distance is worked out from the guns in the NPC's kit when the controller is
// handed out, so the kit has to be changed while the controller is in the pool.
TEST_P(GunRangeTest, TheGunsFireDistanceIsTheRangedAttackDistance) {
    const GunRangeCase& p = GetParam();
    HitEntity* gang = Disturber(Faction::Gang, {0.f, 0.f, p.targetAt});
    HumanoidNPC* npc = nullptr;
    SmartHumanoidController* smart = Smartened(npc, {}, ActionType::Agressive, gang, kArmedNpc);
    ASSERT_NE(smart, nullptr);
    npc->ChangeController(NPCControllerType::Simple);  // back in the pool, to be refitted

    // A kit of its own in the scene, copied by the pool when the NPC draws it.
    GameObject* kit = GameObject::Create("RefitKit");
    // Switched off while it is being put together, so it serves only as a pattern to copy. That is
    // also why the search for guns below has to include inactive objects.
    kit->SetActive(false);
    BuildKit(*kit, true);
    npc->SpecificNpcLinks.UsingWeapons = Ref<GameObject>(kit);
    std::vector<Game::Weapons::RangedWeapon*> guns = kit->GetComponentsInChildren<Game::Weapons::RangedWeapon>(true);
    ASSERT_EQ(guns.size(), 1u);
    // BuildKit supplies one gun. Rows with more distances get further children, added at the end
    // so that the vector and the kit keep the same order.
    while (guns.size() < p.guns.size()) {
        GameObject* g = GameObject::Create("ExtraGun", &kit->transform());
        auto* gun = g->AddComponent<Game::Weapons::RangedWeapon>();
        gun->Archetype = Game::Weapons::WeaponArchetype::Ranged;
        gun->AmmoOutOfCartridgeCount = 24;
        guns.push_back(gun);
    }
    // Index by index, so the order in the table is the order in the kit. The row with 25 and 8
    // depends on this.
    for (size_t i = 0; i < p.guns.size(); ++i) guns[i]->RangedFireDistanceNPC = p.guns[i];

    npc->OnAlarm(gang);
    // It must be the same controller as before: that shows the range is worked out again on reuse
    // and not kept from the first hand-out.
    ASSERT_EQ(Smart(npc), smart) << "the pool hands the refitted controller out again";
    EXPECT_FLOAT_EQ(smart->RangeAttackDistance, p.expectedRange);
    smart->SlowUpdate();
    ASSERT_NE(smart->WeaponController->CurrentWeapon(), nullptr);
    ASSERT_EQ(smart->WeaponController->CurrentWeapon()->Archetype, Game::Weapons::WeaponArchetype::Ranged);
    EXPECT_FLOAT_EQ(smart->attackDistance, p.expectedRange);
    EXPECT_EQ(smart->attackEnemy, p.attacks);
    EXPECT_EQ(smart->moveToDestination, p.closesIn);
}

// A 25 m gun shoots at 20 m without walking, while an 8 m gun at 10 m has to close in first. With
// 25 and then 8 the last value, 8, counts. A distance of -1 is ignored and the range stays at 15
// m, which covers a target at 10 m.
INSTANTIATE_TEST_SUITE_P(Guns, GunRangeTest,
                         ::testing::Values(GunRangeCase{"LongGun", {25.f}, 20.f, 25.f, true, false},
                                           GunRangeCase{"ShortGun", {8.f}, 10.f, 8.f, false, true},
                                           GunRangeCase{"LastGunListedWins", {25.f, 8.f}, 10.f, 8.f, false, true},
                                           GunRangeCase{"BrokenDistanceIsPassedOver", {-1.f}, 10.f, 15.f, true, false}),
                         [](const ::testing::TestParamInfo<GunRangeCase>& i) { return std::string(i.param.name); });

TEST_F(SmartNpcTest, AHighTargetDoublesTheRangeAndOneTooHighIsNotWalkedTo) {
    GameObject* ledge = GameObject::Create("Ledge");
    ledge->transform().SetPosition({0.f, 1.5f, 10.f});
    // The box is centred at y = 1.5 and 1 m high, so its top lies at 2. The heights of the target
    // below are measured from there.
    ledge->AddComponent<engine::BoxCollider>()->SetSize({2.f, 1.f, 2.f});
    HitEntity* gang = Disturber(Faction::Gang, {0.f, 3.2f, 10.f});  // 1.2 m above the ledge's top
    HumanoidNPC* npc = nullptr;
    SmartHumanoidController* smart = Smartened(npc, {}, ActionType::Agressive, gang, kArmedNpc);
    ASSERT_NE(smart, nullptr);
    smart->SlowUpdate();
    // Standing 1.2 m above the ground doubles the pistol's usual 15 m.
    EXPECT_FLOAT_EQ(smart->attackDistance, 30.f);
    gang->transform().SetPosition({150.f, 40.f, 0.f});  // nothing under it: its own position is the ground
    smart->SlowUpdate();
    EXPECT_TRUE(Finite(smart->enemyTargetPosition));
    EXPECT_NEAR(smart->enemyTargetPosition.y, 40.f, 0.01f);
    // The height over the ground under the target decides, 33 - 2 = 31 m, and not the distance
    // along the floor, which is still 10 m.
    gang->transform().SetPosition({0.f, 33.f, 10.f});  // 31 m above the ledge
    smart->SlowUpdate();
    EXPECT_FALSE(smart->moveToDestination);
}

TEST_F(SmartNpcTest, AFriendInTheLineOfFireGivesASecondOfSideStepFacingTheTarget) {
    HitEntity* gang = Disturber(Faction::Gang, {0.f, 0.f, 10.f});
    HumanoidNPC* npc = nullptr;
    SmartHumanoidController* smart = Smartened(npc, {}, ActionType::Agressive, gang, kArmedNpc);
    ASSERT_NE(smart, nullptr);
    smart->SlowUpdate();
    Game::Character::AttackState s;
    s.Aim = true;
    // The weapon reports that a friend is in the way. The controller answers by starting the
    // strafe timer, and the frames after it turn that timer into sideways input.
    s.RangedAttackState = Game::Character::RangedAttackState::ShootInFriendly;
    smart->UpdateAttack(s);
    EXPECT_FLOAT_EQ(smart->strafeTimer, 1.f);
    Step();
    EXPECT_FLOAT_EQ(smart->input.InputMove.x, 1.f) << "to the free right side";
    // The target is straight ahead along z, so a camera direction close to forward means that the
    // NPC steps sideways without turning away.
    EXPECT_GT(Vec3::Dot(smart->input.CamMove.normalized(), Vec3::forward()), 0.99f) << "facing the target";
    StepSeconds(1.1);
    EXPECT_LE(smart->strafeTimer, 0.f);
    EXPECT_FLOAT_EQ(smart->input.InputMove.x, 0.f);
}

// The three flags say which sensors are blocked; side is the way the movement is expected to bend.
struct BendCase {
    bool front, right, left;
    float side;  // +1 right, -1 left, 0 straight
};

class BendTest : public SmartNpcTest, public ::testing::WithParamInterface<BendCase> {};

TEST_P(BendTest, TheFrontSensorBendsTheWayAndTheBendHolds) {
    const BendCase& c = GetParam();
    HitEntity* gang = Disturber(Faction::Gang, {0.f, 0.f, 30.f});
    HumanoidNPC* npc = nullptr;
    SmartHumanoidController* smart = Smartened(npc, {}, ActionType::Agressive, gang);
    ASSERT_NE(smart, nullptr);
    // The flags are set by hand, so the result depends on the table alone and not on colliders in
    // the scene.
    smart->frontBlocked = c.front;
    smart->rightBlocked = c.right;
    smart->leftBlocked = c.left;
    const Vec3 v = smart->CalculateMoveVectorWithObstaclesAvoid(Vec3::forward(), true, 1.f);
    const Vec3 right = npc->transform().right();
    // The bend is 45 degrees: a unit vector turned that far has a sideways part of sqrt(0.5),
    // about 0.707. A side of 0 expects no sideways part.
    EXPECT_NEAR(Vec3::Dot(v, right), c.side * std::sqrt(0.5f), 1e-3f);
    // With a free front there is no bend to hold, so the timer checks do not apply.
    if (!c.front) return;
    EXPECT_FLOAT_EQ(smart->evadeTimer, 1.f);
    // Clears the flags so that the second call sees a free way. Getting the same vector again then
    // proves that it comes from the stored bend and not from the sensors.
    smart->DropSensorStatus();
    const Vec3 held = smart->CalculateMoveVectorWithObstaclesAvoid(Vec3::forward(), true, 1.f);
    EXPECT_NEAR(Vec3::Dot(held, v), 1.f, 1e-3f) << "the stash is used while the timer runs";
}

// Right is the usual choice, even when both sides are blocked. The way bends left only when the
// right is blocked and the left is free.
INSTANTIATE_TEST_SUITE_P(Sides, BendTest,
                         ::testing::Values(BendCase{false, false, false, 0.f}, BendCase{true, false, false, 1.f},
                                           BendCase{true, true, true, 1.f}, BendCase{true, true, false, -1.f},
                                           BendCase{true, false, true, 1.f}));

TEST_F(SmartNpcTest, AnArmedNpcDyingWithAGunDropsItsBulletsToItsLeft) {
    // The manager has to be in the scene before the death, because its list of requests is what
    // the test reads.
    auto* pickups = GameObject::Create("PickUps")->AddComponent<Game::UI::PickUpManager>();
    HitEntity* gang = Disturber(Faction::Gang, {0.f, 0.f, 10.f});
    HumanoidNPC* armed = nullptr;
    SmartHumanoidController* smart = Smartened(armed, {}, ActionType::Agressive, gang, kArmedNpc);
    ASSERT_NE(smart, nullptr);
    // Taken while the NPC is still alive and standing, before dying can move or turn it.
    const Vec3 left = armed->transform().position() - armed->transform().right();
    Status(armed)->Die();
    // A death may ask for other pickups as well, so the bullets are looked up by kind and not by
    // position in the list.
    const auto bullets = std::find_if(pickups->requests.begin(), pickups->requests.end(),
                                      [](const auto& r) { return r.kind == "Bullets"; });
    ASSERT_NE(bullets, pickups->requests.end());
    EXPECT_LT((bullets->position - left).magnitude(), 0.01f);
    EXPECT_EQ(bullets->ammoType, int(::AmmoTypes::None)) << "the test pistol's kind";
}

TEST_F(SmartNpcTest, AFrameAtTimeScaleZeroPutsNoNaNAnywhere) {
    HitEntity* gang = Disturber(Faction::Gang, {0.f, 0.f, 6.f});
    HumanoidNPC* npc = nullptr;
    SmartHumanoidController* smart = Smartened(npc, {}, ActionType::Agressive, gang);
    ASSERT_NE(smart, nullptr);
    // Lets the NPC get moving first, so the smoothed speed and the turn have real values when time
    // stops.
    StepSeconds(0.6);
    engine::Time::SetTimeScale(0.f);
    // Five frames in which the time step is zero. Dividing a distance by that step would give NaN
    // or infinity, and a smoothed value keeps a NaN once it has one, so checking after the frames
    // is enough.
    Step(5);
    // The time scale is global, so it is put back before the checks.
    engine::Time::SetTimeScale(1.f);
    EXPECT_TRUE(Finite(npc->transform().position()));
    EXPECT_TRUE(Finite(npc->NPCRigidbody->velocity()));
    EXPECT_TRUE(Finite(smart->NavMeshAgent->nextPosition()));
    EXPECT_TRUE(std::isfinite(smart->smoothedSpeed));
    EXPECT_TRUE(std::isfinite(smart->AnimationController->turnAmount));
}

}  // namespace
}  // namespace smarttest
