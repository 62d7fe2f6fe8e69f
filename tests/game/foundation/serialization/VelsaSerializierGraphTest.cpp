/*
 * Checks the exact text written for object graphs and what reading it rebuilds. Most tests write a
 * value, read it back and write it again, comparing the two texts, then look at single members for
 * what text alone cannot show, such as two pointers meeting in one object. Shared instances,
 * references in both directions, polymorphic members, boxed values and properties are covered.
 * Expected strings depend on the field order in the shared test types.
 */
#include <gtest/gtest.h>

#include "SerializerTestTypes.h"

using Game::GlobalComponent::Boxed;
using Game::GlobalComponent::SystemSettingsList;
using Game::GlobalComponent::VelsaSerializier;
using namespace SerializerTest;

TEST(VelsaSerializierGraph, AnInstanceMetTwiceIsWrittenOnceThenReferenced) {
    TwoItems two;
    two.first = std::make_shared<Item>(Item{"sword", 2});
    two.second = two.first;
    const std::string text = VelsaSerializier::JSONSerialize(two);
    // The "$id" follows the instance's own members, and the root's "$type" comes last.
    EXPECT_EQ(text, R"({"first":{"name":"sword","count":2,"$id":"0"},"second":{"$ref":"0"},"$type":"Tests.TwoItems"})");

    TwoItems back = VelsaSerializier::JSONDeserialize<TwoItems>(text);
    ASSERT_NE(back.first, nullptr);
    // Compares pointers: two equal copies would fail here.
    EXPECT_EQ(back.first, back.second);
    EXPECT_EQ(back.first->name, "sword");
    EXPECT_EQ(VelsaSerializier::JSONSerialize(back), text);

    // Instances met once get no "$id"; numbers follow the order of first meeting.
    two.second = std::make_shared<Item>(Item{"shield", 1});
    EXPECT_EQ(VelsaSerializier::JSONSerialize(two),
              R"({"first":{"name":"sword","count":2},"second":{"name":"shield","count":1},"$type":"Tests.TwoItems"})");
    // The sword is met first and uses up number 0 without showing it, since it occurs once. The
    // shield is met second and occurs twice, so it carries number 1.
    std::vector<std::shared_ptr<Item>> list{two.first, two.second, two.second};
    EXPECT_EQ(VelsaSerializier::JSONSerialize(list),
              R"({"$content":[{"name":"sword","count":2},{"name":"shield","count":1,"$id":"1"},{"$ref":"1"}],)"
              R"("$type":"Tests.Item[]"})");
}

TEST(VelsaSerializierGraph, ReferencesToIdsDefinedLaterResolve) {
    // Written by hand: the reference comes before the definition.
    auto two = VelsaSerializier::JSONDeserialize<TwoItems>(
        R"({"first":{"$ref":"7"},"second":{"name":"late","count":1,"$id":"7"}})");
    ASSERT_NE(two.first, nullptr);
    // The id is only a label to match, so 7 works without any lower numbers in the text.
    EXPECT_EQ(two.first, two.second);
    EXPECT_EQ(two.first->name, "late");

    // A reference to no definition reads as null.
    auto dangling = VelsaSerializier::JSONDeserialize<TwoItems>(R"({"first":{"$ref":"3"},"second":null})");
    EXPECT_EQ(dangling.first, nullptr);
}

TEST(VelsaSerializierGraph, CyclicRoadGraphSurvivesWritingAndReading) {
    // Three points linked both ways; each point is written in full in its own
    // slot of the list, and its links are references, to later points too.
    std::vector<std::shared_ptr<RoadPoint>> points;
    for (int i = 0; i < 3; ++i) {
        auto p = std::make_shared<RoadPoint>();
        p->Point = engine::Vec3(float(i), 0.f, 1.5f);
        points.push_back(p);
    }
    // Adds a link at both ends, so each call makes a two-way connection.
    auto link = [&](int a, int b) {
        points[a]->RoadLinks.push_back({points[b], 1.f});
        points[b]->RoadLinks.push_back({points[a], 1.f});
    };
    // The order of these calls fixes the order of links: point 0 links to 1, point 1 to 0 and then
    // 2, and point 2 to 1. The index checks below rely on it.
    link(0, 1);
    link(1, 2);
    const std::string text = VelsaSerializier::JSONSerialize(points);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Point 0 already refers to point 1, which is written after it.
    EXPECT_EQ(text.rfind(R"({"$content":[{"Point":{"x":0.0,"y":0.0,"z":1.5},"RoadLinks":[{"Link":{"$ref":"1"},)", 0), 0u)
        << text;
    // A backward reference: point 0 is complete before point 1 links to it.
    EXPECT_LT(text.find(R"("$id":"0")"), text.find(R"({"$ref":"0"})")) << text;
    // A forward reference: point 1 links to point 2 before that point has been written.
    EXPECT_LT(text.find(R"({"$ref":"2"})"), text.find(R"("$id":"2")")) << text;
    EXPECT_NE(text.find(R"("SpeedLimit":3.40282346638529E+38)"), std::string::npos) << text;

    // This list owns the points. The links are weak, so it must outlive each lock() below.
    auto back = VelsaSerializier::JSONDeserialize<std::vector<std::shared_ptr<RoadPoint>>>(text);
    ASSERT_EQ(back.size(), 3u);
    ASSERT_EQ(back[1]->RoadLinks.size(), 2u);
    EXPECT_EQ(back[1]->RoadLinks[0].Link.lock(), back[0]);
    EXPECT_EQ(back[1]->RoadLinks[1].Link.lock(), back[2]);
    EXPECT_EQ(back[0]->RoadLinks[0].Link.lock(), back[1]);
    EXPECT_EQ(back[2]->Point.x, 2.f);
    EXPECT_EQ(back[2]->SpeedLimit, 3.4028235e38f);
    EXPECT_EQ(VelsaSerializier::JSONSerialize(back), text);

    // Read untyped, the root's tag rebuilds the same array.
    Boxed untyped = VelsaSerializier::JSONDeserialize(text);
    EXPECT_EQ(untyped.TypeName(), "Tests.RoadPoint[]");
    EXPECT_EQ(VelsaSerializier::JSONSerialize(untyped), text);
}

TEST(VelsaSerializierGraph, WriteReadWriteOfRecordShapesGivesTheSameText) {
    Everything e;
    // Values that a wrong width or sign would spoil: 200 does not fit a signed byte, 60000 a
    // signed 16-bit number, 4000000000 a signed 32-bit one, and -5000000000 needs 64 bits.
    e.i8 = -8;
    e.u8 = 200;
    e.i16 = -1600;
    e.u16 = 60000;
    e.i32 = -7;
    e.u32 = 4000000000u;
    e.i64 = -5000000000LL;
    e.u64 = UINT64_MAX;
    e.f = 0.7f;
    e.d = -1e-7;
    e.b = true;
    e.s = "line\nbreak \"quoted\" \xC3\xA9";
    e.mood = Mood::Angry;
    e.maybe = 3;
    e.flags = {true, false, true};
    e.names = {"a", "", "c"};
    e.table["first"] = {1, 2, 3};
    // An empty list must keep its key and not vanish from the table.
    e.table["second"] = {};
    e.byNumber[10] = "ten";
    e.bySetting[SystemSettingsList::SoundVolume] = 0.7f;
    e.anything = Boxed(SaveLoadAchievmentStruct{true, 3, 5});
    // The empty box sits between real values, so index 2 must read back as null and the enum must
    // stay at index 3.
    e.objects = {Boxed(int32_t{1}), Boxed(std::string("x")), Boxed(), Boxed(Mood::Calm), Boxed(engine::Vec3(1, 2, 3))};
    e.position = engine::Vec3(0.5f, -2.f, 1e-3f);
    e.progress = {false, 1, 9};

    const std::string text = VelsaSerializier::JSONSerialize(e);
    Everything back = VelsaSerializier::JSONDeserialize<Everything>(text);
    // Equal texts cover the described members all at once; the checks after it confirm real values
    // and types, which a mistake made alike in both texts could hide.
    EXPECT_EQ(VelsaSerializier::JSONSerialize(back), text);
    EXPECT_EQ(back.u64, UINT64_MAX);
    EXPECT_EQ(back.flags, e.flags);
    EXPECT_EQ(back.maybe, 3);
    EXPECT_EQ(back.anything.Cast<SaveLoadAchievmentStruct>().achiveTarget, 5);
    EXPECT_EQ(back.objects[3].Cast<Mood>(), Mood::Calm);
    EXPECT_TRUE(back.objects[2].IsNull());
    EXPECT_NE(
        text.find(
            R"("anything":{"isDone":true,"achiveCounter":3,"achiveTarget":5,"$type":"Achievement+SaveLoadAchievmentStruct"})"),
        std::string::npos)
        << text;

    // A polymorphic member declared as its base.
    Drawing d;
    auto sq = std::make_shared<Square>();
    sq->label = "sq";
    sq->marks = {4, 5};
    d.main = sq;
    // The square is also the main shape, to test identity across two members, and the null entry
    // must keep its slot.
    d.all = {sq, std::make_shared<Circle>(), nullptr};
    const std::string drawing = VelsaSerializier::JSONSerialize(d);
    Drawing dback = VelsaSerializier::JSONDeserialize<Drawing>(drawing);
    EXPECT_EQ(VelsaSerializier::JSONSerialize(dback), drawing);
    // The member is declared as Shape, so getting a Square back shows that the concrete type was
    // restored.
    ASSERT_NE(dynamic_cast<Square*>(dback.main.get()), nullptr);
    EXPECT_EQ(dback.all[0], dback.main);
    EXPECT_NE(dynamic_cast<Circle*>(dback.all[1].get()), nullptr);
    EXPECT_EQ(dback.all[2], nullptr);
    EXPECT_EQ(static_cast<Square&>(*dback.main).marks, (std::vector<int32_t>{4, 5}));

    // The achievement record stored on its own, and a profile table of int arrays.
    const std::string a = VelsaSerializier::JSONSerialize(SaveLoadAchievmentStruct{true, 3, 5});
    EXPECT_EQ(VelsaSerializier::JSONSerialize(VelsaSerializier::JSONDeserialize<SaveLoadAchievmentStruct>(a)), a);
    const std::string t = VelsaSerializier::JSONSerialize(e.table);
    // The root tag spells out key and value types. The untyped read below has nothing else to tell
    // it that the lists hold integers.
    EXPECT_EQ(
        t,
        R"({"first":[1,2,3],"second":[],"$type":"System.Collections.Generic.Dictionary`2[[System.String],[System.Int32[]]]"})");
    EXPECT_EQ(VelsaSerializier::JSONSerialize(VelsaSerializier::JSONDeserialize(t)), t);
}

TEST(VelsaSerializierGraph, PropertiesAreSetOnceWithTheirFinishedValue) {
    auto s = VelsaSerializier::JSONDeserialize<Settings>(R"({"Volume":8,"Title":"loud","levels":[0.25]})");
    EXPECT_EQ(s.Volume(), 8);
    // The counter starts at 0, so 1 means the setter ran a single time.
    EXPECT_EQ(s.sets, 1);
    EXPECT_EQ(s.Title(), "loud");
    EXPECT_EQ(s.levels, std::vector<float>{0.25f});
}

TEST(VelsaSerializierGraph, UntypedReadGivesInstancesThatCastToTheirBases) {
    auto c = std::make_shared<Circle>();
    c->radius = 4.f;
    const std::string text = VelsaSerializier::JSONSerialize(c);
    EXPECT_EQ(text, R"({"radius":4.0,"label":"","$type":"Tests.Circle"})");

    Boxed v = VelsaSerializier::JSONDeserialize(text);
    EXPECT_EQ(v.TypeName(), "Tests.Circle");
    EXPECT_FALSE(v.IsPlain());
    // The box holds a Circle, yet a pointer to its base is accepted as well.
    EXPECT_TRUE(v.Is<std::shared_ptr<Shape>>());
    EXPECT_EQ(v.Cast<std::shared_ptr<Shape>>()->label, "");
    EXPECT_EQ(v.Cast<std::shared_ptr<Circle>>()->radius, 4.f);
    EXPECT_FALSE(v.Is<std::shared_ptr<Square>>());
    // Where Is answers false, Cast throws rather than returning null.
    EXPECT_THROW(v.Cast<std::shared_ptr<Square>>(), Game::GlobalComponent::InvalidCastException);
    EXPECT_THROW(v.Cast<int32_t>(), Game::GlobalComponent::InvalidCastException);
    // The same instance, boxed twice, is one instance to the writer.
    std::vector<Boxed> twice{v, v};
    // The circle is the first instance met, so the second entry refers to number 0.
    EXPECT_NE(VelsaSerializier::JSONSerialize(twice).find(R"({"$ref":"0"})"), std::string::npos);
}
