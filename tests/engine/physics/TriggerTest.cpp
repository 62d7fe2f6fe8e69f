// Trigger enter, stay and exit: overlaps made by moving, enabling, creating
// and activating; exits on leaving, disabling, deactivating and destroying.
#include <functional>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsFixture.h"

using namespace engine;
using namespace physics_test;

namespace {

// Drives trigger pairs into and out of overlap and checks which events each side records. A test
// places a zone and usually a walker, changes one thing, runs a known number of steps, then counts
// what a Recorder heard by event and partner name. The counts rest on one pattern: the step that
// finds an overlap sends the enter, later steps send a stay, and the step that finds it gone sends
// the exit without a stay. Two parameterized suites repeat this over the ways an overlap can begin
// and end. `walker` is null until MakeWalker has run.
class TriggerTest : public PhysicsTest {
protected:
    // A kinematic ball the tests move by hand, with a recorder on it.
    Rigidbody* MakeWalker(Vec3 pos) {
        SphereCollider* s = Sphere("Walker", pos, 0.5f);
        Rigidbody* rb = Body(*s);
        // Kinematic, so neither gravity nor contacts move it and it stays where SetPosition puts
        // it.
        rb->SetIsKinematic(true);
        // Kept in the fixture because the caller gets only the body. A second call would replace
        // the pointer.
        walker = s->gameObject().AddComponent<Recorder>();
        return rb;
    }
    Recorder* walker = nullptr;
};

class Thrower : public Behaviour {
protected:
    // The step must survive this exception, and its text must end up in the log line the test
    // looks for.
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("zone broke"); }
};

// Deactivates `target` when it hears its first trigger enter.
class Deactivator : public Behaviour {
public:
    Ref<GameObject> target;

protected:
    void OnTriggerEnter(Collider&) override {
        if (GameObject* g = target.get()) g->SetActive(false);
    }
};

}  // namespace

TEST_F(TriggerTest, OverlappingZonesEnterAndExitSeparately) {
    // Along x, ZoneA covers -2 to 2 and ZoneB 0 to 4, so x 1 lies in both and x 3.5 in ZoneB
    // alone.
    Box("ZoneA", {0, 0, 0}, {4, 4, 4}, true);
    BoxCollider* b = Box("ZoneB", {2, 0, 0}, {4, 4, 4}, true);
    Rigidbody* rb = MakeWalker({-10, 0, 0});
    Step(2);
    EXPECT_TRUE(walker->heard.empty());
    rb->transform().SetPosition({1, 0, 0});  // inside both
    Step(1);
    EXPECT_EQ(walker->Count("TriggerEnter"), 2);
    EXPECT_EQ(walker->Count("TriggerEnter", "ZoneA"), 1);
    EXPECT_EQ(walker->Count("TriggerEnter", "ZoneB"), 1);
    // Three more steps give exactly three stays per zone, so the step that sent the enter sent no
    // stay.
    Step(3);
    EXPECT_EQ(walker->Count("TriggerStay", "ZoneA"), 3);
    EXPECT_EQ(walker->Count("TriggerStay", "ZoneB"), 3);
    rb->transform().SetPosition({3.5f, 0, 0});  // left A, still in B
    Step(1);
    EXPECT_EQ(walker->Count("TriggerExit"), 1);
    EXPECT_EQ(walker->Count("TriggerExit", "ZoneA"), 1);
    b->SetEnabled(false);  // switched off while inside
    Step(1);
    EXPECT_EQ(walker->Count("TriggerExit", "ZoneB"), 1);
    EXPECT_EQ(walker->Count("TriggerExit"), 2);
    Step(3);
    EXPECT_EQ(walker->Count("TriggerExit"), 2);
    EXPECT_EQ(walker->Count("TriggerEnter"), 2);
}

TEST_F(TriggerTest, TheZoneHearsItToo) {
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* heard = zone->gameObject().AddComponent<Recorder>();
    Rigidbody* rb = MakeWalker({0, 0, 0});
    // The first step sends the enter and the second the one stay. The step after the move sends
    // just the exit.
    Step(2);
    rb->transform().SetPosition({50, 0, 0});
    Step(1);
    EXPECT_EQ(heard->Count("TriggerEnter", "Walker"), 1);
    EXPECT_EQ(heard->Count("TriggerStay", "Walker"), 1);
    EXPECT_EQ(heard->Count("TriggerExit", "Walker"), 1);
}

struct EnterCase {
    const char* name;
    // Builds the pair with the walker at the zone; returns after making the overlap happen.
    std::function<void(TriggerTest&, BoxCollider& zone, Rigidbody& walker)> act;
};

class TriggerEnterCases : public TriggerTest, public testing::WithParamInterface<EnterCase> {};

TEST_P(TriggerEnterCases, EnterFiresForWhatIsAlreadyInside) {
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    Rigidbody* rb = MakeWalker({20, 0, 0});
    // Two steps with the pair 20 m apart, so nothing has been entered before the case acts.
    Step(2);
    GetParam().act(*this, *zone, *rb);
    Step(1);
    EXPECT_EQ(walker->Count("TriggerEnter", "Zone"), 1);
    // The step before these sent the enter, so they bring exactly two stays. An overlap registered
    // too early, inside `act`, would show up here as extra stays.
    Step(2);
    EXPECT_EQ(walker->Count("TriggerEnter", "Zone"), 1);
    EXPECT_EQ(walker->Count("TriggerStay", "Zone"), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TriggerEnterCases,
    testing::Values(
        EnterCase{"moved onto it", [](TriggerTest&, BoxCollider&, Rigidbody& rb) { rb.transform().SetPosition({0, 0, 0}); }},
        EnterCase{"zone moved onto the walker",
                  [](TriggerTest&, BoxCollider& zone, Rigidbody&) { zone.transform().SetPosition({20, 0, 0}); }},
        EnterCase{"zone enabled over it",
                  [](TriggerTest& t, BoxCollider& zone, Rigidbody& rb) {
                      zone.SetEnabled(false);
                      rb.transform().SetPosition({0, 0, 0});
                      // The walker sits inside the disabled zone for two steps. Had the zone still
                      // counted, the enter would fall here and the stays would reach 4 instead of
                      // 2.
                      t.Step(2);
                      zone.SetEnabled(true);
                  }},
        EnterCase{"walker activated inside",
                  [](TriggerTest& t, BoxCollider&, Rigidbody& rb) {
                      rb.gameObject().SetActive(false);
                      rb.transform().SetPosition({0, 0, 0});
                      t.Step(2);
                      rb.gameObject().SetActive(true);
                  }},
        EnterCase{"zone created around it",
                  [](TriggerTest&, BoxCollider& zone, Rigidbody&) {
                      // Destroy leaves the old zone in place until the frame's destruction phase,
                      // and the counts go by name. Renaming it means that a "Zone" event can come
                      // just from the new box.
                      zone.gameObject().name = "Old";
                      Object::Destroy(&zone.gameObject());
                      BoxCollider* fresh = TriggerTest::Box("Zone", {20, 0, 0}, {4, 4, 4}, true);
                      (void)fresh;
                  }},
        EnterCase{"turned into a trigger around it",
                  [](TriggerTest& t, BoxCollider& zone, Rigidbody& rb) {
                      // As a solid box the zone holds the ball for two steps without a trigger
                      // event. Switching it back must start the pair although nothing moves.
                      zone.SetIsTrigger(false);
                      rb.transform().SetPosition({0, 0, 0});
                      t.Step(2);
                      zone.SetIsTrigger(true);
                  }}),
    [](const testing::TestParamInfo<EnterCase>& info) {
        // Test names may hold just letters, digits and underscores, so "moved onto it" becomes
        // "moved_onto_it".
        std::string n = info.param.name;
        for (char& c : n) {
            // The cast matters because isalnum is undefined for a negative char.
            if (!isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return n;
    });

struct ExitCase {
    const char* name;
    std::function<void(BoxCollider& zone)> act;
    bool sameFrame;  // the exit comes in this frame's destruction phase
};

class TriggerExitCases : public TriggerTest, public testing::WithParamInterface<ExitCase> {};

TEST_P(TriggerExitCases, ExitIsSentWhenTheZoneGoesAway) {
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    MakeWalker({0, 0, 0});
    Step(3);
    // An ASSERT, since the exit checks mean nothing if the pair never formed.
    ASSERT_EQ(walker->Count("TriggerEnter", "Zone"), 1);
    GetParam().act(*zone);
    // Read between frames, so the frame that Step(1) runs is numbered one higher: if this is 40, a
    // destroyed zone's exit must carry 41.
    int64_t frame = Time::frameCount();
    Step(1);
    ASSERT_EQ(walker->Count("TriggerExit", "Zone"), 1);
    // The exit must be the last event heard, so no stay may follow it in the same step.
    EXPECT_EQ(walker->heard.back().what, "TriggerExit");
    if (GetParam().sameFrame) {
        EXPECT_EQ(walker->heard.back().frame, frame + 1);
    }
    Step(3);
    EXPECT_EQ(walker->Count("TriggerExit", "Zone"), 1);
    EXPECT_EQ(walker->Count("TriggerEnter", "Zone"), 1);
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerExitCases,
                         testing::Values(ExitCase{"disabled", [](BoxCollider& z) { z.SetEnabled(false); }, false},
                                         ExitCase{"deactivated", [](BoxCollider& z) { z.gameObject().SetActive(false); }, false},
                                         ExitCase{"destroyed", [](BoxCollider& z) { Object::Destroy(&z.gameObject()); }, true},
                                         ExitCase{"collider destroyed", [](BoxCollider& z) { Object::Destroy(&z); }, true}),
                         [](const testing::TestParamInfo<ExitCase>& info) {
                             std::string n = info.param.name;
                             for (char& c : n) {
                                 if (c == ' ') c = '_';
                             }
                             return n;
                         });

TEST_F(TriggerTest, DestroyedExitsComeInTheDestructionPhase) {
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    MakeWalker({0, 0, 0});
    // The pair has to exist before the time scale drops to 0, because no later step could form it.
    Step(2);
    // Destroyed during the frame: the exit is delivered before the frame ends,
    // while no step runs (time scale 0).
    Time::SetTimeScale(0);
    Object::Destroy(&zone->gameObject());
    Step(1);
    EXPECT_EQ(walker->Count("TriggerExit", "Zone"), 1);
}

// Two reasons for an exit fall between the same two steps: the disabled collider and the destroyed
// object. Whichever is handled first must drop the pair, or the walker would hear two exits.
TEST_F(TriggerTest, DisabledWhileDeactivatedStillSendsOneExit) {
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    MakeWalker({0, 0, 0});
    Step(2);
    zone->SetEnabled(false);
    Object::Destroy(&zone->gameObject());  // gone before the next step
    Step(2);
    EXPECT_EQ(walker->Count("TriggerExit", "Zone"), 1);
}

TEST_F(TriggerTest, BodyOwnTriggerNeverSeesItsBody) {
    // A car: a body with a box, and a sensor trigger on a child, in front.
    BoxCollider* car = Box("Car", {0, 0.5f, 0}, {2, 1, 4});
    Rigidbody* rb = Body(*car, 1000);
    // There is no floor here, so gravity would pull the car away from the sign.
    rb->SetUseGravity(false);
    BoxCollider* sensor = Box("Sensor", {0, 1, 3}, {2, 3, 2}, true, &car->transform());
    auto* heard = sensor->gameObject().AddComponent<Recorder>();
    auto* carHeard = car->gameObject().AddComponent<Recorder>();
    Box("Obstacle", {0, 2.5f, 12}, {1, 1, 1});  // a sign above the road: the sensor sweeps it, the car passes under
    Step(3);
    EXPECT_TRUE(heard->heard.empty()) << "the sensor overlaps the car's own box";
    rb->SetVelocity({0, 0, 5});
    int enterFrame = -1, exitFrame = -1;
    // The sensor reaches from z 2 to 4 and the sign from 11.5 to 12.5, so the enter comes after
    // about 7.5 m and the exit after 10.5 m: 1.5 s and 2.1 s at 5 m/s. The cap ends the loop if no
    // exit ever comes.
    for (int i = 0; i < 400 && exitFrame < 0; ++i) {
        Step(1);
        if (enterFrame < 0 && heard->Count("TriggerEnter") > 0) enterFrame = i;
        if (heard->Count("TriggerExit") > 0) exitFrame = i;
        rb->SetVelocity({0, 0, 5});
    }
    ASSERT_GE(enterFrame, 0);
    ASSERT_GT(exitFrame, enterFrame);
    EXPECT_EQ(heard->Count("TriggerEnter"), 1);
    EXPECT_EQ(heard->Count("TriggerEnter", "Obstacle"), 1);
    // If the enter came at i = 150 and the exit at 210, steps 151 to 209 are the stays, 59 of
    // them.
    EXPECT_EQ(heard->Count("TriggerStay", "Obstacle"), exitFrame - enterFrame - 1) << "a stay every step between";
    EXPECT_EQ(heard->Count("TriggerExit", "Obstacle"), 1);
    for (const auto& h : heard->heard) EXPECT_EQ(h.other, "Obstacle");
    // The body's object hears its child's trigger too.
    EXPECT_EQ(carHeard->Count("TriggerEnter", "Obstacle"), 1);
}

TEST_F(TriggerTest, ABoxTriggerHearsABoxOnlyWhenTheyOverlap) {
    // Unit cubes (2 m): the trigger on a kinematic body, a static block `up`
    // above it, each turned as given, the whole pair then tilted (so that
    // their world-axis boxes overlap in every case). Edge on edge, crossed,
    // their faces' axes overlap up to 3.83 m apart but the edges part at 2.83 m.
    const Quat tilt = Quat::Euler(30, 20, 0);
    // Along the pair's common up axis, faces meet at 1 + 1 = 2 m. A cube turned 45 degrees about
    // two axes reaches 1.707 m, so its corner meets a face at 2.707 m. Each pair of cases puts
    // `up` on either side of its own limit.
    const struct {
        const char* what;
        Vec3 zoneTurn, blockTurn;
        float up;
        bool hears;
    } cases[] = {
        {"face on face, overlapping", {0, 0, 0}, {0, 0, 0}, 1.95f, true},
        {"face on face, 5 cm apart", {0, 0, 0}, {0, 0, 0}, 2.05f, false},
        {"corner on face, overlapping", {45, 0, 45}, {0, 0, 0}, 2.5f, true},
        {"corner on face, apart", {45, 0, 45}, {0, 0, 0}, 2.8f, false},
        {"edge across edge, overlapping", {0, 0, 45}, {45, 0, 0}, 2.7f, true},
        {"edge across edge, apart", {0, 0, 45}, {45, 0, 0}, 3.0f, false},
    };
    for (const auto& c : cases) {
        BoxCollider* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, true);
        zone->transform().SetRotation(tilt * Quat::Euler(c.zoneTurn));
        // Two static colliders would report nothing, so the zone gets a body, kinematic to keep it
        // in place.
        Body(*zone)->SetIsKinematic(true);
        auto* heard = zone->gameObject().AddComponent<Recorder>();
        // The offset is turned by the tilt as well, so `up` stays measured along the pair's common
        // axis.
        BoxCollider* block = Box("Block", tilt * Vec3{0, c.up, 0}, {2, 2, 2});
        block->transform().SetRotation(tilt * Quat::Euler(c.blockTurn));
        Step(2);
        EXPECT_EQ(heard->Count("TriggerEnter", "Block") > 0, c.hears) << c.what;
        // Removed at once, because the next case reuses both names and the same spot.
        Object::DestroyImmediate(&zone->gameObject());
        Object::DestroyImmediate(&block->gameObject());
        Step(1);
    }
}

// The wall lies wholly inside the zone, but neither has a Rigidbody, so the pair is not reported.
TEST_F(TriggerTest, StaticTriggersNeedABody) {
    Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    BoxCollider* wall = Box("Wall", {0, 0, 0}, {1, 1, 1});
    auto* heard = wall->gameObject().AddComponent<Recorder>();
    Step(3);
    EXPECT_TRUE(heard->heard.empty());
}

TEST_F(TriggerTest, CollisionMatrixFiltersTriggerPairs) {
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    zone->gameObject().layer = 9;
    Rigidbody* rb = MakeWalker({0, 0, 0});
    rb->gameObject().layer = 10;
    Physics::IgnoreLayerCollision(9, 10);
    // Read with the layers swapped: the rule is symmetric.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 9));
    Step(3);
    EXPECT_TRUE(walker->heard.empty());
    // Nothing has moved since the pair was refused, so lifting the rule must be enough to form it.
    Physics::IgnoreLayerCollision(9, 10, false);
    Step(1);
    EXPECT_EQ(walker->Count("TriggerEnter", "Zone"), 1);
    // Moving the walker to an ignored layer at run time ends the pair.
    Physics::IgnoreLayerCollision(9, 11);
    rb->gameObject().layer = 11;
    Step(1);
    EXPECT_EQ(walker->Count("TriggerExit", "Zone"), 1);
    // And back: with nothing else changing, the pair forms again at the next step.
    rb->gameObject().layer = 10;
    Step(1);
    EXPECT_EQ(walker->Count("TriggerEnter", "Zone"), 2);
}

TEST_F(TriggerTest, IgnoreCollisionFiltersOnePair) {
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    MakeWalker({0, 0, 0});
    Box("Other", {0, 0, 0}, {4, 4, 4}, true);
    auto* ball = walker->GetComponent<SphereCollider>();
    Physics::IgnoreCollision(*zone, *ball);
    EXPECT_TRUE(Physics::GetIgnoreCollision(*ball, *zone));
    Step(2);
    EXPECT_EQ(walker->Count("TriggerEnter", "Zone"), 0);
    // The second zone is the control. It has the same place and size and still reaches the ball,
    // so the rule covers one pair and not the ball as a whole.
    EXPECT_EQ(walker->Count("TriggerEnter", "Other"), 1);
}

TEST_F(TriggerTest, ThrowingReceiverIsLoggedAndOthersStillHear) {
    BoxCollider* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    zone->gameObject().AddComponent<Thrower>();
    // Added after the thrower, so it shows that delivery goes on to the object's other components
    // once one has thrown.
    auto* after = zone->gameObject().AddComponent<Recorder>();
    MakeWalker({0, 0, 0});
    Step(2);
    EXPECT_EQ(Log::CountContaining("Exception in Thrower.OnTriggerEnter on 'Zone': zone broke", LogLevel::Error), 1);
    EXPECT_EQ(after->Count("TriggerEnter", "Walker"), 1);
    EXPECT_EQ(walker->Count("TriggerEnter", "Zone"), 1);
}

TEST_F(TriggerTest, ObjectDeactivatedEarlierInTheStepHearsNothingMore) {
    // The walker reaches two zones in one step; its first enter makes it
    // deactivate itself (a pickup collected), so it hears nothing more.
    Box("First", {0, 0, 0}, {4, 4, 4}, true);
    BoxCollider* second = Box("Second", {0, 0, 0}, {4, 4, 4}, true);
    auto* secondHeard = second->gameObject().AddComponent<Recorder>();
    MakeWalker({30, 0, 0});
    // Added after the Recorder from MakeWalker, so the enter for First is recorded before the
    // object goes inactive. The checks below also count on First being delivered ahead of Second.
    walker->gameObject().AddComponent<Deactivator>()->target = Ref<GameObject>(&walker->gameObject());
    Step(1);
    walker->transform().SetPosition({0, 0, 0});
    Step(1);
    EXPECT_FALSE(walker->gameObject().activeSelf());
    EXPECT_EQ(walker->Count("TriggerEnter", "First"), 1) << "heard before the deactivation";
    EXPECT_EQ(walker->Count("TriggerEnter", "Second"), 0);
    EXPECT_EQ(secondHeard->Count("TriggerEnter", "Walker"), 1) << "the live partner still hears it";
    Step(2);
    // That one event is the enter from First: the inactive walker is sent no exit, while Second is
    // told that it left.
    EXPECT_EQ(walker->heard.size(), 1u);
    EXPECT_EQ(secondHeard->Count("TriggerExit", "Walker"), 1);
}
