// Breakable props: the contact impulse that knocks one loose, the push given
// on release, the speed cap after it, the way home when switched off, and the
// clip of an animated prop.
#include "engine/anim/clips/AnimationClip.h"
#include "engine/anim/clips/SimpleClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "game/foundation/world/PseudoDynamicObject.h"
#include "tests/support/Headless.h"

using namespace engine;
using Game::GlobalComponent::PseudoDynamicObject;

namespace {

// Delivers a made-up contact to a prop, as the physics step would.
class ContactDriver : public PseudoDynamicObject {
public:
    // Calls the contact handler directly, so a case can choose the impulse itself and see the
    // result as soon as the call returns, with no physics step in between.
    void Hit(const Collision& c) { OnCollisionEnter(c); }
};

class PseudoDynamicObjectTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        // Frame and physics step are the same length, so Step(20) covers 0.2 s and
        // StepSeconds(4.9) covers 490 physics steps.
        frameDelta = 0.01;
        HeadlessTest::SetUp();
        Time::SetFixedDeltaTime(0.01f);
    }
    GameObject* Ground() {
        GameObject* g = GameObject::Create("Ground");
        g->transform().SetPosition({0, -0.5f, 0});
        // The box is 1 high and centred at y = -0.5, which puts its top face at y = 0, the level
        // the bench and the car are placed against.
        g->AddComponent<BoxCollider>()->SetSize({200, 1, 200});
        return g;
    }
    Rigidbody* Hitter(Vec3 velocity) {
        GameObject* g = GameObject::Create("Car");
        // 20 m up, clear of the props made at the origin, so the contact handed over by the test
        // is the only one that counts.
        g->transform().SetPosition({0, 20, 0});
        g->AddComponent<BoxCollider>();
        Rigidbody* rb = g->AddComponent<Rigidbody>();
        rb->SetVelocity(velocity);
        return rb;
    }
};

}  // namespace

TEST_F(PseudoDynamicObjectTest, ContactsAtAndAboveStayImpulseReleaseTheProp) {
    struct Case {
        const char* name;
        float impulse;
        bool withBody;
        bool released;
    };
    // The limit is inclusive: 999 leaves the prop fixed and 1000 frees it. The last row has fifty
    // times the limit but no body, so strength alone must not be enough.
    const Case cases[] = {
        {"just below", 999.f, true, false},
        {"at the limit", 1000.f, true, true},
        {"far above", 15000.f, true, true},
        {"a static hitter is ignored", 50000.f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* g = GameObject::Create(c.name);
        g->AddComponent<BoxCollider>();
        auto* prop = g->AddComponent<ContactDriver>();
        Rigidbody* hitter = Hitter({0, 0, 3});
        Collision contact;
        // Without a body the contact still names the hitter's game object, so the prop has to
        // decide by the rigidbody field and not by the object.
        if (c.withBody) contact.rigidbody = hitter;
        contact.gameObject = &hitter->gameObject();
        contact.impulse = {0, 0, c.impulse};
        contact.relativeVelocity = {0, 0, 9};
        prop->Hit(contact);
        EXPECT_EQ(prop->alreadyDynamic(), c.released);
        EXPECT_EQ(g->GetComponent<Rigidbody>() != nullptr, c.released);
        if (c.released) {
            // The hitter was made with 3 m/s along z. A release must give it the contact's
            // relative velocity of 9 m/s, so the hit does not slow it down.
            EXPECT_EQ(hitter->velocity(), (Vec3{0, 0, 9}));  // carries on
            EXPECT_FLOAT_EQ(g->GetComponent<Rigidbody>()->mass(), 100.f);
        }
    }
}

TEST_F(PseudoDynamicObjectTest, AHeavyBodyAtTenMetresASecondKnocksABenchLoose) {
    Ground();
    GameObject* bench = GameObject::Create("Bench");
    bench->transform().SetPosition({0, 0.45f, 5});
    bench->AddComponent<BoxCollider>()->SetSize({1.8f, 0.9f, 0.6f});
    auto* prop = bench->AddComponent<PseudoDynamicObject>();
    prop->IsDebug = true;
    GameObject* car = GameObject::Create("Car");
    // The car's underside is at 0.8 - 0.7 = 0.1, just above the ground, and its front is at z = 2.
    // The bench's near face is at 4.7, so at 10 m/s they meet after about 0.27 s, well inside the
    // second that is run.
    car->transform().SetPosition({0, 0.8f, 0});
    car->AddComponent<BoxCollider>()->SetSize({1.8f, 1.4f, 4.f});
    Rigidbody* rb = car->AddComponent<Rigidbody>();
    rb->SetMass(1500.f);
    rb->SetVelocity({0, 0, 10});
    Log::ClearCapture();
    StepSeconds(1.0);
    EXPECT_TRUE(prop->alreadyDynamic());
    ASSERT_NE(prop->ownRigidbody(), nullptr);
    // The text must match the logged one letter for letter, spelling included. Clearing the
    // capture just before the drive keeps earlier lines out of the count.
    EXPECT_GE(Log::CountContaining("PDO collision impule = "), 1);
    EXPECT_GT(bench->transform().position().z, 5.5f);  // pushed on
    EXPECT_GT(rb->velocity().z, 3.f);                   // the car keeps going
}

TEST_F(PseudoDynamicObjectTest, ReleasedPropIsHeldAtMaxVelocityForFiveSeconds) {
    // Gravity belongs to the whole physics world, not to this prop, so it is put back at the end.
    // With it off, speed comes only from the push and from SetVelocity.
    Physics::SetGravity({0, 0, 0});
    GameObject* g = GameObject::Create("Hydrant");
    g->transform().SetPosition({0, 50, 0});
    g->AddComponent<BoxCollider>();
    auto* prop = g->AddComponent<PseudoDynamicObject>();
    prop->ReplaceOnDynamic({0, 0, 120.f * 100.f}, {});  // 120 m/s for its 100 kg
    Step();
    Rigidbody* rb = prop->ownRigidbody();
    ASSERT_NE(rb, nullptr);
    EXPECT_NEAR(rb->velocity().magnitude(), 75.f, 0.01f);
    StepSeconds(4.9);
    // About 4.91 s have passed since the release. The body is already down at 75, so it needs a
    // fresh 120 to show that the cap still works; the same is done again at about 5.11 s, when 120
    // must survive.
    rb->SetVelocity({0, 0, 120});
    Step();
    EXPECT_NEAR(rb->velocity().magnitude(), 75.f, 0.01f);
    StepSeconds(0.2);  // past 5 s
    rb->SetVelocity({0, 0, 120});
    Step();
    EXPECT_NEAR(rb->velocity().magnitude(), 120.f, 0.5f);
    Physics::SetGravity({0, -9.81f, 0});
}

TEST_F(PseudoDynamicObjectTest, SwitchedOffItComesBackHomeWithoutABody) {
    GameObject* g = GameObject::Create("Barrier");
    g->transform().SetPosition({3, 0, 3});
    g->AddComponent<BoxCollider>();
    auto* prop = g->AddComponent<PseudoDynamicObject>();
    prop->ReplaceOnDynamic({500, 0, 0}, {0, 50, 0});
    StepSeconds(0.5);
    EXPECT_NE(g->transform().position(), (Vec3{3, 0, 3}));
    // No frame runs between the two switches and the checks, so the position, the missing body and
    // the cleared flag must all come from the switching itself.
    g->SetActive(false);
    g->SetActive(true);
    EXPECT_EQ(g->transform().position(), (Vec3{3, 0, 3}));
    EXPECT_EQ(g->GetComponent<Rigidbody>(), nullptr);
    EXPECT_FALSE(prop->alreadyDynamic());
    // Gravity is on and there is no ground here, so a body left behind would make the prop fall
    // and break the exact comparison.
    StepSeconds(0.5);
    EXPECT_EQ(g->transform().position(), (Vec3{3, 0, 3}));  // static again
    // A disabled component alone does not send it home.
    prop->ReplaceOnDynamic({500, 0, 0}, {});
    prop->SetEnabled(false);
    // The body is the telltale: the trip home above removed it, so finding it here means the prop
    // stayed loose.
    EXPECT_NE(g->GetComponent<Rigidbody>(), nullptr);
}

TEST_F(PseudoDynamicObjectTest, AMeshColliderIsMadeConvex) {
    GameObject* g = GameObject::Create("Statue");
    auto mesh = std::make_shared<CollisionMesh>();
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // Four corners and four faces make a closed tetrahedron. The mesh is set before the prop
    // component is added, and the collider must be convex without a frame having run.
    mesh->triangles = {0, 1, 2, 0, 2, 3, 0, 3, 1, 1, 3, 2};
    auto* collider = g->AddComponent<MeshCollider>();
    collider->SetSharedMesh(mesh);
    g->AddComponent<PseudoDynamicObject>();
    EXPECT_TRUE(collider->convex());
}

// The push of a release is an impulse on the prop's 100 kg, even in the frame
// its body is added: 500 N s give 5 m/s, a second push 5 more.
TEST_F(PseudoDynamicObjectTest, AReleasePushCountsTheBodysMass) {
    Physics::SetGravity({0, 0, 0});
    GameObject* g = GameObject::Create("Bin");
    g->transform().SetPosition({0, 50, 0});
    g->AddComponent<BoxCollider>();
    auto* prop = g->AddComponent<PseudoDynamicObject>();
    prop->ReplaceOnDynamic({0, 0, 500}, {});
    Step();
    ASSERT_NE(prop->ownRigidbody(), nullptr);
    EXPECT_NEAR(prop->ownRigidbody()->velocity().z, 5.f, 0.01f);
    // The prop is already loose, so this call has to add to the moving body; starting over would
    // give 5 again instead of 10.
    prop->ReplaceOnDynamic({0, 0, 500}, {});
    Step();
    EXPECT_NEAR(prop->ownRigidbody()->velocity().z, 10.f, 0.01f);
    Physics::SetGravity({0, -9.81f, 0});
}

// An animated prop's clip stops when it is released and plays again from the
// start once it is back home; a prop not marked animated leaves its clip alone.
TEST_F(PseudoDynamicObjectTest, AnAnimatedPropsClipStopsOnReleaseAndPlaysAgainAtHome) {
    AnimationClips::Register("Test.PropSpin", [] {
        AnimationClip c("Test.PropSpin", 1.f, true);
        // The path must equal the child's name below. The curve rises from 0 to 1 in one second,
        // so the blade's local y equals the clip's time: about 0.2 after 20 frames.
        c.Position("Blade", {}, AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f), {});
        return c;
    });
    for (const bool animated : {true, false}) {
        SCOPED_TRACE(animated ? "animated" : "not animated");
        GameObject* g = GameObject::Create("Sign");
        g->transform().SetPosition({0, 0, 10});
        g->AddComponent<BoxCollider>();
        GameObject* blade = GameObject::Create("Blade", &g->transform());
        auto* clip = g->AddComponent<SimpleClipPlayer>();
        clip->SetClip("Test.PropSpin");
        clip->Play();
        auto* prop = g->AddComponent<PseudoDynamicObject>();
        prop->isAnimated = animated;
        Step(20);
        ASSERT_TRUE(clip->isPlaying());
        prop->ReplaceOnDynamic({0, 0, 100}, {});
        EXPECT_EQ(clip->isPlaying(), !animated);
        // Local to the sign, so the sign's own fall does not change it; only a clip still running
        // could move the blade away from this value.
        const float held = blade->transform().localPosition().y;
        Step(10);
        if (animated) {
            EXPECT_FLOAT_EQ(blade->transform().localPosition().y, held);  // physics moves it now
        }
        g->SetActive(false);
        // True in both rounds for different reasons: the animated prop's clip was stopped and is
        // started again by the switch-off, while the other was never stopped.
        EXPECT_EQ(clip->isPlaying(), true);
        g->SetActive(true);
        EXPECT_EQ(g->transform().position(), (Vec3{0, 0, 10}));
        if (animated) {
            // A clip that merely resumed would stand near 0.2, where the release stopped it.
            EXPECT_LT(clip->time(), 0.05f);  // from the start
        }
        Step(10);
        EXPECT_TRUE(clip->isPlaying());
        EXPECT_GT(blade->transform().localPosition().y, 0.05f);
        // The next round builds its sign at the same place, so this one must be gone at once and
        // not overlap it.
        Object::DestroyImmediate(g);
    }
}
