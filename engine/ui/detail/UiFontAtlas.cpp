/*
 * Finds font files, bakes them into one Dear ImGui atlas and answers text layout's questions about
 * glyph sizes and texture positions. FindSystemFonts supplies the paths and Build turns them into
 * a regular font and, when possible, a bold one, both merged with the CJK glyphs. Build has to run
 * before the measuring calls, which return zero or false while there is no regular font.
 * Measurements are stored at the bake size and scaled to the requested size on each call.
 */
#include "engine/ui/detail/UiFontAtlas.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Latin-1, general punctuation and the currency signs.
const ImWchar kLatinRanges[] = {0x0020, 0x00FF, 0x2000, 0x206F, 0x20A0, 0x20CF, 0};

// Listed by preference: the search takes the earliest name that exists in any folder.
const char* const kRegularNames[] = {"DejaVuSans.ttf", "LiberationSans-Regular.ttf", "FreeSans.ttf",
                                     "NotoSans-Regular.ttf"};
const char* const kBoldNames[] = {"DejaVuSans-Bold.ttf", "LiberationSans-Bold.ttf", "FreeSansBold.ttf",
                                  "NotoSans-Bold.ttf"};
const char* const kCjkNames[] = {"wqy-microhei.ttc", "wqy-zenhei.ttc", "NotoSansCJK-Regular.ttc",
                                 "DroidSansFallbackFull.ttf"};

// A TrueType, OpenType or collection file by its first four bytes; the atlas
// builder assumes well-formed font data, so anything else is refused here.
bool LooksLikeFont(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char tag[4] = {};
    // The read also fails for a missing file or one shorter than four bytes, so both are refused.
    if (!in.read(tag, 4)) return false;
    std::string_view t(tag, 4);
    // The explicit length is needed because the tag begins with a zero byte, which would otherwise
    // end the string at once.
    return t == std::string_view("\0\1\0\0", 4) || t == "OTTO" || t == "true" || t == "ttcf";
}

}  // namespace

const std::u32string UiFontAtlas::kGameCjkCharacters = U"连击奖励免费";

UiFontAtlas::UiFontAtlas() : atlas_(std::make_unique<ImFontAtlas>()) {}
UiFontAtlas::~UiFontAtlas() = default;

UiFontAtlas::Sources UiFontAtlas::FindSystemFonts(const std::vector<std::string>& folders) {
    std::vector<std::string> roots = folders;
    if (roots.empty()) roots = {"/usr/share/fonts", "/usr/local/share/fonts"};
    std::vector<std::filesystem::path> files;
    for (const std::string& root : roots) {
        std::error_code ec;
        std::filesystem::recursive_directory_iterator it(root, std::filesystem::directory_options::skip_permission_denied, ec);
        // Errors go to `ec` instead of being thrown, so a missing folder is simply passed over.
        // Each increment sets `ec` anew, so a failed file check skips one entry without ending the
        // walk.
        for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_regular_file(ec)) files.push_back(it->path());
        }
    }
    auto pick = [&](const char* const* names, size_t count) {
        // Names form the outer loop, so a preferred name in the last folder beats a lesser one in
        // the first. An empty string means none was found.
        for (size_t i = 0; i < count; ++i) {
            for (const auto& f : files) {
                if (f.filename() == names[i]) return f.string();
            }
        }
        return std::string();
    };
    Sources s;
    s.regular = pick(kRegularNames, std::size(kRegularNames));
    s.bold = pick(kBoldNames, std::size(kBoldNames));
    s.cjk = pick(kCjkNames, std::size(kCjkNames));
    return s;
}

bool UiFontAtlas::Build(const Sources& sources, std::u32string extra) {
    atlas_->Clear();
    // Clearing the atlas destroyed its fonts, so the old pointers must go too.
    regular_ = bold_ = nullptr;
    fallback_ = false;

    std::set<char32_t> cjk(kGameCjkCharacters.begin(), kGameCjkCharacters.end());
    for (char32_t c : extra) {
        // Characters up to U+00FF already come from the Latin ranges, and those above U+FFFF do
        // not fit a 16-bit ImWchar. So U+4E2D is added, while U+00E9 and U+1F600 are not.
        if (c > 0x00FF && c <= 0xFFFF) cjk.insert(c);
    }
    cjkRanges_.clear();
    // The atlas takes ranges as first and last pairs ended by a zero, so a single character is
    // written twice. The set has already removed duplicates.
    for (char32_t c : cjk) {
        cjkRanges_.push_back(static_cast<ImWchar>(c));
        cjkRanges_.push_back(static_cast<ImWchar>(c));
    }
    cjkRanges_.push_back(0);

    auto usable = [](const std::string& path, const char* what) {
        if (path.empty()) return false;
        if (!LooksLikeFont(path)) {
            Log::Warning("UI font: {} font '{}' is missing or not a font file", what, path);
            return false;
        }
        return true;
    };
    bool haveCjk = usable(sources.cjk, "CJK");
    auto addFont = [&](const std::string& path) -> ImFont* {
        ImFontConfig cfg;
        cfg.OversampleH = 2;
        cfg.OversampleV = 1;
        ImFont* f = atlas_->AddFontFromFileTTF(path.c_str(), kBakeSize, &cfg, kLatinRanges);
        if (f && haveCjk) {
            ImFontConfig merge;
            // Merging adds glyphs to the font added just before, so this must directly follow its
            // base font.
            merge.MergeMode = true;
            merge.OversampleH = 1;
            atlas_->AddFontFromFileTTF(sources.cjk.c_str(), kBakeSize, &merge, cjkRanges_.data());
        }
        return f;
    };

    if (usable(sources.regular, "Latin")) regular_ = addFont(sources.regular);
    if (!regular_) {
        Log::Warning("UI font: no Latin font found under the system font folders; using the built-in font");
        ImFontConfig cfg;
        cfg.SizePixels = kBakeSize;
        regular_ = atlas_->AddFontDefault(&cfg);
        // On this path `bold_` stays null, and FontFor then gives the regular font for bold text
        // as well.
        fallback_ = true;
    } else if (usable(sources.bold, "bold")) {
        bold_ = addFont(sources.bold);
    }
    if (!haveCjk) Log::Warning("UI font: no CJK font found; the game's CJK characters draw as '?'");
    if (!atlas_->Build()) {
        Log::Error("UI font: the font atlas could not be built");
        atlas_->Clear();
        regular_ = bold_ = nullptr;
        return false;
    }
    Log::Info("UI font atlas: {}{}{}", fallback_ ? std::string("built-in font") : sources.regular,
              bold_ ? " + " + sources.bold : std::string(), haveCjk ? " + " + sources.cjk : std::string());
    // False here still leaves a usable built-in font, unlike the failed build above; built() tells
    // the two apart.
    return !fallback_;
}

bool UiFontAtlas::HasGlyph(char32_t c) const {
    if (!regular_ || c > 0xFFFF) return false;
    // The lookup without fallback reports a missing character as missing, where Advance and Glyph
    // would accept a substitute.
    return regular_->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr;
}

void UiFontAtlas::GetPixels(unsigned char*& pixels, int& width, int& height) {
    // The pixels stay owned by the atlas, so the caller must not free them.
    atlas_->GetTexDataAsRGBA32(&pixels, &width, &height);
}

void UiFontAtlas::SetTextureId(ImTextureID id) { atlas_->SetTexID(id); }
ImTextureID UiFontAtlas::textureId() const { return atlas_->TexID; }
Vec2 UiFontAtlas::whitePixelUv() const { return {atlas_->TexUvWhitePixel.x, atlas_->TexUvWhitePixel.y}; }

float UiFontAtlas::Advance(char32_t c, float size, bool bold) const {
    ImFont* f = FontFor(bold);
    if (!f) return 0.f;
    // Without the swap to U+FFFD, a 16-bit cast would keep only the low bits and turn U+1F600 into
    // the unrelated U+F600.
    const ImFontGlyph* g = f->FindGlyph(static_cast<ImWchar>(c > 0xFFFF ? 0xFFFD : c));
    float adv = g ? g->AdvanceX : f->FallbackAdvanceX;
    // An advance of 16 at the bake size of 32 becomes 8 at size 16.
    return adv * size / f->FontSize;
}

float UiFontAtlas::LineHeight(float size) const {
    ImFont* f = FontFor(false);
    return f ? size : 0.f;  // the atlas bakes a line as tall as the font size
}

bool UiFontAtlas::Glyph(char32_t c, float size, bool bold, Rect& box, Rect& uv) const {
    ImFont* f = FontFor(bold);
    if (!f) return false;
    const ImFontGlyph* g = f->FindGlyph(static_cast<ImWchar>(c > 0xFFFF ? 0xFFFD : c));
    // A space has no visible shape, so nothing is drawn for it, though Advance still gives its
    // width.
    if (!g || !g->Visible) return false;
    float s = size / f->FontSize;
    // Corners become origin and size: X0 = 2 and X1 = 18 at half scale give x = 1 and width 8.
    // Texture coordinates are not scaled, since they address the baked image.
    box = {g->X0 * s, g->Y0 * s, (g->X1 - g->X0) * s, (g->Y1 - g->Y0) * s};
    uv = {g->U0, g->V0, g->U1 - g->U0, g->V1 - g->V0};
    return true;
}

}  // namespace engine
