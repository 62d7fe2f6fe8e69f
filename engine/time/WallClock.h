// The wall clock (what a calendar says, UTC and local) and the monotonic real
// clock, both injectable so tests and headless runs control them. Wall time is
// kept as file time: 100 ns ticks since 1601-01-01 00:00 UTC in an int64.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A calendar date and time of day, in UTC or local time.
struct CivilTime {
    int year = 1601;
    int month = 1;      // 1..12
    int day = 1;        // 1..31
    int hour = 0;       // 0..23
    int minute = 0;
    int second = 0;
    int64_t ticks = 0;  // 100 ns within the second, 0..9,999,999
    int dayOfWeek = 1;  // 0 = Sunday; filled in by the conversions, ignored on input

    bool operator==(const CivilTime& o) const {
        return year == o.year && month == o.month && day == o.day && hour == o.hour && minute == o.minute &&
               second == o.second && ticks == o.ticks;
    }
};

// Wall time. Local time uses the machine's zone (daylight saving included)
// unless a test fixes the offset. Any thread.
class WallClock {
public:
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    static constexpr int64_t kPosixEpochFileTime = 116'444'736'000'000'000;  // 1970-01-01 UTC

    static int64_t UtcNow();  // file time
    static int64_t UtcNowPosixSeconds() { return ToPosixSeconds(UtcNow()); }
    static int64_t ToPosixSeconds(int64_t fileTime);  // floored to the second
    static int64_t FromPosixSeconds(int64_t seconds);

    // Local time minus UTC at that instant, in seconds (+3600 for UTC+1).
    static int32_t LocalOffsetSeconds(int64_t fileTime);
    static int32_t LocalOffsetSeconds() { return LocalOffsetSeconds(UtcNow()); }

    static CivilTime ToUtc(int64_t fileTime);
    static int64_t FromUtc(const CivilTime& utc);
    static CivilTime ToLocal(int64_t fileTime);
    // The instant a local clock shows `local`; in a daylight-saving gap or
    // overlap either offset may be used.
    static int64_t FromLocal(const CivilTime& local);

    // The local date of `fileTime` (time of day zero), and the file time of
    // that local day's midnight.
    static CivilTime LocalDate(int64_t fileTime);
    static int64_t LocalMidnight(int64_t fileTime);

    // .NET-style custom date patterns in the fixed culture: yyyy yy MM M MMM
    // dd d ddd HH H hh h (12-hour) mm m ss s f..fffffff tt, 'quoted' and
    // \-escaped literals. "yyMMdd-hhmmss" gives "250201-030405" at 15:04:05.
    static std::string FormatLocal(int64_t fileTime, std::string_view pattern);
    static std::string FormatUtc(int64_t fileTime, std::string_view pattern);

    // "2025-02-01T15:04:05.1234567Z": every tick kept, so it parses back to the
    // same file time. Parsing also takes fewer (or no) fraction digits, a
    // space for the 'T', and an offset "+02:00" / "+0200" / "-05" instead of
    // 'Z'; anything else (or a date outside 1601..9999) is nullopt.
    static std::string ToIso8601(int64_t fileTime);
    static std::optional<int64_t> ParseIso8601(std::string_view text);

    // Test and headless overrides.
    static void SetFixed(int64_t fileTime);          // frozen until moved
    static void Advance(int64_t ticks);              // moves a fixed clock
    static void SetSource(std::function<int64_t()> source);  // any time function
    static void SetLocalOffsetOverride(std::optional<int32_t> seconds);
    static void Reset();                             // back to the system clock and zone
};

// The monotonic real clock in milliseconds since its first use in the
// process: it never goes back when the wall clock is changed. Feeds
// `realtimeSinceStartup`. Any thread.
class RealClock {
public:
    static double NowMs();
    static double NowSeconds() { return NowMs() / 1000.0; }

    // Freezes the clock at `ms`; `AdvanceMs` then moves it (a negative step is
    // ignored, so the clock stays monotonic). Headless runs and tests.
    static void SetFixedMs(double ms);
    static void AdvanceMs(double ms);
    static bool IsFixed();
    static void Reset();  // back to the system's monotonic clock
};

}  // namespace engine
