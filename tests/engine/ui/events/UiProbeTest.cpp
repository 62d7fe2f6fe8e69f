/*
 * Looks up widgets in a live UI by path, name or shown text, clicks them through the event system,
 * lists the texts on screen and passes one frame's draw list to Dear ImGui. The fixture places two
 * stretched panels under the canvas root: Menu with a button, and a hidden Shop with a coin label.
 * Creation order matters, because later siblings draw over earlier ones and take their presses.
 */
#include <imgui.h>

#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Text.h"
#include "engine/ui/detail/UiImGui.h"
#include "engine/ui/events/UiProbe.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

class UiProbeTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        RectTransform& menu = ui::CreateStretched("Menu", root());
        Button& play = ui::CreateButton("Play", menu, {0.5f, 0.5f}, {0, 100}, {300, 100}, "Play");
        play.onClick.AddListener([this] { ++plays; });
        RectTransform& shop = ui::CreateStretched("Shop", root());
        ui::CreateText("Coins", shop, {1, 1}, {-20, -20}, {300, 60}, "<color=#FFD700>1,250</color>");
        // Hidden after its label is built, so lookups have an inactive target and the first text
        // listing holds the button's label alone.
        shop.gameObject().SetActive(false);
    }
    int plays = 0;
};

TEST_F(UiProbeTest, FindsByPathNameAndShownText) {
    GameObject* byPath = UiProbe::Find("Canvas/Menu/Play");
    ASSERT_NE(byPath, nullptr);
    EXPECT_EQ(UiProbe::Find("Play"), byPath);
    EXPECT_EQ(UiProbe::Find("Menu/Play"), byPath);
    EXPECT_EQ(UiProbe::Find("Canvas/Menu/Nope"), nullptr);
    // The match is the object that holds the Text, here the button's child, and not the button
    // itself.
    EXPECT_EQ(UiProbe::FindByText("Play"), UiProbe::Find("Canvas/Menu/Play/Text"));
    // hidden panels are found too, so tests can read their active flags
    GameObject* coins = UiProbe::FindByText("1,250");
    ASSERT_NE(coins, nullptr);
    EXPECT_FALSE(coins->activeInHierarchy());
    EXPECT_EQ(UiProbe::Get<Text>("Canvas/Shop/Coins")->text, "<color=#FFD700>1,250</color>");
}

TEST_F(UiProbeTest, ClicksGoThroughTheEventSystem) {
    GameObject& play = *UiProbe::Find("Play");
    EXPECT_TRUE(UiProbe::Click(play));
    EXPECT_EQ(plays, 1);

    // a covering panel takes the press
    Image& curtain = ui::CreateImage("Curtain", root(), {0.5f, 0.5f}, {}, {1920, 1080}, {0, 0, 0, 0.5f});
    // The curtain is a later sibling of Menu and covers the screen centre, so the press lands on
    // it; the false result and the unchanged count must agree.
    EXPECT_FALSE(UiProbe::Click(play));
    EXPECT_EQ(plays, 1);
    // The curtain is still drawn, but pointer hits now pass through to the button.
    curtain.raycastTarget = false;
    EXPECT_TRUE(UiProbe::Click(play));
    EXPECT_EQ(plays, 2);

    // a hidden widget cannot be clicked
    UiProbe::Find("Menu")->SetActive(false);
    // Play's own active flag is untouched; the click is refused because its parent is off.
    EXPECT_FALSE(UiProbe::Click(play));
    EXPECT_EQ(plays, 2);
    // Exactly one: the click blocked by the curtain must not have logged this warning as well.
    EXPECT_EQ(Log::CountContaining("not active", LogLevel::Warning), 1);
}

TEST_F(UiProbeTest, TextsListWhatIsOnScreenInDrawOrder) {
    EXPECT_EQ(UiProbe::Texts(), (std::vector<std::string>{"Play"}));
    UiProbe::Find("Shop")->SetActive(true);
    EXPECT_EQ(UiProbe::Texts(), (std::vector<std::string>{"Play", "<color=#FFD700>1,250</color>"}));
    // Given a root, the listing is limited to that subtree, and the colour tags stay in the
    // strings.
    EXPECT_EQ(UiProbe::Texts(*UiProbe::Find("Shop")), (std::vector<std::string>{"<color=#FFD700>1,250</color>"}));
}

// The draw list handed to Dear ImGui, without a window: the same triangles,
// y flipped, solid colours on the white texel.
TEST_F(UiProbeTest, DrawListGoesIntoAnImGuiDrawList) {
    ImGuiContext* ctx = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // no settings file from a test
    io.DisplaySize = ImVec2(kScreenW, kScreenH);
    io.DeltaTime = 1.f / 60.f;
    unsigned char* px;
    int w, h;
    // Fetching the pixels builds the font atlas. NewFrame needs it built, and TexUvWhitePixel has
    // no useful value before that.
    io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    ImTextureID fontTex = reinterpret_cast<ImTextureID>(static_cast<intptr_t>(7));
    io.Fonts->SetTexID(fontTex);

    Image& swatch = ui::CreateImage("Swatch", root(), {0, 0}, {100, 200}, {50, 20}, Color::red());
    (void)swatch;
    UiDrawList list;
    es().BuildDrawList(list);

    ImGui::NewFrame();
    UiImGuiTextures tex;
    tex.font = fontTex;
    tex.whiteUv = io.Fonts->TexUvWhitePixel;
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    SubmitToImGui(list, *dl, tex);
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    ASSERT_NE(data, nullptr);
    int vertices = 0;
    bool sawSwatch = false;
    for (int i = 0; i < data->CmdListsCount; ++i) {
        const ImDrawList* l = data->CmdLists[i];
        vertices += l->VtxBuffer.Size;
        // ImGui's default packing puts alpha in the top byte and red in the lowest, so opaque red
        // reads 0xFF0000FF.
        for (const ImDrawVert& v : l->VtxBuffer) {
            // the swatch's bottom-left corner (100, 200) is 880 px below the top
            if (std::abs(v.pos.x - 100.f) < 1e-3f && std::abs(v.pos.y - 880.f) < 1e-3f && v.col == 0xFF0000FFu) {
                sawSwatch = true;
                EXPECT_FLOAT_EQ(v.uv.x, io.Fonts->TexUvWhitePixel.x);
            }
        }
        for (const ImDrawCmd& cmd : l->CmdBuffer) {
            // ImGui can leave a command with no elements in a list, so those are skipped.
            if (cmd.ElemCount > 0) {
                EXPECT_EQ(cmd.TextureId, fontTex);
            }
        }
    }
    size_t expected = 0;
    for (const UiDrawBatch& b : list.batches) expected += b.mesh.vertices.size();
    // Nothing else draws in this frame, so equal totals mean no vertex was lost or added on the
    // way.
    EXPECT_EQ(static_cast<size_t>(vertices), expected);
    // Without this flag the uv check in the loop would pass unnoticed if no vertex matched.
    EXPECT_TRUE(sawSwatch);
    ImGui::DestroyContext(ctx);
}

}  // namespace
