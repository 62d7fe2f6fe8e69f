// The rich-text subset the game's strings use: <color=#RRGGBB> (or
// #RRGGBBAA) ... </color>, <b> ... </b> and line breaks. Anything else, an
// unmatched closing tag or a malformed colour, is shown as written. A tag
// left open runs to the end of the string.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vector.h"

namespace engine {

struct TextRun {
    std::string text;  // UTF-8, without tags; empty for a line break
    Color color;
    bool bold = false;
    bool lineBreak = false;
    bool operator==(const TextRun&) const = default;
};

// Splits `text` into styled runs. Without `richText` tags stay plain text.
std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, bool baseBold, bool richText = true);
// The string as shown: tags removed (line breaks kept as '\n').
std::string StripRichText(std::string_view text);

// UTF-8 helpers. A malformed byte decodes as U+FFFD and is skipped over.
std::u32string DecodeUtf8(std::string_view s);
std::string EncodeUtf8(std::u32string_view s);
// Upper case for Latin-1 letters (the game's upper-cased labels are Latin).
char32_t ToUpperLatin(char32_t c);

}  // namespace engine
