// The retained UI: an unchanged frame does no work, and no write is missed.
// Every write of the table shows in the next frame's draw list (which must
// equal one built from scratch) and in the next pointer pass's hit test.
#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/layout/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/layout/Layout.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Text.h"
#include "engine/ui/widgets/Toggle.h"
#include "engine/ui/events/UiProbe.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

// Compares two draw lists batch by batch and vertex by vertex, with exact equality and no
// tolerance. On false, why describes the first difference. On true it may still hold the name of
// the last batch compared, so read it only after a mismatch.
bool SameBatches(const UiDrawList& a, const UiDrawList& b, std::string& why) {
    if (a.batches.size() != b.batches.size()) {
        why = std::to_string(a.batches.size()) + " batches against " + std::to_string(b.batches.size());
        return false;
    }
    for (size_t i = 0; i < a.batches.size(); ++i) {
        const UiDrawBatch& x = a.batches[i];
        const UiDrawBatch& y = b.batches[i];
        // The source may be gone by the time of the comparison, so the name falls back to "?" when
        // it is null.
        const Graphic* g = x.source.get();
        // Written before the batch is compared, so that each return of false below already has its
        // text.
        why = "batch " + std::to_string(i) + " (" + (g ? g->gameObject().name : std::string("?")) + ")";
        // The clip rectangle counts only when both batches are clipped; the clipped flags have
        // been found equal by then. The vertex counts must match here, since the loop below
        // indexes both meshes by the size of the first.
        if (!(x.source == y.source) || !(x.canvas == y.canvas) || x.clipped != y.clipped ||
            (x.clipped && !(x.clip == y.clip)) || x.mesh.texture != y.mesh.texture ||
            x.mesh.picture != y.mesh.picture || x.mesh.indices != y.mesh.indices ||
            x.mesh.vertices.size() != y.mesh.vertices.size()) {
            return false;
        }
        for (size_t v = 0; v < x.mesh.vertices.size(); ++v) {
            const UiVertex& p = x.mesh.vertices[v];
            const UiVertex& q = y.mesh.vertices[v];
            if (!(p.position == q.position) || !(p.uv == q.uv) || p.color.r != q.color.r || p.color.g != q.color.g ||
                p.color.b != q.color.b || p.color.a != q.color.a) {
                return false;
            }
        }
    }
    return true;
}

// A HUD of two canvases: a panel (with a canvas group) holding a button, a
// filled bar, a slider and a toggle; an icon on the HUD; a cover on a canvas
// above it that overlaps the icon's corner.
class RetainedUiTest : public uitest::UiTest {
public:
    // Positions count from the bottom-left of the parent, and the probes depend on them. The panel
    // starts at 100, 100, so the button covers 150 to 350 by 150 to 230 on the screen. The icon
    // covers 1200 to 1300 by 100 to 200, and the cover starts at 1250, 150.
    void SetUp() override {
        UiTest::SetUp();
        RectTransform& panel = ui::CreateRect("Panel", root(), {0, 0}, {100, 100}, {800, 600});
        group = panel.gameObject().AddComponent<CanvasGroup>();
        button = &ui::CreateButton("Button", panel, {0, 0}, {50, 50}, {200, 80}, "Buy");
        bar = &ui::CreateImage("Bar", panel, {0, 0}, {50, 200}, {300, 40});
        // Filled, so that the fill amount shapes the mesh and a change of it can show in the draw
        // list.
        bar->type = Image::Type::Filled;
        bar->fillMethod = Image::FillMethod::Horizontal;
        slider = &ui::CreateSlider("Slider", panel, {0, 0}, {50, 300}, {400, 40}, 0.f, 1.f, 0.5f);
        toggle = &ui::CreateToggle("Toggle", panel, {0, 0}, {50, 400}, 40.f, true);
        icon = &ui::CreateImage("Icon", root(), {0, 0}, {1200, 100}, {100, 100});
        // Sorting order 1 puts this canvas above the one the base fixture made.
        top = &ui::CreateCanvas("Top", RenderMode::ScreenSpaceOverlay, 1);
        ui::CreateImage("Cover", *top->rectTransform(), {0, 0}, {1250, 150}, {200, 200});
        // The tests read es().drawList() after Step, so the frame itself has to build the list.
        es().buildDrawList = true;
    }

    RectTransform& IconRect() { return *icon->GetComponent<RectTransform>(); }
    // es() is protected in the base fixture, and the lambdas of the write table are not members,
    // so they need this public way in.
    EventSystem& events() { return es(); }
    UiCounters Counters() { return es().counters(); }

    // The name of the top-most object a finger pressing `at` finds, or "".
    std::string HitAt(Vec2 at) {
        // Finger 7 presses and is cancelled in two passes run by hand, without a Step between
        // them. What it hit is read from the pointer's data after the first pass.
        std::vector<UiPointer> down{{7, at, {}, PointerPhase::Began}};
        es().ProcessPointers(down, false);
        const PointerEventData* d = es().PointerData(7);
        GameObject* over = d ? d->pointerCurrentRaycast.object() : nullptr;
        // Copied now, because a pointer's data does not outlive its end in the next pass.
        std::string name = over ? over->name : "";
        // Cancelled, not ended, so that the probe does not count as a click on what it finds.
        std::vector<UiPointer> up{{7, at, {}, PointerPhase::Canceled}};
        es().ProcessPointers(up, false);
        return name;
    }

    // Sits on the panel, so its alpha reaches the button, bar, slider and toggle but not the icon,
    // which hangs from the canvas root.
    CanvasGroup* group = nullptr;
    Button* button = nullptr;
    Image* bar = nullptr;
    Slider* slider = nullptr;
    Toggle* toggle = nullptr;
    // The Destroyed case ends this object, so nothing may go through the pointer after that write.
    Image* icon = nullptr;
    Canvas* top = nullptr;
};

struct WriteCase {
    const char* name;
    // Optional; puts the UI in the state the write has to change, such as an icon hidden before it
    // is shown.
    std::function<void(RetainedUiTest&)> prepare;  // before the UI settles
    // A single change, made the way game code would: through a setter, a public field or the
    // object itself.
    std::function<void(RetainedUiTest&)> write;
    // In screen pixels, at the place where the element should be after the write, not before it.
    Vec2 probe;
    // The expected object's name, or empty when the probe should find nothing.
    const char* hitAfter;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// WriteCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.name; }

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class RetainedWrites : public RetainedUiTest, public testing::WithParamInterface<WriteCase> {};

// Settles the UI, makes one write, runs one frame, and then asks three things: did the list
// change, does it equal a list built from nothing, and does a press find the right object. The
// first check matters because a write that was missed by both builders would pass the second.
TEST_P(RetainedWrites, ShowInTheNextDrawListAndHitTest) {
    const WriteCase& c = GetParam();
    if (c.prepare) c.prepare(*this);
    Step(2);
    // A copy, since the list behind the reference is brought up to date by the next frame.
    const UiDrawList before = es().drawList();
    c.write(*this);
    Step();
    std::string why;
    EXPECT_FALSE(SameBatches(es().drawList(), before, why)) << "the write did not reach the draw list";
    UiDrawList scratch;
    es().BuildDrawListFromScratch(scratch);
    EXPECT_TRUE(SameBatches(es().drawList(), scratch, why)) << "the retained list differs at " << why;
    EXPECT_EQ(HitAt(c.probe), c.hitAfter);
}

// Clear of the cover, so hiding or destroying the icon leaves nothing here to hit.
const Vec2 kOnIcon{1220, 120};
const Vec2 kOnCorner{1275, 175};  // the icon's corner under the cover

// Each probe follows from the numbers in SetUp. Anchors at half height lift the icon by 540, so it
// spans 640 to 740 and is probed at 690. A pivot of 1, 1 hangs it down and left of 1200, 100. A
// slider at 0.9 has its handle at 150 + 0.9 * 400 = 510. FillAmount probes x 400, past the filled
// part that ends at 240, as the whole rectangle still takes hits. On a 1280 x 720 screen the scale
// is 2/3, and x 833 is 1249.5 canvas units, just short of the cover.
INSTANTIATE_TEST_SUITE_P(
    Table, RetainedWrites,
    testing::Values(
        WriteCase{"Text", {}, [](RetainedUiTest&) { UiProbe::Get<Text>("Button/Text")->text = "Sell now"; },
                  {250, 190}, "Button"},
        WriteCase{"Colour", {}, [](RetainedUiTest& t) { t.icon->color = Color(1, 0, 0); }, kOnIcon, "Icon"},
        WriteCase{"Alpha", {}, [](RetainedUiTest& t) { t.icon->color.a = 0.f; }, kOnIcon, "Icon"},
        WriteCase{"FillAmount", {}, [](RetainedUiTest& t) { t.bar->SetFillAmount(0.3f); }, {400, 320}, "Bar"},
        WriteCase{"Sprite", {},
                  [](RetainedUiTest& t) {
                      auto sprite = std::make_shared<UiSprite>();
                      // A quarter of the unit square, so the vertices get uv values of their own
                      // for the comparison to see.
                      sprite->uv = {0.f, 0.f, 0.5f, 0.5f};
                      t.icon->sprite = sprite;
                  },
                  kOnIcon, "Icon"},
        WriteCase{"SliderValue", {}, [](RetainedUiTest& t) { t.slider->SetValue(0.9f); }, {510, 420}, "Handle"},
        WriteCase{"Toggle", {}, [](RetainedUiTest& t) { t.toggle->SetIsOn(false); }, {170, 520}, "Toggle"},
        WriteCase{"Shown", [](RetainedUiTest& t) { t.icon->gameObject().SetActive(false); },
                  [](RetainedUiTest& t) { t.icon->gameObject().SetActive(true); }, kOnIcon, "Icon"},
        WriteCase{"Hidden", {}, [](RetainedUiTest& t) { t.icon->gameObject().SetActive(false); }, kOnIcon, ""},
        WriteCase{"Enabled", [](RetainedUiTest& t) { t.icon->SetEnabled(false); },
                  [](RetainedUiTest& t) { t.icon->SetEnabled(true); }, kOnIcon, "Icon"},
        WriteCase{"Disabled", {}, [](RetainedUiTest& t) { t.icon->SetEnabled(false); }, kOnIcon, ""},
        WriteCase{"Destroyed", {}, [](RetainedUiTest& t) { Object::Destroy(&t.icon->gameObject()); }, kOnIcon, ""},
        WriteCase{"ChildAdded", {},
                  [](RetainedUiTest& t) { ui::CreateImage("Badge", t.IconRect(), {0.5f, 0.5f}, {}, {100, 100}); },
                  kOnIcon, "Badge"},
        WriteCase{"GroupAdded", {},
                  [](RetainedUiTest& t) { t.icon->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f; }, kOnIcon,
                  "Icon"},
        WriteCase{"Anchors", {}, [](RetainedUiTest& t) { t.IconRect().SetAnchors({0, 0.5f}, {0, 0.5f}); },
                  {1250, 690}, "Icon"},
        WriteCase{"Pivot", {}, [](RetainedUiTest& t) { t.IconRect().SetPivot({1, 1}); }, {1150, 50}, "Icon"},
        WriteCase{"Size", {}, [](RetainedUiTest& t) { t.IconRect().SetSizeDelta({300, 100}); }, {1400, 120},
                  "Icon"},
        WriteCase{"GroupAlpha", {}, [](RetainedUiTest& t) { t.group->alpha = 0.2f; }, {250, 190}, "Button"},
        WriteCase{"SortOrder", {}, [](RetainedUiTest& t) { t.top->sortingOrder = -1; }, kOnCorner, "Icon"},
        WriteCase{"ScreenSize", {}, [](RetainedUiTest& t) { t.events().screenSize = {1280, 720}; }, {833, 100},
                  "Icon"},
        WriteCase{"ReparentedIntoAnotherCanvas", {},
                  [](RetainedUiTest& t) { t.IconRect().SetParent(&t.top->transform(), false); }, kOnCorner,
                  "Icon"},
        WriteCase{"MovedByItsTransform", {},
                  [](RetainedUiTest& t) { t.icon->transform().Translate(Vec3{300, 700, 0}); }, {1550, 850},
                  "Icon"}),
    [](const testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// A change that no group above reads is laid out in its own subtree; one a
// group reads, from the outermost such group. Either way the layout is the
// one a pass of the whole canvas leaves, and so is the draw list.
struct SubtreeCase {
    const char* name;
    // Takes no fixture: it finds its elements by path through UiProbe, so the paths must match the
    // names given in SetUp.
    std::function<void()> write;
};

void PrintTo(const SubtreeCase& c, std::ostream* os) { *os << c.name; }

class SubtreeLayouts : public RetainedUiTest, public testing::WithParamInterface<SubtreeCase> {
public:
    // Builds the two situations the table needs. In the column, a label's width is read by the row
    // and the row by the column, so a new text there has to be laid out from the column down. The
    // stick has no group above its parts, so a change can stay in its own subtree.
    void SetUp() override {
        RetainedUiTest::SetUp();
        // A column that sizes itself to a row of two labels and a wrapped text.
        RectTransform& column = ui::CreateRect("Column", root(), {0, 1}, {400, -100}, {300, 10});
        auto* v = column.gameObject().AddComponent<VerticalLayoutGroup>();
        v->childControlWidth = true;
        v->childControlHeight = true;
        // Makes the column as tall as its content prefers, so a child that grows in height also
        // changes the column itself.
        column.gameObject().AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        RectTransform& row = ui::CreateRect("Row", column, {0, 0}, {}, {300, 30});
        auto* h = row.gameObject().AddComponent<HorizontalLayoutGroup>();
        h->childControlWidth = true;
        // Each label keeps its preferred width instead of a share of the spare room, so a longer A
        // pushes B along.
        h->childForceExpandWidth = false;
        // The row's labels do not wrap: one pass places them (a wrapped text
        // under a group can need the next frame's, as the settling test shows).
        for (const char* name : {"A", "B"}) {
            ui::CreateText(name, row, {0, 0}, {}, {10, 10}, "ab", 20).horizontalOverflow =
                Text::HorizontalWrapMode::Overflow;
        }
        // Left to wrap, unlike the row's labels: a longer text grows in height, and the fitter has
        // to follow.
        ui::CreateText("C", column, {0, 0}, {}, {10, 10}, "short", 20);
        // A stick: a plain area with a thumb holding a dot, no group anywhere.
        RectTransform& stick = ui::CreateRect("Stick", root(), {0, 0}, {1500, 600}, {200, 200});
        RectTransform& thumb = ui::CreateRect("Thumb", stick, {0.5f, 0.5f}, {}, {80, 80});
        ui::CreateImage("Dot", thumb, {0.5f, 0.5f}, {}, {20, 20}, Color::red());
    }

    // Every element's layout values and local position, in tree order.
    std::vector<float> Layout() {
        // Six numbers per element. Two layouts are equal only if the element counts match too, so
        // a removed dot must be missing from both.
        std::vector<float> out;
        root().gameObject().ForEachInTree([&](GameObject& g) {
            if (auto* rt = g.GetComponent<RectTransform>()) {
                // Takes the anchored values together with the local position that results from
                // them, so a stale position beside a fresh size would show.
                for (float f : {rt->anchoredPosition().x, rt->anchoredPosition().y, rt->sizeDelta().x,
                                rt->sizeDelta().y, g.transform().localPosition().x, g.transform().localPosition().y})
                    out.push_back(f);
            }
        });
        return out;
    }
};

TEST_P(SubtreeLayouts, LeaveTheLayoutAWholePassLeaves) {
    Step(2);
    GetParam().write();
    Step();
    // Must be taken before the scratch build, which lays the canvas out again and overwrites these
    // values.
    const std::vector<float> retained = Layout();
    UiDrawList scratch;
    es().BuildDrawListFromScratch(scratch);  // lays the whole canvas out again
    // The layout now read is that of the whole pass, compared exactly with the one the partial
    // pass left.
    EXPECT_EQ(Layout(), retained);
    std::string why;
    EXPECT_TRUE(SameBatches(es().drawList(), scratch, why)) << "the retained list differs at " << why;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SubtreeLayouts,
    testing::Values(
        SubtreeCase{"ThumbMoved", [] { UiProbe::Get<RectTransform>("Stick/Thumb")->SetAnchoredPosition({30, -20}); }},
        SubtreeCase{"ThumbResized", [] { UiProbe::Get<RectTransform>("Stick/Thumb")->SetSizeDelta({120, 60}); }},
        SubtreeCase{"TextInANestedRow", [] { UiProbe::Get<Text>("Column/Row/A")->text = "a much longer label"; }},
        SubtreeCase{"TextThatWrapsTaller",
                    [] { UiProbe::Get<Text>("Column/C")->text = "a text long enough to wrap onto several lines"; }},
        SubtreeCase{"ThumbAndTextTogether",
                    [] {
                        // Two unrelated subtrees change in one frame; handling one must not lose
                        // the other.
                        UiProbe::Get<RectTransform>("Stick/Thumb")->SetAnchoredPosition({-40, 10});
                        UiProbe::Get<Text>("Column/Row/B")->text = "wider";
                    }},
        SubtreeCase{"DotRemoved", [] { Object::DestroyImmediate(UiProbe::Find("Stick/Thumb/Dot")); }}),
    [](const testing::TestParamInfo<SubtreeCase>& info) { return std::string(info.param.name); });

TEST_F(RetainedUiTest, AnUnchangedFrameLaysNothingOutAndBuildsNothing) {
    Step(2);
    // A copy of the counters, against which the later totals are compared; they keep counting up
    // and are not cleared per frame.
    const UiCounters settled = Counters();
    const uint64_t labelLayouts = UiProbe::Get<Text>("Button/Text")->layoutBuilds();
    Step(3);
    // The cover is a plain image, so a press on it should change nothing that is drawn.
    EXPECT_TRUE(HitAt(kOnCorner) == "Cover");
    EXPECT_TRUE(es().IsPointerOverUI(kOnIcon));
    // One more frame, so that work left waiting by the hit queries would show in the counters
    // below.
    Step();
    EXPECT_EQ(Counters().layoutPasses, settled.layoutPasses);
    EXPECT_EQ(Counters().batchRebuilds, settled.batchRebuilds);
    EXPECT_EQ(Counters().listCopies, settled.listCopies);
    EXPECT_EQ(UiProbe::Get<Text>("Button/Text")->layoutBuilds(), labelLayouts);

    // One text changing rebuilds that label alone, and lays nothing out (no group reads it).
    UiProbe::Get<Text>("Button/Text")->text = "Sold";
    Step();
    EXPECT_EQ(Counters().layoutPasses, settled.layoutPasses);
    EXPECT_EQ(Counters().batchRebuilds, settled.batchRebuilds + 1);
    // The changed batch has to reach the finished list, which costs one copy.
    EXPECT_EQ(Counters().listCopies, settled.listCopies + 1);
    EXPECT_EQ(UiProbe::Get<Text>("Button/Text")->layoutBuilds(), labelLayouts + 1);
}

TEST_F(RetainedUiTest, ALayoutGroupSeesTheTextsItSizesAndItsOwnSettings) {
    RectTransform& row = ui::CreateRect("Row", root(), {0, 1}, {0, -100}, {1000, 60});
    auto* layout = row.gameObject().AddComponent<HorizontalLayoutGroup>();
    layout->childControlWidth = true;
    // Without this the spare width would be shared out, and B's place would not follow from A's
    // text alone.
    layout->childForceExpandWidth = false;
    Text& a = ui::CreateText("A", row, {0, 0}, {}, {10, 10}, "ab", 20);
    ui::CreateText("B", row, {0, 0}, {}, {10, 10}, "cd", 20);
    Step(2);
    // Kept by value, because B's position is read again after each change.
    const float bAt = UiProbe::Get<RectTransform>("Row/B")->anchoredPosition().x;
    const uint64_t passes = Counters().layoutPasses;
    a.text = "a much longer label";  // wider preferred width pushes B right
    Step();
    EXPECT_GT(Counters().layoutPasses, passes);
    EXPECT_GT(UiProbe::Get<RectTransform>("Row/B")->anchoredPosition().x, bAt);
    const float pushed = UiProbe::Get<RectTransform>("Row/B")->anchoredPosition().x;
    layout->spacing = 40.f;  // a public field, no setter
    Step();
    // One gap lies between A and B and the spacing was 0, so B moves by exactly 40. Writing the
    // field calls nothing, so the frame itself has to notice the new value.
    EXPECT_FLOAT_EQ(UiProbe::Get<RectTransform>("Row/B")->anchoredPosition().x, pushed + 40.f);
}

TEST_F(RetainedUiTest, ALayoutThatNeedsASecondPassSettlesOnTheNextFrameAndThenRests) {
    // The fitter sizes the box from the text's height at the text's old width;
    // the group then widens the text, so its wrapped height only fits a pass later.
    RectTransform& box = ui::CreateRect("Box", root(), {0, 1}, {0, -50}, {400, 10});
    auto* column = box.gameObject().AddComponent<VerticalLayoutGroup>();
    column->childControlWidth = true;
    column->childControlHeight = true;
    box.gameObject().AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    // Starts 20 wide, so the first height is measured with the words wrapped into very short
    // lines, far taller than they need at the final 400.
    Text& text = ui::CreateText("Words", box, {0, 0}, {}, {20, 10}, "one two three four five six seven", 20);
    // More frames than the two passes need, so that the layout is at rest before it is measured.
    Step(4);
    const float settled = box.size().y;
    // The box ends at the text's height for its final width, not the one measured at the old
    // width.
    EXPECT_FLOAT_EQ(settled, text.preferredSize().y);
    EXPECT_FLOAT_EQ(text.GetComponent<RectTransform>()->size().x, 400.f);
    const uint64_t passes = Counters().layoutPasses;
    Step(3);
    // A layout that kept feeding its own result back in would go on adding passes here.
    EXPECT_EQ(Counters().layoutPasses, passes);
    EXPECT_FLOAT_EQ(box.size().y, settled);
}

TEST_F(RetainedUiTest, AWorldCanvasIsDrawnAgainWhenItsCameraMovesOrZooms) {
    UiView view = uitest::PinholeView({0, 0, 0}, Quat::identity(), 60.f, {kScreenW, kScreenH});
    // Holds view by reference, so assigning to view later changes the camera without any call that
    // tells the UI.
    events().viewResolver = [&view](Camera*) { return std::optional<UiView>(view); };
    Canvas& label = ui::CreateCanvas("Label", RenderMode::WorldSpace);
    label.rectTransform()->SetSizeDelta({2.f, 0.5f});
    // Ten units ahead at 60 degrees, one world unit is about 94 pixels (540 / tan 30° / 10), so
    // the plate is roughly 187 pixels wide.
    label.transform().SetPosition({0, 0, 10});
    ui::CreateImage("Plate", *label.rectTransform(), {0.5f, 0.5f}, {}, {2.f, 0.5f}, Color::red());
    Step(2);
    // Expects view to have been changed just before the call: it copies the list, runs one frame,
    // and requires a new list that also equals a scratch build.
    auto expectRedrawn = [&](const char* what) {
        const UiDrawList before = es().drawList();
        Step();
        std::string why;
        EXPECT_FALSE(SameBatches(es().drawList(), before, why)) << what;
        UiDrawList scratch;
        es().BuildDrawListFromScratch(scratch);
        EXPECT_TRUE(SameBatches(es().drawList(), scratch, why)) << what << ": " << why;
    };
    // One unit to the right shifts the plate about 94 pixels to the left, with its size unchanged.
    view = uitest::PinholeView({1, 0, 0}, Quat::identity(), 60.f, {kScreenW, kScreenH});
    expectRedrawn("moved");
    // The narrower angle raises the scale to about 148 pixels per unit, with the camera in the
    // same place.
    view = uitest::PinholeView({1, 0, 0}, Quat::identity(), 40.f, {kScreenW, kScreenH});
    expectRedrawn("zoomed");
}

}  // namespace
