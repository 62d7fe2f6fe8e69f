// Humans: collision damage on the engine's contact signs, the protection
// counters, the speed knock-down on real physics, and what a death leaves.
#include <gtest/gtest.h>

#include "engine/core/objects/Component.h"
#include "engine/core/Layers.h"
#include "engine/time/Time.h"
#include "game/combat/EntityManager.h"
#include "game/combat/enemy/ragdoll/RagdollDrowning.h"
#include "game/foundation/pools/PoolManager.h"
#include "tests/game/character/body/HumanSupport.h"

using engine::Vec3;
using Game::Character::DamageType;
using Game::Character::Human;

namespace {

// Fixture for tests that hand the body a made-up contact through PhysicsCallbacks, with no physics
// step, so each expected number follows from the contact alone. The death and alarm tests below
// share it, although some of them need no contact.
class HumanCollisions : public humantest::HumanTest {
protected:
    // A contact seen by the body: the other's velocity relative to ours and
    // the normal pointing from the other toward us.
    static engine::Collision Contact(Vec3 relativeVelocity, Vec3 normal) {
        // The collision carries one contact point and no collider. A test that cares what hit the
        // body fills in the collider itself, as the vehicle test does.
        engine::Collision c;
        c.relativeVelocity = relativeVelocity;
        engine::ContactPoint p;
        p.point = {0, 1, 0};
        p.normal = normal;
        c.contacts.push_back(p);
        return c;
    }
};

// One row of the damage table. The damage also decides the other expectations: above zero the body
// must be knocked down, at zero it must stay standing at full health.
struct CollisionCase {
    const char* name;
    Vec3 relativeVelocity;
    Vec3 normal;
    float damage;  // 0: ignored
};

class CollisionValues : public HumanCollisions, public testing::WithParamInterface<CollisionCase> {};

// The fixture's body faces +z, so a normal of -z means the other is in front and +z means it is
// behind. FrontSix and BehindSix both have a dot product of 6 between velocity and normal. From
// the front that is ignored; from behind it counts as 12 and leaves 88 health.
TEST_P(CollisionValues, CountTheMagnitudeAndKnockDown) {
    const CollisionCase c = GetParam();
    Human& human = MakeBody();
    engine::PhysicsCallbacks::CollisionEnter(human, Contact(c.relativeVelocity, c.normal));
    EXPECT_FLOAT_EQ(human.Health.Current, 100.f - c.damage);
    const bool knocked = c.damage > 0.f;
    // A knock-down switches the body's object off and puts the player manager's ragdoll in its
    // place, so both must change together or not at all.
    EXPECT_EQ(!human.gameObject().activeSelf(), knocked);
    EXPECT_EQ(human.CurrentRagdoll() == ragdoll(), knocked);
    if (knocked) {
        EXPECT_EQ(human.LastDamageType, DamageType::Collision);
        EXPECT_TRUE(ragdoll()->activeSelf());
        EXPECT_EQ(Game::Combat::EntityManager::Instance().overallAlarms, 0);  // no driver, no alarm
    }
}

// The row's name becomes the test's suffix, so it must be unique and hold no spaces or
// punctuation. MinusTwelve expects 12 and not 24: the doubling seen in BehindSix does not apply to
// a negative value.
INSTANTIATE_TEST_SUITE_P(
    Table, CollisionValues,
    testing::Values(
        // A car 6 m/s into the body's face: below the threshold.
        CollisionCase{"FrontSix", {0, 0, -6}, {0, 0, -1}, 0.f},
        // The same from behind doubles to 12.
        CollisionCase{"BehindSix", {0, 0, 6}, {0, 0, 1}, 12.f},
        // A value of -12 (receding along the normal) hurts by its size.
        CollisionCase{"MinusTwelve", {0, 0, -12}, {0, 0, 1}, 12.f},
        // Sideways at 9.9: under the threshold even from the side.
        CollisionCase{"SideJustUnder", {9.9f, 0, 0}, {1, 0, 0}, 0.f}),
    [](const auto& info) { return std::string(info.param.name); });

// Each condition gets its own body and a hit of 30 from behind, far above what the table shows to
// hurt, so an untouched health can come from nothing but the condition under test.
TEST_F(HumanCollisions, CountOnlyWithAWakeUpTemplateAndOutOfWater) {
    Human& noWakeUp = MakeBody();
    // MakeBody gives every body a wake-up template, so it has to be taken away again here.
    noWakeUp.RagdollWakeUper.reset();
    engine::PhysicsCallbacks::CollisionEnter(noWakeUp, Contact({0, 0, 30}, {0, 0, 1}));
    EXPECT_FLOAT_EQ(noWakeUp.Health.Current, 100.f);
    Human& swimmer = MakeBody({5, 0, 0});
    swimmer.IsInWater = true;
    engine::PhysicsCallbacks::CollisionEnter(swimmer, Contact({0, 0, 30}, {0, 0, 1}));
    EXPECT_FLOAT_EQ(swimmer.Health.Current, 100.f);
    EXPECT_TRUE(swimmer.gameObject().activeSelf());
}

TEST_F(HumanCollisions, AVehicleHitsThreeTimesHarderExceptThePlayer) {
    constexpr int kBigDynamic = 14;
    // The name is bound to the same index the car's object carries, so a lookup by layer name
    // finds the car.
    engine::LayerMask::SetLayerName(kBigDynamic, "BigDynamic");
    engine::GameObject* car = engine::GameObject::Create("Car");
    car->layer = kBigDynamic;
    auto* box = car->AddComponent<engine::BoxCollider>();
    engine::Collision hit = Contact({0, 0, -4}, {0, 0, -1});  // 4 m/s into the face: 12 from a car
    // The collider ties the contact to the car's object and so to its layer. Without it this would
    // be a plain hit of 4, too weak to hurt.
    hit.collider = engine::Ref<engine::Collider>(box);
    Human& human = MakeBody();
    engine::PhysicsCallbacks::CollisionEnter(human, hit);
    EXPECT_FLOAT_EQ(human.Health.Current, 88.f);
    EXPECT_FALSE(human.gameObject().activeSelf());
    // The same contact now meets a Player. Without the factor of three, 4 stays under the
    // threshold and health stays at 100. The Human reference shows that the object's own type
    // makes the difference, not the type it is called through.
    Human& player = MakeBody<Game::Character::Player>({5, 0, 0});
    engine::PhysicsCallbacks::CollisionEnter(player, hit);
    EXPECT_FLOAT_EQ(player.Health.Current, 100.f);
}

// Requests are counted, not stored as a flag: two on and one off leave one, so the protection
// still holds, and the next off ends it.
TEST_F(HumanCollisions, ProtectionCountersHoldUntilEveryRequestEnded) {
    Human& human = MakeBody();
    human.SetRDCollInvul(true);
    human.SetRDCollInvul(true);
    human.SetRDCollInvul(false);
    EXPECT_TRUE(human.RDCollInvul());
    engine::PhysicsCallbacks::CollisionEnter(human, Contact({0, 0, 20}, {0, 0, 1}));
    EXPECT_TRUE(human.gameObject().activeSelf()) << "protected: hurt but standing";
    EXPECT_LT(human.Health.Current, 100.f);
    human.SetRDCollInvul(false);
    EXPECT_FALSE(human.RDCollInvul());
    // One release too many must leave the count at zero. A negative count would swallow the next
    // request.
    human.SetRDCollInvul(false);
    EXPECT_EQ(human.rdCollInvulCount, 0);
    // Full protection needs both the collision and the explosion part. Turning it on raises both,
    // so releasing the explosion part ends the full protection while the collision part stays.
    human.SetRDFullInvul(true);
    EXPECT_TRUE(human.RDFullInvul());
    human.SetRDExpInvul(false);
    EXPECT_FALSE(human.RDFullInvul());
    EXPECT_TRUE(human.RDCollInvul());
}

// The speed check on real physics: a body sliding without friction or gravity.
struct SpeedCase {
    // The time runs from the body's creation, because each row builds a new body and sets its
    // speed before the first step.
    const char* name;
    Vec3 velocity;
    double seconds;
    bool knocked;
};

class SpeedKnockDown : public humantest::HumanTest, public testing::WithParamInterface<SpeedCase> {};

// The body starts 50 m up with gravity off and nothing around it to touch, so it keeps the given
// velocity and no collision can knock it down in place of the speed check.
TEST_P(SpeedKnockDown, CountsHorizontalSpeedAfterTheGrace) {
    const SpeedCase c = GetParam();
    Human& human = MakeBody({0, 50, 0});
    human.GetComponent<engine::Rigidbody>()->SetVelocity(c.velocity);
    StepSeconds(c.seconds);
    EXPECT_EQ(!human.gameObject().activeSelf(), c.knocked);
}

// At 25 m/s the body still stands after 1.9 s and is down by 3.5 s. A fall at 40 m/s has no
// horizontal part and does not count, and 20 m/s is tolerated even for 4.5 s.
INSTANTIATE_TEST_SUITE_P(Table, SpeedKnockDown,
                         testing::Values(SpeedCase{"FastAfterGrace", {25, 0, 0}, 3.5, true},
                                         SpeedCase{"FastWithinGrace", {25, 0, 0}, 1.9, false},
                                         SpeedCase{"FallingStraightDown", {0, -40, 0}, 3.5, false},
                                         SpeedCase{"BelowTheLimit", {0, 0, 20}, 4.5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The player is registered and hurt before the death, since the health pack is expected on account
// of the player's state. The dying body stands at the origin facing +z, so the money lands 1 m
// behind it and the pack 1 m in front.
TEST_F(HumanCollisions, ADeathDropsMoneyAndAHealthPackForAHurtPlayer) {
    Game::Character::Player& player = MakeBody<Game::Character::Player>({20, 0, 0});
    players().Player = engine::Ref<Game::Character::Player>(&player);
    player.Health.Setup(40.f, 100.f);
    Human& human = MakeBody();
    human.Die();
    ASSERT_EQ(pickups().requests.size(), 2u);
    EXPECT_EQ(pickups().requests[0].kind, "Money");
    EXPECT_EQ(pickups().requests[0].position, Vec3(0, 0, -1));
    EXPECT_EQ(pickups().requests[1].kind, "HealthPack");
    EXPECT_EQ(pickups().requests[1].position, Vec3(0, 0, 1));
    EXPECT_EQ(human.CurrentRagdoll(), ragdoll()) << "a dead body lies as a ragdoll";
}

// The body hangs two levels below the pool manager, under a holder. Its death still sets Dead, but
// leaves neither pickups nor a ragdoll.
TEST_F(HumanCollisions, ABodyKilledInItsPoolDropsNothing) {
    auto* pools = engine::GameObject::Create("Pools")->AddComponent<Game::GlobalComponent::PoolManager>();
    engine::GameObject* holder = engine::GameObject::Create("Body_Pool", &pools->transform());
    Human& human = MakeBody();
    human.transform().SetParent(&holder->transform());
    human.Die();
    EXPECT_TRUE(human.Dead);
    EXPECT_TRUE(pickups().requests.empty());
    EXPECT_EQ(human.CurrentRagdoll(), nullptr);
}

// The body is not yet a ragdoll when it dies, so the death itself must bring one in and prepare it
// for floating, with the hips already found.
TEST_F(HumanCollisions, DeathInWaterWithoutARagdollFloats) {
    Human& human = MakeBody();
    human.IsInWater = true;
    human.Die();
    ASSERT_EQ(human.CurrentRagdoll(), ragdoll());
    auto* floating = ragdoll()->GetComponent<Game::Combat::RagdollDrowning>();
    ASSERT_NE(floating, nullptr);
    EXPECT_TRUE(floating->isInit);
    EXPECT_NE(floating->hips.get(), nullptr);

    // Clearing must do both: switch the shared ragdoll off and drop the body's reference to it.
    human.ClearCurrentRagdoll();
    EXPECT_FALSE(ragdoll()->activeSelf());
    EXPECT_EQ(human.CurrentRagdoll(), nullptr);
}

// The hit names an attacker, and that raises the alarm count to 1, unlike the ownerless contacts
// above. The drowning that follows must replace Bullet as the last damage type.
TEST_F(HumanCollisions, AHitWithAnOwnerRaisesTheAlarm) {
    Human& human = MakeBody();
    Human& attacker = MakeBody({3, 0, 0});
    human.OnHit(DamageType::Bullet, &attacker, 10.f, {}, {}, 0.f);
    EXPECT_EQ(Game::Combat::EntityManager::Instance().overallAlarms, 1);
    human.Drowning(0.f, 2.f);  // inside no step: the frame's delta time
    EXPECT_EQ(human.LastDamageType, DamageType::Water);
}

}  // namespace
