/*
 * Turns a label's string into styled runs, lines and a mesh, keeping the results in mutable caches
 * that const methods fill on demand. Each cache compares a key of its inputs when it is read,
 * because the public fields can change without notice. CachedRuns has to come before the validity
 * checks of the other two, since it is what marks them stale. The signature methods summarise the
 * same kind of inputs as numbers for change detection.
 */
#include "engine/ui/widgets/Text.h"

#include <bit>

#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/drawing/UiSignature.h"

namespace engine {

const std::vector<TextRun>& Text::CachedRuns() const {
    bool bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    if (!runsValid_ || runKey_.text != text || !(runKey_.color == color) || runKey_.bold != bold ||
        runKey_.richText != supportRichText) {
        runKey_ = RunKey{text, color, bold, supportRichText};
        runs_ = ParseRichText(text, color, bold, supportRichText);
        runsValid_ = true;
        // LineKey holds neither the string nor the runs, so a new text of the same size and
        // rectangle would otherwise keep the old lines and preferred size.
        layoutValid_ = false;
        preferredValid_ = false;
    }
    return runs_;
}

std::vector<TextRun> Text::Runs() const { return CachedRuns(); }

std::string Text::displayedText() const {
    std::string out;
    for (const TextRun& r : CachedRuns()) {
        if (r.lineBreak) {
            out += '\n';
            continue;
        }
        if (!uppercase) {
            out += r.text;
            continue;
        }
        // Case is changed per code point, as a Latin-1 letter such as é takes two bytes in UTF-8.
        // The cached runs stay as parsed.
        std::u32string u = DecodeUtf8(r.text);
        for (char32_t& c : u) c = ToUpperLatin(c);
        out += EncodeUtf8(u);
    }
    return out;
}

TextSettings Text::Settings() const {
    TextSettings s;
    s.fontSize = static_cast<float>(fontSize);
    s.lineSpacing = lineSpacing;
    s.alignment = alignment;
    s.wrap = horizontalOverflow == HorizontalWrapMode::Wrap;
    s.uppercase = uppercase;
    if (RectTransform* rt = rectTransform()) s.rect = rt->rect();
    return s;
}

const TextLayout& Text::CachedLayout() const {
    // Fetched first: this call may clear layoutValid_, which is tested below.
    const std::vector<TextRun>& runs = CachedRuns();
    TextSettings s = Settings();
    LineKey key{s, FontMetricsGeneration()};
    if (!layoutValid_ || !(key == lineKey_)) {
        layout_ = LayoutText(runs, s, ActiveFontMetrics());
        lineKey_ = key;
        layoutValid_ = true;
        ++layoutBuilds_;
    }
    return layout_;
}

TextLayout Text::Layout() const { return CachedLayout(); }

void Text::PopulateMesh(UiMesh& out) const {
    if (text.empty() || !rectTransform()) return;
    BuildTextMesh(CachedLayout(), static_cast<float>(fontSize), ActiveFontMetrics(), out);
}

Vec2 Text::preferredSize() const {
    const std::vector<TextRun>& runs = CachedRuns();
    TextSettings s = Settings();
    s.alignment = TextAnchor::UpperLeft;  // placement does not change the size
    TextSettings sized = s;
    sized.rect = {0, 0, s.rect.width, 0};  // nor does anything of the rectangle but its width
    LineKey key{sized, FontMetricsGeneration()};
    if (preferredValid_ && key == preferredKey_) return preferred_;
    // Two layouts are needed: the width comes from unwrapped lines, the height from lines wrapped
    // as now. A 300-unit line in a 100-unit rectangle reports a width of 300 with the height of
    // its wrapped lines. Neither pass touches layout_ or layoutBuilds_.
    TextSettings unwrapped = s;
    unwrapped.wrap = false;
    unwrapped.rect = {};
    float width = LayoutText(runs, unwrapped, ActiveFontMetrics()).width;
    float height = LayoutText(runs, s, ActiveFontMetrics()).height;
    preferred_ = {width, height};
    preferredKey_ = key;
    preferredValid_ = true;
    return preferred_;
}

void Text::MixLayoutInputs(UiSignature& s) const {
    // A string compare is cheaper than hashing it every frame.
    if (text != textSeen_) {
        textSeen_ = text;
        // The counter stands in for the string in the signature, so going back to an earlier text
        // still counts as a change.
        ++textVersion_;
    }
    s.Mix(textVersion_);
    // Each field has its own bits: style from 0, wrap mode from 4, rich text at 8, upper case at
    // 9. Bold, Overflow and rich text together give 1 + 16 + 256 = 273. A new style or mode value
    // must stay within its gap.
    const uint32_t flags = static_cast<uint32_t>(fontStyle) | static_cast<uint32_t>(horizontalOverflow) << 4 |
                           (supportRichText ? 1u : 0u) << 8 | (uppercase ? 1u : 0u) << 9;
    s.Mix(UiSignature::Pack(static_cast<uint32_t>(fontSize), flags));
    // The float's bits are taken as they are; a numeric cast would make spacings of 1.0 and 1.2
    // look equal.
    s.Mix(UiSignature::Pack(std::bit_cast<uint32_t>(lineSpacing), static_cast<uint32_t>(FontMetricsGeneration())));
}

void Text::MixMeshInputs(UiSignature& s) const {
    Graphic::MixMeshInputs(s);
    MixLayoutInputs(s);
    // Mixed here and not in MixLayoutInputs because alignment moves the lines without changing the
    // preferred size.
    s.Mix(static_cast<int>(alignment));
}

}  // namespace engine
