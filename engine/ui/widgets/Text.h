// A label: the raw string (what tests read), size, colour, alignment,
// optional upper case and the rich-text subset (RichText.h), laid out in the
// element's rectangle. Lines wrap at the rectangle's width (or not, with
// Overflow); lines past its height still draw, so a tight HUD label never
// goes blank. Italic draws upright: the atlas has no italic face.
//
// The parsed runs, the laid-out lines and the preferred size are cached and
// built again only when what they depend on changes: the string, colour,
// size, style, alignment, rich-text and upper-case flags, line spacing, wrap
// mode, the rectangle, or the font's metrics (FontMetricsGeneration).
#pragma once

#include <string>

#include "engine/ui/widgets/Graphic.h"
#include "engine/ui/drawing/TextLayout.h"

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
    void MixMeshInputs(UiSignature& s) const override;
    void MixLayoutInputs(UiSignature& s) const override;

    // How many times the runs and the lines were laid out again (tests).
    uint64_t layoutBuilds() const { return layoutBuilds_; }

private:
    // What the cached runs were parsed from.
    struct RunKey {
        std::string text;
        Color color;
        bool bold = false;
        bool richText = true;
        bool operator==(const RunKey&) const = default;
    };
    // What the cached lines were laid out with.
    struct LineKey {
        TextSettings settings;
        uint64_t font = 0;
        bool operator==(const LineKey&) const = default;
    };
    const std::vector<TextRun>& CachedRuns() const;
    const TextLayout& CachedLayout() const;
    TextSettings Settings() const;

    mutable bool runsValid_ = false;
    mutable RunKey runKey_;
    mutable std::vector<TextRun> runs_;
    mutable bool layoutValid_ = false;
    mutable LineKey lineKey_;
    mutable TextLayout layout_;
    mutable bool preferredValid_ = false;
    mutable LineKey preferredKey_;
    mutable Vec2 preferred_;
    mutable uint64_t layoutBuilds_ = 0;
    // The string as the signatures last saw it, and how often it changed.
    mutable std::string textSeen_;
    mutable uint64_t textVersion_ = 0;
};

}  // namespace engine
