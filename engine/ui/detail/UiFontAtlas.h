// The UI's font atlas for the window: the distribution's Latin font (regular
// and bold) with Latin-1 and punctuation, merged with a CJK font for the few
// CJK characters the game shows. Fonts are looked up under the system font
// folders at run time; without them the atlas falls back to Dear ImGui's
// built-in font (and says so in the log). Headless layouts never use it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/drawing/TextLayout.h"

#include <imgui.h>

namespace engine {

class UiFontAtlas final : public FontMetrics {
public:
    struct Sources {
        std::string regular;  // a Latin sans-serif .ttf
        std::string bold;
        std::string cjk;      // a .ttf or .ttc with the CJK glyphs
    };
    // The CJK characters the game's strings use (combo, reward, free).
    static const std::u32string kGameCjkCharacters;
    static constexpr float kBakeSize = 32.f;  // px; drawn sizes scale from it

    UiFontAtlas();
    ~UiFontAtlas() override;
    UiFontAtlas(const UiFontAtlas&) = delete;
    UiFontAtlas& operator=(const UiFontAtlas&) = delete;

    // Searches the font folders (default: /usr/share/fonts, /usr/local/share/fonts).
    static Sources FindSystemFonts(const std::vector<std::string>& folders = {});
    // Builds the atlas. False when the Latin font is missing: the built-in
    // font is used instead. Extra characters are added to the CJK set.
    bool Build(const Sources& sources, std::u32string extraCharacters = {});
    bool built() const { return regular_ != nullptr; }
    bool usingFallback() const { return fallback_; }
    bool HasGlyph(char32_t c) const;

    // The atlas pixels (RGBA, 4 bytes a pixel) for uploading as a texture.
    void GetPixels(unsigned char*& pixels, int& width, int& height);
    ImFontAtlas& atlas() { return *atlas_; }
    ImFont* regularFont() const { return regular_; }
    // The renderer's texture handle for the atlas, once uploaded.
    void SetTextureId(ImTextureID id);
    ImTextureID textureId() const;
    // The atlas point that is plain white (solid colours draw with it).
    Vec2 whitePixelUv() const;

    float Advance(char32_t c, float size, bool bold) const override;
    float LineHeight(float size) const override;
    bool Glyph(char32_t c, float size, bool bold, Rect& box, Rect& uv) const override;
    UiTextureKind texture() const override { return UiTextureKind::Font; }

private:
    ImFont* FontFor(bool bold) const { return bold && bold_ ? bold_ : regular_; }
    std::unique_ptr<ImFontAtlas> atlas_;
    ImFont* regular_ = nullptr;  // owned by the atlas
    ImFont* bold_ = nullptr;
    bool fallback_ = false;
    std::vector<ImWchar> cjkRanges_;  // the atlas reads them whenever it rebuilds
};

}  // namespace engine
