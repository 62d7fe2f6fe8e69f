// The road baker's library: curing the node graph, turning it into map
// records, splitting long edges, and the authoring helpers around it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "tests/game/vehicles/roads/RoadTestMaps.h"
#include "tools/roadbake/RoadMapPreprocessor.h"
#include "tools/roadbake/TrafficClickTools.h"

using engine::Vec3;
using Game::Traffic::BakeError;
using Game::Traffic::Node;
using Game::Traffic::NodeArray;
using Game::Traffic::NodeHelper;
using Game::Traffic::RoadMapPreprocessor;
using Game::Traffic::RoadPoint;
using Game::Traffic::RoadPointArray;

namespace {

// Builds small node graphs by hand, bakes them in-process and checks the resulting road points.
// MakeNode and Bake carry most tests: a graph goes through PrebuildRoadPoints, which cures it and
// writes the map text, and Decoder turns the text back into points. Some tests call a single stage
// instead, such as CureNodes or NodeBypass, to see it without the others. Node links do not keep
// their targets alive, so a test must hold its nodes for as long as it uses the graph. The last
// test covers the editor helpers for linking, placing and undoing nodes.
std::shared_ptr<Node> MakeNode(const std::string& name, Vec3 at, int32_t lines = 1) {
    auto n = std::make_shared<Node>();
    n->Name = name;
    n->Position = at;
    n->LineCount = lines;
    return n;
}

// Bakes `nodes` and reads the text back as the game does.
RoadPointArray Bake(const NodeArray& nodes) {
    // The points returned come from the text and not from the baker's own list, so writing and
    // reading are tested together with the baking.
    RoadMapPreprocessor baker;
    return RoadMapPreprocessor::Decoder(baker.PrebuildRoadPoints(nodes));
}

// Uses at(), so a missing link throws and fails the test instead of reading past the end.
const RoadPoint* To(const RoadPoint& p, size_t link) { return RoadPoint::Target(p.RoadLinks.at(link)); }

}  // namespace

TEST(RoadBaker, LongEdgesAreSplitEvenly) {
    struct Case {
        float length;
        std::vector<float> inserted;  // z of the new points, in chain order
    };
    // An edge of up to 50 stays whole, and a longer one is cut into equal parts shorter than 50.
    // 120 gives three parts of 40 and 51 gives two of 25.5, while 150 gives four of 37.5 and not
    // three of 50.
    for (const Case& c : {Case{120, {40, 80}}, Case{50, {}}, Case{51, {25.5f}}, Case{150, {37.5f, 75, 112.5f}}}) {
        SCOPED_TRACE(c.length);
        // The two ends differ in lanes and in link widths, so the checks can tell where the values
        // of the inserted points come from: 3 lanes as at A, and a width of 1.5, halfway between 1
        // and 2.
        auto a = MakeNode("A", {0, 0, 0}, 3), b = MakeNode("B", {0, 0, c.length}, 1);
        a->NodeLinks.push_back({b, 1.f});
        b->NodeLinks.push_back({a, 2.f});
        const RoadPointArray map = Bake({a, b});
        ASSERT_EQ(map.size(), 2 + c.inserted.size());
        // A, B, then the chain from A towards B.
        const RoadPoint* previous = map[0].get();
        for (size_t i = 0; i < c.inserted.size(); ++i) {
            const RoadPoint& p = *map[2 + i];
            EXPECT_EQ(p.Point, (Vec3{0, 0, c.inserted[i]}));
            EXPECT_EQ(p.LineCount, 3);
            EXPECT_EQ(p.SpeedLimit, RoadPoint::kNoSpeedLimit);
            ASSERT_EQ(p.RoadLinks.size(), 2u);
            // Link 0 leads back towards A and link 1 on towards B. For the last inserted point the
            // next one is B itself, which sits at index 1 and not at the end of the list.
            EXPECT_EQ(To(p, 0), previous);
            EXPECT_EQ(To(p, 1), i + 1 == c.inserted.size() ? map[1].get() : map[3 + i].get());
            for (const auto& l : p.RoadLinks) EXPECT_FLOAT_EQ(l.SpacerLineWidth, 1.5f);
            previous = &p;
        }
        const RoadPoint* firstFromA = c.inserted.empty() ? map[1].get() : map[2].get();
        // A and B must now link to their neighbours in the chain, not to each other, or the long
        // edge would remain beside its parts.
        EXPECT_EQ(To(*map[0], 0), firstFromA);
        EXPECT_EQ(To(*map[1], 0), previous);
        // An edge left whole keeps A's own width of 1, and only a split edge gets the average.
        EXPECT_FLOAT_EQ(map[0]->RoadLinks[0].SpacerLineWidth, c.inserted.empty() ? 1.f : 1.5f);
    }
}

TEST(RoadBaker, CureNodesMakesEveryLinkTwoWay) {
    auto a = MakeNode("A", {0, 0, 0}), b = MakeNode("B", {0, 0, 10}), c = MakeNode("C", {0, 0, 20});
    auto gone = MakeNode("Gone", {5, 0, 5});
    // Three kinds of link in one graph: one to the node itself, one that is already answered from
    // the other side, and one whose target is about to disappear.
    a->NodeLinks = {{a, 1.f}, {b, 2.5f}, {gone, 1.f}};
    b->NodeLinks = {{a, 2.5f}, {c, 0.5f}};
    // Drops the only owner, so the link in A now points at nothing.
    gone.reset();
    RoadMapPreprocessor::CureNodes({a, b, c});
    ASSERT_EQ(a->NodeLinks.size(), 1u);  // the self-link and the missing node are dropped
    EXPECT_EQ(a->NodeLinks[0].Link.lock(), b);
    ASSERT_EQ(b->NodeLinks.size(), 2u);  // it already linked back
    ASSERT_EQ(c->NodeLinks.size(), 1u);  // the missing back link, with its width
    EXPECT_EQ(c->NodeLinks[0].Link.lock(), b);
    EXPECT_FLOAT_EQ(c->NodeLinks[0].SpacerLineWidth, 0.5f);
}

TEST(RoadBaker, RecordsKeepTheAuthoredValues) {
    // The nodes are 37 apart, short enough not to be split, so the map holds just these two.
    auto a = MakeNode("A", {1, 2, 3}, 2), b = MakeNode("B", {1, 2, 40}, 4);
    b->SpeedLimit = 60.f;  // a's stays at +infinity
    a->NodeLinks.push_back({b, 1.f});
    RoadMapPreprocessor baker;
    const std::string text = baker.PrebuildRoadPoints({a, b});
    // An infinite limit must not reach the text. It is written as the largest float, which is what
    // comes back for A below.
    EXPECT_EQ(text.find("Infinity"), std::string::npos) << text;
    const RoadPointArray map = RoadMapPreprocessor::Decoder(text);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map[0]->Point, (Vec3{1, 2, 3}));
    EXPECT_EQ(map[0]->LineCount, 2);
    EXPECT_EQ(map[0]->SpeedLimit, std::numeric_limits<float>::max());
    EXPECT_EQ(map[1]->LineCount, 4);
    EXPECT_EQ(map[1]->SpeedLimit, 60.f);
    EXPECT_EQ(To(*map[1], 0), map[0].get());  // the one-way link was cured
}

TEST(RoadBaker, PrebuildBakesTheCuredGraph) {
    const RoadPointArray map = Bake(test::MakeNodes(test::RoadTestGrid::Roads()));
    // One point for each node shows that the grid has no edge long enough to be split.
    EXPECT_EQ(map.size(), test::RoadTestGrid::Roads().points.size());
    RoadMapPreprocessor baker;
    // No nodes give an empty text and not a map with an empty list.
    EXPECT_EQ(baker.PrebuildRoadPoints({}), "");
}

TEST(RoadBaker, LinkedNodeWithoutLinksIsCuredFirstOrRefused) {
    auto a = MakeNode("A", {0, 0, 0}), b = MakeNode("B", {0, 0, 10});
    a->NodeLinks.push_back({b, 1.f});
    // Calling NodeBypass directly skips the curing, so B still has no link back when the walk
    // reaches it.
    RoadMapPreprocessor uncured;
    // A plain try block instead of EXPECT_THROW, because the message has to name both nodes of the
    // bad link.
    try {
        uncured.NodeBypass(a);
        FAIL() << "a link to a node without links was baked";
    } catch (const BakeError& e) {
        EXPECT_NE(std::string(e.what()).find("A links B"), std::string::npos) << e.what();
    }
    // The same two nodes pass through PrebuildRoadPoints, which adds the missing link before the
    // walk.
    const RoadPointArray map = Bake({a, b});
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(To(*map[1], 0), map[0].get());
}

TEST(RoadBaker, LongRoadBakesWithoutRecursion) {
    constexpr int kNodes = 100000;  // far deeper than a recursive walk survives
    NodeArray road;
    for (int i = 0; i < kNodes; ++i) {
        // The nodes are 1 apart, so nothing is split and the number of points must equal the
        // number of nodes.
        road.push_back(MakeNode("", {0, 0, float(i)}));
        if (i > 0) {
            road[size_t(i) - 1]->NodeLinks.push_back({road.back(), 1.f});
            road.back()->NodeLinks.push_back({road[size_t(i) - 1], 1.f});
        }
    }
    RoadMapPreprocessor baker;
    // The walk starts at one end and has to reach the other through the links alone, as it is
    // given only the first node.
    baker.NodeBypass(road.front());
    ASSERT_EQ(baker.points.size(), size_t(kNodes));
    EXPECT_EQ(baker.points.back()->Point, (Vec3{0, 0, float(kNodes - 1)}));
    EXPECT_EQ(To(*baker.points.back(), 0), baker.points[size_t(kNodes) - 2].get());
}

// The map text of a long road: each point is written at the list's own level
// and its links as references, so the text nests no deeper for a longer road,
// and a road of 10,000 nodes bakes and reads back equal.
TEST(RoadBaker, ALongRoadBakesToAShallowMapAndReadsBackEqual) {
    constexpr int kNodes = 10000;
    NodeArray road;
    for (int i = 0; i < kNodes; ++i) {
        // A spacing of 10 avoids splitting, and the lanes run 1, 2, 3, 1 and so on, so points read
        // back in the wrong order would show.
        road.push_back(MakeNode("", {0, 0, 10.f * float(i)}, 1 + i % 3));
        if (i > 0) {
            road[size_t(i) - 1]->NodeLinks.push_back({road.back(), 0.5f});
            road.back()->NodeLinks.push_back({road[size_t(i) - 1], 0.5f});
        }
    }
    RoadMapPreprocessor baker;
    const std::string text = baker.PrebuildRoadPoints(road);
    int depth = 0, deepest = 0;
    for (char c : text) {
        // Counts how many brackets are open at once. Brackets inside strings count as well, but a
        // pair such as the one ending a type name closes again at once and adds at most one level.
        if (c == '{' || c == '[') deepest = std::max(deepest, ++depth);
        if (c == '}' || c == ']') --depth;
    }
    EXPECT_LE(deepest, 8);
    const RoadPointArray map = RoadMapPreprocessor::Decoder(text);
    ASSERT_EQ(map.size(), size_t(kNodes));
    for (size_t i = 0; i < map.size(); ++i) {
        ASSERT_EQ(map[i]->Point, baker.points[i]->Point) << i;
        ASSERT_EQ(map[i]->LineCount, baker.points[i]->LineCount) << i;
        ASSERT_EQ(map[i]->RoadLinks.size(), baker.points[i]->RoadLinks.size()) << i;
        for (size_t k = 0; k < map[i]->RoadLinks.size(); ++k) {
            // The two graphs are separate objects, so targets are compared by position and not by
            // pointer. The order of the links must also survive.
            ASSERT_EQ(To(*map[i], k)->Point, To(*baker.points[i], k)->Point) << i << " link " << k;
        }
    }
}

TEST(RoadBaker, RefusesAMapTheGameWouldRefuse) {
    // The 20 lanes of A are the reason for the refusal. The one-way link is not, since curing
    // would complete it. The error comes while baking, before any text is returned.
    auto a = MakeNode("A", {0, 0, 0}, 20), b = MakeNode("B", {0, 0, 10});
    a->NodeLinks.push_back({b, 1.f});
    RoadMapPreprocessor baker;
    EXPECT_THROW(baker.PrebuildRoadPoints({a, b}), BakeError);
}

// Two chains of the same shape: the authored one at x 0 with its own lanes and limits, and the
// placed one at x 100 with the positions to copy.
TEST(RoadBaker, AssignLinkPointCopiesPositionsThreeLevelsDeep) {
    RoadPointArray authored, placed;
    for (int i = 0; i < 5; ++i) {
        authored.push_back(test::Point({0, 0, float(i)}, 2));
        authored.back()->SpeedLimit = 60.f;
        placed.push_back(test::Point({100, 0, float(i)}));
        if (i > 0) {
            authored[size_t(i) - 1]->RoadLinks.push_back({authored.back(), 1.f});
            placed[size_t(i) - 1]->RoadLinks.push_back({placed.back(), 1.f});
        }
    }
    RoadMapPreprocessor baker;
    baker.Mynodes = {authored[0]};
    baker.PointGen = {{placed[0]}};
    baker.AssignLinkPoint();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The first point and the three reached through its links move to x 100. The fifth, at
        // index 4, lies one link too far and stays at 0.
        EXPECT_EQ(authored[size_t(i)]->Point.x, i < 4 ? 100.f : 0.f);
        EXPECT_EQ(authored[size_t(i)]->LineCount, 2);  // as authored
        EXPECT_EQ(authored[size_t(i)]->SpeedLimit, 60.f);
    }
}

TEST(RoadBaker, NodeGraphHelpers) {
    auto a = MakeNode("A", {}), b = MakeNode("B", {}), c = MakeNode("C", {});
    a->Links = {b, c};
    // Turns the plain Links list into NodeLinks with a width of 0, keeps the order, and empties
    // the old list so that a link is not held twice.
    RoadMapPreprocessor::ProblemFixer({a});
    EXPECT_TRUE(a->Links.empty());
    ASSERT_EQ(a->NodeLinks.size(), 2u);
    EXPECT_EQ(a->GetLinkedNodesList(), (std::vector<std::shared_ptr<Node>>{b, c}));
    EXPECT_EQ(a->NodeLinks[0].SpacerLineWidth, 0.f);
    // A second link to B with another width shows that the two lookups differ: FindLink returns
    // the later one, with 3, and GetSpaceLineWidthToNode reads the earlier one, with 0.
    a->NodeLinks.push_back({b, 3.f});
    EXPECT_EQ(NodeHelper::FindLink(a->NodeLinks, b.get()), &a->NodeLinks[2]);  // the last one
    EXPECT_EQ(NodeHelper::FindLink(a->NodeLinks, a.get()), nullptr);
    EXPECT_EQ(a->GetSpaceLineWidthToNode(b.get()), 0.f);  // the first one
}

TEST(RoadBaker, NodeFileRoundTrip) {
    const NodeArray nodes = test::MakeNodes(test::RoadTestGrid::Roads());
    const NodeArray read = Game::Traffic::ReadNodeFile(Game::Traffic::WriteNodeFile(nodes));
    ASSERT_EQ(read.size(), nodes.size());
    // Unlike the baked map, the node file must bring an infinite limit back as infinite.
    EXPECT_TRUE(std::isinf(read[6]->SpeedLimit));
    // A link read from the file must lead to the very node in the list and not to a copy of it.
    EXPECT_EQ(read[3]->NodeLinks.at(2).Link.lock(), read[7]);
    // The list is empty, so the declared type alone is the reason for the refusal.
    EXPECT_THROW(Game::Traffic::ReadNodeFile(R"({"$content":[],"$type":"Game.Traffic.RoadPoint[]"})"), std::runtime_error);
}

TEST(RoadClickTools, LinkingAndUndo) {
    using Game::Traffic::TrafficNodeClick;
    using Game::Traffic::TrafficPointClick;
    auto a = MakeNode("A", {}), b = MakeNode("B", {}), p = MakeNode("P", {});
    TrafficNodeClick links;
    links.source = a;
    links.CreateLink();  // no target yet: nothing
    EXPECT_TRUE(a->NodeLinks.empty());
    links.target = b;
    links.newLink.SpacerLineWidth = 2.f;
    links.CreateLink();
    ASSERT_EQ(a->NodeLinks.size(), 1u);
    EXPECT_EQ(a->NodeLinks[0].Link.lock(), b);
    EXPECT_EQ(a->NodeLinks[0].SpacerLineWidth, 2.f);
    // CreateLink clears both ends as well as the prepared link, so the source has to be set again
    // before deleting.
    EXPECT_TRUE(links.source.expired());
    EXPECT_TRUE(links.target.expired());
    EXPECT_EQ(links.newLink.SpacerLineWidth, 0.f);  // a fresh link is prepared
    links.source = a;
    links.DeleteLink();
    // The second call finds no link left and only logs that. The first call kept the source,
    // otherwise the message could not name A.
    links.DeleteLink();
    EXPECT_TRUE(a->NodeLinks.empty());
    EXPECT_EQ(engine::Log::CountContaining("New link added in: A to: B"), 1);
    EXPECT_EQ(engine::Log::CountContaining("Last link in: Awas been deleted."), 1);
    EXPECT_EQ(engine::Log::CountContaining("A don't have links."), 1);

    TrafficPointClick placing;
    // Vehicle and pedestrian nodes are placed in turn, so that the undo below has to follow one
    // common order over both lists.
    placing.Place(a, TrafficPointClick::kVehicleNodes);
    placing.Place(p, TrafficPointClick::kPedestrianNodes);
    placing.Place(b, TrafficPointClick::kVehicleNodes);
    b->NodeLinks.push_back({a, 1.f});
    // Clears the links of the vehicle node placed last, which is B, and leaves the node itself in
    // place.
    placing.ClearLastLinks();
    EXPECT_TRUE(b->NodeLinks.empty());
    // Takes back B, the last node placed. P was placed before it and becomes the current
    // pedestrian node.
    placing.CtrlZ();
    EXPECT_EQ(placing.VehicleNodes, (NodeArray{a}));
    EXPECT_EQ(placing.currentPedestrianNode.lock(), p);
    // The next undo moves on to the other list and removes P, and A is then the current vehicle
    // node again.
    placing.CtrlZ();
    EXPECT_TRUE(placing.PedestrianNodes.empty());
    EXPECT_EQ(placing.currentVehicleNode.lock(), a);
}
