// The one checked conversion of numbers from outside input: a value past
// the target type is refused (never wrapped or undefined), a fraction for a
// whole type is cut toward zero.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"

using namespace engine;

namespace {

// One JSON text and the result for each width; nullopt means the conversion must refuse.
struct IntCase {
    // Kept as text so that the parser picks the stored kind: a signed integer, an unsigned integer
    // or a double, each of which the conversion has to handle.
    const char* json;
    std::optional<int> asInt;
    std::optional<int64_t> asLong;
};

TEST(NumbersTest, WholeTypesTakeOnlyWhatFits) {
    // 2^32 + 2500 would wrap to a plausible 2500 in 32 bits. The fraction is cut before the range
    // counts, so 2147483647.9 fits while 2147483648 does not. The largest int64_t rounds up to
    // 2^63 as a double, so a plain "not above max" check in doubles would let 2^63 through; -2^63
    // is exact and fits.
    const IntCase cases[] = {
        {"2500", 2500, 2500},
        {"4294969796", std::nullopt, 4294969796ll},  // 2^32 + 2500
        {"-2147483648", std::numeric_limits<int>::min(), -2147483648ll},
        {"2147483647", std::numeric_limits<int>::max(), 2147483647},
        {"2147483648", std::nullopt, 2147483648ll},
        {"-2147483649", std::nullopt, -2147483649ll},
        {"2147483647.9", std::numeric_limits<int>::max(), 2147483647},
        {"-2147483648.9", std::numeric_limits<int>::min(), -2147483648ll},
        {"1e10", std::nullopt, 10000000000ll},
        {"-1e10", std::nullopt, -10000000000ll},
        {"2.9", 2, 2},
        {"-2.9", -2, -2},
        {"9.223372036854775807e18", std::nullopt, std::nullopt},  // 2^63 as a double
        {"-9.223372036854775808e18", std::nullopt, std::numeric_limits<int64_t>::min()},
        {"18446744073709551615", std::nullopt, std::nullopt},
        {"9223372036854775807", std::nullopt, std::numeric_limits<int64_t>::max()},
        {"1e300", std::nullopt, std::nullopt},
        {"\"12\"", std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt},
    };
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.json);
        const nlohmann::json v = nlohmann::json::parse(c.json);
        EXPECT_EQ(JsonNumber<int>(v), c.asInt);
        EXPECT_EQ(JsonNumber<int64_t>(v), c.asLong);
    }
}

TEST(NumbersTest, FloatsTakeFiniteValuesInTheirRange) {
    EXPECT_EQ(JsonNumber<float>(nlohmann::json::parse("3e38")), 3e38f);
    EXPECT_EQ(JsonNumber<float>(nlohmann::json::parse("1e39")), std::nullopt);
    EXPECT_EQ(JsonNumber<float>(nlohmann::json::parse("-1e39")), std::nullopt);
    // Only range refuses a value, not lost precision: 2^64 - 1 has no exact float and is taken as
    // the nearest one.
    EXPECT_EQ(JsonNumber<float>(nlohmann::json::parse("18446744073709551615")), 18446744073709551615.f);
    EXPECT_EQ(JsonNumber<double>(nlohmann::json::parse("1e300")), 1e300);
    // NaN fails every ordered comparison, so a check that only refuses values below the minimum or
    // above the maximum would let it pass.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(NumberCast<float>(bad), std::nullopt);
        EXPECT_EQ(NumberCast<double>(bad), std::nullopt);
        EXPECT_EQ(NumberCast<int>(bad), std::nullopt);
        EXPECT_EQ(NumberCast<int64_t>(bad), std::nullopt);
    }
    // A plain cast would turn -1 into 4294967295.
    EXPECT_EQ(NumberCast<uint32_t>(-1), std::nullopt);
    EXPECT_EQ(NumberCast<int32_t>(3e9f), std::nullopt);
}

TEST(NumbersTest, AValueThatDoesNotFitGivesTheFallbackWithOneLineNamingTheKey) {
    // The counts below must see only what the two NumberOr calls log.
    Log::ClearCapture();
    EXPECT_EQ(NumberOr<int>(nlohmann::json(4294969796ll), 7, "device\nmemory"), 7);
    EXPECT_EQ(NumberOr<int>(nlohmann::json(12), 7, "fine"), 12);
    EXPECT_EQ(Log::CountContaining("", LogLevel::Warning), 1);
    // The line break in the key is written as the four characters \x0a, which keeps the message on
    // one line; the doubled backslash here is C++ escaping.
    EXPECT_EQ(Log::CountContaining("'device\\x0amemory': 4294969796 does not fit; using 7", LogLevel::Warning), 1);
}

}  // namespace
