/*
 * Converts 100 ns file-time ticks to calendar fields and back, formats and parses them, and
 * supplies the current time. A tick count is split into days and time of day, and the days become
 * a date; the way back sums the fields again. Local time takes the same path with the zone offset
 * added to the ticks first. The wall clock's overrides share one mutex-guarded state, while the
 * real clock keeps its own in two atomics.
 */
#include "engine/time/WallClock.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace engine {

namespace {

// `UtcNow` prefers `fixed`, then `source`, then the system clock. `offset` is independent of them
// and affects local time only.
struct WallState {
    std::mutex mutex;
    std::optional<int64_t> fixed;
    std::function<int64_t()> source;
    std::optional<int32_t> offset;
};

WallState& Wall() {
    static WallState state;
    return state;
}

// C++ division truncates toward zero, which would round times before 1970 the wrong way. Here -1 /
// 10 gives quotient 0 with a remainder and differing signs, so the result is -1. `b` must not be
// zero.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    y -= m <= 2;
    // An era is 400 years, always 146097 days. Subtracting 399 first makes the truncating division
    // round down for negative years.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // Days since 1 March, from month lengths that repeat every five months (153 days). For 1 April
    // the month index is 1: (153 + 2) / 5 + 1 - 1 = 31, the length of March.
    const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count from 0000-03-01 to 1970-01-01. That date gives era 4 and day 135080
    // of the era: 584388 + 135080 - 719468 = 0.
    return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, CivilTime& c) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out so that dividing by 365 gives the year of the era, 0..399. The last
    // term matters only on the era's final day: for 146096 the sum is 145999, year 399; without
    // it, 146000 would give year 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month index counted from March, 0..11. Day 306 gives 1532 / 153 = 10, which becomes January
    // below, and its year is then raised by one.
    const int64_t mp = (5 * doy + 2) / 153;
    c.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    c.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    c.year = static_cast<int>(yoe + era * 400 + (c.month <= 2 ? 1 : 0));
}

// `month` must be 1..12, as it indexes the table. 2000 is a leap year, 1900 is not.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

int32_t SystemOffsetSeconds(int64_t fileTime) {
    std::time_t t = static_cast<std::time_t>(WallClock::ToPosixSeconds(fileTime));
    std::tm tm{};
    // A time the C library cannot convert counts as offset 0, so local time then equals UTC.
    if (!localtime_r(&t, &tm)) return 0;
    return static_cast<int32_t>(tm.tm_gmtoff);
}

// Civil time of "file time + offset", read as if it were UTC.
CivilTime CivilOf(int64_t ticks) {
    CivilTime c;
    // Rounding down keeps the time of day from going negative: one tick before 1970 is day -1 at
    // 23:59:59.9999999.
    int64_t days = FloorDiv(ticks - WallClock::kPosixEpochFileTime, WallClock::kTicksPerDay);
    int64_t inDay = ticks - WallClock::kPosixEpochFileTime - days * WallClock::kTicksPerDay;
    CivilFromDays(days, c);
    int64_t secs = inDay / WallClock::kTicksPerSecond;
    c.ticks = inDay % WallClock::kTicksPerSecond;
    c.hour = static_cast<int>(secs / 3600);
    c.minute = static_cast<int>(secs / 60 % 60);
    c.second = static_cast<int>(secs % 60);
    // `days % 7` can be as low as -6, so 7 is added before the Thursday offset of 4. Day -1 gives
    // (-1 + 7 + 4) % 7 = 3, Wednesday.
    c.dayOfWeek = static_cast<int>(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    return c;
}

constexpr const char* kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

// Works through the pattern in runs of one repeated character; the run's length picks the form, so
// for February "M" gives 2, "MM" 02, "MMM" Feb and "MMMM" February.
std::string FormatCivil(const CivilTime& c, std::string_view pattern) {
    std::string out;
    // Pads with zeros but never shortens a longer number.
    auto padded = [&](int64_t v, size_t width) {
        std::string s = std::to_string(v);
        if (s.size() < width) s.insert(0, width - s.size(), '0');
        out += s;
    };
    for (size_t i = 0; i < pattern.size();) {
        char ch = pattern[i];
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == ch) ++run;
        switch (ch) {
            case 'y':
                if (run <= 2) padded(c.year % 100, run);
                else padded(c.year, run);
                break;
            case 'M':
                if (run <= 2) padded(c.month, run);
                else if (run == 3) out.append(kMonthNames[c.month - 1], 3);
                else out += kMonthNames[c.month - 1];
                break;
            case 'd':
                if (run <= 2) padded(c.day, run);
                else if (run == 3) out.append(kDayNames[c.dayOfWeek], 3);
                else out += kDayNames[c.dayOfWeek];
                break;
            case 'H': padded(c.hour, std::min<size_t>(run, 2)); break;
            // Midnight and noon both show as 12; hour 15 shows as 3.
            case 'h': padded(c.hour % 12 == 0 ? 12 : c.hour % 12, std::min<size_t>(run, 2)); break;
            case 'm': padded(c.minute, std::min<size_t>(run, 2)); break;
            case 's': padded(c.second, std::min<size_t>(run, 2)); break;
            case 'f':
            case 'F': {
                char buf[16];
                std::snprintf(buf, sizeof buf, "%07lld", static_cast<long long>(c.ticks));
                // Keeps the leading digits and does not round: 1234567 ticks with "fff" gives 123.
                out.append(buf, std::min<size_t>(run, 7));
                break;
            }
            case 't': out += run == 1 ? (c.hour < 12 ? "A" : "P") : (c.hour < 12 ? "AM" : "PM"); break;
            case '\\':
                if (i + 1 < pattern.size()) out += pattern[i + 1];
                // An escape uses exactly two characters whatever the run length, so it skips the
                // `i += run` at the bottom. A lone backslash at the end writes nothing.
                i += 2;
                continue;
            case '\'':
            case '"': {
                size_t close = pattern.find(ch, i + 1);
                // An unclosed quote takes the rest of the pattern as literal text.
                if (close == std::string_view::npos) close = pattern.size();
                out.append(pattern.substr(i + 1, close - i - 1));
                i = close + 1;
                continue;
            }
            default: out.append(run, ch); break;
        }
        i += run;
    }
    return out;
}

// A small cursor for the ISO-8601 reader.
struct Reader {
    std::string_view text;
    size_t pos = 0;

    // Needs exactly `count` digits. On failure the position stays put, but `value` may already
    // have been overwritten.
    bool Digits(size_t count, int& value) {
        if (pos + count > text.size()) return false;
        value = 0;
        for (size_t i = 0; i < count; ++i) {
            char c = text[pos + i];
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        pos += count;
        return true;
    }
    bool Take(char c) {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    bool AtEnd() const { return pos == text.size(); }
    // The NUL returned at the end is neither digit nor sign, so callers can test it without a
    // bounds check.
    char Peek() const { return pos < text.size() ? text[pos] : '\0'; }
};

std::atomic<bool> gRealFixed{false};
std::atomic<int64_t> gRealFixedNs{0};

int64_t SteadyNs() {
    using namespace std::chrono;
    // Set once, on the first call, so readings start near zero.
    static const steady_clock::time_point start = steady_clock::now();
    return duration_cast<nanoseconds>(steady_clock::now() - start).count();
}

}  // namespace

int64_t WallClock::UtcNow() {
    std::function<int64_t()> source;
    {
        WallState& s = Wall();
        std::lock_guard lock(s.mutex);
        if (s.fixed) return *s.fixed;
        // Copied so that it runs after the lock is released: a source that itself calls
        // `WallClock` would otherwise block on the mutex its own thread holds.
        source = s.source;
    }
    if (source) return source();
    using namespace std::chrono;
    int64_t ns = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    return FloorDiv(ns, 100) + kPosixEpochFileTime;
}

// Rounds down, so half a second before 1970 is -1, not 0.
int64_t WallClock::ToPosixSeconds(int64_t fileTime) { return FloorDiv(fileTime - kPosixEpochFileTime, kTicksPerSecond); }

int64_t WallClock::FromPosixSeconds(int64_t seconds) { return seconds * kTicksPerSecond + kPosixEpochFileTime; }

int32_t WallClock::LocalOffsetSeconds(int64_t fileTime) {
    {
        WallState& s = Wall();
        std::lock_guard lock(s.mutex);
        if (s.offset) return *s.offset;
    }
    return SystemOffsetSeconds(fileTime);
}

CivilTime WallClock::ToUtc(int64_t fileTime) { return CivilOf(fileTime); }

int64_t WallClock::FromUtc(const CivilTime& c) {
    int64_t days = DaysFromCivil(c.year, c.month, c.day);
    // The time fields are summed without range checks, so a minute of 90 carries into the next
    // hour.
    int64_t secs = days * 86400 + c.hour * 3600 + c.minute * 60 + c.second;
    return secs * kTicksPerSecond + c.ticks + kPosixEpochFileTime;
}

CivilTime WallClock::ToLocal(int64_t fileTime) {
    return CivilOf(fileTime + int64_t{LocalOffsetSeconds(fileTime)} * kTicksPerSecond);
}

int64_t WallClock::FromLocal(const CivilTime& local) {
    // The offset depends on the instant we are looking for: guess with the
    // offset at "local read as UTC", then correct once with the offset there.
    int64_t asUtc = FromUtc(local);
    int64_t guess = asUtc - int64_t{LocalOffsetSeconds(asUtc)} * kTicksPerSecond;
    // Take a zone going from UTC+1 to UTC+2 at 01:00 UTC, and local 01:30 that day. The first
    // offset, read at 01:30 UTC, is +2 and gives 23:30 the day before; the offset there is +1, so
    // the result is 00:30 UTC, which is right.
    return asUtc - int64_t{LocalOffsetSeconds(guess)} * kTicksPerSecond;
}

CivilTime WallClock::LocalDate(int64_t fileTime) {
    CivilTime c = ToLocal(fileTime);
    c.hour = c.minute = c.second = 0;
    c.ticks = 0;
    return c;
}

// Goes through the calendar instead of subtracting the time of day, because a day with a clock
// change may last 23 or 25 hours.
int64_t WallClock::LocalMidnight(int64_t fileTime) { return FromLocal(LocalDate(fileTime)); }

std::string WallClock::FormatLocal(int64_t fileTime, std::string_view pattern) {
    return FormatCivil(ToLocal(fileTime), pattern);
}

std::string WallClock::FormatUtc(int64_t fileTime, std::string_view pattern) {
    return FormatCivil(ToUtc(fileTime), pattern);
}

std::string WallClock::ToIso8601(int64_t fileTime) { return FormatUtc(fileTime, "yyyy-MM-dd'T'HH:mm:ss.fffffff'Z'"); }

std::optional<int64_t> WallClock::ParseIso8601(std::string_view text) {
    Reader r{text};
    CivilTime c;
    if (!r.Digits(4, c.year) || !r.Take('-') || !r.Digits(2, c.month) || !r.Take('-') || !r.Digits(2, c.day)) {
        return std::nullopt;
    }
    // The month is tested before `DaysInMonth` uses it as an index, so the order of these tests
    // matters.
    if (c.year < 1601 || c.year > 9999 || c.month < 1 || c.month > 12 || c.day < 1 ||
        c.day > DaysInMonth(c.year, c.month)) {
        return std::nullopt;
    }
    int offsetSeconds = 0;
    // A date alone is valid and means midnight UTC.
    if (!r.AtEnd()) {
        if (!(r.Take('T') || r.Take('t') || r.Take(' '))) return std::nullopt;
        if (!r.Digits(2, c.hour) || !r.Take(':') || !r.Digits(2, c.minute)) return std::nullopt;
        if (r.Take(':') && !r.Digits(2, c.second)) return std::nullopt;
        // A leap second written as 60 is refused.
        if (c.hour > 23 || c.minute > 59 || c.second > 59) return std::nullopt;
        if (r.Take('.') || r.Take(',')) {
            int digits = 0;
            int64_t ticks = 0;
            while (r.Peek() >= '0' && r.Peek() <= '9') {
                if (digits < 7) ticks = ticks * 10 + (r.Peek() - '0');  // finer than 100 ns is dropped
                ++digits;
                ++r.pos;
            }
            if (digits == 0) return std::nullopt;
            // Scales short fractions up to ticks: ".5" reads 5, then six more zeros make
            // 5,000,000, half a second.
            for (int i = digits; i < 7; ++i) ticks *= 10;
            c.ticks = ticks;
        }
        if (r.Take('Z') || r.Take('z')) {
            // UTC
        } else if (r.Peek() == '+' || r.Peek() == '-') {
            int sign = r.Peek() == '-' ? -1 : 1;
            ++r.pos;
            int oh = 0, om = 0;
            if (!r.Digits(2, oh)) return std::nullopt;
            if (r.Take(':')) {
                if (!r.Digits(2, om)) return std::nullopt;
            } else if (!r.AtEnd() && !r.Digits(2, om)) {
                return std::nullopt;
            }
            if (oh > 23 || om > 59) return std::nullopt;
            offsetSeconds = sign * (oh * 3600 + om * 60);
        } else {
            // No zone given: we only ever write UTC, so read it as UTC.
            if (!r.AtEnd()) return std::nullopt;
        }
        if (!r.AtEnd()) return std::nullopt;
    }
    // The offset is local minus UTC, so it is subtracted: 15:00+02:00 is 13:00 UTC.
    return FromUtc(c) - int64_t{offsetSeconds} * kTicksPerSecond;
}

void WallClock::SetFixed(int64_t fileTime) {
    WallState& s = Wall();
    std::lock_guard lock(s.mutex);
    s.fixed = fileTime;
}

void WallClock::Advance(int64_t ticks) {
    WallState& s = Wall();
    std::lock_guard lock(s.mutex);
    // Without a fixed time this does nothing. Negative ticks move the clock back.
    if (s.fixed) *s.fixed += ticks;
}

void WallClock::SetSource(std::function<int64_t()> source) {
    WallState& s = Wall();
    std::lock_guard lock(s.mutex);
    // A fixed time outranks the source, so it has to go or the new source would never be asked. An
    // empty function brings back the system clock.
    s.fixed.reset();
    s.source = std::move(source);
}

void WallClock::SetLocalOffsetOverride(std::optional<int32_t> seconds) {
    WallState& s = Wall();
    std::lock_guard lock(s.mutex);
    s.offset = seconds;
}

void WallClock::Reset() {
    WallState& s = Wall();
    std::lock_guard lock(s.mutex);
    s.fixed.reset();
    s.source = nullptr;
    s.offset.reset();
}

double RealClock::NowMs() {
    // The acquire load pairs with the release store in `SetFixedMs`: a thread that sees the flag
    // also sees the time stored before it.
    if (gRealFixed.load(std::memory_order_acquire)) {
        return static_cast<double>(gRealFixedNs.load(std::memory_order_acquire)) / 1e6;
    }
    return static_cast<double>(SteadyNs()) / 1e6;
}

void RealClock::SetFixedMs(double ms) {
    // The time goes in before the flag; the other way round, a reader could briefly get an old
    // value.
    gRealFixedNs.store(static_cast<int64_t>(ms * 1e6), std::memory_order_release);
    gRealFixed.store(true, std::memory_order_release);
}

void RealClock::AdvanceMs(double ms) {
    // NaN fails this test too, and a running clock is left alone.
    if (ms > 0.0 && gRealFixed.load(std::memory_order_acquire)) {
        // An atomic add, so steps from several threads at once all count.
        gRealFixedNs.fetch_add(static_cast<int64_t>(ms * 1e6), std::memory_order_acq_rel);
    }
}

bool RealClock::IsFixed() { return gRealFixed.load(std::memory_order_acquire); }

// Only the flag is cleared. The old time stays but is not read again until `SetFixedMs` replaces
// it.
void RealClock::Reset() { gRealFixed.store(false, std::memory_order_release); }

}  // namespace engine
