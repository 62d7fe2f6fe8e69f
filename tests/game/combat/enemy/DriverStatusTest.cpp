// The seat's hit target: what it copies from the player or from the NPC
// behind a dummy driver, the armour of its vehicle, and where hits go.
#include <gtest/gtest.h>

#include "engine/core/objects/GameObject.h"
#include "game/character/body/HitEntity.h"
#include "game/character/player/Player.h"
#include "game/combat/enemy/DriverStatus.h"
#include "game/vehicles/car/DummyDriver.h"
#include "tests/support/Headless.h"

using namespace engine;
using Game::Character::DamageType;
using Game::Combat::DriverStatus;

namespace {

class DriverStatusTest : public test::HeadlessTest {
protected:
    // Each call makes a fresh object with its own seat, so a test that needs one seat throughout
    // must keep the returned reference. The object owns the component.
    DriverStatus& Seat() { return *GameObject::Create("Seat")->AddComponent<DriverStatus>(); }
};

TEST_F(DriverStatusTest, ThePlayersSeatTakesItsNumbersAndPassesItsHitsOn) {
    GameObject* hero = GameObject::Create("Hero");
    auto* player = hero->AddComponent<Game::Character::Player>();
    player->Faction = Faction::Player;
    // Current and maximum differ on purpose, so a copy that mixed up 80 and 120 would fail the
    // checks below.
    player->Health.Setup(80.f, 120.f);
    DriverStatus& seat = Seat();
    float reported = 0.f;
    auto sub = seat.DamageEvent.Subscribe([&](float damage, Game::Character::HitEntity*) { reported += damage; });
    seat.Init(hero, true);
    EXPECT_TRUE(seat.IsPlayer());
    EXPECT_FALSE(seat.InArmoredVehicle());
    EXPECT_EQ(seat.Faction, Faction::Player);
    EXPECT_FLOAT_EQ(seat.Health.Max, 120.f);
    EXPECT_FLOAT_EQ(seat.Health.Current, 80.f);
    // The hit leaves by two routes: 80 - 30 = 50 on the player's own health, and the same 30
    // through DamageEvent.
    seat.OnHit(DamageType::Bullet, nullptr, 30.f, {}, {}, 0.f);
    EXPECT_FLOAT_EQ(player->Health.Current, 50.f) << "the player's own health takes it";
    EXPECT_FLOAT_EQ(reported, 30.f) << "and the vehicle hears of it";
}

TEST_F(DriverStatusTest, AnArmouredVehicleLetsOnlyInstantDamageThrough) {
    GameObject* npc = GameObject::Create("NpcTemplate");
    auto* npcStatus = npc->AddComponent<Game::Character::HitEntity>();
    npcStatus->Faction = Faction::Gang;
    npcStatus->Health.Setup(40.f, 60.f);
    GameObject* dummyObject = GameObject::Create("Dummy");
    // Init is handed the dummy, not the NPC, so faction and health have to be read through this
    // link.
    dummyObject->AddComponent<Game::Vehicle::DummyDriver>()->DriverNPC = Ref<GameObject>(npc);
    DriverStatus& seat = Seat();
    seat.Init(dummyObject, false);
    EXPECT_FALSE(seat.IsPlayer());
    // The test sets nothing for armour; a plain dummy driver is already expected to count as
    // armoured.
    EXPECT_TRUE(seat.InArmoredVehicle());
    EXPECT_EQ(seat.Faction, Faction::Gang);
    EXPECT_FLOAT_EQ(seat.Health.Current, 40.f);
    seat.OnHit(DamageType::Bullet, nullptr, 30.f, {}, {}, 0.f);
    EXPECT_FLOAT_EQ(seat.Health.Current, 40.f);
    // Instant damage ignores the armour, and 50 against the remaining 40 kills. The death must
    // also be written back to the dummy as DriverDead.
    seat.OnHit(DamageType::Instant, nullptr, 50.f, {}, {}, 0.f);
    EXPECT_TRUE(seat.Dead);
    EXPECT_TRUE(dummyObject->GetComponent<Game::Vehicle::DummyDriver>()->DriverDead);
}

}  // namespace
