// Bodies: force modes, drag, limits, freezes, mass properties, kinematic
// moves, sleeping, explosions and copies.
#include <cmath>
#include <string>
#include <tuple>

#include "engine/core/objects/Templates.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// Gives bodies forces, velocities, limits and moves, steps the world and checks where they end up.
// Floating supplies a box without gravity or angular drag, so that a test's own pushes decide its
// motion, and tests that need contact add a floor, a wall or a crate. A frame is one 10 ms step,
// except in the two tests that change frameDelta to study interpolation. ForceModes reuses the
// class for each force mode, and MoveOnEnter changes the world from inside a trigger callback.
class RigidbodyTest : public PhysicsTest {
protected:
    // A 2 kg unit box floating in place.
    Rigidbody* Floating(Vec3 pos = {0, 5, 0}) {
        Rigidbody* rb = Body(*Box("Box", pos, {1, 1, 1}), 2);
        rb->SetUseGravity(false);
        rb->SetAngularDrag(0);
        return rb;
    }
};

// The change is stored for 1 kg and divided in the test when byMass is set. Force and Impulse
// depend on the mass, Acceleration and VelocityChange do not.
struct ForceCase {
    ForceMode mode;
    float change;  // velocity change of one 10 ms step of (10, 0, 0) on 1 kg
    bool byMass;   // the change divides by the mass
};

// Gives names such as "Force_100kg_BeforeTheFirstStep". The mass is cut to a whole number, and
// test names must be unique, so two masses such as 1.2 and 1.7 would clash.
std::string ForceCaseName(const testing::TestParamInfo<std::tuple<ForceCase, float, bool>>& info) {
    const auto& [c, mass, before] = info.param;
    const char* mode = c.mode == ForceMode::Force          ? "Force"
                       : c.mode == ForceMode::Acceleration ? "Acceleration"
                       : c.mode == ForceMode::Impulse      ? "Impulse"
                                                           : "VelocityChange";
    return std::string(mode) + "_" + std::to_string(int(mass)) + "kg_" + (before ? "BeforeTheFirstStep" : "AfterIt");
}

// Each mode on bodies of 1 and 100 kg, given after the first step or in the
// frame the body is added (before the world has seen its mass).
class ForceModes : public RigidbodyTest, public testing::WithParamInterface<std::tuple<ForceCase, float, bool>> {};

TEST_P(ForceModes, ChangeVelocityAtTheNextStep) {
    const auto [c, mass, beforeFirstStep] = GetParam();
    Rigidbody* rb = Floating();
    rb->SetMass(mass);
    if (!beforeFirstStep) Step(1);
    rb->AddForce({10, 0, 0}, c.mode);
    EXPECT_EQ(rb->velocity(), Vec3::zero()) << "applied by the step, not at once";
    // For Force on 100 kg this is 0.1 / 100 = 0.001 m/s, still ten times the tolerance, so a lost
    // force would be noticed.
    const float expected = c.byMass ? c.change / mass : c.change;
    Step(1);
    EXPECT_NEAR(rb->velocity().x, expected, 1e-4f);
    Step(1);
    EXPECT_NEAR(rb->velocity().x, expected, 1e-4f) << "forces do not carry over";
    rb->AddForce({10, 0, 0}, c.mode);
    Step(1);
    EXPECT_NEAR(rb->velocity().x, 2 * expected, 1e-4f) << "a second one adds as much";
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         testing::Combine(testing::Values(ForceCase{ForceMode::Force, 0.1f, true},
                                                          ForceCase{ForceMode::Acceleration, 0.1f, false},
                                                          ForceCase{ForceMode::Impulse, 10.f, true},
                                                          ForceCase{ForceMode::VelocityChange, 10.f, false}),
                                          testing::Values(1.f, 100.f), testing::Bool()),
                         ForceCaseName);

}  // namespace

TEST_F(RigidbodyTest, TorquesAndOffCentreForcesTurnTheBody) {
    Rigidbody* rb = Floating();
    Step(1);
    // Box inertia: 2 kg x 0.083 x (1 + 1) about each axis.
    const float inertia = 2 * 0.083f * 2;
    rb->AddTorque({0, 1, 0}, ForceMode::Impulse);
    Step(1);
    // 1 / 0.332 is about 3.01 rad/s, below the default limit of 7, which would otherwise hide the
    // result.
    EXPECT_NEAR(rb->angularVelocity().y, 1 / inertia, 1e-3f);
    rb->SetAngularVelocity(Vec3::zero());
    // A velocity change ignores the inertia: 3 goes in and 3 rad/s come out.
    rb->AddTorque({0, 0, 3}, ForceMode::VelocityChange);
    Step(1);
    EXPECT_NEAR(rb->angularVelocity().z, 3.f, 1e-3f);
    rb->SetAngularVelocity(Vec3::zero());
    // The push acts 1 m to the right of the centre. It moves the body at 1 / 2 kg = 0.5 m/s and
    // turns it by (1, 0, 0) x (0, 0, 1) = (0, -1, 0), hence the negative spin about y.
    rb->AddForceAtPosition({0, 0, 1}, rb->position() + Vec3::right(), ForceMode::Impulse);
    Step(1);
    EXPECT_NEAR(rb->velocity().z, 0.5f, 1e-3f);
    EXPECT_LT(rb->angularVelocity().y, -0.5f) << "a push on the right side turns it left";
    // Relative force goes along the body's own axes.
    Rigidbody* turned = Floating({10, 5, 0});
    // A quarter turn about y lays the body's forward axis along world x, where the push has to
    // show up.
    turned->transform().SetEulerAngles({0, 90, 0});
    Step(1);
    turned->AddRelativeForce({0, 0, 4}, ForceMode::VelocityChange);
    Step(1);
    EXPECT_NEAR(turned->velocity().x, 4.f, 1e-3f);
    EXPECT_NEAR(turned->velocity().z, 0.f, 1e-3f);
}

TEST_F(RigidbodyTest, DragAndAngularLimit) {
    Rigidbody* rb = Floating();
    rb->SetDrag(10);
    rb->SetVelocity({10, 0, 0});
    Step(1);
    // Drag divides the speed: 10 / 1.1 = 9.09. Multiplying by 1 - 0.1 would give 9.0, which the
    // tolerance rejects.
    EXPECT_NEAR(rb->velocity().x, 10 / (1 + 10 * 0.01f), 1e-3f);
    EXPECT_EQ(rb->maxAngularVelocity(), 7.f);
    rb->SetAngularVelocity({0, 50, 0});
    // The setter already applies the limit, since no step has run. The torque below checks that
    // the step applies it as well.
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 7.f, 1e-3f);
    rb->AddTorque({0, 100, 0}, ForceMode::VelocityChange);
    Step(1);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 7.f, 1e-3f);
    rb->SetMaxAngularVelocity(20);
    rb->AddTorque({0, 100, 0}, ForceMode::VelocityChange);
    Step(1);
    EXPECT_NEAR(rb->angularVelocity().magnitude(), 20.f, 1e-3f);
}

TEST_F(RigidbodyTest, InertiaOfABoxBodyReadsBackAndResets) {
    BoxCollider* box = Box("Car", {0, 5, 0}, {2, 1.5f, 4});
    Rigidbody* rb = Body(*box, 1500);
    // The factor is 0.083, not 1/12. With 1/12 the y value would be 2500 instead of 2490, far
    // outside the tolerance.
    Vec3 expected(2272.125f, 2490.f, 778.125f);  // 1500 x 0.083 x (y2+z2, x2+z2, x2+y2)
    // Read before any step, so the value has to be worked out from the collider and mass on
    // request.
    EXPECT_NEAR(rb->inertiaTensor().x, expected.x, 1e-2f);
    EXPECT_NEAR(rb->inertiaTensor().y, expected.y, 1e-2f);
    EXPECT_NEAR(rb->inertiaTensor().z, expected.z, 1e-2f);
    EXPECT_EQ(rb->inertiaTensorRotation(), Quat::identity());
    EXPECT_EQ(rb->centerOfMass(), Vec3::zero());
    rb->SetInertiaTensor({100, 200, 300});
    EXPECT_EQ(rb->inertiaTensor(), Vec3(100, 200, 300));
    rb->SetMass(3000);  // explicit inertia stays
    EXPECT_EQ(rb->inertiaTensor(), Vec3(100, 200, 300));
    rb->ResetInertiaTensor();
    // After the reset the inertia follows the shape and mass again, and the mass is now 3000,
    // twice the one behind the expected values.
    EXPECT_NEAR(rb->inertiaTensor().y, 2 * expected.y, 1e-1f);
    // It answers to the body: a torque impulse about y turns it by 1/I.
    rb->SetMass(1500);
    rb->SetUseGravity(false);
    Step(1);
    rb->AddTorque({0, 2490, 0}, ForceMode::Impulse);
    Step(1);
    EXPECT_NEAR(rb->angularVelocity().y, 1.f, 1e-3f);
}

TEST_F(RigidbodyTest, CentreOfMassFollowsPartsAndShiftsWithoutMovingTheDrawing) {
    GameObject* g = Object("Truck", {0, 5, 0});
    // The body is added before it has any shape. The two boxes are children without bodies of
    // their own, so they count as its parts, and their equal volumes at z = 2 and -2 balance at 0.
    Rigidbody* rb = g->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    Box("Cab", {0, 0, 2}, {2, 2, 2}, false, &g->transform());
    Box("Bed", {0, 0, -2}, {2, 2, 2}, false, &g->transform());
    EXPECT_EQ(rb->centerOfMass(), Vec3::zero());
    // Twice the volume ahead moves the centre forward by a third.
    GameObject::Find("Cab")->GetComponent<BoxCollider>()->SetSize({2, 2, 4});
    EXPECT_NEAR(rb->centerOfMass().z, 2.f / 3.f, 1e-3f);
    rb->SetCenterOfMass({0, -1, 0});
    Step(5);
    EXPECT_EQ(rb->position(), Vec3(0, 5, 0)) << "the shift moves the body's frame, not the object";
    EXPECT_EQ(rb->worldCenterOfMass(), Vec3(0, 4, 0));
    // Spinning turns it about the centre of mass.
    rb->SetAngularVelocity({0, 0, 3.14159265f});
    Step(100);
    EXPECT_NEAR(rb->position().y, 3.f, 0.05f) << "half a turn about (0, 4, 0)";
    rb->ResetCenterOfMass();
    EXPECT_NEAR(rb->centerOfMass().z, 2.f / 3.f, 1e-3f);
}

TEST_F(RigidbodyTest, PositionFreezeHoldsAnAxis) {
    Floor();
    Rigidbody* rb = Body(*Sphere("Ball", {0, 3, 0}, 0.5f));
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY);
    // The upward 5 m/s must be dropped along with gravity's pull, while 1 m/s along x carries the
    // ball about 0.5 m in 50 steps.
    rb->SetVelocity({1, 5, 0});
    Step(50);
    EXPECT_NEAR(rb->position().y, 3.f, 1e-4f);
    EXPECT_GT(rb->position().x, 0.4f);
}

TEST_F(RigidbodyTest, LocalRollFreezeKeepsATwoWheelerUpright) {
    Floor();
    PhysicMaterial tyres;  // rolling, more or less
    tyres.dynamicFriction = 0.05f;
    // The lower friction of the two surfaces counts, so the floor's material cannot raise it above
    // the tyres' value.
    tyres.frictionCombine = PhysicMaterialCombine::Minimum;
    auto build = [&](const std::string& name, float x, bool freeze) {
        // Half the width over the height of the centre, 0.04 / 0.7, lets the frame balance up to
        // about 3.3 degrees. The 5 degree lean below is past that, so a free frame falls even
        // without the wind.
        BoxCollider* frame = Box(name, {x, 0.7f, 0}, {0.08f, 1.4f, 1.8f});
        frame->SetSharedMaterial(tyres);
        Rigidbody* rb = Body(*frame, 150);
        // The axis is the body's own z, its direction of travel. It has to turn with the bike, or
        // after steering the freeze would no longer hold the roll.
        if (freeze) rb->SetConstraints(RigidbodyConstraints::FreezeRotationZ);
        rb->transform().SetEulerAngles({0, 0, 5});  // a slight lean
        return rb;
    };
    Rigidbody* bike = build("Bike", 0, true);
    Rigidbody* loose = build("Loose", 10, false);
    for (int i = 0; i < 300; ++i) {
        // Both get the same pushes, so the constraint alone explains how differently they end.
        for (Rigidbody* rb : {bike, loose}) {
            rb->AddRelativeForce({0, 0, 300});         // ride forward
            if (i < 60) rb->AddTorque({0, 150, 0});  // steer right for a while
            rb->AddForce({80, 0, 0});                // in a side wind
        }
        Step(1);
    }
    // 0.99 allows a tilt of about 8 degrees: the starting lean may stay but must not grow much.
    EXPECT_GT(Vec3::Dot(bike->transform().up(), Vec3::up()), 0.99f) << bike->transform().up().ToString();
    EXPECT_GT(std::fabs(Vec3::SignedAngle(Vec3::forward(), bike->transform().forward(), Vec3::up())), 20.f)
        << "it still steers";
    EXPECT_LT(Vec3::Dot(loose->transform().up(), Vec3::up()), 0.9f) << "without the freeze it falls over";
}

TEST_F(RigidbodyTest, KinematicMoveSweepsAndPushes) {
    Floor();
    Rigidbody* pusher = Body(*Box("Pusher", {-3, 0.5f, 0}, {1, 1, 1}), 100);
    pusher->SetIsKinematic(true);
    Rigidbody* crate = Body(*Box("Crate", {0, 0.5f, 0}, {1, 1, 1}), 1);
    Step(5);
    // This only sets a target for the next step, so the position read right after it is still the
    // old one.
    pusher->MovePosition({-2, 0.5f, 0});
    EXPECT_EQ(pusher->position(), Vec3(-3, 0.5f, 0)) << "moves during the step";
    Step(1);
    EXPECT_EQ(pusher->position(), Vec3(-2, 0.5f, 0));
    // 100 moves of 0.03 m take the pusher from x = -2 to 1. Its front face ends at 1.5, so a crate
    // that was pushed and not passed through has its centre beyond that.
    for (int i = 0; i < 100; ++i) {
        pusher->MovePosition(pusher->position() + Vec3(0.03f, 0, 0));
        Step(1);
    }
    EXPECT_NEAR(pusher->position().x, 1.f, 1e-3f);
    EXPECT_GT(crate->position().x, 1.5f) << "pushed out of the way";
    EXPECT_NEAR(pusher->position().y, 0.5f, 1e-4f) << "gravity does not act on it";
}

TEST_F(RigidbodyTest, SleepWakeAndVelocityWritesWake) {
    Floor();
    Rigidbody* rb = Body(*Box("Crate", {0, 0.5f, 0}, {1, 1, 1}));
    Step(5);
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    Step(5);
    EXPECT_TRUE(rb->IsSleeping());
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
    rb->Sleep();
    // Writing a velocity has to wake the body, or it would stay asleep with a speed it never uses.
    rb->SetVelocity({0, 3, 0});
    EXPECT_FALSE(rb->IsSleeping());
    Step(10);
    // Ten steps at 3 m/s lift it nearly 0.3 m, less what gravity takes, from 0.5.
    EXPECT_GT(rb->position().y, 0.6f);
}

TEST_F(RigidbodyTest, ExplosionPushesAwayWithFalloff) {
    Rigidbody* near = Floating({2, 0, 0});
    Rigidbody* far = Floating({6, 0, 0});
    Rigidbody* outside = Floating({20, 0, 0});
    Step(1);
    // Radius 10 and strength 20, fading in a straight line with distance: 20 x 0.85 = 17 for the
    // near box and 20 x 0.45 = 9 for the far one. The third is beyond the radius and stays at
    // rest.
    Physics::Explode({0, 0, 0}, 10, 20, 0, kAllLayers, ForceMode::VelocityChange);
    Step(1);
    // d is measured to the nearest collider point: 1.5 m and 5.5 m.
    EXPECT_NEAR(near->velocity().x, 20 * (1 - 1.5f / 10), 1e-2f);
    EXPECT_NEAR(far->velocity().x, 20 * (1 - 5.5f / 10), 1e-2f);
    EXPECT_EQ(outside->velocity(), Vec3::zero());
    // The upwards modifier lowers the apparent centre: the push tilts up.
    Rigidbody* lifted = Floating({0, 0, 30});
    Step(1);
    // The centre is 3 behind the body, and the modifier of 3 lowers it by as much. The push
    // therefore runs along (0, 3, 3), with equal parts up and forward.
    lifted->AddExplosionForce(10, {0, 0, 27}, 0, 3, ForceMode::VelocityChange);
    Step(1);
    EXPECT_NEAR(lifted->velocity().y, lifted->velocity().z, 1e-3f) << "45 degrees up";
}

TEST_F(RigidbodyTest, PointVelocityAddsSpin) {
    Rigidbody* rb = Floating();
    rb->SetVelocity({1, 0, 0});
    rb->SetAngularVelocity({0, 2, 0});
    // The velocity plus spin x offset: (1, 0, 0) + (0, 2, 0) x (0, 0, 1) = (1, 0, 0) + (2, 0, 0).
    Vec3 v = rb->GetPointVelocity(rb->position() + Vec3::forward());
    EXPECT_EQ(v, Vec3(3, 0, 0));
}

TEST_F(RigidbodyTest, CopiesTakeSettingsAndGetTheirOwnBody) {
    BoxCollider* box = Box("Crate", {0, 5, 0}, {1, 1, 1});
    Rigidbody* rb = Body(*box, 7);
    rb->SetDrag(0.5f);
    rb->SetUseGravity(false);
    Step(1);
    // Set just before the copy is made, to show that a copy takes the settings but not the motion.
    rb->SetVelocity({1, 0, 0});
    Placement at;
    at.position = Vec3(0, 5, 10);
    GameObject* copy = Instantiate(box->gameObject(), at);
    ASSERT_NE(copy, nullptr);
    Rigidbody* crb = copy->GetComponent<Rigidbody>();
    ASSERT_NE(crb, nullptr);
    EXPECT_EQ(crb->mass(), 7.f);
    EXPECT_EQ(crb->drag(), 0.5f);
    EXPECT_FALSE(crb->useGravity());
    EXPECT_EQ(crb->velocity(), Vec3::zero());
    // The two now move along different axes, so a body shared by both would show up as drift on
    // the wrong one.
    crb->SetVelocity({0, 0, 2});
    Step(10);
    EXPECT_NEAR(rb->position().z, 0.f, 1e-4f);
    EXPECT_GT(rb->position().x, 0.05f);
    EXPECT_GT(crb->position().z, 10.1f);
    EXPECT_NEAR(crb->position().x, 0.f, 1e-4f);
    Object::Destroy(&box->gameObject());
    Step(2);
    // The copy must still have a working collider after the original is gone.
    EXPECT_TRUE(Physics::Raycast({0, 5, 20}, Vec3::back()));
}

TEST_F(RigidbodyTest, ContinuousDetectionStopsFastBodiesAtThinWalls) {
    Box("Wall", {0, 0, 10}, {10, 10, 0.1f});
    auto shoot = [&](const std::string& name, float x, CollisionDetectionMode mode) {
        Rigidbody* rb = Body(*Sphere(name, {x, 0, 0}, 0.1f));
        rb->SetUseGravity(false);
        rb->SetCollisionDetectionMode(mode);
        // At 300 m/s a ball moves 3 m per step and stands at z = 3, 6, 9, 12. None of these
        // touches the 0.1 thick wall at 10, so checking the end positions alone misses it.
        rb->SetVelocity({0, 0, 300});
        return rb;
    };
    Rigidbody* discrete = shoot("Discrete", -2, CollisionDetectionMode::Discrete);
    Rigidbody* continuous = shoot("Continuous", 2, CollisionDetectionMode::Continuous);
    Step(10);
    EXPECT_GT(discrete->position().z, 10.f) << "tunnels through";
    EXPECT_LT(continuous->position().z, 10.f);
}

TEST_F(RigidbodyTest, KinematicMoveRotationTurnsDuringTheStep) {
    Rigidbody* rb = Body(*Box("Door", {0, 0, 0}, {1, 2, 0.1f}));
    rb->SetIsKinematic(true);
    Step(1);
    rb->MoveRotation(Quat::Euler(0, 30, 0));
    EXPECT_EQ(rb->rotation(), Quat::identity());
    Step(1);
    EXPECT_EQ(rb->rotation(), Quat::Euler(0, 30, 0));
    // 30 degrees in 10 ms is about 52 rad/s. That is well above the default limit of 7, which does
    // not hold back a kinematic move.
    EXPECT_NEAR(rb->angularVelocity().y, 30.f * 3.14159265f / 180.f / 0.01f, 0.5f) << "turned at that rate";
}

TEST_F(RigidbodyTest, InterpolatedBodyMovesEvenlyPerFrame) {
    frameDelta = 1.0 / 60.0;  // frames of 1 or 2 steps
    Rigidbody* rb = Body(*Sphere("Ball", {0, 0, 0}, 0.5f));
    rb->SetUseGravity(false);
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    rb->SetVelocity({10, 0, 0});
    Step(3);
    // The transform holds the pose shown for the frame, and the body's position is where the last
    // step left it. The test follows both to compare them.
    float shown = rb->transform().position().x, simulated = rb->position().x;
    for (int i = 0; i < 30; ++i) {
        Step(1);
        float nowShown = rb->transform().position().x, nowSimulated = rb->position().x;
        // The shown ball moves 1/6 m every frame, give or take a tenth, while the simulated one
        // jumps by 0.1 or 0.2 m.
        EXPECT_NEAR(nowShown - shown, 10.f / 60.f, 10.f / 60.f * 0.1f) << "frame " << i;
        // Each step covers 0.1 m, so this quotient must be a whole number. A fraction would mean
        // that the interpolated pose had leaked back into the simulation.
        float steps = (nowSimulated - simulated) / 0.1f;  // 10 m/s for 0.01 s
        EXPECT_NEAR(steps, std::round(steps), 1e-2f) << "frame " << i;
        EXPECT_LE(nowShown, nowSimulated + 1e-4f);  // never ahead of the simulation
        shown = nowShown;
        simulated = nowSimulated;
    }
    // Its own writes are no teleport: it keeps its speed and path.
    EXPECT_NEAR(rb->velocity().x, 10.f, 1e-3f);
    EXPECT_NEAR(rb->position().y, 0.f, 1e-4f);
    // A script's write still teleports it.
    rb->transform().SetPosition({0, 5, 0});
    Step(1);
    EXPECT_GT(rb->position().y, 4.9f);
    EXPECT_LT(rb->position().x, 0.5f);
}

TEST_F(RigidbodyTest, SweepTestFindsTheWallNeverItsOwnParts) {
    Box("Wall", {5, 0, 0}, {1, 4, 4});  // its face at x = 4.5
    Rigidbody* rb = Body(*Box("Cart", {0, 0, 0}, {1, 1, 1}));
    rb->SetUseGravity(false);
    GameObject* nose = Object("Nose", {1.5f, 0, 0}, &rb->transform());
    nose->AddComponent<SphereCollider>()->SetRadius(0.5f);  // ahead of the box, in the sweep's way
    Step(1);
    RaycastHit hit;
    ASSERT_TRUE(rb->SweepTest(Vec3::right(), hit, 10.f));
    EXPECT_EQ(hit.collider->gameObject().name, "Wall");
    // The nose is centred at x = 1.5 with radius 0.5, so it reaches 2, and 4.5 - 2 = 2.5. Sweeping
    // the cart's box alone would give 4.
    EXPECT_NEAR(hit.distance, 2.5f, 0.02f);  // the nose's gap to the wall
    std::vector<RaycastHit> all = rb->SweepTestAll(Vec3::right(), 10.f);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].collider->gameObject().name, "Wall");
    EXPECT_FALSE(rb->SweepTest(Vec3::left(), hit, 10.f));
}

namespace {
// Moves the named object away when something enters its trigger.
class MoveOnEnter : public Behaviour {
public:
    GameObject* target = nullptr;

protected:
    void OnTriggerEnter(Collider&) override { target->transform().SetPosition({0, 50, 10}); }
};
}  // namespace

TEST_F(RigidbodyTest, MovesMadeInCallbacksReachQueriesPastInterpolation) {
    BoxCollider* wall = Box("Wall", {0, 0, 10}, {4, 4, 1});
    auto* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true)->gameObject().AddComponent<MoveOnEnter>();
    zone->target = &wall->gameObject();
    Rigidbody* rb = Body(*Sphere("Ball", {0, 0, 0}, 0.5f));
    rb->SetUseGravity(false);
    rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
    rb->SetVelocity({0.5f, 0, 0});
    // A 15 ms frame does not divide into whole 10 ms steps, so it ends between two steps and the
    // ball is shown at an interpolated pose.
    frameDelta = 0.015;
    Step(1);  // the ball enters the zone; the callback moves the wall
    // Shows that the callback ran. Without it the ray checks below would say nothing about moves
    // made in callbacks.
    ASSERT_EQ(wall->transform().position().y, 50.f);
    // The ray starts inside the ball, which is therefore not reported, and the zone is a trigger.
    // Only the wall at its old place could be hit.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vec3::forward(), 20.f, kAllLayers, QueryTriggers::Ignore));
    EXPECT_TRUE(Physics::Raycast({0, 50, 0}, Vec3::forward(), 20.f, kAllLayers, QueryTriggers::Ignore));
}

// A body that was kinematic when the world last took its mass moves again
// once dynamic: it falls, carries a velocity it is given and turns.
TEST_F(RigidbodyTest, KinematicThenDynamicAgainMovesLikeAnyBody) {
    // The rounds differ in whether the world first took the body in as kinematic or as a falling
    // one. They stand 10 units apart so that the boxes never meet.
    for (bool startsKinematic : {true, false}) {
        SCOPED_TRACE(startsKinematic ? "made kinematic before the first step" : "made kinematic after falling");
        Rigidbody* rb = Body(*Box("Box", {startsKinematic ? 0.f : 10.f, 10, 0}, {1, 1, 1}), 2);
        if (startsKinematic) rb->SetIsKinematic(true);
        Step(5);
        if (!startsKinematic) rb->SetIsKinematic(true);
        Step(5);
        // The height is taken after the held phase, so the fall before it in the second round does
        // not count.
        const Vec3 held = rb->position();
        rb->SetIsKinematic(false);
        rb->SetAngularVelocity({0, 2, 0});
        // At 9.81 m/s² half a second gives a fall of about 1.2 m and 4.9 m/s, and 2 rad/s gives a
        // turn of about 57 degrees. The limits below leave some room under each.
        Step(50);
        EXPECT_LT(rb->position().y, held.y - 1.f) << "falls";
        EXPECT_LT(rb->velocity().y, -4.f);
        EXPECT_GT(Quat::Angle(rb->rotation(), Quat::identity()), 30.f) << "turns";
    }
}
