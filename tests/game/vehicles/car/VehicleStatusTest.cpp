// Vehicle damage: smoke by health, the fire and repair, the police reaction
// to the player's attack on a driven car, the transformer's own car, and the
// explosion into a wreck while the player drives, on real physics.
#include <gtest/gtest.h>

#include "game/character/player/Player.h"
#include "game/character/player/PlayerInteractionsManager.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/enemy/DriverStatus.h"
#include "game/combat/EntityManager.h"
#include "game/combat/factions/FactionsManager.h"
#include "game/foundation/profile/Preferences.h"
#include "tests/game/vehicles/car/VehicleDamageFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;
using Game::Character::DamageType;
using Game::Character::HitEntity;
using Game::Character::Player;
using Game::Character::PlayerInteractionsManager;
using Game::Vehicle::VehicleStatus;
using SmokeState = VehicleStatus::SmokeState;

// Deals damage to a pooled car through its VehicleStatus and reads back health, smoke, fire, wreck
// and the police's view of the player. A test takes a car with TakeCar, usually prepares it with
// ArmCar, strikes it with Hit, and steps the simulated time where an effect comes later, such as
// the next burn of a fire. Smoke, wrecks and blasts come from the fixture's pools, so the tests
// ask the pools what is in use instead of expecting objects to be destroyed. Tests that need the
// player call Hero first, because it also fills the shared interactions pointer.
class VehicleStatusTest : public test::VehicleDamageTest {
protected:
    // The preferences are a single shared instance, so they are reset on both sides of the test
    // and the game mode is set by hand. Otherwise a mode left by another test could change the
    // result.
    void SetUp() override {
        VehicleDamageTest::SetUp();
        Preferences::ResetInstance();
        Preferences::Instance().SetGameMode(0);
    }
    void TearDown() override {
        Preferences::ResetInstance();
        VehicleDamageTest::TearDown();
    }

    // Strikes at the status's own position with the normal pointing up, so only the amount and the
    // owner vary between tests. Without an owner the hit belongs to nobody.
    static void Hit(VehicleStatus& s, float damage, HitEntity* owner = nullptr) {
        s.OnHit(DamageType::Instant, owner, damage, s.transform().position(), Vec3::up(), 0.f);
    }
    // The scene's factions: civilians are friends of the police.
    FactionsManager* Factions() {
        GameObject* go = GameObject::Create("Factions");
        // The object stays inactive while its relation tables are filled, so they are complete by
        // the time it is switched on below. The player starts at 0 with both factions, which makes
        // a single penalty easy to read.
        go->SetActive(false);
        auto* f = go->AddComponent<FactionsManager>();
        f->m_RelationManager->m_DefaultNPCRelations->m_Details = std::vector<NpcRelations>{
            {Faction::Civilian, Faction::Police, Relations::Friendly}};
        f->m_RelationManager->m_DefaultPlayerRaltions->m_Details =
            std::vector<PlayerRelations>{{Faction::Police, 0.f}, {Faction::Civilian, 0.f}};
        go->SetActive(true);
        return f;
    }
    // The hero, known to the player manager and the interactions manager.
    Player* Hero(Vec3 at = {}) {
        // Builds the player before the two managers and gives the player manager its reference
        // before the interactions manager is created. The interactions manager is kept in the
        // member for tests that seat the hero in a car.
        GameObject* hero = GameObject::Create("Hero");
        hero->transform().SetPosition(at);
        auto* player = hero->AddComponent<Player>();
        player->Faction = Faction::Player;
        GameObject::Create("PlayerManager")->AddComponent<Game::Character::PlayerManager>()->Player = Ref<Player>(player);
        interactions = GameObject::Create("Interactions")->AddComponent<PlayerInteractionsManager>();
        return player;
    }
    // A seated civilian driver's hit target in the car.
    static Game::Combat::DriverStatus* CivilianDriver(test::CountingCar& car) {
        // The target hangs under the car and is set as CurrentDriver by hand, so the car counts as
        // driven without anyone going through Drive.
        GameObject* seat = GameObject::Create("DriverStatus", &car.transform());
        auto* d = seat->AddComponent<Game::Combat::DriverStatus>();
        d->Faction = Faction::Civilian;
        car.CurrentDriver = Ref<Game::Combat::DriverStatus>(d);
        return d;
    }

    // Null until Hero() has run, so a test must call that before touching it.
    PlayerInteractionsManager* interactions = nullptr;
};

// The reading is the value expected from HealthProcent(), a fraction in tenths and not a
// percentage.
struct HealthCase {
    float max, current, reading;
};

class HealthReading : public VehicleStatusTest, public testing::WithParamInterface<HealthCase> {};

TEST_P(HealthReading, RoundsToOneDecimalHalvesToEven) {
    VehicleStatus& s = *TakeCar().GetVehicleStatus();
    // Setup takes the current value first and the maximum second, the reverse of the order in
    // HealthCase. Current is then written again, so the reading is taken from exactly the case's
    // number.
    s.Health.Setup(GetParam().current, GetParam().max);
    s.Health.Current = GetParam().current;
    EXPECT_FLOAT_EQ(s.HealthProcent(), GetParam().reading);
}

INSTANTIATE_TEST_SUITE_P(Fractions, HealthReading,
                         testing::Values(HealthCase{100, 75, 0.8f}, HealthCase{100, 25, 0.2f},
                                         HealthCase{100, 74, 0.7f}, HealthCase{100, 26, 0.3f},
                                         HealthCase{100, 45, 0.4f}, HealthCase{100, 4, 0.f},
                                         HealthCase{0, 0, 0.f},  // no maximum: 0, not NaN
                                         HealthCase{200, 150, 0.8f}));

// Here health is what the hit alone leaves, before a fire takes its first share.
struct SmokeCase {
    float health;
    SmokeState state;
    bool burning;
};

class SmokeByHealth : public VehicleStatusTest, public testing::WithParamInterface<SmokeCase> {};

TEST_P(SmokeByHealth, ShowsTheStatesSmokeAndBurnsAtCritical) {
    const SmokeCase c = GetParam();
    VehicleStatus& s = ArmCar(TakeCar(), false);
    // The car starts with 100, so the hit is the difference: the case of 74 needs a hit of 26.
    Hit(s, 100.f - c.health);
    EXPECT_EQ(s.currentSmokeState, c.state);
    EXPECT_EQ(s.burned, c.burning);
    GameObject* smoke = SmokeOf(s);
    if (c.state == SmokeState::None) {
        EXPECT_EQ(smoke, nullptr);
    } else {
        ASSERT_NE(smoke, nullptr);
        // The smoke in the scene is a pooled copy, so it is traced back to its prefab to tell
        // which state it belongs to.
        EXPECT_EQ(pools->PrefabOf(smoke), s.GetCurrentSmoke(c.state));
        EXPECT_TRUE(smoke->GetComponent<engine::ParticleSystem>()->isPlaying());
        EXPECT_TRUE(smoke->transform().localPosition() == Vec3::zero());
    }
    // A fire hits at once: 10 more.
    EXPECT_FLOAT_EQ(s.Health.Current, c.health - (c.burning ? VehicleStatus::kFireDamage : 0.f));
}

// The states follow the rounded reading, not the raw health, which is why the edges look uneven.
// 75 reads 0.8 and shows nothing, 74 reads 0.7 and is Low, 26 reads 0.3 and is still Medium, 25
// reads 0.2 and is Critical.
INSTANTIATE_TEST_SUITE_P(Health, SmokeByHealth,
                         testing::Values(SmokeCase{76, SmokeState::None, false}, SmokeCase{75, SmokeState::None, false},
                                         SmokeCase{74, SmokeState::Low, false},
                                         SmokeCase{50, SmokeState::Medium, false},
                                         SmokeCase{26, SmokeState::Medium, false},
                                         SmokeCase{25, SmokeState::Critical, true},
                                         SmokeCase{4, SmokeState::None, false}));  // reads 0: unchanged

TEST_F(VehicleStatusTest, SmokeMovesBetweenStatesAndAZeroMaximumKeepsIt) {
    VehicleStatus& s = ArmCar(TakeCar(), false);
    Hit(s, 30.f);  // 70: Low
    GameObject* low = SmokeOf(s);
    ASSERT_NE(low, nullptr);
    Hit(s, 30.f);  // 40: Medium, the Low smoke back in its pool
    // The old smoke must be switched off when the next one starts, or two would show on one car.
    EXPECT_FALSE(low->activeSelf());
    EXPECT_EQ(pools->PrefabOf(SmokeOf(s)), s.GetCurrentSmoke(SmokeState::Medium));
    // With a maximum of 0 the reading is 0, and a reading of 0 leaves the state as it was instead
    // of choosing a new one.
    s.Health.Setup(0.f, 0.f);
    s.UpdateSmokeState();
    EXPECT_EQ(s.currentSmokeState, SmokeState::Medium);
}

TEST_F(VehicleStatusTest, AFireTakesTenEverySecondUntilRepairedAndRepairRestartsTheEngine) {
    test::CountingCar& car = TakeCar();
    VehicleStatus& s = ArmCar(car, false);
    car.Drive(nullptr);  // a controller to switch the engine
    auto* controller = car.controller.get();
    ASSERT_NE(controller, nullptr);
    // 100 less 75 leaves 25, which is Critical. The fire starts within the same hit and takes its
    // first 10 at once, hence the 15 below.
    Hit(s, 75.f);
    EXPECT_TRUE(s.burned);
    EXPECT_FALSE(controller->engineEnabled);
    EXPECT_FLOAT_EQ(s.Health.Current, 15.f);
    // Just over one second lets exactly one more burn happen, from 15 to 5. The extra 0.05 keeps
    // the check off the edge of the tick.
    StepSeconds(1.05);
    EXPECT_FLOAT_EQ(s.Health.Current, 5.f);

    // Repair adds to what is left, 5 plus 30, and the smoke is chosen anew from the 35.
    s.Repair(30.f);
    EXPECT_FALSE(s.burned);
    EXPECT_TRUE(controller->engineEnabled);
    EXPECT_FLOAT_EQ(s.Health.Current, 35.f);
    EXPECT_EQ(s.currentSmokeState, SmokeState::Medium);
    // Three seconds are enough for three burns, so an unchanged 35 shows that the repeating damage
    // has really stopped.
    StepSeconds(3.0);
    EXPECT_FLOAT_EQ(s.Health.Current, 35.f) << "the fire is out";

    // Never on fire: health and smoke only.
    s.Repair(100.f);
    // 35 plus 100 stops at the maximum of 100.
    EXPECT_FLOAT_EQ(s.Health.Current, 100.f);
    EXPECT_EQ(s.currentSmokeState, SmokeState::None);
    EXPECT_EQ(SmokeOf(s), nullptr);
    EXPECT_FALSE(s.burned);
}

TEST_F(VehicleStatusTest, ACarWithoutWreckTemplatesBurnsOutAndStaysWhereItIs) {
    test::CountingCar& car = TakeCar({3.f, 0.f, 0.f});
    VehicleStatus& s = ArmCar(car, false);
    Hit(s, 75.f);
    // The fire leaves 15 at once and 5 after one second, and the burn at two seconds takes the
    // last of the health.
    StepSeconds(2.05);
    EXPECT_TRUE(s.Dead);
    EXPECT_TRUE(car.gameObject().activeSelf());
    // The car is dead but not handed back to its pool, unlike the car in the explosion test, which
    // leaves a wreck in its place.
    EXPECT_TRUE(pools->IsInUse(&car.gameObject()));
    EXPECT_EQ(car.transform().position(), Vec3(3.f, 0.f, 0.f));
}

TEST_F(VehicleStatusTest, ThePlayersHitsOnACivilianDriversCarAreOneCrime) {
    FactionsManager* factions = Factions();
    Player* hero = Hero({10.f, 0.f, 0.f});
    GameObject* other = GameObject::Create("Gangster");
    auto* stranger = other->AddComponent<HitEntity>();

    test::CountingCar& driven = TakeCar();
    VehicleStatus& s = ArmCar(driven, false);
    CivilianDriver(driven);
    // The same hit from someone other than the player must not touch the player's standing.
    Hit(s, 5.f, stranger);
    EXPECT_FLOAT_EQ(factions->GetPlayerRelationsValue(Faction::Police), 0.f);
    // Two hits on the same driven car cost one point in total, not one each. Hits of 5 also keep
    // the car far above the level where it smokes.
    Hit(s, 5.f, hero);
    Hit(s, 5.f, hero);
    EXPECT_FLOAT_EQ(factions->GetPlayerRelationsValue(Faction::Police), -1.f);

    // A second car with its own status but no driver: hitting it is no attack on a civilian, so
    // the value stays at -1.
    VehicleStatus& empty = ArmCar(TakeCar({0.f, 0.f, 8.f}), false);
    Hit(empty, 5.f, hero);
    EXPECT_FLOAT_EQ(factions->GetPlayerRelationsValue(Faction::Police), -1.f);
}

TEST_F(VehicleStatusTest, ThePlayersOwnCarNeverSmokesOrBurnsInTheTransformerForm) {
    Player* hero = Hero();
    test::CountingCar& car = TakeCar();
    VehicleStatus& s = ArmCar(car, false);
    car.Drive(hero);
    // Being driven is not the whole set-up: the interactions manager must also name this car and
    // say that the player is inside.
    interactions->LastDrivableVehicle = Ref<Game::Vehicle::DrivableVehicle>(&car);
    interactions->inVehicle = true;
    hero->IsTransformer = true;
    // This leaves 20, which reads 0.2 and would be Critical for an ordinary car.
    Hit(s, 80.f);
    EXPECT_EQ(s.currentSmokeState, SmokeState::None);
    EXPECT_FALSE(s.burned);
    hero->IsTransformer = false;
    // The state is worked out again on a hit, so one point is enough to bring up the smoke and
    // fire held back before: 19 still reads 0.2.
    Hit(s, 1.f);
    EXPECT_EQ(s.currentSmokeState, SmokeState::Critical);
    EXPECT_TRUE(s.burned);
}

TEST_F(VehicleStatusTest, AnExplosionAtTheWheelLeavesAWreckAndThrowsThePlayerOutDead) {
    // Recording starts before the drive, so that an exit event at any later point of the test
    // would be counted.
    auto events = RecordEvents();
    Player* hero = Hero();
    GameObject* shooterObject = GameObject::Create("Shooter");
    auto* shooter = shooterObject->AddComponent<HitEntity>();
    const Vec3 at(0.f, 2.f, 0.f);
    test::CountingCar& car = TakeCar(at);
    VehicleStatus& s = ArmCar(car);
    car.Drive(hero);
    interactions->LastDrivableVehicle = Ref<Game::Vehicle::DrivableVehicle>(&car);
    interactions->inVehicle = true;
    hero->transform().SetParent(&car.transform(), false);  // seated
    hero->transform().SetLocalPosition({-0.4f, 0.f, 0.f});
    Step(2);

    Hit(s, 1000.f, shooter);
    // The car goes back to its pool within the hit. It is not destroyed, so the references car and
    // s stay valid for the checks that follow.
    EXPECT_FALSE(pools->IsInUse(&car.gameObject()));
    EXPECT_EQ(car.controller.get(), nullptr);
    // The wreck above the car's place, its wheels off and flying to the sides.
    GameObject* wreck = s.destroyedObject.get();
    ASSERT_NE(wreck, nullptr);
    EXPECT_TRUE(wreck->transform().position() == at + s.DestroyOffset);
    auto* destroyed = wreck->GetComponent<Game::Vehicle::DestroyedCar>();
    ASSERT_EQ(destroyed->startedTranforms.size(), 4u);
    // A wheel without a parent moves on its own and no longer follows the wreck.
    EXPECT_EQ(destroyed->LeftWheels[0]->transform().parent(), nullptr);
    // The explosion, started by the shooter, leaving the wreck and the status alone.
    Game::Weapons::Explosion* blast = nullptr;  // the one handed out: the burst shows for a while
    // The search includes inactive objects and so also finds blasts waiting in the pool, which is
    // why each one found is checked for being in use.
    for (auto* e : engine::FindObjectsOfType<Game::Weapons::Explosion>(true))
        if (pools->IsInUse(&e->gameObject())) blast = e;
    ASSERT_NE(blast, nullptr);
    EXPECT_TRUE(blast->transform().position() == at);
    EXPECT_EQ(blast->explosionInitiator.get(), shooter);
    ASSERT_EQ(blast->ignored.size(), 2u);
    EXPECT_EQ(blast->ignored[0].get(), wreck);
    EXPECT_EQ(blast->ignored[1].get(), &s.gameObject());
    // The player a metre to the car's left, out of it and dead.
    EXPECT_EQ(hero->transform().parent(), nullptr);
    // The seat was 0.4 to the left of the car's centre, and one metre more gives -1.4. The car has
    // not turned, so local and world directions agree.
    EXPECT_NEAR((hero->transform().position() - (at + Vec3(-1.4f, 0.f, 0.f))).magnitude(), 0.f, 1e-3f);
    EXPECT_TRUE(hero->Dead);
    EXPECT_EQ(interactions->resetGetInOutButtonsCalls, 1);

    Step(10);
    const float leftX = destroyed->LeftWheels[0]->transform().position().x;
    const float rightX = destroyed->RightWheels[0]->transform().position().x;
    EXPECT_LT(leftX, -test::VehicleDamageTest::kWheelX);
    EXPECT_GT(rightX, test::VehicleDamageTest::kWheelX);

    // After about five seconds the wreck returns to its pool. Its wheels must be back under it at
    // their recorded places by then, or the next wreck handed out would lack them.
    StepSeconds(5.1);
    EXPECT_FALSE(pools->IsInUse(wreck));
    for (const auto& st : destroyed->startedTranforms) {
        EXPECT_EQ(st.Object->transform().parent(), &wreck->transform());
        EXPECT_TRUE(st.Object->transform().localPosition() == st.LocalPosition);
    }
    EXPECT_EQ(events->getOut, 0) << "no exit of the last drive finished in the pool";

    // Handed out again: alive, full, not burning, no smoke.
    test::CountingCar& again = TakeCar();
    // The pool hands out the same car, so s is still its status and shows whether the reset for a
    // new use was complete.
    ASSERT_EQ(&again, &car);
    EXPECT_FALSE(s.Dead);
    EXPECT_FALSE(s.burned);
    EXPECT_FLOAT_EQ(s.Health.Current, s.Health.Max);
    EXPECT_EQ(SmokeOf(s), nullptr);
    EXPECT_EQ(events->getOut, 0);
}

}  // namespace
