/*
 * Turns styled text runs into placed glyphs, and those into textured quads. LayoutText flattens
 * the runs into one sequence of measured characters, breaks it into lines and places each line by
 * the anchor; BuildTextMesh then asks the metrics for each glyph's box and texture region. Both
 * need the same metrics and font size, or the boxes will not fit the pens. The active metrics sit
 * in one process-wide slot, and a counter tells caches when it was replaced.
 */
#include "engine/ui/drawing/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {

std::shared_ptr<const FontMetrics>& ActiveSlot() {
    static std::shared_ptr<const FontMetrics> slot;
    return slot;
}

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

}  // namespace

// The anchors number a 3x3 grid row by row, so the column is the remainder and the row the
// quotient: LowerCenter = 7 gives x = 7 % 3 * 0.5 = 0.5 and y = 7 / 3 * 0.5 = 1, the division
// being an integer one.
float AnchorFactorX(TextAnchor a) { return static_cast<int>(a) % 3 * 0.5f; }
float AnchorFactorY(TextAnchor a) { return static_cast<int>(a) / 3 * 0.5f; }

bool IsWideCharacter(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

float FixedFontMetrics::Advance(char32_t c, float size, bool /*bold*/) const {
    if (c == U'\t') return size * kAdvance * 4.f;
    return size * (IsWideCharacter(c) ? kWideAdvance : kAdvance);
}

bool FixedFontMetrics::Glyph(char32_t c, float size, bool bold, Rect& box, Rect& uv) const {
    if (IsSpace(c)) return false;
    float adv = Advance(c, size, bold);
    // At size 20 a narrow glyph advances 10, so its box starts 0.8 right of the pen and 5 below
    // the line's top and measures 8.4 by 17; its bottom at 22 stays inside the line height of 24.
    box = {adv * 0.08f, size * 0.25f, adv * 0.84f, size * 0.85f};
    uv = {0.f, 0.f, 0.f, 0.f};
    return true;
}

const FontMetrics& ActiveFontMetrics() {
    static const FixedFontMetrics fixed;
    const auto& slot = ActiveSlot();
    return slot ? *slot : fixed;
}

namespace {
uint64_t g_fontGeneration = 1;
}  // namespace

// Null brings the fixed metrics back. References handed out by ActiveFontMetrics do not own the
// metrics, so none should be kept across this call.
void SetActiveFontMetrics(std::shared_ptr<const FontMetrics> metrics) {
    ActiveSlot() = std::move(metrics);
    ++g_fontGeneration;
}

uint64_t FontMetricsGeneration() { return g_fontGeneration; }

TextLayout LayoutText(const std::vector<TextRun>& runs, const TextSettings& s, const FontMetrics& m) {
    TextLayout out;
    float size = std::max(0.f, s.fontSize);
    out.lineHeight = m.LineHeight(size) * s.lineSpacing;

    struct Item {
        char32_t c;
        Color color;
        bool bold;
        float adv;
        bool hardBreak;
    };
    std::vector<Item> items;
    size_t bytes = 0;
    for (const TextRun& r : runs) bytes += r.text.size() + 1;
    items.reserve(bytes);
    for (const TextRun& r : runs) {
        if (r.lineBreak) {
            items.push_back({U'\n', r.color, r.bold, 0.f, true});
            continue;
        }
        for (char32_t c : DecodeUtf8(r.text)) {
            // Done before measuring, so that the advance belongs to the letter that is drawn.
            if (s.uppercase) c = ToUpperLatin(c);
            items.push_back({c, r.color, r.bold, m.Advance(c, size, r.bold), false});
        }
    }

    // Break into lines: at spaces, before wide characters, or inside a word
    // that alone is longer than the line.
    std::vector<std::vector<Item>> lines(1);
    float lineWidth = 0.f;
    float wrapWidth = s.rect.width;
    for (const Item& it : items) {
        if (it.hardBreak) {
            lines.emplace_back();
            lineWidth = 0.f;
            continue;
        }
        std::vector<Item>& line = lines.back();
        // Spaces never start a wrap and may hang past the edge. An empty line takes its first
        // character however narrow the rectangle is. The small tolerance keeps rounding from
        // wrapping text that fits exactly.
        if (s.wrap && wrapWidth > 0.f && !IsSpace(it.c) && !line.empty() && lineWidth + it.adv > wrapWidth + 1e-3f) {
            // find the last break opportunity
            size_t cut = line.size();
            // Stops just after the last space or wide character. With advances of 5 and a width of
            // 20, the d of "ab cd" overflows: cut is 3, "c" is carried over and the lines become
            // "ab" and "cd". A cut of 0 means one long word, which breaks right before the new
            // character.
            while (cut > 0 && !IsSpace(line[cut - 1].c) && !IsWideCharacter(line[cut - 1].c) && !IsWideCharacter(it.c)) {
                --cut;
            }
            if (IsWideCharacter(it.c)) cut = line.size();
            std::vector<Item> carry;
            if (cut > 0 && cut < line.size()) {
                carry.assign(line.begin() + static_cast<long>(cut), line.end());
                line.resize(cut);
            }
            while (!line.empty() && IsSpace(line.back().c)) line.pop_back();
            // This may reallocate the outer vector and leave `line` dangling, so the code from
            // here on goes through lines.back().
            lines.emplace_back(std::move(carry));
            lineWidth = 0.f;
            for (const Item& c : lines.back()) lineWidth += c.adv;
        }
        lines.back().push_back(it);
        lineWidth += it.adv;
    }

    float total = out.lineHeight * static_cast<float>(lines.size());
    out.height = total;
    // Local y points up, so the spare height is taken off the top edge: with 100 high and 40 of
    // text, a middle anchor starts 30 down. Text taller than the rectangle makes the spare
    // negative and overflows evenly when centred.
    float top = s.rect.yMax() - (s.rect.height - total) * AnchorFactorY(s.alignment);
    float fx = AnchorFactorX(s.alignment);
    for (size_t li = 0; li < lines.size(); ++li) {
        const std::vector<Item>& line = lines[li];
        float w = 0.f, visible = 0.f;
        for (const Item& it : line) {
            w += it.adv;
            // Trailing spaces stay in the glyphs but not in the width, so they do not shift
            // centred or right-aligned lines.
            if (!IsSpace(it.c)) visible = w;
        }
        out.lineWidths.push_back(visible);
        out.width = std::max(out.width, visible);
        float x = s.rect.x + (s.rect.width - visible) * fx;
        float lineTop = top - out.lineHeight * static_cast<float>(li);
        for (const Item& it : line) {
            out.glyphs.push_back({it.c, {x, lineTop}, it.adv, it.color, it.bold, static_cast<int>(li)});
            x += it.adv;
        }
    }
    return out;
}

void BuildTextMesh(const TextLayout& layout, float fontSize, const FontMetrics& m, UiMesh& out) {
    out.texture = m.texture();
    for (const LaidGlyph& g : layout.glyphs) {
        Rect box, uv;
        if (!m.Glyph(g.codepoint, fontSize, g.bold, box, uv)) continue;
        // The box is measured downward from the line's top, the quad upward from its bottom edge:
        // pen y 100, box y 5 and height 17 put that edge at 78.
        Rect quad{g.pen.x + box.x, g.pen.y - box.y - box.height, box.width, box.height};
        // the quad's bottom edge takes the texture's lower row (v grows down)
        Rect tex{uv.x, uv.y + uv.height, uv.width, -uv.height};
        out.AddQuad(quad, tex, g.color);
    }
}

}  // namespace engine
