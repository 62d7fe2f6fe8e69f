/*
 * Expands brace templates and renders single values as text. FormatArgs finds each hole and passes
 * its argument and pattern to FormatValue, which picks Plain, Standard or Custom. Apart from plain
 * integers and hex, a finite number becomes a Decimal, is scaled or rounded there, and only then
 * is laid out by Fixed, General or RenderSection. That order matters because rounding can add an
 * integer digit or turn the value into zero, which changes padding, sign and section choice. NaN
 * and infinities must be turned aside before ToDecimal. FormatDuration stands apart and works on
 * whole microseconds.
 */
#include "engine/core/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

// Numbers are formatted from a decimal digit string, never from printf: the
// value is first written as its shortest round-trip decimal (what a player
// would read in a plain "{0}"), then rounded on those digits, half away from
// zero. So 2.675 with "F2" is "2.68" and 0.125f with "F2" is "0.13", and the
// same value always prints the same on every platform.
//
// A plain "{0}" float is fixed-point unless its decimal point sits beyond the
// 7th digit (15th for doubles) or before the 4th decimal: then "1E+07",
// "1E-05", as .NET writes them. "D" on a fraction (refused by .NET) rounds it.

namespace engine {

namespace {

// A decimal value: 0.d1d2d3... x 10^exponent. `digits` has no leading or
// trailing zeros; empty means zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    // Position of the decimal point relative to the start of `digits`: 1200 is "12" with exponent
    // 4, 12.5 is "125" with exponent 2, and 0.05 is "5" with exponent -1.
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }
};

// Restores the invariant after digits were produced or cut. The exponent stays as it is because it
// counts from the front, so dropping trailing zeros does not change the value.
void TrimTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    // Zero must carry exponent 0: IntegerDigits pads with zeros up to the exponent, so a leftover
    // exponent of 3 would print zero as "000".
    if (d.digits.empty()) d.exponent = 0;
}

Decimal FromUnsigned(uint64_t magnitude, bool negative) {
    Decimal d;
    d.negative = negative;
    if (magnitude == 0) return d;
    d.digits = std::to_string(magnitude);
    // Taken before trimming, while the digit count still equals the number of integer places: 1200
    // gives exponent 4, then the digits shrink to "12".
    d.exponent = static_cast<int>(d.digits.size());
    TrimTrailingZeros(d);
    return d;
}

Decimal FromSigned(int64_t v) {
    // Negating in unsigned arithmetic keeps the most negative int64_t valid; negating it as a
    // signed value would overflow.
    uint64_t magnitude = v < 0 ? uint64_t(0) - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    return FromUnsigned(magnitude, v < 0);
}

// The shortest decimal that reads back as the same float (or double).
Decimal FromFloating(double value, bool isFloat) {
    Decimal d;
    // Read from the sign bit, so -0.0 is marked negative too; the code that prints a sign checks
    // IsZero() first.
    d.negative = std::signbit(value);
    if (value == 0.0) return d;
    char buf[64];
    // The value must be finite: the parsing below relies on an 'e' in the text, which "inf" and
    // "nan" lack. A float is narrowed back to float first, otherwise 0.1f would print the extra
    // digits of its double form, 0.10000000149011612.
    std::to_chars_result r = isFloat
        ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(value), std::chars_format::scientific)
        : std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view text(buf, static_cast<size_t>(r.ptr - buf));
    if (!text.empty() && text[0] == '-') text.remove_prefix(1);
    size_t e = text.find('e');
    for (size_t i = 0; i < e; ++i) {
        if (text[i] != '.') d.digits += text[i];
    }
    int exp10 = 0;
    std::string_view expText = text.substr(e + 1);
    // std::from_chars accepts a leading minus but not a plus, so "+07" would fail to parse and
    // leave the exponent at 0.
    if (!expText.empty() && expText[0] == '+') expText.remove_prefix(1);
    std::from_chars(expText.data(), expText.data() + expText.size(), exp10);
    // Scientific text has one digit before the point, while Decimal puts the point before the
    // first digit, hence the extra 1: 1.25e+01 becomes "125" with exponent 2.
    d.exponent = exp10 + 1;
    size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) return Decimal{d.negative, {}, 0};
    d.digits.erase(0, lead);
    d.exponent -= static_cast<int>(lead);
    TrimTrailingZeros(d);
    return d;
}

// Keeps `keep` leading digits, rounding half away from zero on the digits.
void RoundToDigitCount(Decimal& d, int keep) {
    // With no more digits than requested there is nothing to round; missing places are filled with
    // zeros when the text is built.
    if (d.IsZero() || keep >= static_cast<int>(d.digits.size())) return;
    // The first digit lies at least one place beyond the last one kept, so the value is under half
    // a unit and rounds to zero: 0.009 with one decimal has exponent -2 and keep -1.
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    // Looking at one dropped digit is enough for half away from zero. `keep` may be 0 here: 0.06
    // to one decimal drops the "6", rounds up and becomes "1" with exponent 0, which is 0.1.
    bool up = d.digits[static_cast<size_t>(keep)] >= '5';
    d.digits.resize(static_cast<size_t>(keep));
    if (up) {
        int i = keep - 1;
        while (i >= 0 && d.digits[static_cast<size_t>(i)] == '9') {
            d.digits[static_cast<size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<size_t>(i)];
        } else {
            // Each kept digit was a 9, or none was kept, so the carry becomes a new leading digit
            // and the point moves right: 9.996 to two decimals goes from "999" to "1000" with
            // exponent 2, trimmed to "1", and prints as 10.00.
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        }
    }
    TrimTrailingZeros(d);
}

// The exponent counts the integer digits, so adding the decimals gives the number of digits to
// keep: 2.675 has exponent 1, and two decimals keep 3 digits. For small values the sum can be zero
// or negative.
void RoundToFraction(Decimal& d, int fractionDigits) { RoundToDigitCount(d, d.exponent + fractionDigits); }

// The integer digits ("" for a value below 1).
std::string IntegerDigits(const Decimal& d) {
    if (d.exponent <= 0) return {};
    std::string s = d.digits.substr(0, std::min(d.digits.size(), static_cast<size_t>(d.exponent)));
    // Puts back the zeros that trimming removed: "12" with exponent 4 becomes "1200".
    s.append(static_cast<size_t>(d.exponent) - s.size(), '0');
    return s;
}

// Exactly `count` fraction digits (the value is already rounded to them).
std::string FractionDigits(const Decimal& d, int count) {
    std::string s;
    s.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        // Index into `digits` of the i-th decimal. It is negative for the zeros right after the
        // point and past the end for trailing ones: 0.05 with two decimals visits -1 and 0, giving
        // "05".
        int idx = d.exponent + i;
        s += (idx >= 0 && idx < static_cast<int>(d.digits.size())) ? d.digits[static_cast<size_t>(idx)] : '0';
    }
    return s;
}

std::string Grouped(const std::string& digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes wherever the number of digits still to write is a multiple of three:
        // 1234567 gets one before the 2 and one before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Fixed-point text: optional grouping, exactly `fraction` decimals, at least
// `minInteger` integer digits. A value that rounds to zero has no sign.
std::string Fixed(Decimal d, int fraction, bool group, int minInteger = 1) {
    // Comes before the integer digits are read, since a carry may lengthen them, and before the
    // sign test, so -0.001 with two decimals prints "0.00".
    RoundToFraction(d, fraction);
    std::string integer = IntegerDigits(d);
    // `minInteger` counts digits only; the sign is added afterwards, so -5 with a minimum of 3
    // gives "-005".
    if (static_cast<int>(integer.size()) < minInteger) {
        integer.insert(0, static_cast<size_t>(minInteger) - integer.size(), '0');
    }
    std::string out;
    if (d.negative && !d.IsZero()) out += '-';
    out += group ? Grouped(integer) : integer;
    if (fraction > 0) {
        out += '.';
        out += FractionDigits(d, fraction);
    }
    return out;
}

// General form: fixed unless the decimal point sits too far out, then
// "1.5E+20" with at least two exponent digits. `precisionForSwitch` is the
// digit count past which large numbers switch (7 for floats, 15 for doubles).
std::string General(const Decimal& d, int precisionForSwitch) {
    if (d.IsZero()) return "0";
    std::string out = d.negative ? "-" : "";
    // The limit grows with the digits actually held, so a float needing eight digits, such as
    // 12345678, stays in fixed form, while 1E+07 has a single digit and switches at 7.
    int maxDigits = std::max(static_cast<int>(d.digits.size()), precisionForSwitch);
    int point = d.exponent;
    // A point of -3 still prints fixed, as 0.0001; 0.00001 has point -4 and becomes 1E-05.
    if (point > maxDigits || point < -3) {
        out += d.digits[0];
        if (d.digits.size() > 1) {
            out += '.';
            out.append(d.digits, 1);
        }
        // Back to the scientific convention of one digit before the point, so it is one less than
        // the stored exponent.
        int e = point - 1;
        char buf[16];
        std::snprintf(buf, sizeof buf, "E%c%02d", e < 0 ? '-' : '+', e < 0 ? -e : e);
        out += buf;
        return out;
    }
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-point), '0');
        out += d.digits;
    } else if (point >= static_cast<int>(d.digits.size())) {
        out += d.digits;
        out.append(static_cast<size_t>(point) - d.digits.size(), '0');
    } else {
        out.append(d.digits, 0, static_cast<size_t>(point));
        out += '.';
        out.append(d.digits, static_cast<size_t>(point));
    }
    return out;
}

bool IsNumber(const FormatArg& a) {
    return a.kind == FormatArg::Kind::Int || a.kind == FormatArg::Kind::UInt || a.kind == FormatArg::Kind::Float ||
           a.kind == FormatArg::Kind::Double;
}

bool IsFloating(const FormatArg& a) {
    return a.kind == FormatArg::Kind::Float || a.kind == FormatArg::Kind::Double;
}

// Floating values must be finite here; Plain, Standard and Custom each test for that first.
// Integers are converted from their own fields without passing through double, so all 64 bits stay
// exact.
Decimal ToDecimal(const FormatArg& a) {
    switch (a.kind) {
        case FormatArg::Kind::Int: return FromSigned(a.i);
        case FormatArg::Kind::UInt: return FromUnsigned(a.u, false);
        case FormatArg::Kind::Float: return FromFloating(a.d, true);
        case FormatArg::Kind::Double: return FromFloating(a.d, false);
        default: return {};
    }
}

int SwitchPrecision(const FormatArg& a) { return a.kind == FormatArg::Kind::Float ? 7 : 15; }

std::string NonFinite(double d) {
    if (std::isnan(d)) return "NaN";
    return d > 0 ? "Infinity" : "-Infinity";
}

std::string Plain(const FormatArg& a) {
    switch (a.kind) {
        case FormatArg::Kind::Int: return std::to_string(a.i);
        case FormatArg::Kind::UInt: return std::to_string(a.u);
        case FormatArg::Kind::Float:
        case FormatArg::Kind::Double:
            if (!std::isfinite(a.d)) return NonFinite(a.d);
            return General(ToDecimal(a), SwitchPrecision(a));
        case FormatArg::Kind::Bool: return a.b ? "True" : "False";
        case FormatArg::Kind::String: return a.s;
    }
    return {};
}

// Negative values appear in two's complement, 32 bits wide if they fit and 64 otherwise: -1 gives
// FFFFFFFF. UInt values are used at full width. A `minDigits` of -1, meaning no precision was
// given, adds no padding.
std::string Hex(const FormatArg& a, int minDigits, bool upper) {
    uint64_t v = 0;
    if (a.kind == FormatArg::Kind::UInt) {
        v = a.u;
    } else if (a.i >= std::numeric_limits<int32_t>::min() && a.i <= std::numeric_limits<int32_t>::max()) {
        v = static_cast<uint32_t>(static_cast<int32_t>(a.i));  // the game's ints are 32-bit
    } else {
        v = static_cast<uint64_t>(a.i);
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, upper ? "%llX" : "%llx", static_cast<unsigned long long>(v));
    std::string s = buf;
    if (static_cast<int>(s.size()) < minDigits) s.insert(0, static_cast<size_t>(minDigits) - s.size(), '0');
    return s;
}

// A standard format: one letter and an optional precision ("N0", "F2", "D").
// Returns false when `pattern` is not of that shape.
bool ParseStandard(std::string_view pattern, char& letter, int& precision) {
    if (pattern.empty() || !((pattern[0] >= 'A' && pattern[0] <= 'Z') || (pattern[0] >= 'a' && pattern[0] <= 'z'))) return false;
    std::string_view rest = pattern.substr(1);
    precision = -1;
    if (!rest.empty()) {
        if (rest.size() > 2) return false;  // precision 0..99
        int p = 0;
        for (char c : rest) {
            if (c < '0' || c > '9') return false;
            p = p * 10 + (c - '0');
        }
        precision = p;
    }
    letter = pattern[0];
    return true;
}

std::string Standard(const FormatArg& a, char letter, int precision) {
    // ParseStandard has limited the letter to ASCII A-Z and a-z, where lower case lies 32 above
    // upper case. The original `letter` is kept because it selects the case of hex digits.
    char upper = static_cast<char>(letter >= 'a' ? letter - 32 : letter);
    if (IsFloating(a) && !std::isfinite(a.d)) return NonFinite(a.d);
    switch (upper) {
        // Integers padded to the precision; a fraction (not valid in .NET)
        // is rounded rather than refused.
        case 'D': return Fixed(ToDecimal(a), 0, false, std::max(precision, 1));
        case 'F': return Fixed(ToDecimal(a), precision < 0 ? 2 : precision, false);
        case 'N': return Fixed(ToDecimal(a), precision < 0 ? 2 : precision, true);
        case 'G':
        case 'R': {
            if (precision <= 0 || upper == 'R') return Plain(a);
            Decimal d = ToDecimal(a);
            // Here the precision counts significant digits and also sets the switch to exponent
            // form: 1234 with "G2" is cut to "12" with exponent 4, which exceeds 2, giving
            // "1.2E+03".
            RoundToDigitCount(d, precision);
            return General(d, precision);
        }
        case 'X':
            // Hex reads the integer fields only, so a floating value falls back to its plain form.
            if (IsFloating(a)) return Plain(a);
            return Hex(a, precision, letter == 'X');
        default: return Plain(a);
    }
}

// One section of a custom numeric format ("00", "#,##0.0", "0.##%").
struct CustomSection {
    std::string_view text;
    int integerPlaceholders = 0;
    // Digits always shown, counted from the first '0' to the last integer placeholder: 1 for
    // "#,##0" and 3 for "0##".
    int minInteger = 0;
    int fractionPlaceholders = 0;
    // Decimals that stay even when zero, set by the last '0' after the point: 1 for "0.0#", 2 for
    // "0.#0".
    int minFraction = 0;
    bool group = false;
    int scaleThousands = 0;  // commas just before the point divide by 1000 each
    int percent = 0;
};

// Counts placeholders and scaling without producing text. It must skip escapes and quotes exactly
// as RenderSection does, or the counts would not match the placeholders that are later filled.
CustomSection ParseSection(std::string_view text) {
    CustomSection s;
    s.text = text;
    bool inFraction = false;
    int firstZero = -1;
    // A comma's meaning depends on what follows, so commas wait here: another integer placeholder
    // makes them grouping, the point or the end makes them scaling. "#,##0," has one of each and
    // prints 1234567 as 1,235.
    int pendingCommas = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\') {
            ++i;
        } else if (c == '\'' || c == '"') {
            size_t close = text.find(c, i + 1);
            i = close == std::string_view::npos ? text.size() : close;
        } else if (c == '0' || c == '#') {
            if (inFraction) {
                ++s.fractionPlaceholders;
                if (c == '0') s.minFraction = s.fractionPlaceholders;
            } else {
                if (pendingCommas > 0 && s.integerPlaceholders > 0) s.group = true;
                pendingCommas = 0;
                if (c == '0' && firstZero < 0) firstZero = s.integerPlaceholders;
                ++s.integerPlaceholders;
            }
        } else if (c == ',') {
            if (!inFraction) ++pendingCommas;
        } else if (c == '.') {
            if (!inFraction) {
                if (s.integerPlaceholders > 0) s.scaleThousands += pendingCommas;
                pendingCommas = 0;
                inFraction = true;
            }
        } else if (c == '%') {
            ++s.percent;
        }
    }
    if (!inFraction && s.integerPlaceholders > 0) s.scaleThousands += pendingCommas;
    s.minInteger = firstZero < 0 ? 0 : s.integerPlaceholders - firstZero;
    return s;
}

// Cuts at semicolons outside quotes and escapes. The result has one to three sections, and a
// section may be empty, as the second one in "0;" is.
std::vector<std::string_view> SplitSections(std::string_view pattern) {
    std::vector<std::string_view> sections;
    size_t start = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '\\') {
            ++i;
        } else if (c == '\'' || c == '"') {
            size_t close = pattern.find(c, i + 1);
            i = close == std::string_view::npos ? pattern.size() : close;
        } else if (c == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
            if (sections.size() == 2) break;  // the third section runs to the end
        }
    }
    sections.push_back(pattern.substr(std::min(start, pattern.size())));
    return sections;
}

Decimal Scaled(Decimal d, const CustomSection& s) {
    // Multiplying by 100 or dividing by 1000 only moves the point, so no digit is lost. It happens
    // before rounding: 0.256 with "0.#%" becomes 25.6, then keeps one decimal. Zero is skipped to
    // keep its exponent at 0.
    if (!d.IsZero()) d.exponent += 2 * s.percent - 3 * s.scaleThousands;
    RoundToFraction(d, s.fractionPlaceholders);
    return d;
}

// Walks the pattern again and fills in digits. `value` must already be scaled and rounded for this
// same section, because the digits are copied as they are.
std::string RenderSection(const Decimal& value, const CustomSection& s, bool withSign) {
    std::string integer = IntegerDigits(value);
    if (static_cast<int>(integer.size()) < s.minInteger) {
        integer.insert(0, static_cast<size_t>(s.minInteger) - integer.size(), '0');
    }
    // Optional zeros are then dropped from the end down to `minFraction`: 1.5 with "0.0##" starts
    // as "500" and ends as "5".
    std::string fraction = FractionDigits(value, s.fractionPlaceholders);
    while (static_cast<int>(fraction.size()) > s.minFraction && fraction.back() == '0') fraction.pop_back();

    std::string out;
    if (withSign && value.negative && !value.IsZero()) out += '-';
    int intSeen = 0;
    int fracSeen = 0;
    bool inFraction = false;
    // Integer digits beyond the placeholders. When positive, the first placeholder writes the
    // extra ones too: 1234 with "00" has excess 2, so it writes "12" and "3", and the second
    // writes "4". When negative, the leading '#' places write nothing: 5 with "##0" has excess -2.
    int excess = static_cast<int>(integer.size()) - s.integerPlaceholders;
    std::string_view t = s.text;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (c == '\\') {
            if (i + 1 < t.size()) out += t[++i];
        } else if (c == '\'' || c == '"') {
            size_t close = t.find(c, i + 1);
            if (close == std::string_view::npos) close = t.size();
            out.append(t.substr(i + 1, close - i - 1));
            i = close;
        } else if (c == '0' || c == '#') {
            if (inFraction) {
                if (fracSeen < static_cast<int>(fraction.size())) out += fraction[static_cast<size_t>(fracSeen)];
                ++fracSeen;
            } else if (s.group) {
                // The first placeholder writes the whole grouped number and the remaining integer
                // placeholders write nothing, since the commas depend on the number's length and
                // not on the pattern's.
                if (intSeen == 0) out += Grouped(integer);
                ++intSeen;
            } else {
                if (intSeen == 0 && excess > 0) out.append(integer, 0, static_cast<size_t>(excess));
                int idx = excess + intSeen;
                if (idx >= 0) out += integer[static_cast<size_t>(idx)];
                ++intSeen;
            }
        } else if (c == ',') {
            // grouping or scaling, already applied
        } else if (c == '.') {
            if (!inFraction) {
                inFraction = true;
                // The point disappears with its decimals: 2 with "0.##" prints "2", not "2.".
                if (!fraction.empty()) out += '.';
            }
        } else {
            out += c;
        }
    }
    return out;
}

std::string Custom(const FormatArg& a, std::string_view pattern) {
    if (IsFloating(a) && !std::isfinite(a.d)) return NonFinite(a.d);
    std::vector<std::string_view> sections = SplitSections(pattern);
    Decimal value = ToDecimal(a);
    // An empty second section is passed over, so negatives then use the first section and get a
    // minus sign.
    size_t pick = (value.negative && !value.IsZero() && sections.size() >= 2 && !sections[1].empty()) ? 1 : 0;
    CustomSection section = ParseSection(sections[pick]);
    Decimal scaled = Scaled(value, section);
    // Tested after scaling and rounding, so a value that only rounds to zero counts: with
    // "0.0;(0.0);none", -0.04 prints "none" and -1.5 prints "(1.5)".
    if (scaled.IsZero() && sections.size() == 3) {
        section = ParseSection(sections[2]);
        scaled = Scaled(Decimal{}, section);
    }
    // The negative section supplies its own marking, such as brackets, so the minus is added only
    // when the first section was picked.
    return RenderSection(scaled, section, pick == 0);
}

}  // namespace

std::string FormatValue(const FormatArg& a, std::string_view pattern) {
    // Patterns apply to numbers only; a bool or string ignores its pattern.
    if (pattern.empty() || !IsNumber(a)) return Plain(a);
    char letter = 0;
    int precision = -1;
    // The standard shape is tried first, so a letter alone or with one or two digits never reaches
    // Custom. An unknown letter such as "Q" prints the plain value.
    if (ParseStandard(pattern, letter, precision)) return Standard(a, letter, precision);
    return Custom(a, pattern);
}

std::string FormatDuration(double seconds, std::string_view pattern) {
    // Rounded to the microsecond first, so 4.35 s is not read as 4.3499999 s,
    // then each component is truncated.
    constexpr double kMaxSeconds = 1e12;
    // NaN, infinities and negative durations all show as zero.
    if (!std::isfinite(seconds) || seconds < 0.0) seconds = 0.0;
    seconds = std::min(seconds, kMaxSeconds);
    // The cap keeps this in range: 1e12 seconds is 1e18 microseconds, which fits in int64_t.
    const int64_t micros = std::llround(seconds * 1e6);

    bool hasHours = false, hasMinutes = false;
    for (char c : pattern) {
        hasHours = hasHours || c == 'h' || c == 'H';
        hasMinutes = hasMinutes || c == 'm';
    }
    const int64_t totalSeconds = micros / 1000000;
    const int64_t hours = totalSeconds / 3600;
    // The largest unit in the pattern absorbs the units above it. 3725 seconds is 1:02:05 with
    // "h:mm:ss", 62:05 with "mm:ss" and 3725 with "ss".
    const int64_t minutes = hasHours ? (totalSeconds / 60) % 60 : totalSeconds / 60;
    const int64_t secs = (hasHours || hasMinutes) ? totalSeconds % 60 : totalSeconds;
    const int64_t fraction = micros % 1000000;

    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        // The length of a run of equal characters is the minimum width for a component, so "mm"
        // pads 5 to "05" while "m" does not, and larger values are never cut.
        size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        auto number = [&](int64_t v) {
            std::string s = std::to_string(v);
            if (s.size() < run) s.insert(0, run - s.size(), '0');
            out += s;
        };
        if (c == 'h' || c == 'H') {
            number(hours);
        } else if (c == 'm') {
            number(minutes);
        } else if (c == 's') {
            number(secs);
        } else if (c == 'f' || c == 'F') {
            char buf[8];
            std::snprintf(buf, sizeof buf, "%06lld", static_cast<long long>(fraction));
            // Takes leading digits of the six-digit fraction, which truncates: 4.357 s with "ff"
            // gives "35". Places beyond the sixth are filled with zeros.
            out.append(buf, std::min<size_t>(run, 6));
            if (run > 6) out.append(run - 6, '0');
        } else if (c == '\\' && i + 1 < pattern.size()) {
            out += pattern[i + 1];
            i += 2;
            continue;
        } else if (c == '\'' || c == '"') {
            size_t close = pattern.find(c, i + 1);
            if (close == std::string_view::npos) close = pattern.size();
            out.append(pattern.substr(i + 1, close - i - 1));
            // Without a closing quote this moves past the end, which ends the loop after the
            // remaining text has been copied.
            i = close + 1;
            continue;
        } else {
            out.append(run, c);
        }
        i += run;
    }
    return out;
}

std::string FormatArgs(std::string_view fmt, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(fmt.size() + 16 * args.size());
    // Position for holes without an index. Numbered holes do not move it, so "{} {0} {}" uses
    // arguments 0, 0 and 1.
    size_t next = 0;
    for (size_t i = 0; i < fmt.size(); ++i) {
        char c = fmt[i];
        if (c == '{') {
            if (i + 1 < fmt.size() && fmt[i + 1] == '{') {
                out += '{';
                ++i;
                continue;
            }
            // The first closing brace ends the hole, even inside quotes, so a pattern cannot
            // contain one.
            size_t close = fmt.find('}', i + 1);
            if (close == std::string_view::npos) {
                out.append(fmt.substr(i));
                break;
            }
            std::string_view hole = fmt.substr(i + 1, close - i - 1);
            std::string_view indexText = hole;
            std::string_view pattern;
            if (size_t colon = hole.find(':'); colon != std::string_view::npos) {
                indexText = hole.substr(0, colon);
                pattern = hole.substr(colon + 1);
            }
            size_t index = next;
            bool ok = true;
            if (!indexText.empty()) {
                auto r = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
                // The whole index text must be consumed, so names, signs, inner spaces and
                // alignment such as "{0,5}" are not accepted.
                ok = r.ec == std::errc() && r.ptr == indexText.data() + indexText.size();
            } else {
                ++next;
            }
            if (ok && index < args.size()) {
                out += FormatValue(args[index], pattern);
            } else {
                // A hole with a bad or out-of-range index is copied unchanged with its braces, so
                // the mistake stays visible in the output and nothing is thrown.
                out.append(fmt.substr(i, close - i + 1));
            }
            i = close;
        } else if (c == '}' && i + 1 < fmt.size() && fmt[i + 1] == '}') {
            out += '}';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace engine
