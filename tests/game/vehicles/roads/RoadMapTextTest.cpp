// The road-point map text: what the writer gives the reader takes back, and
// the texts the reader refuses.
#include <gtest/gtest.h>

#include <limits>
#include <unordered_map>

#include "game/foundation/serialization/SerializationErrors.h"
#include "game/vehicles/roads/RoadPoint.h"
#include "tests/game/vehicles/roads/RoadTestMaps.h"

using Game::Traffic::ReadRoadPointMap;
using Game::Traffic::RoadPoint;
using Game::Traffic::RoadPointArray;
using Game::Traffic::WriteRoadPointMap;

namespace {

// Every link as (target index, spacer), so two maps compare by structure.
std::vector<std::vector<std::pair<int, float>>> Structure(const RoadPointArray& points) {
    // Addresses differ between two loads of one map, so each target is turned into its place in
    // the array before comparing.
    std::unordered_map<const RoadPoint*, int> index;
    for (size_t i = 0; i < points.size(); ++i) index[points[i].get()] = int(i);
    std::vector<std::vector<std::pair<int, float>>> links;
    for (const auto& p : points) {
        auto& out = links.emplace_back();
        for (const auto& l : p->RoadLinks) {
            const auto it = index.find(RoadPoint::Target(l));
            // A target that is not an element of the array becomes -1. A reader that made a
            // separate copy of a linked point would show up this way, even if the copy had equal
            // values.
            out.emplace_back(it == index.end() ? -1 : it->second, l.SpacerLineWidth);
        }
    }
    return links;
}

// Points 0 and 1 link to each other by id, and this one names id 1 before that point has appeared.
// The refusal cases are made by swapping one piece of these two texts, so their exact spelling
// matters to the patterns used there.
const std::string kP0 =
    R"({"Point":{"x":0,"y":0,"z":0},"RoadLinks":[{"Link":{"$ref":"1"},"SpacerLineWidth":1}],"LineCount":1,"SpeedLimit":50,"$id":"0"})";
// The lane count of 2 differs from the other point's 1, which lets a test tell the two apart after
// reading.
const std::string kP1 =
    R"({"Point":{"x":0,"y":0,"z":10},"RoadLinks":[{"Link":{"$ref":"0"},"SpacerLineWidth":1}],"LineCount":2,"SpeedLimit":50,"$id":"1"})";

std::string Map(const std::string& elements) {
    return R"({"$content":[)" + elements + R"(],"$type":"Game.Traffic.RoadPoint[]"})";
}
// `point` with its first `from` replaced by `to`.
std::string With(std::string point, const std::string& from, const std::string& to) {
    // If `from` does not occur, find gives npos and replace throws std::out_of_range, so a pattern
    // that no longer fits cannot quietly leave the text unchanged.
    point.replace(point.find(from), from.size(), to);
    return point;
}
std::string P0With(const std::string& from, const std::string& to) { return With(kP0, from, to); }

}  // namespace

TEST(RoadMapText, GridRoundTripKeepsSharedPointsAndCycles) {
    const RoadPointArray grid = test::MakeRoadPoints(test::RoadTestGrid::Roads(), /*twoWay=*/false);
    const std::string text = WriteRoadPointMap(grid);
    // rfind from position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(text.rfind(R"({"$content":[)", 0), 0u) << text;
    EXPECT_NE(text.find(R"("$type":"Game.Traffic.RoadPoint[]"})"), std::string::npos);
    // Shared points have to be written as references; otherwise the cycles in the grid could not
    // be written out at all.
    EXPECT_NE(text.find(R"("$ref")"), std::string::npos);

    const RoadPointArray read = ReadRoadPointMap(text);
    ASSERT_EQ(read.size(), grid.size());
    EXPECT_EQ(Structure(read), Structure(grid));  // every link reaches an element of the array itself
    for (size_t i = 0; i < grid.size(); ++i) {
        EXPECT_EQ(read[i]->Point, grid[i]->Point) << i;
        EXPECT_EQ(read[i]->LineCount, grid[i]->LineCount) << i;
        EXPECT_EQ(read[i]->SpeedLimit, grid[i]->SpeedLimit) << i;
    }
    // Writing what was read gives the identical text, so ids, field order and number formatting
    // survive a round trip.
    EXPECT_EQ(WriteRoadPointMap(read), text);
}

TEST(RoadMapText, ForwardReferencesResolve) {
    const RoadPointArray read = ReadRoadPointMap(Map(kP0 + "," + kP1));
    ASSERT_EQ(read.size(), 2u);
    // Point 0 is read before the object with id 1 exists, so its link can be bound only once the
    // later element is there.
    EXPECT_EQ(RoadPoint::Target(read[0]->RoadLinks.at(0)), read[1].get());
    EXPECT_EQ(RoadPoint::Target(read[1]->RoadLinks.at(0)), read[0].get());
    EXPECT_EQ(read[1]->LineCount, 2);
}

TEST(RoadMapText, LongChainReadsBack) {
    // Following links by recursion would go thousands of levels deep on this chain, so both the
    // writer and the reader are tried with it.
    constexpr int kPoints = 5000;
    RoadPointArray chain;
    for (int i = 0; i < kPoints; ++i) {
        chain.push_back(test::Point({0, 0, 10.f * float(i)}));
        // Links go both ways, so each neighbouring pair is also a small cycle.
        if (i > 0) test::Link(chain[size_t(i) - 1], chain.back());
    }
    const RoadPointArray read = ReadRoadPointMap(WriteRoadPointMap(chain));
    ASSERT_EQ(read.size(), size_t(kPoints));
    EXPECT_EQ(Structure(read), Structure(chain));
    // Exact comparison works because 10 * 4999 = 49990 is a whole number that a float holds
    // without rounding.
    EXPECT_EQ(read.back()->Point, (engine::Vec3{0, 0, 10.f * (kPoints - 1)}));
}

TEST(RoadMapText, NoSpeedLimitReadsBackAsTheFloatMaximum) {
    RoadPointArray one{test::Point({1, 2, 3})};
    const std::string text = WriteRoadPointMap(one);
    // The unlimited speed has to be written as an ordinary number, since JSON has no token for
    // infinity.
    EXPECT_EQ(text.find("Infinity"), std::string::npos) << text;
    EXPECT_EQ(ReadRoadPointMap(text).at(0)->SpeedLimit, std::numeric_limits<float>::max());
    // The value as other tools print it.
    const std::string printed = P0With(R"("SpeedLimit":50)", R"("SpeedLimit":3.4028235E+38)");
    // Taken as a double, 3.4028235E+38 lies slightly above the float maximum and only rounds to it
    // as a float. A plain "greater than the maximum" check would turn this valid value away.
    EXPECT_EQ(ReadRoadPointMap(Map(printed + "," + kP1)).at(0)->SpeedLimit, std::numeric_limits<float>::max());
}

TEST(RoadMapText, AcceptedLaneCounts) {
    // The two ends of the accepted range, both inclusive; the refusal table holds their
    // neighbours, -1 and 17.
    for (const char* count : {"0", "16"}) {
        const RoadPointArray read = ReadRoadPointMap(Map(P0With(R"("LineCount":1)", std::string("\"LineCount\":") + count) + "," + kP1));
        EXPECT_EQ(read.at(0)->LineCount, std::stoi(count));
    }
}

namespace {

struct Refused {
    // Becomes the last part of the generated test's name, so it has to be unique and made of
    // letters, digits or underscores.
    const char* name;
    std::string text;
    const char* message;  // part of the error's text
};

class RoadMapRefused : public testing::TestWithParam<Refused> {};

}  // namespace

TEST_P(RoadMapRefused, Throws) {
    const Refused& c = GetParam();
    // A try block instead of EXPECT_THROW, because the message is checked too: it should lead
    // whoever edits a map to the faulty point. Reading without an exception fails the test and
    // reports how many points came back.
    try {
        const RoadPointArray points = ReadRoadPointMap(c.text);
        FAIL() << "read " << points.size() << " points";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
}

// The cases run from texts that hold no point array, through broken elements and links, to numbers
// out of range. Each changed point sits beside an intact one, so a single fault decides the
// result. A link is refused unless it reaches an element of the array, even when it holds a
// complete point of its own. For coordinates, 1e300 is finite as a double but overflows a float,
// so it is refused along with NaN and infinity.
INSTANTIATE_TEST_SUITE_P(
    Texts, RoadMapRefused,
    testing::Values(
        Refused{"Empty", "", "No input"},
        Refused{"Malformed", R"({"$content":[)", ""},
        Refused{"Null", "null", "holds nothing"},
        Refused{"UnknownType", R"({"$content":[],"$type":"Game.Traffic.Nothing[]"})", "holds nothing"},
        Refused{"PlainValue", R"({"$content":7,"$type":"System.Int32"})", "holds System.Int32"},
        Refused{"LinkArray", R"({"$content":[],"$type":"Game.Traffic.RoadLink[]"})", "holds Game.Traffic.RoadLink[]"},
        Refused{"UntaggedArray", "[" + kP0 + "," + kP1 + "]", "not Game.Traffic.RoadPoint[]"},
        Refused{"NullElement", Map(kP0 + "," + kP1 + ",null"), "point 2 is missing"},
        Refused{"DanglingRef", Map(P0With(R"({"$ref":"1"})", R"({"$ref":"9"})") + "," + kP1), "point 0 has link 0"},
        Refused{"LinkIsANumber", Map(P0With(R"({"$ref":"1"})", "5") + "," + kP1), "point 0 has link 0"},
        Refused{"LinkIsAVector", Map(P0With(R"({"$ref":"1"})", R"({"$type":"engine.Vec3","x":1,"y":2,"z":3})") + "," + kP1),
                "point 0 has link 0"},
        Refused{"LinkOutsideTheArray",
                Map(P0With(R"({"$ref":"1"})", R"({"Point":{"x":5,"y":0,"z":0},"RoadLinks":[],"LineCount":1})") + "," + kP1),
                "point 0 has link 0"},
        Refused{"TooManyLanes", Map(kP0 + "," + With(kP1, R"("LineCount":2)", R"("LineCount":17)")),
                "point 1 has LineCount 17"},
        Refused{"NegativeLanes", Map(P0With(R"("LineCount":1)", R"("LineCount":-1)") + "," + kP1), "LineCount -1"},
        Refused{"NaNCoordinate", Map(P0With(R"("x":0)", R"("x":NaN)") + "," + kP1), "not finite"},
        Refused{"InfiniteCoordinate", Map(P0With(R"("z":0)", R"("z":-Infinity)") + "," + kP1), "not finite"},
        Refused{"HugeCoordinate", Map(P0With(R"("y":0)", R"("y":1e300)") + "," + kP1), "not finite"},
        Refused{"NaNSpacer", Map(P0With(R"("SpacerLineWidth":1)", R"("SpacerLineWidth":NaN)") + "," + kP1),
                "spacer width"}),
    [](const testing::TestParamInfo<Refused>& info) { return std::string(info.param.name); });
