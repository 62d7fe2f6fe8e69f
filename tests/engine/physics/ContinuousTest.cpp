// Continuous collision detection: fast bodies against each other and the
// rule of each detection mode against a thin dynamic slab.
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

class ContinuousTest : public PhysicsTest {
protected:
    Rigidbody* Bullet(const std::string& name, float x, float speed, CollisionDetectionMode mode) {
        Rigidbody* rb = Body(*Sphere(name, {x, 0, 0}, 0.05f));
        rb->SetUseGravity(false);
        rb->SetCollisionDetectionMode(mode);
        rb->SetVelocity({speed, 0, 0});
        return rb;
    }
};

}  // namespace

TEST_F(ContinuousTest, FastBodiesClosingOnEachOtherMeet) {
    // Closing at 400 m/s, they would cross between two steps from any of these gaps.
    for (float gap : {0.5f, 1.f, 1.5f, 5.f}) {
        SCOPED_TRACE(gap);
        float y = gap * 10;  // each pair in its own lane
        Rigidbody* a = Bullet("A", 0, 200, CollisionDetectionMode::ContinuousDynamic);
        Rigidbody* b = Bullet("B", gap, -200, CollisionDetectionMode::ContinuousDynamic);
        a->transform().SetPosition({0, y, 0});
        b->transform().SetPosition({gap, y, 0});
        auto* heard = a->gameObject().AddComponent<Recorder>();
        Step(5);
        EXPECT_LT(a->position().x, b->position().x);
        EXPECT_EQ(heard->Count("CollisionEnter", "B"), 1);
    }
}

TEST_F(ContinuousTest, ModesAgainstAThinDynamicSlab) {
    struct Case {
        CollisionDetectionMode mode;
        bool stopped;
    };
    const Case cases[] = {{CollisionDetectionMode::Discrete, false},
                          {CollisionDetectionMode::Continuous, false},
                          {CollisionDetectionMode::ContinuousDynamic, true},
                          {CollisionDetectionMode::ContinuousSpeculative, true}};
    float y = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        y += 10;
        Rigidbody* slab = Body(*Box("Slab", {1, y, 0}, {0.05f, 2, 2}));
        slab->SetUseGravity(false);
        Step(1);
        Rigidbody* shot = Bullet("Shot", 0, 200, c.mode);
        shot->transform().SetPosition({0, y, 0});
        Step(3);
        EXPECT_EQ(shot->position().x < slab->position().x, c.stopped);
    }
}
