// The gun: reloads, its state answers, pellets and scatter, the alarm of a
// player's shot, and the energy gun and the minigun.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "tests/game/combat/weapons/GunFixture.h"

using namespace guntest;
using Game::Weapons::EnergyAmmoRangedWeapon;
using Game::Weapons::MinigunRangedWeapon;
using Game::Weapons::RangedWeaponType;

namespace {

// Drives guns through their public calls and checks the ammunition, the state answers and the hits
// that follow. Two tables cover the reload arithmetic and the answers given to the animator; the
// other tests follow a gun through time, aim, scatter and stamina. `Gun` hands back a weapon that
// is already initialised, so its cartridge is filled from the reserve, and `Cool` comes before a
// shot or a query that must not be held back by the attack delay. Asking for the state is not a
// plain read: it can start a reload, and it spins up the minigun.
struct ReloadCase {
    const char* name;
    int32_t cartridge, reserve, capacity;
    bool finite;
    int32_t cartridgeAfter, reserveAfter;
    const char* text;
};

class GunReload : public GunTest, public testing::WithParamInterface<ReloadCase> {};

// Calls the end of the reload directly, so the table tests the arithmetic alone, without waiting
// for the delay.
TEST_P(GunReload, MovesWhatFitsFromTheReserve) {
    const ReloadCase& c = GetParam();
    RangedWeapon* gun = Gun(nullptr, c.capacity, 0);
    gun->IsFiniteAmmo = c.finite;
    // Both counts are overwritten after the gun was initialised, since filling the cartridge at
    // that point would disturb the case's starting numbers.
    gun->SetAmmoInCartridgeCount(c.cartridge);
    gun->AmmoOutOfCartridgeCount = c.reserve;
    int changed = 0;
    gun->AmmoChangedEvent.Listen([&](Game::Weapons::Weapon*) { ++changed; });
    gun->RechargeFinish();
    EXPECT_EQ(gun->AmmoInCartridgeCount(), c.cartridgeAfter);
    EXPECT_EQ(gun->AmmoOutOfCartridgeCount, c.reserveAfter);
    EXPECT_EQ(gun->AmmoCountText(), c.text);
    // One notice per finished reload, even for the rows where no round moved.
    EXPECT_EQ(changed, 1);
    EXPECT_FALSE(gun->IsRecharging);
}

// Moves the smaller of the free room and the reserve. Half full: 10 - 4 = 6 rounds fit, leaving 25
// - 6 = 19. A negative reserve moves nothing and is kept as it is. An infinite gun fills up
// without touching the reserve and shows only its cartridge.
INSTANTIATE_TEST_SUITE_P(
    Table, GunReload,
    testing::Values(ReloadCase{"SmallReserve", 0, 3, 10, true, 3, 0, "3 / 0"},
                    ReloadCase{"LargeReserve", 0, 25, 10, true, 10, 15, "10 / 15"},
                    ReloadCase{"HalfFull", 4, 25, 10, true, 10, 19, "10 / 19"},
                    ReloadCase{"Infinite", 0, 0, 10, false, 10, 0, "10"},
                    ReloadCase{"NegativeReserve", 0, -2, 10, true, 0, -2, "0 / -2"},
                    ReloadCase{"BothEmpty", 0, 0, 10, true, 0, 0, "0 / 0"}),
    [](const testing::TestParamInfo<ReloadCase>& i) { return std::string(i.param.name); });

TEST_F(GunTest, PuttingAGunAwayUnloadsItAndTakingItUpFillsItAtOnce) {
    RangedWeapon* gun = Gun(nullptr, 10, 20);
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 10);  // Init filled the empty cartridge
    EXPECT_EQ(gun->AmmoOutOfCartridgeCount, 10);
    gun->SetAmmoInCartridgeCount(7);
    gun->DeInit();
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 0);
    // The 7 rounds left in the cartridge join the 10 in the reserve. Taking the gun up again draws
    // 10 of those 17, so no round is lost or gained.
    EXPECT_EQ(gun->AmmoOutOfCartridgeCount, 17);
    EXPECT_EQ(gun->AmmoCount(), 17);
    gun->Init();
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 10);
    EXPECT_EQ(gun->AmmoOutOfCartridgeCount, 7);
}

TEST_F(GunTest, AReloadTakesItsDelayOfGameTime) {
    RangedWeapon* gun = Gun(nullptr, 10, 20);
    gun->RechargeDelay = 1.f;
    gun->SetAmmoInCartridgeCount(0);
    int started = 0;
    gun->RechargeStartedEvent.Listen([&](Game::Weapons::Weapon*) { ++started; });
    Cool(*gun);
    // This query is what starts the reload: it finds the cartridge empty and rounds in reserve.
    // The later queries find it running and must not start it again, hence the single start event
    // at the end.
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Recharge);
    EXPECT_EQ(started, 1);
    StepSeconds(0.5);
    EXPECT_NEAR(gun->GetRechargeStatus(), 0.5f, 0.03f);
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Recharge);
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 0);
    // Brings the time to 0.95 s, just short of the delay; the next step goes to 1.05 s, and only
    // then may the rounds have moved.
    StepSeconds(0.45);
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Recharge);
    StepSeconds(0.1);
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Shoot);
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 10);
    EXPECT_EQ(gun->AmmoOutOfCartridgeCount, 0);
    EXPECT_EQ(started, 1);
}

TEST_F(GunTest, AGunPutAwayMidReloadIsNotLeftReloading) {
    RangedWeapon* gun = Gun(nullptr, 10, 20);
    gun->SetAmmoInCartridgeCount(0);
    Cool(*gun);
    ASSERT_EQ(gun->GetRangedAttackState(), RangedAttackState::Recharge);
    gun->gameObject().SetActive(false);  // the routine ends with its object
    StepSeconds(1.5);
    gun->gameObject().SetActive(true);
    // If the flag outlived its routine, the gun would answer `Recharge` for good with nothing left
    // to finish the reload.
    EXPECT_FALSE(gun->IsRecharging);
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Recharge);  // a fresh reload
    StepSeconds(1.1);
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 10);
}

struct StateCase {
    const char* name;
    // Alters a loaded, cooled-down gun with 10 rounds in the cartridge and 5 in reserve, so each
    // row changes just what sets it apart.
    std::function<void(RangedWeapon&)> arrange;
    RangedAttackState expected;
    bool reloading;
};

class GunState : public GunTest, public testing::WithParamInterface<StateCase> {};

TEST_P(GunState, AnswersTheAnimator) {
    RangedWeapon* gun = Gun(nullptr, 10, 15);  // 5 left in the reserve
    Cool(*gun);
    GetParam().arrange(*gun);
    // Has to come before the flag check: for the empty guns it is this query that sets
    // `IsRecharging`.
    EXPECT_EQ(gun->GetRangedAttackState(), GetParam().expected);
    EXPECT_EQ(gun->IsRecharging, GetParam().reloading);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GunState,
    testing::Values(
        StateCase{"Loaded", [](RangedWeapon&) {}, RangedAttackState::Shoot, false},
        StateCase{"WithinTheDelay", [](RangedWeapon& g) { g.lastAttackTime = float(engine::Time::time()); },
                  RangedAttackState::Idle, false},
        StateCase{"Reloading", [](RangedWeapon& g) { g.IsRecharging = true; }, RangedAttackState::Recharge, true},
        StateCase{"EmptyWithAReserve", [](RangedWeapon& g) { g.SetAmmoInCartridgeCount(0); },
                  RangedAttackState::Recharge, true},
        StateCase{"EmptyWithNone",
                  [](RangedWeapon& g) {
                      g.SetAmmoInCartridgeCount(0);
                      // Nothing to reload from, so the gun answers `Idle` and starts no reload
                      // that could never fill it.
                      g.AmmoOutOfCartridgeCount = 0;
                  },
                  RangedAttackState::Idle, false},
        StateCase{"EmptyAndInfinite",
                  [](RangedWeapon& g) {
                      g.SetAmmoInCartridgeCount(0);
                      g.AmmoOutOfCartridgeCount = 0;
                      // The same empty counts as in the row above, but an infinite gun needs no
                      // reserve and so does reload.
                      g.IsFiniteAmmo = false;
                  },
                  RangedAttackState::Recharge, true}),
    [](const testing::TestParamInfo<StateCase>& i) { return std::string(i.param.name); });

TEST_F(GunTest, AFriendOnTheProbeLineHoldsFire) {
    // An NPC's probe runs along its forward from the muzzle.
    HitEntity* gangster = Body({10.f, 0.f, 0.f}, Faction::Gang, "Gangster");
    RangedWeapon* npcGun = Gun(&gangster->gameObject());
    Cool(*npcGun);
    EXPECT_EQ(npcGun->GetRangedAttackState(), RangedAttackState::Shoot);
    HitEntity* mate = Body({10.f, 1.f, 6.f}, Faction::Gang, "Mate");
    EXPECT_EQ(npcGun->GetRangedAttackState(), RangedAttackState::ShootInFriendly);
    // The same body stays on the line and only its faction changes, so the new answer comes from
    // the relation and not from the probe missing.
    mate->Faction = Faction::Police;  // gangs and police are not friends
    EXPECT_EQ(npcGun->GetRangedAttackState(), RangedAttackState::Shoot);

    // The player's probe runs through the main camera's crosshair start;
    // without a camera it is skipped.
    RangedWeapon* gun = Gun();
    Cool(*gun);
    Body({0.f, 1.f, 8.f}, Faction::Police, "Officer");
    Befriend(Faction::Police);
    // The friendly officer already stands in the line of fire, yet without a camera there is no
    // probe to find him; the same query changes its answer once the camera exists.
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Shoot);
    MainCamera();
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::ShootInFriendly);
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 10);
}

TEST_F(GunTest, ShotgunPelletsEachHitAndNoPelletsFireNothing) {
    RangedWeapon* gun = Gun(nullptr, 5, 5);
    gun->RangedType = RangedWeaponType::Shotgun;
    gun->ShotgunBulletsCount = 8;
    HitEntity* target = Body({0.f, 1.f, 6.f}, Faction::Gang);
    int after = 0;
    gun->AfterAttackEvent.Listen([&](Game::Weapons::Weapon*) { ++after; });
    Cool(*gun);
    gun->Attack(player, Vec3{0.f, 0.f, 1.f});
    ASSERT_EQ(hits.size(), 8u);
    for (const Hit& h : hits) EXPECT_EQ(h.victim, target);
    // The event fires once per pellet, while the whole blast costs a single round: 5 becomes 4.
    EXPECT_EQ(after, 8);
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 4);

    hits.clear();
    gun->ShotgunBulletsCount = 0;
    Cool(*gun);
    gun->Attack(player, Vec3{0.f, 0.f, 1.f});
    EXPECT_TRUE(hits.empty());
    EXPECT_EQ(after, 8);
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 3);  // the round is spent all the same
}

TEST_F(GunTest, ScatterStaysWithinItsAngle) {
    // A fixed seed makes the scatter the same on every run, so the lower bound at the end can't
    // fail by chance.
    engine::Random::InitState(11);
    RangedWeapon* gun = Gun<RangedWeapon>(nullptr, 50, 50, [](RangedWeapon& g) { g.ScatterAngle = 10.f; });
    gun->RangedType = RangedWeaponType::Shotgun;
    // The sideways offset from a unit aim grows with the tangent of the angle: tan 10° is about
    // 0.176.
    const float limit = std::tan(10.f * std::numbers::pi_v<float> / 180.f);
    float widest = 0.f;
    int pellets = 0;
    gun->AfterAttackEvent.Listen([&](Game::Weapons::Weapon*) {
        const float off = (gun->LastHitDirectionVector - Vec3{0.f, 0.f, 1.f}).magnitude();
        EXPECT_LE(off, limit + 1e-5f);
        widest = std::max(widest, off);
        ++pellets;
    });
    for (int shot = 0; shot < 5; ++shot) {
        Cool(*gun);
        gun->Attack(player, Vec3{0.f, 0.f, 3.f});  // the aim's length does not widen it
    }
    // Five shots of eight pellets each.
    EXPECT_EQ(pellets, 40);
    // Guards against a gun that doesn't scatter at all, which would meet the upper limit
    // trivially; the widest pellet must be more than about 0.053 off.
    EXPECT_GT(widest, limit * 0.3f);  // it does scatter
}

TEST_F(GunTest, APlayersShotRaisesTheAlarmAtTheMuzzleAndAnNpcsNone) {
    RangedWeapon* gun = Gun();
    gun->ShootAlarmRange = 10.f;
    auto& registry = Game::Combat::EntityManager::Instance();
    Cool(*gun);
    gun->Attack(player, Vec3{0.f, 0.f, 1.f});
    EXPECT_EQ(registry.overallAlarms, 1);
    EXPECT_FLOAT_EQ(registry.lastAlarmRange, 10.f);
    EXPECT_LT((registry.lastAlarmPosition - gun->MuzzlePosition()).magnitude(), 1e-4f);

    HitEntity* gangster = Body({10.f, 0.f, 0.f}, Faction::Gang, "Gangster");
    RangedWeapon* npcGun = Gun(&gangster->gameObject());
    Cool(*npcGun);
    npcGun->Attack(gangster, Vec3{0.f, 0.f, 1.f});
    // Still the one alarm from the player's shot. The cartridge check after it proves that the
    // gangster's gun really fired.
    EXPECT_EQ(registry.overallAlarms, 1);
    EXPECT_EQ(npcGun->AmmoInCartridgeCount(), 9);
}

TEST_F(GunTest, DegenerateAimsSpendTheRoundAndCastNothing) {
    RangedWeapon* gun = Gun();
    int after = 0;
    gun->AfterAttackEvent.Listen([&](Game::Weapons::Weapon*) { ++after; });
    Cool(*gun);
    // A zero vector has no direction, so no shot is cast and no after-attack event comes, but the
    // round is gone.
    gun->Attack(player, Vec3::zero());
    EXPECT_EQ(after, 0);
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 9);

    // A victim standing right at the muzzle is shot along the muzzle's forward.
    HitEntity* close = Body(gun->MuzzlePosition(), Faction::Gang);
    // Without the offset the aim point falls exactly on the muzzle, so the direction to the victim
    // has zero length and the gun must fall back on its own forward.
    close->SetNPCShootVectorOffset(Vec3::zero());
    Cool(*gun);
    gun->Attack(player, close);
    EXPECT_EQ(after, 1);
    const Vec3 d = gun->LastHitDirectionVector;
    EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z));
    EXPECT_LT((d - Vec3{0.f, 0.f, 1.f}).magnitude(), 1e-4f);

    // Without the scene's targeting the round is spent and nothing is cast.
    engine::Object::DestroyImmediate(&targets->gameObject());
    Cool(*gun);
    gun->Attack(player, Vec3{0.f, 0.f, 1.f});
    EXPECT_EQ(after, 1);
    // Three attacks since the full 10, each of which cost a round, although only the second was
    // cast.
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 7);
}

TEST_F(GunTest, AnEnergyGunFiresOnStaminaAndNeverReloads) {
    player->stats.stamina.Setup(25.f, 100.f);
    auto* gun = Gun<EnergyAmmoRangedWeapon>(nullptr, 10, 0, [](EnergyAmmoRangedWeapon& g) { g.EnergyPerShot = 10.f; });
    // Rounds are whole shots the stamina can pay for: 25 / 10 gives 2. After one shot 15 is left,
    // enough for 1.
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 2);
    EXPECT_EQ(gun->AmmoCount(), 2);
    EXPECT_EQ(gun->AmmoCountText(), "2");
    Cool(*gun);
    gun->Attack(player, Vec3{0.f, 0.f, 1.f});
    EXPECT_FLOAT_EQ(player->stats.stamina.Current, 15.f);
    EXPECT_EQ(gun->AmmoInCartridgeCount(), 1);
    player->stats.stamina.Setup(5.f, 100.f);
    Cool(*gun);
    // 5 stamina is less than the 10 a shot costs. The gun waits as `Idle` because there is no
    // cartridge to refill, so it must not answer `Recharge`.
    EXPECT_EQ(gun->GetRangedAttackState(), RangedAttackState::Idle);
    EXPECT_FALSE(gun->IsRecharging);
    gun->DeInit();  // keeps its events, unloads nothing
    EXPECT_FLOAT_EQ(player->stats.stamina.Current, 5.f);

    // An NPC's energy gun spends nothing.
    HitEntity* robot = Body({10.f, 0.f, 0.f}, Faction::Gang, "Robot");
    auto* npcGun = Gun<EnergyAmmoRangedWeapon>(&robot->gameObject(), 3, 3);
    Cool(*npcGun);
    npcGun->Attack(robot, Vec3{0.f, 0.f, 1.f});
    EXPECT_EQ(npcGun->AmmoInCartridgeCount(), 3);
}

TEST_F(GunTest, TheMinigunSpinsUpBeforeItsFirstShotAndWindsDownAfter) {
    GameObject* barrel = GameObject::Create("Barrel");
    auto* gun = Gun<MinigunRangedWeapon>(nullptr, 100, 100, [&](MinigunRangedWeapon& g) {
        g.RotateToShooting = 0.5f;
        g.CrankingCounter = 1.f;
        g.AttackDelay = 0.2f;
        g.RotatedObject = engine::Ref<GameObject>(barrel);
    });
    Cool(*gun);
    double spunAt = -1.0, firstShotAt = -1.0;
    // The limit of 120 frames ends the loop if the gun never gets to fire; the asserts below then
    // report it.
    for (int frame = 0; frame < 120 && firstShotAt < 0.0; ++frame) {
        const RangedAttackState s = gun->GetRangedAttackState();
        // Read after the query of the same frame, because the barrel gains speed through being
        // asked. Only the first frame above the threshold is kept.
        if (spunAt < 0.0 && gun->currentRotateSpeed > gun->RotateToShooting) spunAt = engine::Time::time();
        if (s == RangedAttackState::Shoot) {
            firstShotAt = engine::Time::time();
        } else {
            EXPECT_EQ(s, RangedAttackState::Idle);
        }
        Step(1);
    }
    ASSERT_GT(spunAt, 0.0);
    ASSERT_GT(firstShotAt, 0.0);
    // Passing the threshold doesn't fire at once: the attack delay of 0.2 s still has to run.
    EXPECT_NEAR(firstShotAt - spunAt, 0.2, 0.05);
    EXPECT_GT(engine::Quat::Angle(barrel->transform().localRotation(), engine::Quat::identity()), 0.f);

    // Left alone it keeps its spin for a second after the last possible shot, then winds down.
    const float spin = gun->currentRotateSpeed;
    StepSeconds(0.85);
    EXPECT_FLOAT_EQ(gun->currentRotateSpeed, spin);
    // Now 1.15 s since the loop ended, past the 1 s of `CrankingCounter`, so the spin must have
    // begun to fall.
    StepSeconds(0.3);
    EXPECT_LT(gun->currentRotateSpeed, spin);
    gun->DeInit();
    // Putting the gun away stops the barrel at once instead of letting it wind down.
    EXPECT_EQ(gun->currentRotateSpeed, 0.f);
}

}  // namespace
