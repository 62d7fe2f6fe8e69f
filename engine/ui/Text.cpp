/*
 * Parses a label's raw string into styled runs afresh on each call, then uses them for the shown
 * string, the layout, the mesh or the preferred size.
 */
#include "engine/ui/Text.h"

#include "engine/ui/RectTransform.h"

namespace engine {

std::vector<TextRun> Text::Runs() const {
    bool bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    return ParseRichText(text, color, bold, supportRichText);
}

std::string Text::displayedText() const {
    std::string out;
    for (const TextRun& r : Runs()) {
        if (r.lineBreak) {
            out += '\n';
            continue;
        }
        if (!uppercase) {
            out += r.text;
            continue;
        }
        // Upper-casing works on whole code points, since a UTF-8 letter such as é spans two bytes.
        std::u32string u = DecodeUtf8(r.text);
        for (char32_t& c : u) c = ToUpperLatin(c);
        out += EncodeUtf8(u);
    }
    return out;
}

TextLayout Text::Layout() const {
    TextSettings s;
    s.fontSize = static_cast<float>(fontSize);
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.uppercase = uppercase;
    if (RectTransform* rt = rectTransform()) s.rect = rt->rect();
    return LayoutText(Runs(), s, ActiveFontMetrics());
}

void Text::PopulateMesh(UiMesh& out) const {
    if (text.empty() || !rectTransform()) return;
    BuildTextMesh(Layout(), static_cast<float>(fontSize), ActiveFontMetrics(), out);
}

Vec2 Text::preferredSize() const {
    TextSettings s;
    s.fontSize = static_cast<float>(fontSize);
    s.lineSpacing = lineSpacing;
    s.uppercase = uppercase;
    s.wrap = false;
    std::vector<TextRun> runs = Runs();
    float width = LayoutText(runs, s, ActiveFontMetrics()).width;
    RectTransform* rt = rectTransform();
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.rect = rt ? rt->rect() : Rect{};
    float height = LayoutText(runs, s, ActiveFontMetrics()).height;
    return {width, height};
}

}  // namespace engine
