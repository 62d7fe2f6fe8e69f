/*
 * Checks the way a string reaches the screen: it is split into coloured and bold runs, decoded to
 * characters, laid out as glyphs with wrapping and alignment, then turned into a mesh and draw
 * batches. The parser tests call free functions and need no scene, while the TextTest fixture
 * creates Text widgets under the test root. The last two tests drive the font atlas directly, once
 * with the fonts found on the machine and once with a damaged file that forces the fallback.
 */
#include <filesystem>
#include <fstream>

#include "engine/ui/widgets/RichText.h"
#include "engine/ui/widgets/Text.h"
#include "engine/ui/detail/UiFontAtlas.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

const Color kWhite = Color::white();

TEST(RichText, ParsesColouredLineBreakAndBoldRuns) {
    // The newline becomes a run of its own with lineBreak set, so two pieces of text give three
    // runs. The hex byte 0B is 11, hence the blue of 11/255. The bold run has no colour tag and
    // takes the base colour passed in.
    std::vector<TextRun> runs = ParseRichText("<color=#00FF0B>3000</color>\n<b>x</b>", kWhite, false);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "3000");
    EXPECT_EQ(runs[0].color, Color(0.f, 1.f, 11.f / 255.f, 1.f));
    EXPECT_FALSE(runs[0].bold);
    EXPECT_TRUE(runs[1].lineBreak);
    EXPECT_EQ(runs[2].text, "x");
    EXPECT_TRUE(runs[2].bold);
    EXPECT_EQ(runs[2].color, kWhite);
}

struct PlainCase {
    const char* raw;
    const char* shown;
};

class RichTextPlain : public testing::TestWithParam<PlainCase> {};

TEST_P(RichTextPlain, ShowsWhatIsNotAValidTag) {
    EXPECT_EQ(StripRichText(GetParam().raw), GetParam().shown);
}

// Unknown tags, colours that are not hex, stray closing tags and lone angle brackets stay as text.
// An opened colour that is not closed still counts as a tag, quotes around the colour are
// accepted, and a carriage return before a newline is dropped.
INSTANTIATE_TEST_SUITE_P(
    Strings, RichTextPlain,
    testing::Values(PlainCase{"Congrats!!! You Have Won <color=#00FF0B><b>1000 Coins.</b></color>",
                              "Congrats!!! You Have Won 1000 Coins."},
                    PlainCase{"a </b> b", "a </b> b"},             // closing tag with nothing open
                    PlainCase{"<color=#XYZ>bad</color>", "<color=#XYZ>bad</color>"},
                    PlainCase{"<color=#FF0000>open to the end", "open to the end"},
                    PlainCase{"<i>not ours</i>", "<i>not ours</i>"},
                    PlainCase{"line\r\nnext", "line\nnext"},
                    PlainCase{"1 < 2 > 0", "1 < 2 > 0"},
                    PlainCase{"<color=\"#112233\">q</color>", "q"}));

TEST(RichText, NestedColoursRestoreTheOuterOne) {
    auto runs = ParseRichText("<color=#FF0000>a<color=#0000FF>b</color>c</color>d", kWhite, false);
    // Open colours nest like a stack: the first closing tag ends blue and returns to red for "c",
    // the second returns to the base colour for "d".
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].color, Color::red());
    EXPECT_EQ(runs[1].color, Color::blue());
    EXPECT_EQ(runs[2].color, Color::red());
    EXPECT_EQ(runs[3].color, kWhite);
}

TEST(RichText, Utf8RoundTripAndDamagedBytes) {
    std::string s = "x 奖励 é";
    EXPECT_EQ(EncodeUtf8(DecodeUtf8(s)), s);
    // The literal is split before "b" because a hex escape takes in all hex digits that follow, so
    // "b" would become part of the escape. Both damaged bytes turn into their own U+FFFD, and the
    // "b" after them survives.
    std::u32string d = DecodeUtf8(std::string("a\xE5\xA5") + "b");  // a cut three-byte sequence
    EXPECT_EQ(d, U"a\uFFFD\uFFFDb");
}

class TextTest : public uitest::UiTest {
protected:
    Text& MakeText(std::string s, Vec2 size = {400, 100}) {
        return ui::CreateText("T", root(), {0.5f, 0.5f}, {}, size, std::move(s), 20, TextAnchor::UpperLeft);
    }
};

TEST_F(TextTest, CjkLaysOutWithNonZeroAdvances) {
    Text& t = MakeText("x 奖励");
    TextLayout l = t.Layout();
    ASSERT_EQ(l.glyphs.size(), 4u);
    for (const LaidGlyph& g : l.glyphs) EXPECT_GT(g.advance, 0.f);
    EXPECT_GT(l.glyphs[2].advance, l.glyphs[0].advance);  // wide glyphs take more room
    EXPECT_GT(l.glyphs[3].pen.x, l.glyphs[2].pen.x);
    UiMesh m;
    t.PopulateMesh(m);
    EXPECT_EQ(m.indices.size(), 3u * 6u);  // the space draws nothing
}

TEST_F(TextTest, WrapsAtSpacesAndAlignsLines) {
    // fixed metrics: 0.5 em a glyph, 20 px text: 10 px a glyph; 100 px wide holds 10
    Text& t = MakeText("aaaa bbbb cccc", {100, 200});
    TextLayout l = t.Layout();
    ASSERT_EQ(l.lineWidths.size(), 2u);
    EXPECT_FLOAT_EQ(l.lineWidths[0], 90.f);  // "aaaa bbbb"
    EXPECT_FLOAT_EQ(l.lineWidths[1], 40.f);  // "cccc"
    t.alignment = TextAnchor::MiddleRight;
    l = t.Layout();
    const LaidGlyph& last = l.glyphs.back();
    EXPECT_FLOAT_EQ(last.pen.x + last.advance, 50.f);  // right edge of a 100-wide rect around 0
    // The block is centred on y = 0, so the first line starts half the total height above it.
    EXPECT_NEAR(l.glyphs.front().pen.y, l.height * 0.5f, 1e-3f);

    t.horizontalOverflow = Text::HorizontalWrapMode::Overflow;
    EXPECT_EQ(t.Layout().lineWidths.size(), 1u);
    // Without wrapping the 14 characters, spaces included, stay on one line at 10 px each.
    EXPECT_FLOAT_EQ(t.preferredSize().x, 140.f);
}

TEST_F(TextTest, UpperCaseShowsButKeepsTheRawString) {
    Text& t = MakeText("Speed <b>é</b>");
    t.uppercase = true;
    EXPECT_EQ(t.displayedText(), "SPEED É");
    EXPECT_EQ(t.text, "Speed <b>é</b>");
    // With rich text off the tags are ordinary characters, so they are shown and upper-cased too.
    t.supportRichText = false;
    EXPECT_EQ(t.displayedText(), "SPEED <B>É</B>");
}

TEST_F(TextTest, RunColoursReachTheDrawnGlyphs) {
    Text& t = MakeText("a<color=#FF0000>b</color>");
    t.color = {1, 1, 1, 0.5f};
    UiDrawList list;
    es().BuildDrawList(list);
    const UiDrawBatch* b = list.Find(&t);
    ASSERT_NE(b, nullptr);
    // Four vertices a glyph: 0 to 3 belong to "a", 4 to 7 to "b".
    ASSERT_EQ(b->mesh.vertices.size(), 8u);
    EXPECT_EQ(b->mesh.vertices[0].color, Color(1, 1, 1, 0.5f));
    EXPECT_EQ(b->mesh.vertices[4].color, Color(1, 0, 0, 0.5f));  // the tag colour keeps the text's alpha
}

// The window's atlas, built from the distribution's fonts when they exist.
TEST(UiFontAtlasTest, SystemFontsCarryTheGameCjkCharacters) {
    UiFontAtlas::Sources src = UiFontAtlas::FindSystemFonts();
    if (src.regular.empty() || src.cjk.empty()) GTEST_SKIP() << "no Latin or CJK font installed";
    UiFontAtlas atlas;
    ASSERT_TRUE(atlas.Build(src));
    EXPECT_FALSE(atlas.usingFallback());
    for (char32_t c : std::u32string(U"x 连击奖励免费é€")) {
        EXPECT_TRUE(atlas.HasGlyph(c)) << static_cast<uint32_t>(c);
    }
    EXPECT_GT(atlas.Advance(U'奖', 20.f, false), atlas.Advance(U'x', 20.f, false));
    EXPECT_GT(atlas.Advance(U'x', 20.f, true), 0.f);
    Rect box, uv;
    ASSERT_TRUE(atlas.Glyph(U'励', 20.f, false, box, uv));
    EXPECT_GT(box.width, 0.f);
    EXPECT_GT(uv.width, 0.f);
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    atlas.GetPixels(px, w, h);
    EXPECT_NE(px, nullptr);
    EXPECT_GT(w * h, 0);
}

TEST(UiFontAtlasTest, MissingOrDamagedFontsFallBackToTheBuiltInFont) {
    Log::ClearCapture();
    test::TempFolder dir("ui-fonts");
    std::string bad = (dir / "broken.ttf").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // Build reads the file.
    std::ofstream(bad) << "this is not a font";
    UiFontAtlas atlas;
    // A false result means the requested fonts were not used, yet the atlas is still built and can
    // serve glyphs.
    EXPECT_FALSE(atlas.Build({bad, "", ""}));
    EXPECT_TRUE(atlas.built());
    EXPECT_TRUE(atlas.usingFallback());
    EXPECT_TRUE(atlas.HasGlyph(U'A'));
    EXPECT_GT(atlas.Advance(U'A', 20.f, false), 0.f);
    EXPECT_EQ(Log::CountContaining("not a font file", LogLevel::Warning), 1);
    EXPECT_EQ(Log::CountContaining("using the built-in font", LogLevel::Warning), 1);
    EXPECT_EQ(Log::CountContaining("no CJK font", LogLevel::Warning), 1);
    EXPECT_TRUE(UiFontAtlas::FindSystemFonts({(dir / "nowhere").string()}).regular.empty());
}

}  // namespace
