// Collision enter, stay and exit from the solver's contacts: normals,
// relative velocity, impulse, compound parts, filters and materials.
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// A Recorder keeps events in the order its object hears them. Where it is attached decides whose
// view is tested: the collider's own object, the object of the body above it, or the partner in
// the contact.
class ContactTest : public PhysicsTest {};

// Drops a ball with its lowest point 2 m above the floor and returns the greatest height of its
// centre after the first touch. A ball that stays down gives about its radius, 0.5.
float HighestAfterFirstContact(ContactTest& t, float ballBounce, float floorBounce, PhysicMaterialCombine combine) {
    BoxCollider* floor = t.Floor();
    PhysicMaterial fm;
    fm.bounciness = floorBounce;
    floor->SetSharedMaterial(fm);
    SphereCollider* ball = t.Sphere("Ball", {0, 2.5f, 0}, 0.5f);
    PhysicMaterial bm;
    bm.bounciness = ballBounce;
    // Only the ball's material sets a mode, while the floor's keeps its default, so the Maximum
    // and Minimum cases also need the ball's mode to win over the floor's.
    bm.bounceCombine = combine;
    ball->SetSharedMaterial(bm);
    Rigidbody* rb = t.Body(*ball);
    auto* rec = ball->gameObject().AddComponent<Recorder>();
    float highest = 0;
    for (int i = 0; i < 250; ++i) {
        t.Step(1);
        // Until the first touch nothing is recorded, otherwise the starting height of 2.5 would
        // always be the result.
        if (rec->Count("CollisionEnter") > 0) highest = std::max(highest, rb->position().y);
    }
    return highest;
}

}  // namespace

TEST_F(ContactTest, HitFromBehindGivesOneEnterWithPositiveRelativeVelocity) {
    // The receiver faces +z; a kinematic car comes from behind at 5 m/s along that forward.
    BoxCollider* npc = Box("Npc", {0, 0, 0}, {0.6f, 1.8f, 0.6f});
    Rigidbody* npcBody = Body(*npc, 70);
    npcBody->SetUseGravity(false);
    // There is no floor to slow the receiver, so strong drag keeps it from flying off ahead of the
    // car.
    npcBody->SetDrag(20);
    auto* heard = npc->gameObject().AddComponent<Recorder>();
    BoxCollider* car = Box("Car", {0, 0, -5}, {2, 1.5f, 4});
    Rigidbody* carBody = Body(*car, 1500);
    carBody->SetIsKinematic(true);
    auto* carHeard = car->gameObject().AddComponent<Recorder>();
    // dt must equal the fixed step: each MovePosition target is 0.05 m further on, which makes 5
    // m/s only at 0.01 s a step.
    const float speed = 5.f, dt = 0.01f;
    // The car's front starts at z = -3 and the receiver's back is at -0.3, so the 2.7 m gap closes
    // after about 54 of the 80 steps. The rest push the receiver, and the loop after this one
    // backs away to end the contact.
    for (int i = 0; i < 80; ++i) {
        carBody->MovePosition(carBody->position() + Vec3::forward() * (speed * dt));
        Step(1);
    }
    for (int i = 0; i < 80; ++i) {
        carBody->MovePosition(carBody->position() + Vec3::back() * (speed * dt));
        Step(1);
    }
    ASSERT_EQ(heard->Count("CollisionEnter", "Car"), 1);
    const Heard& enter = heard->heard.front();
    EXPECT_EQ(enter.what, "CollisionEnter");
    // Relative velocity is the other body's minus the receiver's own, here about +5 along z, and
    // the normal points the same way. Turning either one round would make this product negative.
    EXPECT_GT(Vec3::Dot(enter.relativeVelocity, enter.normal), 0.f);
    EXPECT_GT(Vec3::Dot(enter.relativeVelocity, npc->transform().forward()), 4.f);
    EXPECT_GT(enter.normal.z, 0.9f) << "from the car into the receiver";
    EXPECT_GT(enter.contacts, 0);
    EXPECT_GE(heard->Count("CollisionStay", "Car"), 1);
    EXPECT_EQ(heard->Count("CollisionExit", "Car"), 1);
    EXPECT_EQ(heard->heard.back().what, "CollisionExit");
    // The car sees the mirror image.
    ASSERT_EQ(carHeard->Count("CollisionEnter", "Npc"), 1);
    EXPECT_LT(carHeard->heard.front().normal.z, -0.9f);
    EXPECT_LT(carHeard->heard.front().relativeVelocity.z, -4.f);
    EXPECT_GT(npcBody->position().z, 0.5f) << "pushed ahead";
}

TEST_F(ContactTest, ChildPartContactsReachTheBodysObject) {
    Floor();
    GameObject* car = Object("Car", {0, 3, 0});
    Rigidbody* rb = car->AddComponent<Rigidbody>();
    (void)rb;
    // The body's only collider sits on this child, so whatever the car's object hears comes from
    // the child's contact.
    Box("Wheel", {0, -0.5f, 0}, {1, 1, 1}, false, &car->transform());
    auto* carHeard = car->AddComponent<Recorder>();
    Step(150);
    EXPECT_EQ(carHeard->Count("CollisionEnter", "Floor"), 1);
    auto* wheelHeard = car->transform().GetChild(0)->gameObject().AddComponent<Recorder>();
    Step(2);
    // Added while the contact was already going on, the child's recorder still hears one stay for
    // each of the two steps.
    EXPECT_EQ(wheelHeard->Count("CollisionStay", "Floor"), 2);
}

TEST_F(ContactTest, RestingContactCarriesWeightAsImpulse) {
    Floor();
    Rigidbody* rb = Body(*Box("Crate", {0, 0.5f, 0}, {1, 1, 1}), 10);
    auto* rec = rb->gameObject().AddComponent<Recorder>();
    Step(100);
    // Drops the landing events, so that front() below is the stay of the single step that follows.
    rec->heard.clear();
    Step(1);
    ASSERT_EQ(rec->Count("CollisionStay", "Floor"), 1);
    const Heard& h = rec->heard.front();
    // In one step the floor must cancel the momentum gravity adds: 10 kg * 9.81 * 0.01 s = 0.981 N
    // s, directed up into the crate.
    EXPECT_NEAR(h.impulse.y, 10 * 9.81f * 0.01f, 0.05f);
    EXPECT_GT(h.normal.y, 0.99f);
    EXPECT_GE(h.contacts, 1);
}

TEST_F(ContactTest, KinematicAndStaticDoNotCollide) {
    Floor();
    // The bottom is at 0.4 - 0.5 = -0.1, so the lift overlaps the floor by 10 cm and the silence
    // is not for want of contact.
    Rigidbody* rb = Body(*Box("Lift", {0, 0.4f, 0}, {1, 1, 1}));
    rb->SetIsKinematic(true);
    auto* rec = rb->gameObject().AddComponent<Recorder>();
    Step(5);
    EXPECT_TRUE(rec->heard.empty());
}

TEST_F(ContactTest, FiltersLetBodiesFallThrough) {
    BoxCollider* floor = Floor();
    SphereCollider* a = Sphere("A", {-2, 1, 0}, 0.5f);
    SphereCollider* b = Sphere("B", {2, 1, 0}, 0.5f);
    Rigidbody* ra = Body(*a);
    Rigidbody* rbB = Body(*b);
    // Set after the collider and body exist, so the layer rule has to use the object's current
    // layer.
    b->gameObject().layer = 12;
    // Each ball tests its own filter: A ignores this one floor collider, while B falls through by
    // the rule between its layer and the floor's.
    Physics::IgnoreCollision(*a, *floor);
    Physics::IgnoreLayerCollision(0, 12);
    Step(100);
    EXPECT_LT(ra->position().y, -1.f);
    EXPECT_LT(rbB->position().y, -1.f);
    // Undone: a fresh ball stays on the floor.
    Physics::IgnoreLayerCollision(0, 12, false);
    Rigidbody* c = Body(*Sphere("C", {0, 1, 0}, 0.5f));
    c->gameObject().layer = 12;
    Step(100);
    EXPECT_NEAR(c->position().y, 0.5f, 0.05f);
}

struct BounceCase {
    float ball, floor;
    PhysicMaterialCombine combine;
    bool rebounds;
};

class BounceCases : public ContactTest, public testing::WithParamInterface<BounceCase> {};

TEST_P(BounceCases, BouncinessCombines) {
    const BounceCase& c = GetParam();
    float highest = HighestAfterFirstContact(*this, c.ball, c.floor, c.combine);
    if (c.rebounds) {
        // Bounciness 0.9 returns about 0.81 of the 2 m drop, which brings the centre to roughly
        // 2.1. Without a bounce it stays near 0.5, so both bounds have a wide margin.
        EXPECT_GT(highest, 1.2f);
    } else {
        EXPECT_LT(highest, 0.7f);
    }
}

INSTANTIATE_TEST_SUITE_P(Materials, BounceCases,
                         testing::Values(BounceCase{0, 0, PhysicMaterialCombine::Average, false},
                                         BounceCase{0.9f, 0, PhysicMaterialCombine::Maximum, true},
                                         BounceCase{0.9f, 0, PhysicMaterialCombine::Minimum, false},
                                         BounceCase{0.9f, 0.9f, PhysicMaterialCombine::Average, true}));

TEST_F(ContactTest, FrictionMaterialSwapsAtRunTime) {
    BoxCollider* floor = Floor();
    BoxCollider* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* rb = Body(*crate, 10);
    PhysicMaterial grip;
    grip.dynamicFriction = 1;
    crate->SetSharedMaterial(grip);
    // Both surfaces need the grip, because the two friction values are combined: (1 + 1) / 2 = 1.
    floor->SetSharedMaterial(grip);
    Step(50);
    for (int i = 0; i < 50; ++i) {
        // A force lasts for one step only, so it is added again before each.
        rb->AddForce({40, 0, 0});  // less than friction holds (about 98 N)
        Step(1);
    }
    EXPECT_NEAR(rb->position().x, 0.f, 0.02f);
    PhysicMaterial ice;
    ice.dynamicFriction = 0;
    // With averaging, the floor's 1 would still leave 0.5, about 49 N of friction and more than
    // the 40 N push. Minimum takes the crate's 0.
    ice.frictionCombine = PhysicMaterialCombine::Minimum;
    crate->SetSharedMaterial(ice);
    EXPECT_EQ(crate->sharedMaterial().dynamicFriction, 0.f);
    for (int i = 0; i < 50; ++i) {
        rb->AddForce({40, 0, 0});
        Step(1);
    }
    // Without friction, 40 N on 10 kg gives 4 m/s², so 0.5 s covers about 0.5 m.
    EXPECT_GT(rb->position().x, 0.3f);
}

TEST_F(ContactTest, DestroyedBodySendsExitToItsPartner) {
    Floor();
    Rigidbody* rb = Body(*Box("Crate", {0, 0.5f, 0}, {1, 1, 1}));
    (void)rb;
    auto* floorHeard = GameObject::Find("Floor")->AddComponent<Recorder>();
    Step(20);
    ASSERT_EQ(floorHeard->Count("CollisionEnter", "Crate"), 1);
    // The crate is destroyed while still resting on the floor, so the exit has to come from its
    // removal and not from the two moving apart.
    Object::Destroy(&rb->gameObject());
    Step(1);
    EXPECT_EQ(floorHeard->Count("CollisionExit", "Crate"), 1);
    // Further steps must not repeat the exit for a pair that is already gone.
    Step(5);
    EXPECT_EQ(floorHeard->Count("CollisionExit", "Crate"), 1);
}
