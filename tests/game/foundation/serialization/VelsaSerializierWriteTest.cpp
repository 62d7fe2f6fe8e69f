/*
 * Fixes the exact text that JSONSerialize writes, character for character. A plain value or array
 * at the top is wrapped in "$content" and "$type", while a record lists its members and ends with
 * its "$type". Doubles and floats follow separate digit rules, and nested values get a tag only
 * where the reader could not tell the type otherwise. Some tests pass the text back through
 * JSONDeserialize, so a change of format has to be made in writer and reader together.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SerializerTestTypes.h"

using Game::GlobalComponent::Boxed;
using Game::GlobalComponent::SystemSettingsList;
using Game::GlobalComponent::VelsaSerializier;
using namespace SerializerTest;

namespace {

// The content goes in as raw JSON, so text must arrive already quoted and escaped. Content("7",
// "System.Int32") gives {"$content":7,"$type":"System.Int32"}.
std::string Content(std::string_view content, std::string_view type) {
    return "{\"$content\":" + std::string(content) + ",\"$type\":\"" + std::string(type) + "\"}";
}

}  // namespace

TEST(VelsaSerializierWrite, PlainValuesAtTheTopAreWrappedWithTheirType) {
    struct Case {
        std::string written;
        std::string expected;
    };
    // The empty kinds (nullptr, an empty pointer, box or optional) become a bare null, since there
    // is no value whose type could be named. A filled box or optional leaves no trace of itself:
    // the tag names the type inside, so Boxed(7) and 7 give the same text.
    const Case cases[] = {
        {VelsaSerializier::JSONSerialize(int32_t{7}), Content("7", "System.Int32")},
        {VelsaSerializier::JSONSerialize(int64_t{5}), Content("5", "System.Int64")},
        {VelsaSerializier::JSONSerialize(std::string("a\"b")), Content("\"a\\\"b\"", "System.String")},
        {VelsaSerializier::JSONSerialize("\xC3\xA9"), Content("\"\\u00e9\"", "System.String")},
        {VelsaSerializier::JSONSerialize(nullptr), "null"},
        {VelsaSerializier::JSONSerialize(std::shared_ptr<Item>()), "null"},
        {VelsaSerializier::JSONSerialize(Boxed()), "null"},
        {VelsaSerializier::JSONSerialize(std::optional<int32_t>()), "null"},
        {VelsaSerializier::JSONSerialize(std::optional<int32_t>(4)), Content("4", "System.Int32")},
        {VelsaSerializier::JSONSerialize(2.0), Content("2.0", "System.Double")},
        {VelsaSerializier::JSONSerialize(1e20), Content("1E+20", "System.Double")},
        {VelsaSerializier::JSONSerialize(0.1f), Content("0.1", "System.Single")},
        {VelsaSerializier::JSONSerialize(1.0f), Content("1.0", "System.Single")},
        {VelsaSerializier::JSONSerialize(true), Content("true", "System.Boolean")},
        {VelsaSerializier::JSONSerialize(std::string("\a\0\t", 3)), Content("\"\\a\\0\\t\"", "System.String")},
        {VelsaSerializier::JSONSerialize(SystemSettingsList::SoundVolume),
         Content("\"SoundVolume\"", "Game.GlobalComponent.SystemSettingsList")},
        {VelsaSerializier::JSONSerialize(Boxed(int32_t{7})), Content("7", "System.Int32")},
        {VelsaSerializier::JSONSerialize(std::vector<int32_t>{1, 2}), Content("[1,2]", "System.Int32[]")},
    };
    for (const Case& c : cases) EXPECT_EQ(c.written, c.expected);
}

TEST(VelsaSerializierWrite, DoublesUseFifteenDigitsAndKeepADecimalMark) {
    struct Case {
        double value;
        const char* text;
    };
    // Fifteen digits hide binary noise: 0.1 + 0.2 is 0.30000000000000004 and prints as 0.3. Plain
    // notation runs from 0.0001 up to fifteen whole digits, and 1e-5 and 1e15 already take an
    // exponent. A plain result without a point gets ".0", because the reader would otherwise take
    // 3 for an integer. Exponent forms need no such mark, as the E already makes them doubles.
    const Case cases[] = {
        {3, "3.0"},
        {-3, "-3.0"},
        {0, "0.0"},
        {2.5, "2.5"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3.0, "0.333333333333333"},
        {1e20, "1E+20"},
        {1e15, "1E+15"},
        {123456789012345.0, "123456789012345.0"},
        {1e-5, "1E-05"},
        {0.0001, "0.0001"},
        {123456789012345678.0, "1.23456789012346E+17"},
        {static_cast<double>(0.7f), "0.699999988079071"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VelsaSerializier::JSONSerialize(c.value), Content(c.text, "System.Double")) << c.text;
    }
}

TEST(VelsaSerializierWrite, FloatsRoundToSevenDigitsThroughAnExactDecimal) {
    struct Case {
        float value;
        const char* text;
    };
    // The literal 16777217 does not fit a float and is held as 16777216, which rounds at seven
    // digits to 16777220. 7.9e28f still takes the short route, but 1e29f is widened to double and
    // so shows its binary remainder in fifteen digits. The notation follows the double rules, so
    // 1e10f is written out in full.
    const Case cases[] = {
        {0.7f, "0.7"},
        {0.25f, "0.25"},
        {60.f, "60.0"},
        {1e10f, "10000000000.0"},
        {1.0f / 3.0f, "0.3333333"},
        {16777217.f, "16777220.0"},
        {1e-30f, "1E-30"},  // below the exact decimal's range: the 7 digits are kept
        // The float maximum and minimum are widened directly.
        {std::numeric_limits<float>::max(), "3.40282346638529E+38"},
        {std::numeric_limits<float>::lowest(), "-3.40282346638529E+38"},
        // Beyond the exact decimal's range: widened like the maximum.
        {1e29f, "1.00000001504747E+29"},
        {7.9e28f, "7.9E+28"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VelsaSerializier::JSONSerialize(c.value), Content(c.text, "System.Single")) << c.text;
    }
}

TEST(VelsaSerializierWrite, NotANumberAndInfinitiesAreBareTokensTheReaderTakes) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(VelsaSerializier::JSONSerialize(nan), Content("NaN", "System.Double"));
    EXPECT_EQ(VelsaSerializier::JSONSerialize(inf), Content("Infinity", "System.Double"));
    EXPECT_EQ(VelsaSerializier::JSONSerialize(-inf), Content("-Infinity", "System.Double"));
    EXPECT_EQ(VelsaSerializier::JSONSerialize(static_cast<float>(-inf)), Content("-Infinity", "System.Single"));

    // NaN is unequal to itself, so the round trip is judged with isnan where the infinities can be
    // compared directly.
    EXPECT_TRUE(std::isnan(VelsaSerializier::JSONDeserialize<double>(VelsaSerializier::JSONSerialize(nan))));
    EXPECT_EQ(VelsaSerializier::JSONDeserialize<double>(VelsaSerializier::JSONSerialize(-inf)), -inf);
    EXPECT_EQ(VelsaSerializier::JSONDeserialize<float>(VelsaSerializier::JSONSerialize(static_cast<float>(inf))),
              static_cast<float>(inf));
}

TEST(VelsaSerializierWrite, EscapesOnlyTheListedCharactersAndEveryCodeAbove127) {
    struct Case {
        std::string text;
        const char* json;
    };
    // The strings with a zero byte are built with a length, or they would end early. For the pair,
    // U+1F600 less 0x10000 is 0xF600: its upper ten bits 0x3D give d83d and its lower ten bits
    // 0x200 give de00. The stray byte FF is carried as dc00 + ff. 0x7f is 127 itself, not above
    // it, and stays raw.
    const Case cases[] = {
        {"\"\\", R"("\"\\")"},
        {std::string("\a\b\f\n\r\t\0", 7), R"("\a\b\f\n\r\t\0")"},
        {"\x01\x1f\x7f/", "\"\x01\x1f\x7f/\""},     // other control characters stay raw
        {"\xE2\x82\xAC", R"("\u20ac")"},            // lower-case hex
        {"\xF0\x9F\x98\x80", R"("\ud83d\ude00")"},  // two UTF-16 units above U+FFFF
        {"\xFF", R"("\udcff")"},                    // a stray byte that is no UTF-8
    };
    for (const Case& c : cases) {
        std::string written = VelsaSerializier::JSONSerialize(c.text);
        EXPECT_EQ(written, Content(c.json, "System.String"));
        EXPECT_EQ(VelsaSerializier::JSONDeserialize<std::string>(written), c.text);
    }
}

TEST(VelsaSerializierWrite, RecordsListMembersInOrderThenTheirType) {
    SaveLoadAchievmentStruct a{true, 3, 5};
    EXPECT_EQ(VelsaSerializier::JSONSerialize(a),
              R"({"isDone":true,"achiveCounter":3,"achiveTarget":5,"$type":"Achievement+SaveLoadAchievmentStruct"})");

    // Properties, then fields; the own members before the inherited ones.
    Settings s;
    // Volume is a property set through its setter and therefore comes before the field levels.
    s.SetVolume(9);
    s.levels = {0.5f, 1.f};
    EXPECT_EQ(VelsaSerializier::JSONSerialize(s),
              R"({"Volume":9,"Title":"t","levels":[0.5,1.0],"$type":"Tests.Settings"})");
    Square q;
    // The label is assigned first but written last, because it is inherited from Shape. The order
    // follows the type, not the assignments.
    q.label = "q";
    q.side = 2;
    EXPECT_EQ(VelsaSerializier::JSONSerialize(q), R"({"side":2,"marks":[],"label":"q","$type":"Tests.Square"})");
}

TEST(VelsaSerializierWrite, TypeTagsOnlyWhereTheDeclaredTypeIsOpenAndDiffers) {
    Drawing d;
    auto c = std::make_shared<Circle>();
    c->radius = 1.5f;
    auto sq = std::make_shared<Square>();
    auto plain = std::make_shared<Shape>();
    // A Circle behind a wider declared type needs its tag, or a reader would build the wrong type.
    // In the list the Square is tagged and the plain Shape is not, since it is exactly what the
    // list declares. The circle member holds its declared type and goes untagged, and the record
    // itself is tagged because nothing above it names its type.
    d.main = c;
    d.all = {sq, plain};
    d.circle = std::make_shared<Circle>();
    EXPECT_EQ(VelsaSerializier::JSONSerialize(d),
              R"({"main":{"radius":1.5,"label":"","$type":"Tests.Circle"},)"
              R"("all":[{"side":0,"marks":[],"label":"","$type":"Tests.Square"},{"label":""}],)"
              R"("circle":{"radius":0.0,"label":""},"$type":"Tests.Drawing"})");
}

TEST(VelsaSerializierWrite, TablesWithTextKeysAreObjectsOthersAreKeyValuePairs) {
    Everything e;
    e.table["a"] = {1, 2};
    e.table["b\"c"] = {};
    // The key 3 goes in before -1 and must be written first: the table keeps insertion order and
    // does not sort.
    e.byNumber[3] = "three";
    e.byNumber[-1] = "minus";
    e.bySetting[SystemSettingsList::MusicVolume] = 0.5f;
    // The record has many other members, so only the fragments that matter are searched for, and
    // the whole text is printed when one is missing.
    std::string text = VelsaSerializier::JSONSerialize(e);
    EXPECT_NE(text.find(R"("table":{"a":[1,2],"b\"c":[]})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("byNumber":[{"Key":3,"Value":"three"},{"Key":-1,"Value":"minus"}])"), std::string::npos)
        << text;
    // An enumeration key is written by its name and so counts as text, which gives an object
    // rather than pairs.
    EXPECT_NE(text.find(R"("bySetting":{"MusicVolume":0.5})"), std::string::npos) << text;

    // An empty table has no key that is not text: it is an object.
    EXPECT_EQ(VelsaSerializier::JSONSerialize(engine::OrderedMap<int32_t, int32_t>()),
              R"({"$type":"System.Collections.Generic.Dictionary`2[[System.Int32],[System.Int32]]"})");
    // Pairs form an array, which has no room for a "$type" member, so the table is wrapped in
    // "$content". The empty table above is an object and carries the tag itself.
    engine::OrderedMap<int32_t, int32_t> one{{1, 2}};
    EXPECT_EQ(
        VelsaSerializier::JSONSerialize(one),
        R"({"$content":[{"Key":1,"Value":2}],"$type":"System.Collections.Generic.Dictionary`2[[System.Int32],[System.Int32]]"})");
}

TEST(VelsaSerializierWrite, CameraConfigurationTablesTagEveryObjectValue) {
    // A mode table of parameter arrays, each element held as a general object.
    using Table = engine::OrderedMap<std::string, Boxed>;
    // The elements are declared as general objects, so each one is wrapped with its own type,
    // unlike the bare numbers of a typed float list.
    std::vector<Boxed> fov{Boxed(std::string("Range")), Boxed(60.f), Boxed(20.f), Boxed(100.f)};
    Table mode;
    mode["FOV"] = Boxed(fov);
    Table document;
    document["Default"] = Boxed(mode);
    // This table declares float values, so 0.25 stays bare and the single tag goes on the table as
    // a further member.
    document["Transitions"] = Boxed(engine::OrderedMap<std::string, float>{{"Default", 0.25f}});
    const std::string text = VelsaSerializier::JSONSerialize(document);
    EXPECT_NE(text.find(R"("FOV":{"$content":[{"$content":"Range","$type":"System.String"},)"
                        R"({"$content":60.0,"$type":"System.Single"},{"$content":20.0,"$type":"System.Single"},)"
                        R"({"$content":100.0,"$type":"System.Single"}],"$type":"System.Object[]"})"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(R"("Transitions":{"Default":0.25,"$type":)"), std::string::npos) << text;
    EXPECT_EQ(text.back(), '}');
    // Equal text after reading and writing again shows that the tags brought back the types and
    // the order held. Without them 60.0 would return as a double and be tagged System.Double.
    EXPECT_EQ(VelsaSerializier::JSONSerialize(VelsaSerializier::JSONDeserialize<Table>(text)), text);
}
