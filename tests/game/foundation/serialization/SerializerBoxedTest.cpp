/*
 * Checks how a boxed value is read from stored text, written back, converted and cast. Most cases
 * start as JSON that names its type; the parsed box then goes through either To, which converts
 * between plain types, or Cast, which wants the type actually held. Failed conversions are told
 * apart by exception type, so the tables can state one expected outcome per row. The last test
 * boxes C++ values directly and separates copied values from shared instances.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "SerializerTestTypes.h"

using Game::GlobalComponent::Boxed;
using Game::GlobalComponent::FormatException;
using Game::GlobalComponent::InvalidCastException;
using Game::GlobalComponent::OverflowException;
using Game::GlobalComponent::SystemSettingsList;
using Game::GlobalComponent::VelsaSerializier;
using namespace SerializerTest;

namespace {

// Going through the parser makes the box carry the type named in the text and not one chosen by
// the test.
Boxed Stored(const char* text) { return VelsaSerializier::JSONDeserialize(text); }

enum class Outcome { Value, Format, Overflow, Cast };

// Turns the three expected exceptions into outcomes a table can hold; any other exception still
// escapes and fails the test. After a throw, out keeps its earlier value.
template <class T>
Outcome Convert(const Boxed& b, T& out) {
    try {
        out = b.To<T>();
        return Outcome::Value;
    } catch (const FormatException&) {
        return Outcome::Format;
    } catch (const OverflowException&) {
        return Outcome::Overflow;
    } catch (const InvalidCastException&) {
        return Outcome::Cast;
    }
}

}  // namespace

TEST(SerializerBoxed, StoredPlainValuesReadBackWithTheirTypeName) {
    struct Case {
        const char* text;
        const char* type;
    };
    const Case cases[] = {
        {R"({"$content":5,"$type":"System.Int32"})", "System.Int32"},
        {R"({"$content":5,"$type":"System.Int64"})", "System.Int64"},
        {R"({"$content":true,"$type":"System.Boolean"})", "System.Boolean"},
        {R"({"$content":0.5,"$type":"System.Single"})", "System.Single"},
        {R"({"$content":1.0,"$type":"System.Double"})", "System.Double"},
        {R"({"$content":"Intro","$type":"System.String"})", "System.String"},
        {R"({"$content":"SoundVolume","$type":"Game.GlobalComponent.SystemSettingsList"})",
         "Game.GlobalComponent.SystemSettingsList"},
    };
    for (const Case& c : cases) {
        Boxed v = Stored(c.text);
        EXPECT_TRUE(v.IsPlain()) << c.text;
        EXPECT_EQ(v.TypeName(), c.type);
        // The text must come back character for character, so a double of 1.0 may not shrink to 1
        // and the type name must stay at the end.
        EXPECT_EQ(VelsaSerializier::JSONSerialize(v), c.text);
    }
    EXPECT_EQ(Stored(R"({"$content":5,"$type":"System.Int32"})").Cast<int32_t>(), 5);
    EXPECT_EQ(Stored(R"({"$content":0.5,"$type":"System.Single"})").Cast<float>(), 0.5f);
    // An object with named fields is not plain, even though its only field is a boolean.
    EXPECT_FALSE(Stored(R"({"isDone":true,"$type":"Achievement+SaveLoadAchievmentStruct"})").IsPlain());
}

// Halves round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Text may have
// spaces around it but no fraction. Numbers beyond 2147483647 overflow, and so does NaN. An
// enumeration gives its number, while null and structured objects can't be converted.
TEST(SerializerBoxed, PlainConversionsFollowTheStandardRules) {
    struct Case {
        const char* stored;
        Outcome outcome;
        int32_t value;
    };
    const Case toInt[] = {
        {R"({"$content":true,"$type":"System.Boolean"})", Outcome::Value, 1},
        {R"({"$content":2.5,"$type":"System.Double"})", Outcome::Value, 2},
        {R"({"$content":3.5,"$type":"System.Double"})", Outcome::Value, 4},
        {R"({"$content":-2.5,"$type":"System.Single"})", Outcome::Value, -2},
        {R"({"$content":" 42 ","$type":"System.String"})", Outcome::Value, 42},
        {R"({"$content":"abc","$type":"System.String"})", Outcome::Format, 0},
        {R"({"$content":"2.5","$type":"System.String"})", Outcome::Format, 0},
        {R"({"$content":"99999999999","$type":"System.String"})", Outcome::Overflow, 0},
        {R"({"$content":5000000000,"$type":"System.Int64"})", Outcome::Overflow, 0},
        {R"({"$content":3e9,"$type":"System.Double"})", Outcome::Overflow, 0},
        {R"({"$content":NaN,"$type":"System.Double"})", Outcome::Overflow, 0},
        {R"({"$content":"MusicVolume","$type":"Game.GlobalComponent.SystemSettingsList"})", Outcome::Value, 3},
        {R"({"isDone":true,"$type":"Achievement+SaveLoadAchievmentStruct"})", Outcome::Cast, 0},
        {"null", Outcome::Cast, 0},
    };
    for (const Case& c : toInt) {
        int32_t out = 0;
        EXPECT_EQ(Convert(Stored(c.stored), out), c.outcome) << c.stored;
        // The value is compared only on success, as a failed conversion leaves out at 0 and says
        // nothing.
        if (c.outcome == Outcome::Value) {
            EXPECT_EQ(out, c.value) << c.stored;
        }
    }

    bool flag = false;
    // Letter case is ignored for booleans, but only the words themselves count: "yes" is a format
    // error.
    EXPECT_EQ(Convert(Stored(R"({"$content":"tRuE","$type":"System.String"})"), flag), Outcome::Value);
    EXPECT_TRUE(flag);
    EXPECT_EQ(Convert(Stored(R"({"$content":0.0,"$type":"System.Double"})"), flag), Outcome::Value);
    EXPECT_FALSE(flag);
    EXPECT_EQ(Convert(Stored(R"({"$content":"yes","$type":"System.String"})"), flag), Outcome::Format);

    float f = 0.f;
    // The stored double is the float 0.7 written out at greater length, so narrowing has to land
    // on exactly that float.
    EXPECT_EQ(Convert(Stored(R"({"$content":0.699999988079071,"$type":"System.Double"})"), f), Outcome::Value);
    EXPECT_EQ(f, 0.7f);
    // Exponents are accepted in text meant for a float.
    EXPECT_EQ(Convert(Stored(R"({"$content":"1e3","$type":"System.String"})"), f), Outcome::Value);
    EXPECT_EQ(f, 1000.f);

    // Anything plain converts to its ordinary text.
    struct TextCase {
        const char* stored;
        const char* text;
    };
    // Text drops what the stored form carries: the double 2.0 becomes "2", and a boolean gets a
    // capital letter.
    const TextCase toText[] = {
        {R"({"$content":true,"$type":"System.Boolean"})", "True"},
        {R"({"$content":2.0,"$type":"System.Double"})", "2"},
        {R"({"$content":0.7,"$type":"System.Single"})", "0.7"},
        {R"({"$content":-12,"$type":"System.Int64"})", "-12"},
        {R"({"$content":"SoundVolume","$type":"Game.GlobalComponent.SystemSettingsList"})", "SoundVolume"},
    };
    for (const TextCase& c : toText) EXPECT_EQ(Stored(c.stored).To<std::string>(), c.text) << c.stored;

    // An enumeration comes back only as itself.
    SystemSettingsList s{};
    EXPECT_EQ(Convert(Stored(R"({"$content":"SoundVolume","$type":"Game.GlobalComponent.SystemSettingsList"})"), s),
              Outcome::Value);
    EXPECT_EQ(s, SystemSettingsList::SoundVolume);
    // Numbers do not convert to an enumeration, though the reverse works, and one enumeration does
    // not convert to another.
    EXPECT_EQ(Convert(Stored(R"({"$content":2,"$type":"System.Int32"})"), s), Outcome::Cast);
    Mood m{};
    EXPECT_EQ(Convert(Stored(R"({"$content":"SoundVolume","$type":"Game.GlobalComponent.SystemSettingsList"})"), m),
              Outcome::Cast);
}

TEST(SerializerBoxed, ValuesAndInstancesBoxAndCast) {
    // A boxed value is a copy; a boxed instance is the instance.
    SaveLoadAchievmentStruct a{true, 1, 2};
    Boxed copy(a);
    // Changing the original after boxing must not reach the box, which still holds 1.
    a.achiveCounter = 9;
    EXPECT_EQ(copy.Cast<SaveLoadAchievmentStruct>().achiveCounter, 1);
    EXPECT_FALSE(copy.IsInstance());

    auto item = std::make_shared<Item>(Item{"x", 1});
    Boxed shared(item);
    EXPECT_TRUE(shared.IsInstance());
    EXPECT_EQ(shared.Cast<std::shared_ptr<Item>>(), item);
    EXPECT_EQ(shared.Cast<Item>().name, "x");  // a copy of the instance
    // Get returns the address of the shared object itself, in contrast to the cast to Item above,
    // which copies it.
    EXPECT_EQ(shared.Get<Item>(), item.get());

    // A null box casts to types that can express absence, a null pointer or an empty optional.
    EXPECT_EQ(Boxed().Cast<std::shared_ptr<Item>>(), nullptr);
    EXPECT_EQ(Boxed().Cast<std::optional<int32_t>>(), std::nullopt);
    EXPECT_EQ(Boxed(int32_t{3}).Cast<std::optional<int32_t>>(), 3);
    // Cast does not widen: even int32 to int64 is refused.
    EXPECT_THROW(Boxed(int32_t{3}).Cast<int64_t>(), InvalidCastException);
    EXPECT_TRUE(Boxed(std::shared_ptr<Item>()).IsNull());
}
