// The second layer's driver: lateral offsets, signals by direction word,
// the road drawn at intersections, way names, backing out of a blockage, the
// rear ray, and statuses that do not drive.
#include <gtest/gtest.h>

#include <set>

#include "content/templates/vehicles/AmbientCars.h"
#include "engine/core/objects/Templates.h"
#include "engine/math/Random.h"
#include "engine/physics/Rigidbody.h"
#include "game/vehicles/ambient/AIVehicle.h"
#include "tests/game/vehicles/ambient/AmbientFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;
using engine::Vec3;

// Tests the traffic driver's decisions, mostly by calling Drive with a fixed step of 0.01 s and
// reading its brake, throttle and timers. Nothing moves the car in those tests, so speeds and
// positions stay as set, and the number of calls measures time. AmbientWayTest adds intersections
// and calls RandomWay directly. The last test alone uses the content's car and lets the engine
// step it along a road.
class AmbientDriverTest : public test::AmbientTest {
protected:
    // A driver that does not drive by itself (status Player): the test calls Drive.
    // Its body is a 1.8 x 0.8 x 4.2 m box; the nose point sits at its front.
    AIVehicle* Driver(Vec3 at = {}, bool body = false) {
        GameObject* car = GameObject::Create("Car");
        car->layer = content::Layer::kBigDynamic;
        car->transform().SetPosition(at);
        // Left out by default so that the car has no collider of its own; the rear ray test asks
        // for it, because there the ray must cope with the car's own body.
        if (body) car->AddComponent<engine::BoxCollider>()->SetSize({1.8f, 0.8f, 4.2f});
        GameObject* nose = GameObject::Create("Nose", &car->transform());
        nose->transform().SetLocalPosition({0, 0, 2.1f});
        auto* d = car->AddComponent<AIVehicle>();
        d->raycastPoint = Ref<Transform>(&nose->transform());
        d->layerMask = content::AmbientCarRayMask();
        d->carLength = 4.2f;
        return d;
    }
    // Also stands in for another car when given the kBigDynamic layer, which is the layer Driver
    // gives its cars.
    static GameObject* Wall(Vec3 at, Vec3 size, int layer = content::Layer::kSimpleStaticObject) {
        GameObject* g = GameObject::Create("Wall");
        g->layer = layer;
        g->transform().SetPosition(at);
        g->AddComponent<engine::BoxCollider>()->SetSize(size);
        return g;
    }
};

TEST_F(AmbientDriverTest, OffsetsStayOnTheirSideOfTheRoad) {
    struct Case {
        bool oneWay;
        float width, lo, hi;
    };
    // A two-way road of width 25 keeps offsets between 3 and 20, on one side only, while a one-way
    // road uses both sides, -6 to 6 for width 6. Width 2 is below the minimum of 3, so the range
    // shrinks to that single value.
    for (const Case c : {Case{false, 25.f, 3.f, 20.f}, Case{true, 6.f, -6.f, 6.f}, Case{false, 2.f, 3.f, 3.f}}) {
        AIVehicle* d = Driver();
        d->oneWay = c.oneWay;
        NodeTraffic* node = Node({0, 0, 0}, nullptr, c.width);
        // Starts the wrong way round and far outside the range, so the first offset replaces both.
        float lo = 1e9f, hi = -1e9f;
        for (int i = 0; i < 500; ++i) {
            d->maxWidthDistance = -1.f;  // as a new intersection leaves it
            d->widthDistanceRefrash(node);
            lo = std::min(lo, d->widthDistance);
            hi = std::max(hi, d->widthDistance);
        }
        EXPECT_GE(lo, c.lo) << c.width;
        EXPECT_LE(hi, c.hi) << c.width;
        // Skipped for the single-value range, whose spread is 0. For 3 to 20 the 500 draws must
        // span more than 13.6, which a constant or bunched offset would fail.
        if (c.hi > c.lo) {
            EXPECT_GT(hi - lo, (c.hi - c.lo) * 0.8f) << "the offsets spread over the range";
        }
    }
}

TEST_F(AmbientDriverTest, TheOppositeStateWordBrakesUnderWaitAndStop) {
    struct Case {
        const char* nodeState;
        const char* myStatue;
        TrafficMode mode;
        bool brakes;
    };
    // Braking takes two opposite words and a mode other than Go. Equal words don't brake, and
    // neither does a node with an empty word, even under Stop.
    const Case cases[] = {
        {"NextPoint", "PreviousPoint", TrafficMode::Stop, true},  {"NextPoint", "PreviousPoint", TrafficMode::Wait, true},
        {"NextPoint", "PreviousPoint", TrafficMode::Go, false},   {"PreviousPoint", "NextPoint", TrafficMode::Stop, true},
        {"NextPoint", "NextPoint", TrafficMode::Stop, false},     {"", "PreviousPoint", TrafficMode::Stop, false},
    };
    for (const Case& c : cases) {
        AIVehicle* d = Driver();
        NodeTraffic* node = Node({0, 0, 3});
        node->nodeState = c.nodeState;
        node->trafficMode = c.mode;
        d->myStatue = c.myStatue;
        d->wayMove = WayMove::Right;
        d->currentNode = Ref<Transform>(&node->transform());
        d->Drive(0.01f);
        EXPECT_EQ(d->AIBrake, c.brakes) << c.nodeState << "/" << c.myStatue << " " << TrafficModeName(c.mode);
        EXPECT_EQ(d->trafficStop, c.brakes);
        // A new frame starts released; a Go keeps it released.
        node->trafficMode = TrafficMode::Go;
        d->Drive(0.01f);
        EXPECT_FALSE(d->AIBrake);
    }
}

class AmbientWayTest : public AmbientDriverTest {
protected:
    // An intersection with `names.size()` ways, named as given, the car on it.
    WaysControlTraffic* Cross(AIVehicle& d, const std::vector<const char*>& names) {
        GameObject* g = GameObject::Create("Cross");
        auto* w = g->AddComponent<WaysControlTraffic>();
        w->ways = static_cast<int>(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            NodeTraffic* n = Node({static_cast<float>(i) * 10.f, 0, 20}, nullptr);
            // The object's name is what gives a way its direction, so it is set after Node has
            // created the object.
            n->gameObject().name = names[i];
            w->way[i] = Ref<Transform>(&n->transform());
        }
        // The car counts as being on the intersection because its current node is the object that
        // holds the ways.
        d.currentNode = Ref<Transform>(&g->transform());
        return w;
    }
};

TEST_F(AmbientWayTest, TheRoadItCameFromIsNeverDrawn) {
    AIVehicle* d = Driver();
    // The names repeat on purpose: way 3 is called "7" just like the excluded way 1, so the road
    // it came from must be recognised by its node, not by its name.
    WaysControlTraffic* w = Cross(*d, {"1", "7", "1", "7"});
    d->lastNode = w->way[1];
    std::set<Transform*> drawn;
    // With three ways left, 1000 draws practically can't miss one, so a set of exactly three is a
    // fair demand even though the draw is random.
    for (int i = 0; i < 1000; ++i) drawn.insert(d->RandomWay(nullptr, 4));
    EXPECT_EQ(drawn.count(w->way[1].get()), 0u);
    EXPECT_EQ(drawn.size(), 3u);
}

TEST_F(AmbientWayTest, WithNoOtherWayTheNextNodeIsKept) {
    AIVehicle* d = Driver();
    WaysControlTraffic* w = Cross(*d, {"1"});
    // The count now covers a slot that holds no node, while the only real way is the one the car
    // came from. Nothing can be drawn, so the node passed in comes back and wayMove stays Left.
    w->ways = 2;  // way 2 unset
    d->lastNode = w->way[0];
    NodeTraffic* next = Node({0, 0, 50});
    d->wayMove = WayMove::Left;
    EXPECT_EQ(d->RandomWay(&next->transform(), 2), &next->transform());
    EXPECT_EQ(d->wayMove, WayMove::Left);
    EXPECT_EQ(d->RandomWay(&next->transform(), 1), &next->transform());
}

TEST_F(AmbientWayTest, TheWayNameSetsTheDirection) {
    struct Case {
        const char* name;
        WayMove move;
    };
    // The whole name has to be a number to count: "3" turns left but "3b" falls back to right, as
    // do a plain word and an empty name.
    for (const Case c : {Case{"1", WayMove::Right}, Case{"2", WayMove::Left}, Case{"3", WayMove::Left},
                         Case{"Way", WayMove::Right}, Case{"", WayMove::Right}, Case{"3b", WayMove::Right}}) {
        AIVehicle* d = Driver();
        // The second way is marked as the road it came from, which leaves the named one as the
        // only possible draw and makes the result certain.
        WaysControlTraffic* w = Cross(*d, {c.name, "1"});
        d->lastNode = w->way[1];
        EXPECT_EQ(d->RandomWay(nullptr, 2), w->way[0].get());
        EXPECT_EQ(d->wayMove, c.move) << "'" << c.name << "'";
    }
}

TEST_F(AmbientDriverTest, ABlockedNoseHonksOncePausesBrakesThenBacksOutUntilClear) {
    // A fixed seed repeats the same run each time, while the checks below only bound the pause to
    // 0.5 to 1 s.
    AmbientRandom().InitState(7);
    AIVehicle* d = Driver();
    // Nothing simulates this car, so the speed stays 1 and the reverse throttle stays 1 / -100 =
    // -0.01 throughout.
    d->forwardSpeed = 1.f;
    // The wall is 0.2 m thick around z 2.4, so its near face is at 2.3, and the nose is at 2.1.
    GameObject* wall = Wall({0, 0, 2.4f}, {4, 2, 0.2f});  // 0.2 m ahead of the nose
    d->Drive(0.01f);
    EXPECT_EQ(d->hornsPlayed, 1);
    EXPECT_TRUE(d->RearGear);
    EXPECT_GE(d->waitingTime, 0.5f);
    EXPECT_LE(d->waitingTime, 1.f);
    const float pause = d->waitingTime;
    float t = 0.01f;
    // The time limit ends the loop if the pause never runs out. t starts at 0.01 because the first
    // Drive above already counts.
    while (d->waitingTime > 0.f && t < 2.f) {
        d->Drive(0.01f);
        t += 0.01f;
        EXPECT_EQ(d->AIAccel, 0.f);
    }
    EXPECT_NEAR(t, pause + 0.01f, 0.03f);
    // Braking while stopTimer rises to 3 s.
    int braking = 0;
    // 3 s in steps of 0.01 s is 300 calls; the cap of 400 keeps a stuck timer from hanging the
    // test.
    while (d->stopTimer < 3.f && braking < 400) {
        d->Drive(0.01f);
        ++braking;
        // The call that brings the timer to 3 s already sets the reverse throttle, so it is left
        // out of the zero throttle check.
        if (d->stopTimer < 3.f) {
            ASSERT_TRUE(d->AIBrake) << braking;
            ASSERT_EQ(d->AIAccel, 0.f) << braking;
        }
    }
    EXPECT_NEAR(braking, 300, 2);
    EXPECT_FLOAT_EQ(d->AIAccel, -0.01f);  // forwardSpeed / -100
    // The brake comes off one call after the reverse throttle is set, hence the extra Drive.
    d->Drive(0.01f);
    EXPECT_FALSE(d->AIBrake);
    EXPECT_FLOAT_EQ(d->AIAccel, -0.01f);
    // Cleared: reverse on until 1 s passes without hits.
    engine::Object::DestroyImmediate(wall);
    // 1 s without hits is 100 calls of 0.01 s. The throttle must stay in reverse until RearGear
    // drops, and then turn positive.
    int reversing = 0;
    while (d->RearGear && reversing < 200) {
        d->Drive(0.01f);
        ++reversing;
        if (d->RearGear) {
            ASSERT_FLOAT_EQ(d->AIAccel, -0.01f) << reversing;
        }
    }
    EXPECT_NEAR(reversing, 100, 2);
    EXPECT_EQ(d->stopTimer, 0.f);
    EXPECT_FLOAT_EQ(d->AIAccel, 0.02f);
    EXPECT_EQ(d->hornsPlayed, 1);
}

TEST_F(AmbientDriverTest, TheRearRayLooksPastItsOwnBodyToTheCarBehind) {
    struct Case {
        float gap;  // m behind the tail
        bool brakes;
    };
    for (const Case c : {Case{0.5f, true}, Case{3.f, false}}) {
        AIVehicle* d = Driver({0, 0, 0}, true);
        // The same speed in both cases, so only the gap decides about the brake.
        d->vehicleSpeed = 5.f;
        // Both boxes reach 2.1 m from their centres. A gap of 0.5 puts the other car's centre at z
        // -4.7 and its front at -2.6, and a gap of 3 puts the front at -5.1.
        GameObject* other = Wall({0, 0, -2.1f - c.gap - 2.1f}, {1.8f, 0.8f, 4.2f}, content::Layer::kBigDynamic);
        d->Drive(0.01f);
        EXPECT_EQ(d->AIBrake, c.brakes) << c.gap;
        // A ray from the nose has to be longer than the 4.2 m body to come out behind the tail.
        EXPECT_GT(d->RearReach(), 4.2f);
        // Both cars go before the next case, which uses the same place and would otherwise find
        // them in the ray's path.
        engine::Object::DestroyImmediate(other);
        engine::Object::DestroyImmediate(&d->gameObject());
    }
}

TEST_F(AmbientDriverTest, ChasePlayerAndPlayerCarsDoNotDrive) {
    content::RegisterAmbientCarTemplates();
    Ground();
    // AI is the control: the same car on the same road must move, or standing still would prove
    // nothing about the other two statuses.
    for (VehicleStatusTraffic status : {VehicleStatusTraffic::ChasePlayer, VehicleStatusTraffic::Player,
                                        VehicleStatusTraffic::AI}) {
        NodeTraffic* from = Node({0, 1, 0});
        NodeTraffic* to = Node({0, 1, 60});
        from->nextNode = Ref<Transform>(&to->transform());
        GameObject* car = engine::Instantiate(content::kAmbientCarTemplates[0], {});
        // Inactive until status, direction and current node are set, so the car is activated with
        // its final setup.
        car->SetActive(false);
        car->transform().SetPosition({0, 0.8f, 0});
        auto* d = car->GetComponent<AIVehicle>();
        d->vehicleStatus = status;
        d->wayMove = WayMove::Right;
        d->currentNode = Ref<Transform>(&from->transform());
        car->SetActive(true);
        StepSeconds(4.0);
        // The car starts at z 0 and the road runs along z, so its z is the distance driven. The
        // 0.5 m allowed to the others leaves room for settling on the ground.
        const float travelled = car->transform().position().z;
        if (status == VehicleStatusTraffic::AI)
            EXPECT_GT(travelled, 5.f);
        else
            EXPECT_LT(std::abs(travelled), 0.5f) << static_cast<int>(status);
        engine::Object::DestroyImmediate(car);
    }
}

}  // namespace
