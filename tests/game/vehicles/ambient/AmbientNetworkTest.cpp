// The second layer's road network: intersection phases over time and by
// distance, path authoring and sorting, the run-time spread of a path's first
// mode, and the road-mode words a car starts from.
#include <gtest/gtest.h>

#include "game/vehicles/ambient/AIVehicle.h"
#include "tests/game/vehicles/ambient/AmbientFixture.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Transform;

// Drives the road-side classes of the second traffic layer in a headless world and checks the
// state they leave on their nodes. One group of tests runs an intersection and reads the traffic
// mode it writes on its two road nodes, first over time and then by the player's distance. The
// others author paths, wake them and read the names, links and mode words on the nodes. The last
// starts cars on nodes and reads the flag they take from the mode word. Objects are built inactive
// wherever a component must find its fields filled when it wakes.
class AmbientNetworkTest : public test::AmbientTest {
protected:
    // An intersection at the origin driving two road nodes with masks 1 and 2.
    WaysControlTraffic* Crossing(bool autoMove = false) {
        road1 = Node({0, 0, 10});
        road2 = Node({10, 0, 0});
        GameObject* g = GameObject::Create("Cross");
        // The object stays inactive until the ways, numbers and times are set, so the intersection
        // wakes with its full setup and not with default values.
        g->SetActive(false);
        auto* w = g->AddComponent<WaysControlTraffic>();
        w->ways = 2;
        w->way[0] = Ref<Transform>(&road1->transform());
        w->way[1] = Ref<Transform>(&road2->transform());
        w->trafficNumbers = {1, 2, 0};
        w->TrafficTime = 10.f;
        w->isAutoMove = autoMove;
        g->SetActive(true);
        return w;
    }
    // Set by the latest call of Crossing; a second call points both at new nodes, and the older
    // nodes stay in the world.
    NodeTraffic* road1 = nullptr;
    NodeTraffic* road2 = nullptr;
};

// The samples sit just before and after the changes. With a TrafficTime of 10 s, road 1 goes until
// about 10 s, both wait for about 3 s, road 2 goes from about 13 s to 23 s, and after a second
// wait road 1 goes again by 26.5 s.
TEST_F(AmbientNetworkTest, PhasesGoStopThenWaitThenSwap) {
    Manager({0, 0, 0});
    Crossing();
    struct Row {
        double at;  // s since the start
        TrafficMode road1, road2;
    };
    const Row timeline[] = {
        {0.5, TrafficMode::Go, TrafficMode::Stop},   {9.8, TrafficMode::Go, TrafficMode::Stop},
        {10.3, TrafficMode::Wait, TrafficMode::Wait}, {12.8, TrafficMode::Wait, TrafficMode::Wait},
        {13.3, TrafficMode::Stop, TrafficMode::Go},  {22.8, TrafficMode::Stop, TrafficMode::Go},
        {23.6, TrafficMode::Wait, TrafficMode::Wait}, {26.5, TrafficMode::Go, TrafficMode::Stop},
    };
    double now = 0;
    for (const Row& row : timeline) {
        // StepSeconds takes a length and not a point in time, so the time already passed is
        // subtracted: the second row steps 9.8 - 0.5 = 9.3 s. The rows must stay in rising order.
        StepSeconds(row.at - now);
        now = row.at;
        EXPECT_EQ(road1->trafficMode, row.road1) << "at " << row.at << " s";
        EXPECT_EQ(road2->trafficMode, row.road2) << "at " << row.at << " s";
    }
    EXPECT_TRUE(road1->trafficNode);
}

TEST_F(AmbientNetworkTest, ARoadInTwoPhasesEndsWithTheLast) {
    Manager({0, 0, 0});
    WaysControlTraffic* w = Crossing();
    w->trafficNumbers = {1 | 2, 2, 0};  // road 2 goes in phase 1 and stops in phase 2
    Step();                             // it starts: the first phase is written
    EXPECT_EQ(road1->trafficMode, TrafficMode::Go);
    EXPECT_EQ(road2->trafficMode, TrafficMode::Stop);
}

// The player stands 301 m and then 299 m from the intersection, one metre on each side of the
// range it works in.
TEST_F(AmbientNetworkTest, FarFromThePlayerTheIntersectionStandsStillUnlessAutoMove) {
    for (bool autoMove : {false, true}) {
        AIContoller* m = Manager({0, 0, 301});
        Crossing(autoMove);
        // 11 s lies inside the waiting time between about 10 s and 13 s, so a running intersection
        // shows Wait and a halted one still shows its first phase.
        StepSeconds(11.0);
        EXPECT_EQ(road1->trafficMode, autoMove ? TrafficMode::Wait : TrafficMode::Go) << autoMove;
        PlayerOf(*m).SetPosition({0, 0, 299});
        StepSeconds(0.2);
        // The halted intersection does not catch up on the time it missed. Had its clock run on,
        // 11.2 s would already be past the first 10 s and road 1 would be waiting.
        EXPECT_EQ(road1->trafficMode, autoMove ? TrafficMode::Wait : TrafficMode::Go) << "near, " << autoMove;
        // The next round makes its own manager, so this one must go first.
        engine::Object::DestroyImmediate(&m->gameObject());
    }
}

TEST_F(AmbientNetworkTest, AuthoringNamesAndLinksThreeNodes) {
    VehiclePath* p = Path({{0, 0, 0}, {0, 0, 10}, {0, 0, 20}});
    NodeTraffic* n1 = NodeAt(*p, 0);
    NodeTraffic* n2 = NodeAt(*p, 1);
    NodeTraffic* n3 = NodeAt(*p, 2);
    EXPECT_EQ(n1->gameObject().name, "1");
    EXPECT_EQ(n3->gameObject().name, "3");
    EXPECT_EQ(n1->previousNode.get(), nullptr);
    EXPECT_EQ(n1->nextNode.get(), &n2->transform());
    EXPECT_EQ(n2->previousNode.get(), &n1->transform());
    EXPECT_EQ(n3->nextNode.get(), nullptr);
    EXPECT_TRUE(n1->firistNode);
    EXPECT_TRUE(n3->lastNode);
    EXPECT_FALSE(n2->firistNode || n2->lastNode);
    EXPECT_EQ(p->firstNode.get(), &n1->transform());
    // Node states come from the next node when waking: no intersection ahead, no next node.
    EXPECT_EQ(n1->nodeState, "PreviousPoint");
    EXPECT_EQ(n3->nodeState, "");
}

// The children all start with the same name, so the numbers can only come from their order under
// the parent. The second sorter runs on the same three children and replaces the names of the
// first.
TEST_F(AmbientNetworkTest, SortPathsAndSortWaysNameTheChildrenInOrder) {
    GameObject* parent = GameObject::Create("Paths");
    for (int i = 0; i < 3; ++i) GameObject::Create("x", &parent->transform());
    parent->AddComponent<SortPaths>()->Sort();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(parent->transform().GetChild(i)->gameObject().name, "Path-" + std::to_string(i + 1));
    parent->AddComponent<SortWays>()->Sort();
    EXPECT_EQ(parent->transform().GetChild(2)->gameObject().name, "Way-3");
}

TEST_F(AmbientNetworkTest, EveryNodeTakesItsPathsFirstModeAtRunTime) {
    // An intersection writes "OnWay" on a path's first node and "TwoWay" on another path's middle node.
    GameObject* holder = GameObject::Create("Paths");
    // With the holder inactive, the paths and the intersection wake together at SetActive(true),
    // after the links and the way modes are in place.
    holder->SetActive(false);
    auto makePath = [&](float x) {
        GameObject* g = GameObject::Create("Path", &holder->transform());
        auto* p = g->AddComponent<VehiclePath>();
        for (int i = 0; i < 3; ++i) Node({x, 0, 10.f * static_cast<float>(i)}, &g->transform());
        p->AuthorPath();
        return p;
    };
    VehiclePath* a = makePath(0);
    VehiclePath* b = makePath(20);
    auto* w = GameObject::Create("Cross", &holder->transform())->AddComponent<WaysControlTraffic>();
    w->ways = 2;
    w->way[0] = Ref<Transform>(&NodeAt(*a, 0)->transform());
    // This way points at the middle node of the second path. Its first node keeps "OneWay", and
    // that is the word the whole path ends with.
    w->way[1] = Ref<Transform>(&NodeAt(*b, 1)->transform());
    w->way1Mode = 0;
    w->way2Mode = 1;
    holder->SetActive(true);
    Step();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(NodeAt(*a, i)->mode, "OnWay") << i;
        EXPECT_EQ(NodeAt(*b, i)->mode, "OneWay") << i;  // the middle node's "TwoWay" did not last
    }
}

// The word is compared as it is spelled: "OnWay" sets the flag, while "OneWay" leaves it false
// just as "TwoWay" does.
TEST_F(AmbientNetworkTest, OnlyOnWayMakesACarOneWayWhenItStarts) {
    struct Case {
        const char* mode;
        bool oneWay;
    };
    for (const Case c : {Case{"OnWay", true}, Case{"OneWay", false}, Case{"TwoWay", false}}) {
        NodeTraffic* node = Node({0, 0, 0});
        node->mode = c.mode;
        GameObject* car = GameObject::Create("Car");
        // The status and the start node must be set before the car starts, as it reads the node's
        // mode then.
        car->SetActive(false);
        auto* driver = car->AddComponent<AIVehicle>();
        driver->vehicleStatus = VehicleStatusTraffic::AI;
        driver->currentNode = Ref<Transform>(&node->transform());
        car->SetActive(true);
        Step();
        EXPECT_EQ(driver->oneWay, c.oneWay) << c.mode;
    }
}

}  // namespace
