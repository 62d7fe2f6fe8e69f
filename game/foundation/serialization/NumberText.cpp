/*
 * Converts numbers to and from text with to_chars and from_chars, so the process locale has no
 * influence. The JSON writers build on AppendGeneral and append to the caller's string, with
 * floats going through the double path. The parsers trim blanks, check the form themselves and
 * then let from_chars convert; they set the result only on success.
 */
#include "game/foundation/serialization/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Game::GlobalComponent::Serialization {

namespace {

// Largest magnitude the exact decimal type holds: 2^96 - 1. Every float below 2^96 fits.
constexpr float kDecimalLimit = 0x1p96f;

// Compares directly instead of calling isspace, which depends on the locale and needs a cast for
// bytes above 127.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void AppendGeneral(std::string& out, double value, int digits) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "Infinity" : "-Infinity";
        return;
    }
    // Ample for the 15 digits used in JSON: sign, digits, point and a three-digit exponent come to
    // 22 characters.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    for (char* p = buf; p != r.ptr; ++p) {
        // to_chars writes a small 'e', while the format here has a capital one.
        if (*p == 'e') *p = 'E';
    }
    out.append(buf, r.ptr);
}

std::string FormatGeneral(double value, int digits) {
    std::string s;
    AppendGeneral(s, value, digits);
    return s;
}

void AppendJsonDouble(std::string& out, double value) {
    // The string may already hold earlier output with a '.' or an 'e' in it, so the search below
    // must begin at this number. 2 becomes "2.0", while 1e20 stays "1E+20".
    const size_t start = out.size();
    AppendGeneral(out, value, 15);
    if (!std::isfinite(value)) return;  // the reader takes the bare tokens
    if (out.find_first_of(".eE", start) == std::string::npos) out += ".0";
}

void AppendJsonFloat(std::string& out, float value) {
    if (!std::isfinite(value) || std::fabs(value) >= kDecimalLimit) {
        AppendJsonDouble(out, static_cast<double>(value));
        return;
    }
    // The exact decimal of 7 significant digits, then the nearest double to it.
    char buf[32];
    // Widening 0.1f directly would show its binary error as 0.100000001490116 at 15 digits.
    // Rounded to 7 digits it is "0.1", which reads back as the double 0.1 and prints as such.
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
    double widened = 0.0;
    std::from_chars(buf, r.ptr, widened, std::chars_format::general);
    AppendJsonDouble(out, widened);
}

bool ParseDoubleText(std::string_view text, double& value) {
    text = TrimBlanks(text);
    if (text == "NaN") {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (text == "Infinity" || text == "+Infinity") {
        value = std::numeric_limits<double>::infinity();
        return true;
    }
    if (text == "-Infinity") {
        value = -std::numeric_limits<double>::infinity();
        return true;
    }
    // from_chars does not accept a leading plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    size_t lead = (!text.empty() && text.front() == '-') ? 1 : 0;
    // Demands a digit or a point after the sign, since from_chars would also take spellings such
    // as "inf" and "nan".
    if (text.size() <= lead || !(IsDigit(text[lead]) || text[lead] == '.')) return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    double v = 0.0;
    auto r = std::from_chars(first, last, v, std::chars_format::general);
    // Text left over, as in "1.5x", makes the whole parse fail.
    if (r.ptr != last) return false;
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond the double range: an overflow reads as an infinity, an underflow as zero.
        size_t e = text.find_first_of("eE");
        // The sign of the exponent tells the two apart: "1e400" gives infinity, and "-1e-400"
        // gives negative zero.
        const bool tiny = e != std::string_view::npos && e + 1 < text.size() && text[e + 1] == '-';
        const bool negative = lead == 1;
        v = tiny ? 0.0 : std::numeric_limits<double>::infinity();
        if (negative) v = -v;
    } else if (r.ec != std::errc()) {
        return false;
    }
    value = v;
    return true;
}

IntegerParse ParseIntegerText(std::string_view text, int64_t& value) {
    text = TrimBlanks(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    size_t lead = (!text.empty() && text.front() == '-') ? 1 : 0;
    if (text.size() <= lead) return IntegerParse::Format;
    // Checking all digits first keeps the two errors apart: a number too long for 64 bits is
    // Overflow, but the same digits followed by a letter are Format.
    for (size_t i = lead; i < text.size(); ++i) {
        if (!IsDigit(text[i])) return IntegerParse::Format;
    }
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (r.ec == std::errc::result_out_of_range) return IntegerParse::Overflow;
    return r.ec == std::errc() ? IntegerParse::Ok : IntegerParse::Format;
}

IntegerParse ParseUnsignedText(std::string_view text, uint64_t& value) {
    std::string_view t = TrimBlanks(text);
    // A minus sign is parsed as signed, so that "-0" is accepted as 0, while "-5" is well-formed
    // but out of range and gives Overflow rather than Format.
    if (!t.empty() && t.front() == '-') {
        int64_t negative = 0;
        IntegerParse p = ParseIntegerText(t, negative);
        if (p != IntegerParse::Ok) return p;
        if (negative != 0) return IntegerParse::Overflow;
        value = 0;
        return IntegerParse::Ok;
    }
    if (!t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return IntegerParse::Format;
    for (char c : t) {
        if (!IsDigit(c)) return IntegerParse::Format;
    }
    auto r = std::from_chars(t.data(), t.data() + t.size(), value);
    if (r.ec == std::errc::result_out_of_range) return IntegerParse::Overflow;
    return r.ec == std::errc() ? IntegerParse::Ok : IntegerParse::Format;
}

}  // namespace Game::GlobalComponent::Serialization
