// The drivable vehicle: set-up from the pool, exits, collision damage,
// entering, driving, getting out and the clean-up far from the camera.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/Renderer.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/enemy/DriverStatus.h"
#include "game/foundation/world/SectorManager.h"
#include "game/vehicles/car/DummyDriver.h"
#include "tests/game/vehicles/car/VehicleFixture.h"

using namespace engine;
using namespace Game::Vehicle;
using test::CountingCar;

namespace {

// Follows a pooled car through its life: Init, the choice of an exit, collisions, driving and
// getting out, and the return to the pool. The tests take a CountingCar from the fixture, act on
// it directly and let time pass with Step or StepSeconds, since door exits and the clean-up run on
// timers. ExitCheck and CollisionTest build on this class, one with a table of walls, the other
// with helpers that seat a driver and launch the car. State left on a car matters, because the
// pool can hand the same object out again.
class DrivableVehicleTest : public test::VehicleTest {};

TEST_F(DrivableVehicleTest, InitSetsTheBoxInertiaOfTheStatusColliderAtTenTimesTheTemplateMass) {
    CountingCar& car = TakeCar({0.f, 5.f, 0.f});
    // Turned and spinning on purpose: the second Init must give the same inertia whatever the
    // rotation, stop the spin and leave the rotation as it was.
    car.transform().SetRotation(Quat::Euler(0.f, 30.f, 10.f));
    car.MainRigidbody()->SetAngularVelocity({1.f, 2.f, 3.f});
    car.Init();  // again, turned and spinning
    Rigidbody* rb = car.MainRigidbody();
    EXPECT_FLOAT_EQ(rb->mass(), 1500.f);
    const Vec3 inertia = rb->inertiaTensor();
    // The three values fit mass * 0.083 * (a² + b²) for a box of 2 x 1.5 x 4 m, where a and b are
    // the sides across the axis: 1500 * 0.083 * (1.5² + 4²) = 2272.125. An exact 1/12 would give
    // 2281.25, far outside the tolerance.
    EXPECT_NEAR(inertia.x, 2272.125f, 1e-2f);
    EXPECT_NEAR(inertia.y, 2490.f, 1e-2f);
    EXPECT_NEAR(inertia.z, 778.125f, 1e-2f);
    EXPECT_TRUE(rb->inertiaTensorRotation() == Quat::identity());
    EXPECT_TRUE(rb->angularVelocity() == Vec3::zero());
    EXPECT_TRUE(car.transform().rotation() == Quat::Euler(0.f, 30.f, 10.f)) << "the rotation is put back";
    EXPECT_TRUE(rb->centerOfMass() == Vec3(0.f, -0.3f, 0.f));
}

TEST_F(DrivableVehicleTest, InitWithoutAControllerTemplateRaisesTheGameMessage) {
    CountingCar& car = TakeCar();
    car.VehicleControllerPrefab.reset();
    try {
        car.Init();
        // By default FAIL() records the failure and returns from the test without throwing, so the
        // catch below does not swallow it.
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), car.gameObject().name + " DrivableVehicle is missing VehicleControllerPrefab");
    }
}

TEST_F(DrivableVehicleTest, BodyColourReplacesTheLastColouredMaterialAndAnEmptyListLeavesTheBody) {
    CountingCar& car = TakeCar();
    GameObject* look = GameObject::Create("Look", &car.transform());
    auto* renderer = look->AddComponent<MeshRenderer>();
    auto glass = std::make_shared<Material>("Glass");
    auto first = std::make_shared<Material>("Paint#Colored");
    auto second = std::make_shared<Material>("Trim#colored");
    // Two of the three names carry the coloured mark, with glass between them, so the test can
    // tell the last match from the first.
    renderer->SetSharedMaterials({first, glass, second});
    car.BodyRenderers = {Ref<Renderer>(renderer)};
    car.Tuning = true;
    car.Init();  // no materials to choose from
    EXPECT_EQ(renderer->sharedMaterials()[2], second);
    auto red = std::make_shared<Material>("Red");
    // With a single material the choice can only be index 0, which keeps the result fixed.
    car.BodyMaterials = {red};
    car.Init();
    EXPECT_EQ(car.bodyMaterialIndex, 0);
    EXPECT_EQ(renderer->sharedMaterials()[0], first);
    EXPECT_EQ(renderer->sharedMaterials()[1], glass);
    EXPECT_EQ(renderer->sharedMaterials()[2], red);
}

// --- exits -------------------------------------------------------------------

struct ExitCase {
    const char* name;
    bool leftWall, rightWall, ceiling, horizontalOnly;
    // The return value, not a sign that there is no way out: it is true as soon as the left exit
    // is refused, even when the offset then names a usable right side or roof.
    bool blocked;
    Vec3 offset;  // the car faces +z, its right is +x
};

class ExitCheck : public DrivableVehicleTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitCheck, PicksTheFreeSideOrTheRoof) {
    const ExitCase& c = GetParam();
    CountingCar& car = TakeCar({0.f, 1.f, 0.f});
    constexpr int kWall = test::kComplexStaticLayer;
    // The walls are centred between the car at x = 0 and the exit points at -2 and 2.5, so each
    // one cuts off its own side.
    if (c.leftWall) StaticBox({-1.8f, 1.5f, 0.f}, {0.5f, 3.f, 6.f}, kWall);
    if (c.rightWall) StaticBox({2.2f, 1.5f, 0.f}, {0.5f, 3.f, 6.f}, kWall);
    // The player stands beside the car; a low ceiling above it blocks the capsule ray.
    GameObject* hero = GameObject::Create("Hero");
    hero->transform().SetPosition({-4.f, 0.f, 0.f});
    auto* capsule = hero->AddComponent<CapsuleCollider>();
    capsule->SetHeight(1.8f);
    // A centre of 0.9 with a height of 1.8 puts the capsule's foot at the player's origin and its
    // top at 1.8 m, so the ceiling at 1.2 m lies within its height.
    capsule->SetCenter({0.f, 0.9f, 0.f});
    auto* player = hero->AddComponent<Game::Character::Player>();
    GameObject::Create("PlayerManager")->AddComponent<Game::Character::PlayerManager>()->Player =
        Ref<Game::Character::Player>(player);
    if (c.ceiling) StaticBox({-4.f, 1.2f, 0.f}, {1.f, 0.2f, 1.f}, kWall);
    Vec3 offset;
    // Just the layer of the walls and the ceiling, so colliders on other layers do not count as
    // obstacles.
    const uint32_t mask = 1u << kWall;
    EXPECT_EQ(car.IsDoorBlockedOffset(mask, nullptr, offset, c.horizontalOnly), c.blocked);
    EXPECT_TRUE(offset == c.offset) << offset.x << " " << offset.y << " " << offset.z;
}

// The order of choice is left at -2, right at 2.5, then the roof at 3 m up. A blocked capsule ray
// refuses the left side although no wall stands there, and horizontalOnly leaves that ray out, so
// the left side is free again.
INSTANTIATE_TEST_SUITE_P(
    Sides, ExitCheck,
    testing::Values(ExitCase{"LeftAndUpFree", false, false, false, false, false, {-2.f, 0.f, 0.f}},
                    ExitCase{"LeftBlockedRightFree", true, false, false, false, true, {2.5f, 0.f, 0.f}},
                    ExitCase{"BothBlocked", true, true, false, false, true, {0.f, 3.f, 0.f}},
                    ExitCase{"UpBlockedGoesRight", false, false, true, false, true, {2.5f, 0.f, 0.f}},
                    ExitCase{"HorizontalOnlyIgnoresTheCapsuleRay", false, false, true, true, false, {-2.f, 0.f, 0.f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrivableVehicleTest, ExitSideAndPositionsFollowTheRightAxis) {
    CountingCar& car = TakeCar({10.f, 1.f, 0.f});
    EXPECT_TRUE(car.PointOnTheLeft({12.f, 1.f, 0.f}));
    EXPECT_FALSE(car.PointOnTheLeft({8.f, 1.f, 0.f}));
    // Measured from the car at (10, 1, 0): 1.5 m to the side, 1 m down and 0.3 m forward. The flag
    // picks the side, false giving 10 - 1.5 = 8.5 and true 11.5.
    EXPECT_TRUE(car.GetExitPosition(false) == Vec3(8.5f, 0.f, 0.3f));
    EXPECT_TRUE(car.GetExitPosition(true) == Vec3(11.5f, 0.f, 0.3f));
}

// --- collisions ----------------------------------------------------------------

// The car floats 3 m behind a block and runs into it at `speed` m/s.
class CollisionTest : public DrivableVehicleTest {
protected:
    // The seated driver becomes the car's CurrentDriver, which the damage test expects to find as
    // the owner of the hit.
    Game::Combat::DriverStatus* SeatDriver(CountingCar& car) {
        GameObject* seat = GameObject::Create("Seat", &car.transform());
        auto* driver = seat->AddComponent<Game::Combat::DriverStatus>();
        car.CurrentDriver = Ref<Game::Combat::DriverStatus>(driver);
        return driver;
    }
    // The speed is set once and the car then coasts. The loop ends at the first specific collision
    // or hit, or after 120 steps, so a run that is meant to do nothing still comes to an end.
    void RunInto(CountingCar& car, float speed) {
        car.MainRigidbody()->SetVelocity({0.f, 0.f, speed});
        for (int i = 0; i < 120 && car.specificCollisions == 0 && hits() == 0; ++i) Step();
    }
    // Tests replace this with a check of the health they watch. Those lambdas capture locals by
    // reference, so one must be set anew for each run and not called after its locals are gone.
    std::function<int()> hits = [] { return 0; };
};

TEST_F(CollisionTest, AnImpactOfSevenAgainstAVehicleDamagesOnlyThatVehicle) {
    for (float speed : {7.f, 6.99f}) {
        // The second round starts 20 m further back, at z = -25 with its block at -19, clear of
        // the first car at -5 and its block at 1.
        CountingCar& car = TakeCar({0.f, 1.f, -5.f - (speed < 7.f ? 20.f : 0.f)});
        Game::Combat::DriverStatus* driver = SeatDriver(car);
        GameObject* other = StaticBox(car.transform().position() + Vec3(0.f, 0.f, 6.f), {2.f, 1.5f, 2.f}, test::kBigDynamicLayer);
        // The status sits on a child of the object that has the collider, so the damage has to
        // find it below the body that was hit.
        GameObject* child = GameObject::Create("Status", &other->transform());
        auto* status = child->AddComponent<VehicleStatus>();
        Step();
        const float full = status->Health.Current;
        const float own = car.GetVehicleStatus()->Health.Current;
        hits = [&] { return status->Health.Current < full ? 1 : 0; };
        // Cleared so that contacts before the run neither count nor end RunInto early.
        car.specificCollisions = 0;
        RunInto(car, speed);
        // Goes on after the first contact: damage dealt again would push the loss past 70.
        for (int i = 0; i < 30; ++i) Step();
        if (speed == 7.f) {
            // Ten points for each m/s of impact: 7 * 10 = 70.
            EXPECT_FLOAT_EQ(full - status->Health.Current, 70.f);
            EXPECT_EQ(status->LastDamageType, Game::Character::DamageType::Collision);
            EXPECT_EQ(status->LastHitOwner.get(), driver);
            EXPECT_GE(car.specificCollisions, 1);
        } else {
            EXPECT_FLOAT_EQ(status->Health.Current, full) << "6.99 is below the impact speed";
            EXPECT_EQ(car.specificCollisions, 0) << "not even the specific handler";
        }
        EXPECT_FLOAT_EQ(car.GetVehicleStatus()->Health.Current, own) << "this car takes nothing";
    }
}

TEST_F(CollisionTest, HittingTerrainDamagesTheCarAlongTheNormal) {
    CountingCar& car = TakeCar({0.f, 1.f, 0.f});
    VehicleStatus* own = car.GetVehicleStatus();
    StaticBox({0.f, 1.f, 6.f}, {10.f, 10.f, 2.f}, test::kTerrainLayer);
    Step();
    hits = [&] { return own->Health.Current < own->Health.Max ? 1 : 0; };
    RunInto(car, 10.f);
    // The same ten points per m/s, 10 * 10 = 100, but against terrain this car pays them itself.
    EXPECT_NEAR(own->Health.Max - own->Health.Current, 100.f, 1.f);
    // The car moves along +z, so the face it hits points back along -z.
    EXPECT_NEAR(own->LastHitVector.z, -1.f, 1e-3f) << "the normal, towards this car";
    EXPECT_NEAR(own->LastHitVector.magnitude(), 1.f, 1e-4f);
    car.DamagingFromCollision = false;
}

// --- entering, driving, getting out --------------------------------------------

TEST_F(DrivableVehicleTest, EnteringNeedsLessThanTwentyMetresASecond) {
    CountingCar& car = TakeCar();
    car.MainRigidbody()->SetVelocity({0.f, 0.f, 19.9f});
    EXPECT_TRUE(car.IsAbleToEnter());
    car.MainRigidbody()->SetVelocity({0.f, 0.f, 20.f});
    EXPECT_FALSE(car.IsAbleToEnter());
    // Standing still again, so that only the door lock can refuse the entry.
    car.MainRigidbody()->SetVelocity({});
    car.whileDoorOpenLock = true;
    EXPECT_FALSE(car.IsAbleToEnter()) << "a door is opening";
}

TEST_F(DrivableVehicleTest, DriveTwiceAttachesOneControllerAndGetOutWaitsForTheDoor) {
    auto events = RecordEvents();
    CountingCar& car = TakeCar();
    car.Drive(nullptr);
    // The second call must change nothing: one controller and one event are expected after both.
    car.Drive(nullptr);
    EXPECT_EQ(car.gameObject().GetComponentsInChildren<CarController>().size(), 1u);
    EXPECT_EQ(events->getInto, 1);
    EXPECT_TRUE(car.Wheels.get()->activeSelf());
    EXPECT_FALSE(car.VehicleSubstrateColider.get()->activeSelf());
    EXPECT_EQ(car.GetVehicleStatus()->Faction, Faction::Player);
    car.GetOut();
    EXPECT_EQ(car.controller.get(), nullptr);
    // GetOut moves the controller from one field to the other at once, so the car counts as
    // undriven while the old controller stays until the door is done.
    ASSERT_NE(car.oldController.get(), nullptr);
    // The delay is about 3 s: nothing has changed after 2.9 s, and everything is switched over by
    // 3.1 s.
    StepSeconds(2.9);
    EXPECT_EQ(events->getOut, 0) << "the door animation is still playing";
    EXPECT_TRUE(car.Wheels.get()->activeSelf());
    StepSeconds(0.2);
    EXPECT_EQ(events->getOut, 1);
    EXPECT_FALSE(car.Wheels.get()->activeSelf());
    EXPECT_TRUE(car.VehicleSubstrateColider.get()->activeSelf());
    EXPECT_EQ(car.oldController.get(), nullptr);
    EXPECT_EQ(car.gameObject().GetComponentsInChildren<CarController>().size(), 0u);
    EXPECT_EQ(car.GetVehicleStatus()->Faction, Faction::NoneFaction);
}

TEST_F(DrivableVehicleTest, WithoutTheAnimatedExitTheControllerGoesAtOnce) {
    auto events = RecordEvents();
    CountingCar& car = TakeCar();
    car.Drive(nullptr);
    // Has to be set before GetOut; the checks below follow without any time passing, so the exit
    // must finish inside the call.
    car.AnimateGetInOut = false;  // the character's crash exit
    car.GetOut();
    EXPECT_EQ(events->getOut, 1);
    EXPECT_EQ(car.oldController.get(), nullptr);
    EXPECT_TRUE(car.VehicleSubstrateColider.get()->activeSelf());
}

TEST_F(DrivableVehicleTest, ACarPooledDuringItsDoorTimedExitGetsNoLateExit) {
    auto events = RecordEvents();
    CountingCar& car = TakeCar();
    car.Drive(nullptr);
    car.GetOut();
    StepSeconds(1.0);
    // Kept as a plain pointer, because the return to the pool clears the car's own reference and
    // the controller is examined afterwards.
    VehicleController* old = car.oldController.get();
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(pools->ReturnToPool(&car.gameObject()));  // an explosion, say
    EXPECT_EQ(car.oldController.get(), nullptr);
    EXPECT_TRUE(pools->IsInUse(&old->gameObject()) == false) << "the controller is back in its pool";
    EXPECT_EQ(old->DrivableVehicle.get(), nullptr) << "and let go of the car";
    // With the 1 s before, this runs past the moment at which the door exit was due.
    StepSeconds(3.0);
    EXPECT_EQ(events->getOut, 0);
    EXPECT_TRUE(car.Wheels.get()->activeSelf()) << "no late substrate switch";
    // The same car handed out again drives as new.
    CountingCar& again = TakeCar();
    // The same object must come back, or the rest would say nothing about leftovers of the old
    // exit.
    EXPECT_EQ(&again, &car);
    again.Drive(nullptr);
    EXPECT_NE(again.controller.get(), nullptr);
    // Longer than the whole door delay, so a timer still running from the first drive would fire
    // in here.
    StepSeconds(3.5);
    EXPECT_EQ(events->getOut, 0);
    EXPECT_NE(again.controller.get(), nullptr) << "nothing of the old exit reached the new drive";
}

TEST_F(DrivableVehicleTest, AnNpcDriverIsForgottenWhenItGoesBack) {
    CountingCar& car = TakeCar();
    GameObject* seat = GameObject::Create("SeatTemplate");
    seat->SetActive(false);
    seat->AddComponent<DummyDriver>();
    GameObject* taken = pools->GetFromPool(seat);
    auto* dummy = taken->GetComponent<DummyDriver>();
    GameObject* statusObject = GameObject::Create("DriverStatus");
    // Set before InitDriver, which hands this status on to the car as its CurrentDriver.
    dummy->DriverStatus = Ref<Game::Combat::DriverStatus>(statusObject->AddComponent<Game::Combat::DriverStatus>());
    dummy->InitDriver(&car);
    EXPECT_EQ(car.DummyDriver.get(), dummy);
    EXPECT_EQ(car.CurrentDriver.get(), dummy->DriverStatus.get());
    // Given a real side by hand, so that the reset to NoneFaction can be seen.
    car.GetVehicleStatus()->Faction = Faction::Civilian;
    pools->ReturnToPool(taken);
    EXPECT_EQ(car.DummyDriver.get(), nullptr);
    EXPECT_EQ(car.CurrentDriver.get(), nullptr);
    EXPECT_EQ(car.GetVehicleStatus()->Faction, Faction::NoneFaction);
}

TEST_F(DrivableVehicleTest, ACarOutsideTheActiveSectorsIsBackInItsPoolWithinTenSeconds) {
    GameObject* grid = GameObject::Create("SectorManager");
    grid->AddComponent<Game::GlobalComponent::SectorManager>();
    GameObject* eye = GameObject::Create("Camera");
    eye->tag = "MainCamera";
    eye->AddComponent<Camera>();
    StepSeconds(1.5);  // the sectors round the camera are worked out
    CountingCar& near = TakeCar({10.f, 1.f, 10.f});
    CountingCar& far = TakeCar({350.f, 1.f, 350.f});
    // Its x and z are close to those of the near car, so its height alone can send it back.
    CountingCar& fallen = TakeCar({12.f, -150.f, 12.f});  // off the land's edge, under the camera
    StepSeconds(9.5);
    EXPECT_TRUE(pools->IsInUse(&far.gameObject())) << "the check comes every 10 s";
    EXPECT_TRUE(pools->IsInUse(&fallen.gameObject()));
    // 9.5 + 0.6 = 10.1 s since the cars were taken, just past the 10 s check.
    StepSeconds(0.6);
    EXPECT_TRUE(pools->IsInUse(&near.gameObject()));
    EXPECT_FALSE(pools->IsInUse(&far.gameObject()));
    EXPECT_FALSE(far.gameObject().activeSelf());
    EXPECT_FALSE(pools->IsInUse(&fallen.gameObject())) << "a car fallen out of the world keeps its slot";
}

}  // namespace
