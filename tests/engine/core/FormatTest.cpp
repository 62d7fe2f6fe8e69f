/*
 * Checks number and duration formatting against tables of exact expected strings. C turns a typed
 * value into a FormatArg, so integers, floats, bools and strings share one case type, and a single
 * parameterized body runs FormatValue on each row. The rows are grouped into suites by kind of
 * pattern. Composite strings with several holes have a plain test, and durations have a table of
 * their own because they cut digits where the number patterns round.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Format.h"

using engine::Format;
using engine::FormatArg;
using engine::FormatDuration;
using engine::FormatValue;
using engine::MakeFormatArg;

namespace {

struct Case {
    FormatArg arg;
    // Kept as bare pointers: gtest holds the rows until the tests run, so only string literals or
    // other static text may be passed.
    const char* pattern;
    const char* expected;
};

// T is deduced from the literal, so 5, 5.f and 5.0 reach MakeFormatArg as different types; the
// suffix in a row is part of the case.
template <class T>
Case C(T v, const char* pattern, const char* expected) {
    return {MakeFormatArg(v), pattern, expected};
}

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Case; without
// it a failing row prints as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << "pattern \"" << c.pattern << "\" -> \"" << c.expected << "\""; }

class FormatTable : public testing::TestWithParam<Case> {};

TEST_P(FormatTable, FormatsInTheFixedCulture) {
    EXPECT_EQ(FormatValue(GetParam().arg, GetParam().pattern), GetParam().expected);
}

// Rounding: the shortest round-trip decimal, then half away from zero; a
// value that rounds to zero carries no sign.
INSTANTIATE_TEST_SUITE_P(Thousands, FormatTable, testing::Values(
    C(12345, "n0", "12,345"), C(12345, "N0", "12,345"), C(-1234567, "N0", "-1,234,567"),
    C(int64_t{1} << 40, "N0", "1,099,511,627,776"), C(999.5, "N0", "1,000"), C(1234.5f, "N2", "1,234.50"),
    C(12, "N0", "12"), C(0, "N0", "0"), C(1234.567, "N", "1,234.57")));

// The double nearest 2.675 lies slightly below it, so rounding the stored binary value would give
// 2.67; rounding the shortest decimal "2.675" gives 2.68. 0.125f is an exact tie and goes to 0.13,
// where half-to-even would give 0.12.
INSTANTIATE_TEST_SUITE_P(Fixed, FormatTable, testing::Values(
    C(-2, "F2", "-2.00"), C(-2.f, "F2", "-2.00"), C(2.675, "F2", "2.68"), C(0.125f, "F2", "0.13"),
    C(1.005, "F2", "1.01"), C(99.995, "F2", "100.00"), C(-0.001, "F2", "0.00"), C(-0.f, "F2", "0.00"),
    C(2.5, "F0", "3"), C(-2.5, "F0", "-3"), C(0.5f, "F0", "1"), C(0.49f, "F0", "0"), C(3.14159f, "F", "3.14"),
    C(1e20, "F0", "100000000000000000000"), C(0.000001, "F3", "0.000"), C(7, "F1", "7.0"),
    C(std::numeric_limits<double>::quiet_NaN(), "F2", "NaN"),
    C(-std::numeric_limits<float>::infinity(), "F2", "-Infinity")));

// The width counts digits without the sign, so -5 gives "-05", and a longer number is not cut. A
// fraction is rounded before padding: 2.6f becomes 3, then "03".
INSTANTIATE_TEST_SUITE_P(Padded, FormatTable, testing::Values(
    C(5, "D2", "05"), C(7, "D1", "7"), C(-5, "D2", "-05"), C(123, "D2", "123"), C(0, "D3", "000"),
    C(uint64_t{42}, "D4", "0042"), C(2.6f, "D2", "03")));

// "0" forces a digit and "#" drops an insignificant zero, so 0 under "#" is empty. A comma between
// digit places groups, while a trailing one divides by 1000: 12345 becomes 12. Semicolons part the
// positive, negative and zero sections, and a negative section brings its own sign: -5 gives
// "(5)".
INSTANTIATE_TEST_SUITE_P(Custom, FormatTable, testing::Values(
    C(59.6, "00", "60"), C(59.6f, "00", "60"), C(5, "00", "05"), C(123, "00", "123"), C(-3, "00", "-03"),
    C(7.5f, "00", "08"), C(0.4, "00", "00"), C(-0.4, "00", "00"), C(9.99, "00", "10"),
    C(0, "#", ""), C(5, "#", "5"), C(5.6f, "#", "6"), C(0.4, "#", ""), C(-7, "#", "-7"),
    C(1234.5, "#,##0.00", "1,234.50"), C(1234567, "#,#", "1,234,567"), C(1.5, "0.##", "1.5"), C(2, "0.##", "2"),
    C(0.5, "#.00", ".50"), C(0.25, "0%", "25%"), C(-0.04, "0.0", "0.0"), C(12345, "0,", "12"),
    C(-5, "0;(0)", "(5)"), C(0, "0;(0);zero", "zero"), C(5, "'Lv' 0", "Lv 5"), C(5, "\\#0", "#5"),
    C(5551234567LL, "(###) ###-####", "(555) 123-4567")));

// Plain "{0}": floats in shortest round-trip form, in the float's own
// precision (0.3f is "0.3", not its double expansion).
INSTANTIATE_TEST_SUITE_P(Plain, FormatTable, testing::Values(
    C(1.5f, "", "1.5"), C(0.1f, "", "0.1"), C(0.3f, "", "0.3"), C(3.f, "", "3"), C(-0.f, "", "0"),
    C(0.1 + 0.2, "", "0.30000000000000004"), C(0.0001, "", "0.0001"), C(0.00001, "", "1E-05"),
    C(1e14, "", "100000000000000"), C(1e15, "", "1E+15"), C(1234567.f, "", "1234567"), C(1e7f, "", "1E+07"),
    C(-2.5e-7f, "", "-2.5E-07"), C(int64_t{-9223372036854775807LL - 1}, "", "-9223372036854775808"),
    C(true, "", "True"), C(std::numeric_limits<float>::infinity(), "", "Infinity"),
    C(3.14159, "G3", "3.14"), C(255, "X2", "FF"), C(255, "x4", "00ff"), C(-1, "X", "FFFFFFFF"),
    C(std::string("text"), "F2", "text")));

TEST(Format, CompositeHoles) {
    EXPECT_EQ(Format("{0} has {1:N0} coins, level {2:D2}", "Hero", 12345, 3), "Hero has 12,345 coins, level 03");
    EXPECT_EQ(Format("{1}-{0}-{1}", 1, 2), "2-1-2");
    EXPECT_EQ(Format("{} and {}", 1.5f, 2.25), "1.5 and 2.25");
    // Doubled braces become single ones and open no hole, so only the second {0} takes the
    // argument.
    EXPECT_EQ(Format("{{0}} {0}", 7), "{0} 7");
    EXPECT_EQ(Format("{3} {x}", 1), "{3} {x}");  // holes naming no argument stay as written
}

struct DurationCase {
    double seconds;
    const char* pattern;
    const char* expected;
};

class DurationTable : public testing::TestWithParam<DurationCase> {};

TEST_P(DurationTable, TruncatesEveryComponent) {
    EXPECT_EQ(FormatDuration(GetParam().seconds, GetParam().pattern), GetParam().expected);
}

// The largest unit in the pattern takes the whole remainder: 5400 s is "90:00" without hours and
// "01:30:00" with them. 4.7f widens to about 4.6999998 and must still show .7, so cutting the raw
// double is not enough. Negative and NaN input give zero.
INSTANTIATE_TEST_SUITE_P(Durations, DurationTable, testing::Values(
    DurationCase{59.6, "mm:ss", "00:59"}, DurationCase{59.99, "mm:ss.f", "00:59.9"},
    DurationCase{75.25, "mm:ss.f", "01:15.2"}, DurationCase{4.35, "mm:ss.f", "00:04.3"},
    DurationCase{4.7f, "mm:ss.f", "00:04.7"}, DurationCase{5400, "mm:ss", "90:00"},
    DurationCase{5400, "hh:mm:ss", "01:30:00"}, DurationCase{61, "m:ss", "1:01"},
    DurationCase{0.25, "ss.ff", "00.25"}, DurationCase{-3, "mm:ss", "00:00"},
    DurationCase{std::nan(""), "mm:ss", "00:00"}, DurationCase{65, "mm\\:ss", "01:05"},
    DurationCase{65, "mm' min'", "01 min"}));

}  // namespace
