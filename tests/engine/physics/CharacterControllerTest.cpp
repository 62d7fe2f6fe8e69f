// The character controller: walls, steps, slopes, the ground, triggers,
// bodies around it and its hit reports.
#include <cmath>

#include "engine/physics/CharacterController.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// Counts the controller's hit reports.
class HitCounter : public Behaviour {
public:
    int hits = 0;
    Vec3 lastNormal;

protected:
    void OnControllerColliderHit(const ControllerColliderHit& hit) override {
        ++hits;
        // Each report overwrites the last one, so after a move with several hits only the final
        // normal is left. It points away from the surface, toward the controller.
        lastNormal = hit.normal;
    }
};

// Moves its object's controller every fixed step.
class Mover : public Behaviour {
public:
    // A displacement in metres per fixed step, not a velocity.
    Vec3 perStep;

protected:
    // The controller is looked up on the Mover's own object and used without a check, so one must
    // be there before the first fixed step.
    void FixedUpdate() override { GetComponent<CharacterController>()->Move(perStep); }
};

// The walkers keep the default height, radius, step offset and slope limit, so a change to those
// defaults moves the expected positions in these tests.
class CharacterControllerTest : public PhysicsTest {
protected:
    // A 2 m tall, 0.5 m radius controller standing with its feet at `feet`.
    CharacterController* Walker(Vec3 feet) {
        GameObject* g = Object("Walker", feet);
        auto* cc = g->AddComponent<CharacterController>();
        // Raising the capsule's centre by half its height puts its bottom at the transform's
        // position, so the tests can read position().y as the height of the feet.
        cc->SetCenter({0, 1, 0});
        return cc;
    }
    // Walks in small frame-sized moves with a little gravity, as a script would.
    static void Walk(CharacterController& cc, Vec3 perFrame, int frames, test::HeadlessTest& t) {
        for (int i = 0; i < frames; ++i) {
            // The small drop is part of every move, so a walker on the floor keeps touching it and
            // stays grounded. In total, 80 calls at 0.05 m ask for 4 m of travel.
            cc.Move(perFrame + Vec3{0, -0.05f, 0});
            t.Step(1);
        }
    }
    // A plane rising along +x from x = 1 at `degrees`.
    static void Ramp(float degrees) {
        // The rise over a 10 m run: 30 degrees gives about 5.77 m at the far edge, x = 11.
        float h = 10.f * std::tan(degrees * 3.14159265f / 180.f);
        auto mesh = std::make_shared<CollisionMesh>();
        mesh->vertices = {{1, 0, -5}, {11, h, -5}, {1, 0, 5}, {11, h, 5}};
        // Both triangles wind the same way, so their normals point up and back toward -x, where
        // the walker comes from.
        mesh->triangles = {0, 2, 3, 0, 3, 1};
        GameObject::Create("Ramp")->AddComponent<MeshCollider>()->SetSharedMesh(mesh);
    }
};

}  // namespace

TEST_F(CharacterControllerTest, SlidesAlongAWall) {
    CharacterController* cc = Walker({0, 0, 0});
    Box("Wall", {0, 1, 1.01f}, {10, 4, 1});  // its face, toward -z, 1 cm from the capsule
    auto* heard = cc->gameObject().AddComponent<HitCounter>();
    // The z part of the move ends at the wall while the x part goes on as a slide. With no floor
    // and no downward part, Sides is the only flag to expect.
    CollisionFlags flags = cc->Move({1, 0, 1});
    EXPECT_EQ(flags, CollisionFlags::Sides);
    Vec3 p = cc->transform().position();
    EXPECT_NEAR(p.x, 1.f, 0.02f);
    EXPECT_NEAR(p.y, 0.f, 1e-4f);
    EXPECT_NEAR(p.z, 0.f, 0.02f);
    EXPECT_GE(heard->hits, 1);
    EXPECT_NEAR(heard->lastNormal.z, -1.f, 0.01f);
}

TEST_F(CharacterControllerTest, ClimbsStepsUpToItsStepOffset) {
    struct Case {
        float height;
        bool climbed;
    };
    // The two heights lie on either side of the limit set by the default step offset: 0.3 m is
    // still climbed, 0.4 m is not.
    for (Case c : {Case{0.3f, true}, Case{0.4f, false}}) {
        SCOPED_TRACE(c.height);
        // The first case's walker is never destroyed, so the second case gets its own lane. The
        // boxes are 4 m deep, so lanes 20 m apart cannot touch.
        float z = c.climbed ? 0.f : 20.f;
        BoxCollider* floor = Box("Floor", {0, -0.5f, z}, {20, 1, 4});
        // Its near face is at x = 5 - 3 = 2. A blocked walker of radius 0.5 therefore stops near x
        // = 1.5, and one past 2.5 must be standing on top.
        BoxCollider* step = Box("Step", {5, c.height / 2, z}, {6, c.height, 4});
        CharacterController* cc = Walker({0, 0, z});
        Walk(*cc, {0.05f, 0, 0}, 80, *this);
        float y = cc->transform().position().y;
        if (c.climbed) {
            EXPECT_NEAR(y, c.height, 0.02f);
            EXPECT_GT(cc->transform().position().x, 2.5f);
            EXPECT_TRUE(cc->isGrounded());
        } else {
            EXPECT_NEAR(y, 0.f, 0.02f);
            EXPECT_LT(cc->transform().position().x, 1.6f);
            EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Sides));
        }
        Object::Destroy(&floor->gameObject());
        Object::Destroy(&step->gameObject());
    }
}

TEST_F(CharacterControllerTest, GroundedOnAPlaneNotInTheAir) {
    Floor();
    CharacterController* onGround = Walker({0, 0.01f, 0});
    CharacterController* inAir = Walker({5, 10, 0});
    EXPECT_EQ(onGround->Move({0, -0.1f, 0}), CollisionFlags::Below);
    EXPECT_TRUE(onGround->isGrounded());
    EXPECT_NEAR(onGround->transform().position().y, 0.f, 0.01f);
    EXPECT_EQ(inAir->Move({0, -0.1f, 0}), CollisionFlags::None);
    EXPECT_FALSE(inAir->isGrounded());
    // The whole 0.1 m and no more: Move adds no gravity of its own.
    EXPECT_NEAR(inAir->transform().position().y, 9.9f, 1e-4f);
    // Moved from a fixed update, its velocity is the move over the step.
    inAir->gameObject().AddComponent<Mover>()->perStep = {0.02f, 0, 0};
    Step(1);
    EXPECT_NEAR(inAir->velocity().x, 2.f, 1e-3f);
}

TEST_F(CharacterControllerTest, WalksUpGentleSlopesNotSteepOnes) {
    struct Case {
        float degrees;
        bool climbs;
    };
    for (Case c : {Case{30, true}, Case{60, false}}) {
        SCOPED_TRACE(c.degrees);
        Floor();
        Ramp(c.degrees);
        CharacterController* cc = Walker({-1, 0, 0});
        Walk(*cc, {0.05f, 0, 0}, 120, *this);
        Vec3 p = cc->transform().position();
        if (c.climbs) {
            EXPECT_GT(p.x, 3.f);
            // The capsule's round bottom touches the slope on its uphill side, so the feet ride a
            // little above the plane under the centre: at 30 degrees by 0.5 / cos(30) - 0.5, about
            // 0.08 m. The tolerance covers that.
            EXPECT_NEAR(p.y, (p.x - 1) * std::tan(c.degrees * 3.14159265f / 180.f), 0.35f);
        } else {
            // On the floor, the round bottom meets a 60 degree slope about 0.29 m before the
            // slope's foot at x = 1.
            EXPECT_LT(p.x, 1.f);
            EXPECT_LT(p.y, 0.05f);
        }
        // Start the next case from an empty world.
        for (GameObject* g : GameObject::FindObjectsWithName("Floor")) Object::Destroy(g);
        for (GameObject* g : GameObject::FindObjectsWithName("Ramp")) Object::Destroy(g);
        Object::Destroy(&cc->gameObject());
        // Destroy only marks the objects. This step frees them, so the next ramp does not share
        // the world with this one.
        Step(1);
    }
}

TEST_F(CharacterControllerTest, TriggersHearItEnterAndLeave) {
    Floor();
    Box("Zone", {3, 1, 0}, {1, 2, 2}, true);
    CharacterController* cc = Walker({0, 0, 0});
    auto* heard = cc->gameObject().AddComponent<Recorder>();
    // The zone spans x = 2.5 to 3.5, so a 0.5 m radius overlaps it from about 2 to 4. Walking 6 m
    // passes right through, for one enter and one exit.
    Walk(*cc, {0.05f, 0, 0}, 120, *this);
    EXPECT_GT(cc->transform().position().x, 5.5f);  // triggers never stop it
    EXPECT_EQ(heard->Count("TriggerEnter", "Zone"), 1);
    EXPECT_EQ(heard->Count("TriggerExit", "Zone"), 1);
}

TEST_F(CharacterControllerTest, BodiesBounceOffItAndItStopsAtThem) {
    Floor();
    CharacterController* cc = Walker({0, 0, 0});
    cc->Move({0, -0.1f, 0});
    Rigidbody* ball = Body(*Sphere("Ball", {0, 4, 0}, 0.3f));
    Rigidbody* crate = Body(*Box("Crate", {3, 0.5f, 0}, {1, 1, 1}), 50);
    // 1.5 s is ample for the ball to drop from 4 m onto the head at 2 m and settle near 2.3.
    Step(150);
    EXPECT_GT(ball->position().y, 2.f);  // resting on its head, not through it
    EXPECT_NEAR(cc->transform().position().y, 0.f, 0.01f);
    Walk(*cc, {0.05f, 0, 0}, 80, *this);
    EXPECT_NEAR(crate->position().x, 3.f, 0.01f);  // never pushed
    // The crate's near face is at x = 2.5, which stops a 0.5 m radius near 2 although the moves
    // ask for 4 m.
    EXPECT_LT(cc->transform().position().x, 2.f);
    EXPECT_TRUE(Physics::Raycast({0, 10, 0.f}, Vec3::down(), 20.f));  // queries see it
}

TEST_F(CharacterControllerTest, DisabledItDoesNothing) {
    CharacterController* cc = Walker({0, 0, 0});
    cc->SetEnabled(false);
    EXPECT_EQ(cc->Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(cc->transform().position(), Vec3::zero());
    // Root motion reaches it through the receiver interface.
    cc->SetEnabled(true);
    static_cast<MotionReceiver*>(cc)->ReceiveMotion({1, 0, 0});
    EXPECT_NEAR(cc->transform().position().x, 1.f, 1e-4f);
}
