/*
 * Checks conversions between calendar fields, tick counts that start in 1601, POSIX seconds and
 * ISO 8601 text, and then the clocks that can be fixed or replaced. Expected instants are mostly
 * built with FromUtc or FromLocal, so the first test ties FromUtc to known numbers and the later
 * ones lean on it. Clock overrides are set through static calls and would outlive a test, which is
 * why the fixture resets them in its teardown. A test that needs a machine zone calls UseZone
 * before its first local conversion.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "engine/time/WallClock.h"

using engine::CivilTime;
using engine::RealClock;
using engine::WallClock;

namespace {

constexpr int64_t kSecond = WallClock::kTicksPerSecond;

// Every test leaves the clocks and the zone as it found them.
class WallClockTest : public testing::Test {
protected:
    void TearDown() override {
        WallClock::Reset();
        RealClock::Reset();
        if (savedTz_) {
            setenv("TZ", savedTz_->c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        // The C library works from its own parsed copy of TZ, so a change to the variable needs
        // tzset to take effect.
        tzset();
    }
    void UseZone(const char* tz) {
        // Saved on the first call alone: a second call would otherwise save the zone the test
        // itself had set.
        if (!zoneChanged_) {
            const char* old = std::getenv("TZ");
            // Copied into a string, because the setenv below may invalidate the pointer getenv
            // gave.
            if (old) savedTz_ = old;
            zoneChanged_ = true;
        }
        setenv("TZ", tz, 1);
        tzset();
    }

private:
    bool zoneChanged_ = false;
    std::optional<std::string> savedTz_;
};

TEST_F(WallClockTest, FileTimeEpochs) {
    EXPECT_EQ(WallClock::FromUtc(CivilTime{1601, 1, 1, 0, 0, 0, 0}), 0);
    EXPECT_EQ(WallClock::FromUtc(CivilTime{1970, 1, 1, 0, 0, 0, 0}), WallClock::kPosixEpochFileTime);
    EXPECT_EQ(WallClock::FromPosixSeconds(0), WallClock::kPosixEpochFileTime);
    // One tick before 1970 is a fraction of a second below zero; a division that truncates would
    // give 0.
    EXPECT_EQ(WallClock::ToPosixSeconds(WallClock::kPosixEpochFileTime - 1), -1);  // floored
    const int64_t t = WallClock::FromUtc(CivilTime{2025, 2, 1, 15, 4, 5, 1234567});
    // The 1234567 ticks past the second are dropped, not rounded.
    EXPECT_EQ(WallClock::ToPosixSeconds(t), 1738422245);
    CivilTime back = WallClock::ToUtc(t);
    // The literal names no weekday, while the next line expects 6 in back, so equality must not
    // depend on dayOfWeek.
    EXPECT_EQ(back, (CivilTime{2025, 2, 1, 15, 4, 5, 1234567}));
    EXPECT_EQ(back.dayOfWeek, 6);  // a Saturday
    EXPECT_EQ(WallClock::ToUtc(WallClock::FromUtc(CivilTime{2024, 2, 29, 23, 59, 59, 9999999})).day, 29);
}

TEST_F(WallClockTest, LocalStampUsesTwelveHourHours) {
    WallClock::SetLocalOffsetOverride(3600);
    const int64_t t = WallClock::FromLocal(CivilTime{2025, 2, 1, 15, 4, 5, 0});
    // Case matters in the pattern: MM is the month (02) and mm the minute (04), and hh turns hour
    // 15 into 03.
    EXPECT_EQ(WallClock::FormatLocal(t, "yyMMdd-hhmmss"), "250201-030405");
    EXPECT_EQ(WallClock::FormatUtc(t, "yyyy-MM-dd HH:mm:ss"), "2025-02-01 14:04:05");

    struct Case { int hour; const char* expected; };
    // Hours 0 and 12 are the edge cases: both leave 0 when divided by 12 but must print as 12.
    const Case cases[] = {{0, "12 AM"}, {1, "01 AM"}, {11, "11 AM"}, {12, "12 PM"}, {13, "01 PM"}, {23, "11 PM"}};
    for (const Case& c : cases) {
        int64_t at = WallClock::FromLocal(CivilTime{2025, 2, 1, c.hour, 0, 0, 0});
        EXPECT_EQ(WallClock::FormatLocal(at, "hh tt"), c.expected) << c.hour;
    }
    EXPECT_EQ(WallClock::FormatLocal(t, "ddd d MMM yyyy, H:m:s.ff"), "Sat 1 Feb 2025, 15:4:5.00");
    // Quoted text and a letter after a backslash are copied as they stand; a bare h would print
    // the hour again.
    EXPECT_EQ(WallClock::FormatLocal(t, "'at' HH\\h"), "at 15h");
}

TEST_F(WallClockTest, MachineZoneWithDaylightSaving) {
    UseZone("EST5EDT,M3.2.0,M11.1.0");  // a rule, so no zone database is needed
    const int64_t winter = WallClock::FromUtc(CivilTime{2025, 1, 15, 12, 0, 0, 0});
    const int64_t summer = WallClock::FromUtc(CivilTime{2025, 7, 15, 12, 0, 0, 0});
    // POSIX counts hours west of Greenwich as positive, so the 5 in the rule is an offset of -5
    // hours.
    EXPECT_EQ(WallClock::LocalOffsetSeconds(winter), -5 * 3600);
    EXPECT_EQ(WallClock::LocalOffsetSeconds(summer), -4 * 3600);
    EXPECT_EQ(WallClock::FormatLocal(summer, "HH:mm"), "08:00");

    const int64_t t = WallClock::FromLocal(CivilTime{2025, 2, 1, 15, 4, 5, 0});
    EXPECT_EQ(WallClock::FormatLocal(t, "yyMMdd-hhmmss"), "250201-030405");
    EXPECT_EQ(WallClock::FormatUtc(t, "HH:mm"), "20:04");

    // 02:30 UTC on 2 February is still the evening of 1 February in New York.
    const int64_t late = WallClock::FromUtc(CivilTime{2025, 2, 2, 2, 30, 0, 0});
    const CivilTime date = WallClock::LocalDate(late);
    EXPECT_EQ(date, (CivilTime{2025, 2, 1, 0, 0, 0, 0}));
    // 02:30 UTC is 21:30 on 1 February at -5 hours, and that day began at 05:00 UTC.
    EXPECT_EQ(WallClock::LocalMidnight(late), WallClock::FromUtc(CivilTime{2025, 2, 1, 5, 0, 0, 0}));
    // The day daylight saving starts is 23 hours long; its midnight still has the winter offset.
    const int64_t changeDay = WallClock::FromUtc(CivilTime{2025, 3, 9, 18, 0, 0, 0});
    // At 18:00 UTC the offset is already -4 hours; using it for midnight would give 04:00 UTC, an
    // hour too early.
    EXPECT_EQ(WallClock::LocalMidnight(changeDay), WallClock::FromUtc(CivilTime{2025, 3, 9, 5, 0, 0, 0}));
}

TEST_F(WallClockTest, IsoTextRoundTripsEveryTick) {
    const int64_t instants[] = {
        0,
        WallClock::kPosixEpochFileTime,
        WallClock::FromUtc(CivilTime{2025, 2, 1, 15, 4, 5, 1234567}),
        WallClock::FromUtc(CivilTime{9999, 12, 31, 23, 59, 59, 9999999}),
    };
    for (int64_t t : instants) {
        std::string text = WallClock::ToIso8601(t);
        EXPECT_EQ(WallClock::ParseIso8601(text), t) << text;
    }
    EXPECT_EQ(WallClock::ToIso8601(instants[2]), "2025-02-01T15:04:05.1234567Z");
}

TEST_F(WallClockTest, IsoReaderAcceptsOffsetsAndRefusesNonsense) {
    const int64_t t = WallClock::FromUtc(CivilTime{2025, 2, 1, 15, 4, 5, 0});
    struct Case { const char* text; std::optional<int64_t> expected; };
    // An offset is taken away to reach UTC (17:04:05+02:00 is 15:04:05), and a text with no zone
    // is read as UTC. Digits past the seventh are cut, so .123456789 gives 1234567 ticks. Refused
    // texts include a 29 February outside a leap year, hour 24, a point with no digits after it,
    // trailing characters, and a year before tick 0.
    const Case cases[] = {
        {"2025-02-01T15:04:05Z", t},
        {"2025-02-01T17:04:05+02:00", t},
        {"2025-02-01T10:04:05-0500", t},
        {"2025-02-01T16:04:05+01", t},
        {"2025-02-01 15:04:05", t},
        {"2025-02-01T15:04:05.5Z", t + kSecond / 2},
        {"2025-02-01T15:04:05.123456789Z", t + 1234567},
        {"2025-02-01T15:04Z", t - 5 * kSecond},
        {"2025-02-01", WallClock::FromUtc(CivilTime{2025, 2, 1, 0, 0, 0, 0})},
        {"2025-02-29T00:00:00Z", std::nullopt},
        {"2025-13-01T00:00:00Z", std::nullopt},
        {"2025-02-01T24:00:00Z", std::nullopt},
        {"2025-02-01T15:04:05Zjunk", std::nullopt},
        {"2025-02-01T15:04:05.Z", std::nullopt},
        {"1600-12-31T00:00:00Z", std::nullopt},
        {"20250201", std::nullopt},
        {"", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(WallClock::ParseIso8601(c.text), c.expected) << c.text;
}

TEST_F(WallClockTest, OverridesFixAndAdvanceTheClocks) {
    const int64_t fixed = WallClock::FromUtc(CivilTime{2030, 6, 1, 0, 0, 0, 0});
    WallClock::SetFixed(fixed);
    EXPECT_EQ(WallClock::UtcNow(), fixed);
    WallClock::Advance(90 * kSecond);
    EXPECT_EQ(WallClock::UtcNow(), fixed + 90 * kSecond);
    EXPECT_EQ(WallClock::UtcNowPosixSeconds(), WallClock::ToPosixSeconds(fixed) + 90);

    int64_t ticking = fixed;
    // The source replaces the fixed value and moves on a second per call, so the two checks below
    // also prove that UtcNow reads it once each time. It refers to a local, so it must be reset
    // before the test ends.
    WallClock::SetSource([&] { return ticking += kSecond; });
    EXPECT_EQ(WallClock::UtcNow(), fixed + kSecond);
    EXPECT_EQ(WallClock::UtcNow(), fixed + 2 * kSecond);

    WallClock::Reset();
    const int64_t system = WallClock::FromPosixSeconds(static_cast<int64_t>(std::time(nullptr)));
    // std::time gives whole seconds and is read first, so the clock may be nearly a second ahead;
    // hence the tolerance of two.
    EXPECT_NEAR(static_cast<double>(WallClock::UtcNow() - system), 0.0, 2.0 * kSecond);

    RealClock::SetFixedMs(1000.0);
    EXPECT_TRUE(RealClock::IsFixed());
    EXPECT_DOUBLE_EQ(RealClock::NowMs(), 1000.0);
    RealClock::AdvanceMs(16.5);
    RealClock::AdvanceMs(-50.0);  // never backwards
    // 1000 + 16.5, with the step of -50 ignored instead of giving 966.5.
    EXPECT_DOUBLE_EQ(RealClock::NowMs(), 1016.5);
    EXPECT_DOUBLE_EQ(RealClock::NowSeconds(), 1.0165);
    RealClock::Reset();
    double a = RealClock::NowMs(), b = RealClock::NowMs();
    // Two reads may fall on the same value, so equality is allowed.
    EXPECT_LE(a, b);
}

}  // namespace
