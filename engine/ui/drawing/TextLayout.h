// Measuring and placing text: glyph metrics (fixed widths headless, the font
// atlas in the window) and the line layout shared by drawing, preferred
// sizes and tests.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/ui/widgets/RichText.h"
#include "engine/ui/drawing/UiMesh.h"

namespace engine {

enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
// 0 (left/upper) .. 1 (right/lower) of an anchor along x and along y downward.
float AnchorFactorX(TextAnchor a);
float AnchorFactorY(TextAnchor a);

class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    virtual float Advance(char32_t c, float size, bool bold) const = 0;
    virtual float LineHeight(float size) const = 0;
    // The glyph's box relative to the pen (x right) and the line's top (y
    // down), in pixels at `size`, and its texture region (texture-native,
    // v down). False for glyphs that draw nothing (spaces).
    virtual bool Glyph(char32_t c, float size, bool bold, Rect& box, Rect& uv) const = 0;
    virtual UiTextureKind texture() const = 0;
};

// Headless metrics: every glyph the same width (CJK and other wide
// characters twice as wide), so layouts are the same on every machine.
class FixedFontMetrics final : public FontMetrics {
public:
    static constexpr float kAdvance = 0.5f;      // em, narrow glyphs
    static constexpr float kWideAdvance = 1.0f;  // em, CJK and full-width glyphs
    static constexpr float kLineHeight = 1.2f;   // em
    float Advance(char32_t c, float size, bool bold) const override;
    float LineHeight(float size) const override { return size * kLineHeight; }
    bool Glyph(char32_t c, float size, bool bold, Rect& box, Rect& uv) const override;
    UiTextureKind texture() const override { return UiTextureKind::Solid; }
};

bool IsWideCharacter(char32_t c);

// The metrics text is laid out with: the installed atlas in the window, the
// fixed metrics until one is installed (and always headless).
const FontMetrics& ActiveFontMetrics();
void SetActiveFontMetrics(std::shared_ptr<const FontMetrics> metrics);
// Rises whenever the active metrics are replaced: cached text layouts compare it.
uint64_t FontMetricsGeneration();

struct TextSettings {
    float fontSize = 14.f;
    float lineSpacing = 1.f;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool uppercase = false;
    Rect rect;  // the area to place lines in (its width wraps)
    bool operator==(const TextSettings&) const = default;
};

struct LaidGlyph {
    char32_t codepoint = 0;
    Vec2 pen;  // x of the glyph's start and y of its line's top, local space (y up)
    float advance = 0.f;
    Color color;
    bool bold = false;
    int line = 0;
};

struct TextLayout {
    std::vector<LaidGlyph> glyphs;   // spaces included
    std::vector<float> lineWidths;   // without trailing spaces
    float lineHeight = 0.f;
    float width = 0.f;   // the widest line
    float height = 0.f;  // all lines
};

TextLayout LayoutText(const std::vector<TextRun>& runs, const TextSettings& settings, const FontMetrics& metrics);
// Glyph quads of a layout, in local space, for drawing.
void BuildTextMesh(const TextLayout& layout, float fontSize, const FontMetrics& metrics, UiMesh& out);

}  // namespace engine
