/*
 * Converts between UTF-8 and code points, upper-cases Latin letters, and splits marked-up text
 * into runs of one style. The parser gathers plain text in `pending` and flushes it before each
 * style change or line break, so a run gets the style in force when its text was read. Tags it
 * does not accept stay in the text as written. StripRichText uses the same parser, so both agree
 * on what is a tag.
 */
#include "engine/ui/widgets/RichText.h"

namespace engine {

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0;
        int extra = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            // A stray continuation byte or an invalid lead byte becomes one replacement character.
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        // The last byte of the sequence must lie inside the input; a sequence cut off at the end
        // is treated as malformed.
        bool ok = i + static_cast<size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(U'\uFFFD');
            // Only the lead byte is skipped, so the bytes after it are read afresh. E2 82 41 gives
            // two replacement characters and then "A", losing no valid text.
            ++i;
            continue;
        }
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char32_t c : s) {
        // The limits are the largest values that fit in 7, 11 and 16 payload bits, which decide
        // between one, two, three and four bytes.
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

char32_t ToUpperLatin(char32_t c) {
    if (c >= U'a' && c <= U'z') return c - 32;
    // Lower case lies 32 above upper case in this range, except that 0xF7 is the division sign.
    // 0xFF has its capital outside the range, at 0x178.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0xFF) return 0x178;
    return c;
}

namespace {

// Colours nest as a stack and bold as a depth count, so closing an inner tag returns to the
// enclosing style.
struct Parser {
    Color base;
    bool baseBold;
    std::vector<TextRun> runs;
    std::vector<Color> colors;
    int bold = 0;
    std::string pending;

    Color current() const { return colors.empty() ? base : colors.back(); }
    void Flush() {
        if (pending.empty()) return;
        TextRun r;
        r.text = std::move(pending);
        r.color = current();
        r.bold = baseBold || bold > 0;
        pending.clear();
        // join with the previous run when the style is the same
        if (!runs.empty() && !runs.back().lineBreak && runs.back().color == r.color && runs.back().bold == r.bold) {
            // "a<b></b>b" ends up as the single run "ab". Line break runs are never joined to, so
            // the text after one starts a new run.
            runs.back().text += r.text;
        } else {
            runs.push_back(std::move(r));
        }
    }
    void Break() {
        // Text before the break must go out first to keep the order. "a\n\nb" gives four runs, two
        // of them breaks.
        Flush();
        TextRun r;
        r.color = current();
        r.bold = baseBold || bold > 0;
        r.lineBreak = true;
        runs.push_back(std::move(r));
    }
    // Consumes a recognised tag at the start of `s`; returns its length, or 0.
    size_t Tag(std::string_view s) {
        if (s.starts_with("<b>")) {
            Flush();
            ++bold;
            return 3;
        }
        if (s.starts_with("</b>")) {
            // A closing tag with nothing open returns 0 and so appears as plain text.
            if (bold == 0) return 0;
            Flush();
            --bold;
            return 4;
        }
        if (s.starts_with("</color>")) {
            if (colors.empty()) return 0;
            Flush();
            colors.pop_back();
            return 8;
        }
        if (s.starts_with("<color=")) {
            size_t close = s.find('>');
            if (close == std::string_view::npos) return 0;
            std::string_view value = s.substr(7, close - 7);
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
                value = value.substr(1, value.size() - 2);
            }
            Color c;
            // A colour that cannot be read must return before the flush and push, leaving the
            // style as it was and the tag visible.
            if (!Color::FromHtml(value, c)) return 0;
            Flush();
            // The tag's alpha is scaled by the base colour's, so faded text fades its coloured
            // parts too: 0.5 over a base of 0.5 gives 0.25. An enclosing tag's alpha plays no
            // part.
            c.a *= base.a;
            colors.push_back(c);
            return close + 1;
        }
        return 0;
    }
};

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view text, Color baseColor, bool baseBold, bool richText) {
    // The values are matched to the fields by position, so reordering Parser's fields means
    // changing this line.
    Parser p{baseColor, baseBold, {}, {}, 0, {}};
    size_t i = 0;
    while (i < text.size()) {
        char ch = text[i];
        if (ch == '\n') {
            p.Break();
            ++i;
            continue;
        }
        if (ch == '\r') {  // "\r\n" counts as one break
            ++i;
            continue;
        }
        if (richText && ch == '<') {
            // A length of 0 means no tag was taken, and the "<" is added as an ordinary character
            // below.
            if (size_t n = p.Tag(text.substr(i))) {
                i += n;
                continue;
            }
        }
        p.pending.push_back(ch);
        ++i;
    }
    // Text after the last tag or break is still pending here and would be lost without this flush.
    p.Flush();
    return p.runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    for (const TextRun& r : ParseRichText(text, Color::white(), false, true)) {
        out += r.lineBreak ? std::string("\n") : r.text;
    }
    return out;
}

}  // namespace engine
