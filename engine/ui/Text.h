// A label: the raw string (what tests read), size, colour, alignment,
// optional upper case and the rich-text subset (RichText.h), laid out in the
// element's rectangle. Lines wrap at the rectangle's width (or not, with
// Overflow); lines past its height still draw, so a tight HUD label never
// goes blank. Italic draws upright: the atlas has no italic face.
#pragma once

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Text : public Graphic {
public:
    enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
    enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };

    std::string text;
    int fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool supportRichText = true;
    bool uppercase = false;  // shown upper-cased; `text` keeps what was set
    float lineSpacing = 1.f;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;

    // The string as shown: tags removed, upper-cased when asked.
    std::string displayedText() const;
    std::vector<TextRun> Runs() const;
    TextLayout Layout() const;

    void PopulateMesh(UiMesh& out) const override;
    bool hasPreferredSize() const override { return true; }
    // Width of the longest line unwrapped; height of the lines at the current width.
    Vec2 preferredSize() const override;
};

}  // namespace engine
