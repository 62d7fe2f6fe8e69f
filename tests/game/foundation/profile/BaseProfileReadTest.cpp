/*
 * Plants raw texts in a real settings store with Put, reads them back through the profile's typed
 * readers, then checks both the result and the text left under the key. ResolveValue answers
 * unreadable or unconvertible content with the caller's default and writes that default over it,
 * but leaves a record of another type as it stands. ResolveValueWitoutDefault and GetValue raise
 * or read null instead, and the stored text stays. Conversions to int run as a table through one
 * parameterised test; the remaining tests cover other kinds, records and the readers without a
 * default.
 */
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "game/foundation/profile/BaseProfile.h"
#include "game/foundation/profile/SystemSettingsList.h"
#include "tests/game/foundation/profile/BaseProfileTestSupport.h"
#include "tests/game/foundation/serialization/SerializerTestTypes.h"

using Game::GlobalComponent::BaseProfile;
using Game::GlobalComponent::FormatException;
using Game::GlobalComponent::InvalidCastException;
using Game::GlobalComponent::NullValueError;
using Game::GlobalComponent::NullValueStoredExeption;
using Game::GlobalComponent::SystemSettingsList;
using ProfileTestSupport::ProfileTest;
using SerializerTest::Circle;
using SerializerTest::SaveLoadAchievmentStruct;
using SerializerTest::Shape;
using SerializerTest::Square;

namespace {

// The JSON breaks off after the colon, so parsing fails although a usable "$content" has already
// gone by.
constexpr const char* kMalformed = R"({"$content":5,"$type":)";
// Well-formed JSON, so the failure comes from looking up the type and not from the parser.
constexpr const char* kUnknownType = R"({"$content":1,"$type":"No.Such.Type"})";
// A record keeps its fields beside "$type" with no "$content" wrapper. The values differ from
// those of an empty struct, so a fallback to {} cannot pass for a successful read.
constexpr const char* kRecord =
    R"({"isDone":true,"achiveCounter":3,"achiveTarget":5,"$type":"Achievement+SaveLoadAchievmentStruct"})";
constexpr const char* kCircle = R"({"radius":2.0,"label":"c","$type":"Tests.Circle"})";

// A stored text read with ResolveValue<int>(key, 7): the result, and the text left behind
// (nullptr: the text is unchanged).
struct IntCase {
    // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* stored;
    int32_t expected;
    const char* left;
};

class ResolveInt : public ProfileTest, public testing::WithParamInterface<IntCase> {};

}  // namespace

// Reading has a side effect here: the key is absent before ResolveValue and present after it, in
// memory and on disk.
TEST_F(ProfileTest, AValueNeverStoredGivesTheDefaultAndStoresIt) {
    EXPECT_FALSE(BaseProfile::HasKey("X"));
    EXPECT_EQ(BaseProfile::ResolveValue<int32_t>("X", 0), 0);
    EXPECT_EQ(Raw("X"), R"({"$content":0,"$type":"System.Int32"})");
    EXPECT_TRUE(BaseProfile::HasKey("X"));
    EXPECT_EQ(OnDisk("X"), Raw("X"));  // stored and saved
}

// No convertible row expects 7, so a result of 7 always means that the default was used.
TEST_P(ResolveInt, ConvertsOrReplacesTheStoredValue) {
    const IntCase& c = GetParam();
    Put("K", c.stored);
    EXPECT_EQ(BaseProfile::ResolveValue<int32_t>("K", 7), c.expected);
    // A successful conversion must not rewrite the entry: a Double of 2.5 read as 2 is still
    // stored as 2.5.
    EXPECT_EQ(Raw("K"), c.left ? std::string(c.left) : std::string(c.stored));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResolveInt,
    testing::Values(
        IntCase{"BooleanTrue", R"({"$content":true,"$type":"System.Boolean"})", 1, nullptr},
        IntCase{"HalfRoundsDownToEven", R"({"$content":2.5,"$type":"System.Double"})", 2, nullptr},
        IntCase{"HalfRoundsUpToEven", R"({"$content":3.5,"$type":"System.Double"})", 4, nullptr},
        IntCase{"SingleFraction", R"({"$content":-2.6,"$type":"System.Single"})", -3, nullptr},
        IntCase{"Long", R"({"$content":42,"$type":"System.Int64"})", 42, nullptr},
        IntCase{"NumericText", R"({"$content":" 12","$type":"System.String"})", 12, nullptr},
        IntCase{"EnumerationAsItsNumber",
                R"({"$content":"MusicVolume","$type":"Game.GlobalComponent.SystemSettingsList"})", 3, nullptr},
        IntCase{"TextThatIsNoNumber", R"({"$content":"abc","$type":"System.String"})", 7,
                R"({"$content":7,"$type":"System.Int32"})"},
        IntCase{"OutOfRange", R"({"$content":5000000000,"$type":"System.Int64"})", 7,
                R"({"$content":7,"$type":"System.Int32"})"},
        IntCase{"Malformed", kMalformed, 7, R"({"$content":7,"$type":"System.Int32"})"},
        IntCase{"EmptyText", "", 7, R"({"$content":7,"$type":"System.Int32"})"},
        IntCase{"Null", "null", 7, R"({"$content":7,"$type":"System.Int32"})"},
        IntCase{"UnknownType", kUnknownType, 7, R"({"$content":7,"$type":"System.Int32"})"}),
    [](const testing::TestParamInfo<IntCase>& info) { return std::string(info.param.name); });

// Text matches true and false in any letter case, and a number is true when it is not zero, so -3
// reads as true.
TEST_F(ProfileTest, BooleansEnumerationsAndTextConvertByTheStoreRules) {
    struct BoolCase {
        const char* stored;
        bool expected;
    };
    for (const BoolCase& c : {BoolCase{R"({"$content":"TRUE","$type":"System.String"})", true},
                              BoolCase{R"({"$content":"fAlSe","$type":"System.String"})", false},
                              BoolCase{R"({"$content":-3,"$type":"System.Int32"})", true},
                              BoolCase{R"({"$content":0.0,"$type":"System.Double"})", false}}) {
        Put("B", c.stored);
        // The default is the opposite of the expected value, so a silent fallback would fail the
        // check.
        EXPECT_EQ(BaseProfile::ResolveValue<bool>("B", !c.expected), c.expected) << c.stored;
    }

    Put("E", R"({"$content":"SoundVolume","$type":"Game.GlobalComponent.SystemSettingsList"})");
    EXPECT_EQ(BaseProfile::ResolveValue<SystemSettingsList>("E", SystemSettingsList::QualityLevel),
              SystemSettingsList::SoundVolume);
    // A number is no enumeration value: the default replaces it.
    Put("E", Int(2));
    EXPECT_EQ(BaseProfile::ResolveValue<SystemSettingsList>("E", SystemSettingsList::FarClipPlane),
              SystemSettingsList::FarClipPlane);
    // The default is written by name, which keeps it readable as an enumeration next time; a
    // number would be rejected again.
    EXPECT_EQ(Raw("E"), R"({"$content":"FarClipPlane","$type":"Game.GlobalComponent.SystemSettingsList"})");

    Put("S", R"({"$content":true,"$type":"System.Boolean"})");
    // The text form is "True" with a capital, unlike the lower-case JSON literal it came from.
    EXPECT_EQ(BaseProfile::ResolveValue<std::string>("S", "x"), "True");
}

TEST_F(ProfileTest, RecordsComeBackAsTheirTypeOrABaseOfIt) {
    Put("R", kRecord);
    SaveLoadAchievmentStruct r = BaseProfile::ResolveValue<SaveLoadAchievmentStruct>("R", {});
    EXPECT_TRUE(r.isDone);
    EXPECT_EQ(r.achiveCounter, 3);
    EXPECT_EQ(r.achiveTarget, 5);

    Put("C", kCircle);
    // The caller asks for the base type while the "$type" tag decides which object is built, so
    // the cast to Circle below succeeds and finds the radius.
    std::shared_ptr<Shape> shape = BaseProfile::ResolveValue<std::shared_ptr<Shape>>("C", nullptr);
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->label, "c");
    EXPECT_EQ(std::dynamic_pointer_cast<Circle>(shape)->radius, 2.f);
}

// A record of another type: the readers without a default raise, ResolveValue keeps
// the stored text and gives the default with a log line.
TEST_F(ProfileTest, ARecordOfAnotherTypeIsNeverOverwritten) {
    // Registered at start-up, as every type the game stores is.
    Game::GlobalComponent::Serialization::TypeRegistry::Register<SaveLoadAchievmentStruct>();
    Put("R", kRecord);
    // Unlike the text "abc", which the default overwrites, a record survives a read as the wrong
    // type.
    EXPECT_EQ(BaseProfile::ResolveValue<int32_t>("R", 7), 7);
    Put("C", kCircle);
    EXPECT_EQ(BaseProfile::ResolveValue<std::shared_ptr<Square>>("C", nullptr), nullptr);
    EXPECT_EQ(BaseProfile::ResolveValue<SaveLoadAchievmentStruct>("C", {}).achiveCounter, 0);
    EXPECT_EQ(Raw("R"), kRecord);
    EXPECT_EQ(Raw("C"), kCircle);
    // The two wrong reads of "C", as a Square and as a struct, log one line each; the read of "R"
    // concerns another type and does not count.
    EXPECT_EQ(engine::Log::CountContaining("holds a Tests.Circle", engine::LogLevel::Error), 2);

    EXPECT_THROW(BaseProfile::GetValue<int32_t>("R"), InvalidCastException);
    // A shared_ptr reads null when nothing is there, but a wrong type still raises, so a caller
    // can tell the two apart.
    EXPECT_THROW(BaseProfile::ResolveValueWitoutDefault<std::shared_ptr<Square>>("C"), InvalidCastException);
    EXPECT_EQ(Raw("C"), kCircle);
}

// bool, int32_t and the struct have no null state and therefore raise; string, shared_ptr and
// optional report the same inputs as "", nullptr and nullopt.
TEST_F(ProfileTest, WithoutDefaultValueKindsRaiseAndReferenceKindsReadNull) {
    // The cast gives the list one element type; a bare nullptr beside the strings would not
    // deduce.
    for (const char* stored : {static_cast<const char*>(nullptr), "", "null", kMalformed, kUnknownType}) {
        SCOPED_TRACE(stored ? stored : "(missing)");
        settings().DeleteKey("v1_3_K");
        if (stored) Put("K", stored);
        EXPECT_THROW(BaseProfile::ResolveValueWitoutDefault<bool>("K"), NullValueError);
        EXPECT_THROW(BaseProfile::ResolveValueWitoutDefault<int32_t>("K"), NullValueError);
        EXPECT_THROW(BaseProfile::ResolveValueWitoutDefault<SaveLoadAchievmentStruct>("K"), NullValueError);
        EXPECT_EQ(BaseProfile::ResolveValueWitoutDefault<std::string>("K"), "");
        EXPECT_EQ(BaseProfile::ResolveValueWitoutDefault<std::shared_ptr<Shape>>("K"), nullptr);
        EXPECT_EQ(BaseProfile::ResolveValueWitoutDefault<std::optional<int32_t>>("K"), std::nullopt);
        EXPECT_EQ(Has("K"), stored != nullptr);  // nothing stored
        if (stored) {
            EXPECT_EQ(Raw("K"), stored);
        }
    }
    Put("K", R"({"$content":"abc","$type":"System.String"})");
    // Content that is readable but does not convert raises FormatException, which keeps it
    // distinct from having no value.
    EXPECT_THROW(BaseProfile::ResolveValueWitoutDefault<int32_t>("K"), FormatException);
    EXPECT_EQ(BaseProfile::ResolveValueWitoutDefault<std::optional<bool>>("B"), std::nullopt);
    Put("K", Int(4));
    EXPECT_EQ(BaseProfile::ResolveValueWitoutDefault<std::optional<double>>("K"), 4.0);
}

// GetValue is stricter than ResolveValueWitoutDefault: even a string raises here instead of
// reading as "".
TEST_F(ProfileTest, GetValueRaisesWhenNothingIsReadable) {
    for (const char* stored : {static_cast<const char*>(nullptr), "", "null", kMalformed, kUnknownType}) {
        SCOPED_TRACE(stored ? stored : "(missing)");
        settings().DeleteKey("v1_3_K");
        if (stored) Put("K", stored);
        EXPECT_THROW(BaseProfile::GetValue<int32_t>("K"), NullValueStoredExeption);
        EXPECT_THROW(BaseProfile::GetValue<std::string>("K"), NullValueStoredExeption);
        EXPECT_EQ(Has("K"), stored != nullptr);
    }
    Put("K", R"({"$content":"abc","$type":"System.String"})");
    EXPECT_THROW(BaseProfile::GetValue<double>("K"), FormatException);
    Put("K", R"({"$content":2.5,"$type":"System.Double"})");
    EXPECT_EQ(BaseProfile::GetValue<int32_t>("K"), 2);
}
