// Number texts of the game's JSON and of its plain-value conversions: the
// general format with a fixed count of significant digits, '.' as decimal point,
// "E+20" exponents and the tokens NaN, Infinity and -Infinity.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Game::GlobalComponent::Serialization {

// `value` with up to `digits` significant digits: 0.1 -> "0.1", 1e20 -> "1E+20", 2 -> "2".
std::string FormatGeneral(double value, int digits);
void AppendGeneral(std::string& out, double value, int digits);

// A double as the serializer writes it: 15 significant digits, ".0" appended when
// the text has neither '.', 'e' nor 'E'; NaN and the infinities as bare tokens.
void AppendJsonDouble(std::string& out, double value);
// A float: rounded to 7 significant digits through an exact decimal, then written
// as a double. Values beyond the exact decimal range (about 7.9e28, the float
// maximum among them) and the non-finite values are widened directly.
void AppendJsonFloat(std::string& out, float value);

// Parses decimal text in the invariant format (sign, digits, '.', exponent, or
// NaN / Infinity / -Infinity); surrounding blanks are allowed. False on anything else.
bool ParseDoubleText(std::string_view text, double& value);

enum class IntegerParse { Ok, Format, Overflow };
// Parses optional blanks, an optional sign and decimal digits.
IntegerParse ParseIntegerText(std::string_view text, int64_t& value);
IntegerParse ParseUnsignedText(std::string_view text, uint64_t& value);

}  // namespace Game::GlobalComponent::Serialization
