/*
 * Pins down how JSON text becomes values through JSONDeserialize, which has an untyped form that
 * returns a Boxed whose held type is decided by the text, and a typed form that builds the
 * requested type. Text that breaks the syntax raises JsonParseException with an exact message and
 * position. Well-formed text that does not suit its target raises nothing: the value comes back
 * null or default, and a record goes on with its other members. The tests share no state, so each
 * can be read and changed on its own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SerializerTestTypes.h"

using Game::GlobalComponent::Boxed;
using Game::GlobalComponent::JsonParseException;
using Game::GlobalComponent::SystemSettingsList;
using Game::GlobalComponent::VelsaSerializier;
using namespace SerializerTest;

namespace {

// Returns the exception's message, or the marker "no error" when the parse succeeds, so that a
// missing exception shows up in the tables as a plain text mismatch. Another exception type is not
// caught here and fails the test.
std::string ParseError(std::string_view text) {
    try {
        VelsaSerializier::JSONDeserialize(text);
    } catch (const JsonParseException& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(VelsaSerializierRead, EmptyTextRaisesNoInputAndMalformedTextAParserError) {
    // Empty text has a message of its own without a position, and the typed forms raise too
    // instead of handing back a default.
    EXPECT_EQ(ParseError(""), "No input");
    EXPECT_THROW(VelsaSerializier::JSONDeserialize<int32_t>(""), JsonParseException);
    EXPECT_THROW(VelsaSerializier::JSONDeserialize<SaveLoadAchievmentStruct>(""), JsonParseException);

    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"   ", "Unexpected end of input at line 1, column 4"},
        {"{\"a\":1", "Unexpected end of input at line 1, column 7"},
        {"{\"a\" 1}", "Expected ':' at line 1, column 6 near '1'"},
        {"[1,]", "Unexpected character at line 1, column 4 near ']'"},
        {"[1 2]", "Expected ',' or ']' at line 1, column 4 near '2'"},
        {"{\n\"a\":tru}", "Unexpected character at line 2, column 5 near 't'"},
        {"\"abc", "Unterminated string at line 1, column 5"},
        {"\"\\q\"", "Invalid escape sequence at line 1, column 3 near 'q'"},
        {"\"\\u12G4\"", "Invalid \\u escape at line 1, column 2 near '\\'"},
        {"1.2.3", "Invalid number at line 1, column 1 near '1'"},
        {"{} x", "Unexpected text after the end of the value at line 1, column 4 near 'x'"},
        {"{1:2}", "Expected a member name at line 1, column 2 near '1'"},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseError(c.text), c.message) << c.text;
}

// The first expected string needs its explicit length of 14, because it holds a zero byte that
// would otherwise end the literal. The count is 8 single bytes, 2 for U+00E9 and 4 for the
// surrogate pair.
TEST(VelsaSerializierRead, AcceptsTheDialectWithOrWithoutWhiteSpace) {
    // Raw control characters, \a and \0, \/, upper- or lower-case \u, surrogate pairs.
    EXPECT_EQ(VelsaSerializier::JSONDeserialize<std::string>("\"\x01\ttab\\a\\0\\/\\u00E9\\ud83d\\ude00\""),
              std::string("\x01\ttab\a\0/\xC3\xA9\xF0\x9F\x98\x80", 14));
    // A high surrogate without its partner has no UTF-8 form, so U+FFFD (EF BF BD) takes its place
    // and the x after it is still read.
    EXPECT_EQ(VelsaSerializier::JSONDeserialize<std::string>(R"("\ud800x")"), "\xEF\xBF\xBDx");  // a lone surrogate
    EXPECT_EQ(VelsaSerializier::JSONDeserialize<int32_t>(" \r\n\t{ \"$content\" : 7 , \"$type\" : \"System.Int32\" } "),
              7);
    // The wrapper is opened even when it carries no "$type".
    EXPECT_EQ(VelsaSerializier::JSONDeserialize<int32_t>("\xEF\xBB\xBF{\"$content\":7}"), 7);  // byte-order mark

    // The members stand in another order than the one the writer uses, so they have to be matched
    // by name, not by position.
    auto a = VelsaSerializier::JSONDeserialize<SaveLoadAchievmentStruct>(
        "{\n  \"achiveTarget\" : 5,\n  \"isDone\" : true,\n  \"achiveCounter\" : 3\n}");
    EXPECT_TRUE(a.isDone);
    EXPECT_EQ(a.achiveCounter, 3);
    EXPECT_EQ(a.achiveTarget, 5);
}

TEST(VelsaSerializierRead, NumbersReadByTheirFormThenConvertToTheDeclaredType) {
    // Untyped: '.', 'e' or 'E' (or a non-finite token) make a double, anything else a 64-bit integer.
    struct Case {
        const char* text;
        const char* type;
        const char* shown;
    };
    // The spelling decides, not the value: 5.0 is whole and still a double. An integer too large
    // for the signed type becomes UInt64, and one too large for that falls back to a double, which
    // is shown with fifteen digits.
    const Case cases[] = {
        {"5", "System.Int64", "5"},
        {"-5", "System.Int64", "-5"},
        {"5.0", "System.Double", "5"},
        {"5e0", "System.Double", "5"},
        {"5E2", "System.Double", "500"},
        {"NaN", "System.Double", "NaN"},
        {"-Infinity", "System.Double", "-Infinity"},
        {"18446744073709551615", "System.UInt64", "18446744073709551615"},
        {"123456789012345678901234", "System.Double", "1.23456789012346E+23"},
        {"true", "System.Boolean", "True"},
        {"\"x\"", "System.String", "x"},
    };
    for (const Case& c : cases) {
        Boxed v = VelsaSerializier::JSONDeserialize(c.text);
        EXPECT_EQ(v.TypeName(), c.type) << c.text;
        EXPECT_EQ(v.ToString(), c.shown) << c.text;
    }

    // Typed members: numbers convert by value, fractions round to even, out of range keeps the default.
    auto e = VelsaSerializier::JSONDeserialize<Everything>(
        R"({"i8":-128,"u8":300,"i16":2.5,"u16":3.5,"i32":1e3,"u32":-1,"i64":9223372036854775807,)"
        R"("u64":18446744073709551615,"f":7,"d":"8","b":1,"s":5})");
    // Members convert independently, so 300 for u8 and -1 for u32 cost only those two members. The
    // form 1e3 still fills an int32. The 64-bit maxima must arrive exactly, which rules out a
    // detour through double with its 53 bits of precision.
    EXPECT_EQ(e.i8, -128);
    EXPECT_EQ(e.u8, 0);   // out of range
    EXPECT_EQ(e.i16, 2);  // ties to even
    EXPECT_EQ(e.u16, 4);
    EXPECT_EQ(e.i32, 1000);
    EXPECT_EQ(e.u32, 0u);  // out of range
    EXPECT_EQ(e.i64, INT64_MAX);
    EXPECT_EQ(e.u64, UINT64_MAX);
    EXPECT_EQ(e.f, 7.f);
    EXPECT_EQ(e.d, 0.0);  // text is no number
    EXPECT_FALSE(e.b);    // a number is no boolean
    EXPECT_EQ(e.s, "");   // a number is no text
}

TEST(VelsaSerializierRead, UnknownTypeReadsAsNothingWithoutRaising) {
    // The content 1 is readable, yet a "$type" that cannot be resolved discards the whole value: a
    // null box, 0 for int32_t and a null pointer below.
    EXPECT_TRUE(VelsaSerializier::JSONDeserialize(R"({"$content":1,"$type":"No.Such.Type"})").IsNull());
    EXPECT_EQ(VelsaSerializier::JSONDeserialize<int32_t>(R"({"$content":1,"$type":"No.Such.Type"})"), 0);
    EXPECT_EQ(VelsaSerializier::JSONDeserialize<std::shared_ptr<Item>>(R"({"name":"x","$type":"No.Such.Type"})"),
              nullptr);
    EXPECT_TRUE(VelsaSerializier::JSONDeserialize("null").IsNull());

    // Inside a record only that member is lost; the others are read.
    auto d = VelsaSerializier::JSONDeserialize<Drawing>(
        R"({"main":{"label":"m","$type":"Tests.Gone"},"circle":{"radius":2.0}})");
    // The circle after the lost member has no tag and is built from its declared type.
    EXPECT_EQ(d.main, nullptr);
    ASSERT_NE(d.circle, nullptr);
    EXPECT_EQ(d.circle->radius, 2.f);
}

TEST(VelsaSerializierRead, TypesThatDoNotFitTheDeclaredTypeAreIgnored) {
    // A known type that is no subtype of the declared one: the declared type is built.
    auto d =
        VelsaSerializier::JSONDeserialize<Drawing>(R"({"circle":{"radius":3.0,"label":"c","$type":"Tests.Square"}})");
    // Square is known but is no Circle, so the tag is dropped and the object's members fill a
    // Circle by name. This differs from an unknown tag, which loses the value.
    ASSERT_NE(d.circle, nullptr);
    EXPECT_EQ(d.circle->radius, 3.f);
    EXPECT_EQ(d.circle->label, "c");
    EXPECT_EQ(VelsaSerializier::JSONDeserialize<float>(R"({"$content":0.1,"$type":"System.Double"})"), 0.1f);
}

TEST(VelsaSerializierRead, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    // The unknown member holds a nested array and object. The reader has to pass over the complete
    // value to reach "c" behind it.
    auto w = VelsaSerializier::JSONDeserialize<WithDefaults>(R"({"b":"six","zzz":[1,{"q":2}],"c":false})");
    EXPECT_EQ(w.a, 5);
    EXPECT_EQ(w.b, "six");
    EXPECT_FALSE(w.c);
    EXPECT_EQ(w.mood, Mood::Scared);

    // Values that do not convert keep the default too.
    auto bad = VelsaSerializier::JSONDeserialize<WithDefaults>(R"({"a":"x","b":null,"c":"yes","mood":"Sleepy"})");
    // Text for a number, null for a string, text for a boolean and an unlisted enumerator all
    // leave the member alone. In particular null does not empty b, which stays "five".
    EXPECT_EQ(bad.a, 5);
    EXPECT_EQ(bad.b, "five");
    EXPECT_TRUE(bad.c);
    EXPECT_EQ(bad.mood, Mood::Scared);

    // Members match by name exactly.
    EXPECT_EQ(VelsaSerializier::JSONDeserialize<WithDefaults>(R"({"A":1})").a, 5);
}

TEST(VelsaSerializierRead, EnumerationsReadByNameOrNumber) {
    EXPECT_EQ(VelsaSerializier::JSONDeserialize<SystemSettingsList>(
                  R"({"$content":"SoundVolume","$type":"Game.GlobalComponent.SystemSettingsList"})"),
              SystemSettingsList::SoundVolume);
    EXPECT_EQ(VelsaSerializier::JSONDeserialize<Mood>(R"("Angry")"), Mood::Angry);
    EXPECT_EQ(VelsaSerializier::JSONDeserialize<Mood>("2"), Mood::Scared);
    // A number in quotes counts as a number, since no enumerator has that name.
    EXPECT_EQ(VelsaSerializier::JSONDeserialize<Mood>(R"("2")"), Mood::Scared);
    // 4294967297 is 2^32 + 1, so cutting it to 32 bits would leave 1. It has to be refused
    // instead, which keeps the default Scared.
    EXPECT_EQ(VelsaSerializier::JSONDeserialize<WithDefaults>(R"({"mood":4294967297})").mood, Mood::Scared);
    EXPECT_EQ(VelsaSerializier::JSONDeserialize<WithDefaults>(R"({"mood":"Angry, Calm"})").mood, Mood::Angry);

    using Game::GlobalComponent::Serialization::EnumName;
    using Game::GlobalComponent::Serialization::TryParseEnum;
    EXPECT_EQ(EnumName(SystemSettingsList::PerformanceDetected), "PerformanceDetected");
    // The starting value differs from the one parsed next, so the write is visible. The failed
    // parse further down must leave the output argument as it was.
    SystemSettingsList parsed = SystemSettingsList::QualityLevel;
    EXPECT_TRUE(TryParseEnum("FarClipPlane", parsed));
    EXPECT_EQ(parsed, SystemSettingsList::FarClipPlane);
    EXPECT_FALSE(TryParseEnum("Nothing", parsed));
    EXPECT_EQ(parsed, SystemSettingsList::FarClipPlane);

    // Without a declared type the tag alone leads to the enumeration, and the box then holds a
    // real SystemSettingsList, not its name as text.
    Boxed v = VelsaSerializier::JSONDeserialize(
        R"({"$content":"MusicVolume","$type":"Game.GlobalComponent.SystemSettingsList"})");
    EXPECT_EQ(v.TypeName(), "Game.GlobalComponent.SystemSettingsList");
    EXPECT_EQ(v.Cast<SystemSettingsList>(), SystemSettingsList::MusicVolume);
}

TEST(VelsaSerializierRead, TablesReadFromBothForms) {
    // Each of the first two tables is given in the form the writer would not choose for it: number
    // keys as an object, setting keys as Key/Value pairs. The reader therefore has to take both
    // forms whatever the key type.
    auto e = VelsaSerializier::JSONDeserialize<Everything>(
        R"({"byNumber":{"7":"seven","x":"skipped"},"bySetting":[{"Key":"SoundVolume","Value":0.5}],)"
        R"("table":[{"Key":"k","Value":[4]}]})");
    // The member name "7" converts to the key 7. The name "x" does not, and drops its own entry
    // without losing the table.
    ASSERT_EQ(e.byNumber.size(), 1u);
    EXPECT_EQ(e.byNumber.at(7), "seven");
    EXPECT_EQ(e.bySetting.at(SystemSettingsList::SoundVolume), 0.5f);
    EXPECT_EQ(e.table.at("k"), std::vector<int32_t>{4});

    // A repeated key keeps its first place and takes the last value.
    auto t = VelsaSerializier::JSONDeserialize<engine::OrderedMap<std::string, int32_t>>(R"({"a":1,"b":2,"a":3})");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t.entry(0).first, "a");
    EXPECT_EQ(t.entry(0).second, 3);
}

TEST(VelsaSerializierRead, UntypedTextsBecomeObjectListsAndTables) {
    Boxed v = VelsaSerializier::JSONDeserialize(R"({"a":[1,"two",{"b":null}],"c":2.5})");
    // The pointers from Get are asserted rather than expected, because the lines below dereference
    // them and a failed EXPECT would carry on.
    const auto* table = v.Get<engine::OrderedMap<std::string, Boxed>>();
    ASSERT_NE(table, nullptr);
    const auto* list = table->at("a").Get<std::vector<Boxed>>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[0].Cast<int64_t>(), 1);
    EXPECT_EQ((*list)[1].Cast<std::string>(), "two");
    using Table = engine::OrderedMap<std::string, Boxed>;
    EXPECT_TRUE((*list)[2].Get<Table>()->at("b").IsNull());
    // 2.5 is held as a double, so To converts it to float, whereas the list items above are taken
    // with Cast as the very type they are held in.
    EXPECT_EQ(table->at("c").To<float>(), 2.5f);
}
