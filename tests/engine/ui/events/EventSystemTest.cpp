/*
 * Checks which object receives each pointer event, and in what order, by driving scripted fingers
 * over simple targets. Recorder components append "name:event" to one shared list, and most tests
 * compare that list with the expected sequence. Scripted input takes effect in the Step that
 * follows it, so press, move and release each get a frame of their own. Tests about claims and
 * lost pointers call ProcessPointers themselves, to control exactly which pointers a frame
 * contains.
 */
#include <string>
#include <vector>

#include "engine/ui/widgets/Button.h"
#include "engine/ui/layout/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Mask.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

// Shared by all recorders, so the order of events between different objects is kept as well.
std::vector<std::string> g_events;

// Records every pointer event it gets, with the object's name.
class Recorder : public Behaviour,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    // Makes the object hide itself from inside its own down handler, while the event system is
    // still delivering the press.
    bool deactivateOnDown = false;
    void OnPointerEnter(PointerEventData&) override { Log("enter"); }
    void OnPointerExit(PointerEventData&) override { Log("exit"); }
    void OnPointerDown(PointerEventData&) override {
        Log("down");
        if (deactivateOnDown) gameObject().SetActive(false);
    }
    void OnPointerUp(PointerEventData&) override { Log("up"); }
    void OnPointerClick(PointerEventData&) override { Log("click"); }
    // Logs where the drag began and, in OnDrag, how far the pointer moved since the last frame,
    // both cut to whole pixels.
    void OnBeginDrag(PointerEventData& e) override { Log("begin@" + std::to_string(int(e.position.x))); }
    void OnDrag(PointerEventData& e) override { Log("drag" + std::to_string(int(e.delta.x))); }
    void OnEndDrag(PointerEventData&) override { Log("end"); }

private:
    void Log(const std::string& what) { g_events.push_back(gameObject().name + ":" + what); }
};

// Reads, in its Update, how many clicks its button counted this frame.
class ClickReader : public Behaviour {
public:
    int clicks = 0;
    // Starts at -1, which tells "Update has not run" from "Update saw no clicks".
    int seenInUpdate = -1;

protected:
    void Update() override { seenInUpdate = clicks; }
};

class EventSystemTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The list is global and would carry over from the test before.
        g_events.clear();
    }
    // A 200 x 100 target centred at `at`.
    Recorder& Target(const char* name, Vec2 at, RectTransform* parent = nullptr) {
        Image& img = ui::CreateImage(name, parent ? *parent : root(), {0, 0}, at, {200, 100});
        img.GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
        // Set again after the pivot, so that at is the centre and not the corner the image was
        // created from.
        img.GetComponent<RectTransform>()->SetAnchoredPosition(at);
        return *img.gameObject().AddComponent<Recorder>();
    }
    // Down and up fall in separate frames, and the whole tap runs two Steps.
    void Tap(Vec2 p) {
        Press(1, p);
        Step();
        Release(1);
        Step();
    }
};

TEST_F(EventSystemTest, ATapGivesEnterDownUpClickExit) {
    Target("A", {500, 500});
    Tap({510, 490});
    EXPECT_EQ(g_events, (std::vector<std::string>{"A:enter", "A:down", "A:up", "A:click", "A:exit"}));
}

TEST_F(EventSystemTest, TheTopMostWidgetTakesThePressBySortOrderThenTreeOrder) {
    Target("Back", {500, 500});
    Target("Front", {520, 500});  // later in the tree: drawn over Back
    Tap({510, 500});
    // Entry 0 is the enter event, so entry 1 names the object that took the press.
    EXPECT_EQ(g_events.at(1), "Front:down");

    g_events.clear();
    Canvas& over = ui::CreateCanvas("Over", RenderMode::ScreenSpaceOverlay, 3);
    Target("Modal", {510, 500}, over.rectTransform());
    Tap({510, 500});
    EXPECT_EQ(g_events.at(1), "Modal:down");

    g_events.clear();
    // Modal still lies under the finger, but its canvas is now beneath the one with Front.
    over.sortingOrder = -1;  // now below the first canvas
    Tap({510, 500});
    EXPECT_EQ(g_events.at(1), "Front:down");
}

TEST_F(EventSystemTest, ReleasingElsewhereGivesUpButNoClick) {
    Target("A", {500, 500});
    Target("B", {1200, 500});
    Press(1, {500, 500});
    Step();
    MoveTo(1, {1200, 500});
    Step();
    Release(1);
    Step();
    // the move is longer than the threshold but A has a drag handler: the drag begins
    EXPECT_EQ(g_events, (std::vector<std::string>{"A:enter", "A:down", "A:exit", "B:enter", "A:begin@1200",
                                                  "A:drag700", "A:up", "A:end", "B:exit"}));
}

TEST_F(EventSystemTest, SmallMovesStillClickAndTheTenPixelThresholdBeginsTheDrag) {
    Target("A", {500, 500});
    Press(1, {500, 500});
    Step();
    // Nine pixels is below the threshold, so the release still counts as a click.
    MoveTo(1, {509, 500});
    Step();
    Release(1);
    Step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"A:enter", "A:down", "A:up", "A:click", "A:exit"}));

    g_events.clear();
    Press(1, {500, 500});
    Step();
    MoveTo(1, {505, 500});
    Step();
    // The distance counts from the press, not from the last frame: steps of 5 and 6 make 11 and
    // begin the drag, whose first delta is 511 - 505 = 6.
    MoveTo(1, {511, 500});
    Step();
    Step();  // held still: no drag event
    MoveTo(1, {2000, 500});  // far outside: still dragged
    Step();
    Release(1);
    Step();
    // The last delta is 2000 - 511 = 1489. Exit comes before that drag event, and a press that
    // became a drag ends without a click.
    EXPECT_EQ(g_events, (std::vector<std::string>{"A:enter", "A:down", "A:begin@511", "A:drag6", "A:exit",
                                                  "A:drag1489", "A:up", "A:end"}));
}

TEST_F(EventSystemTest, AReceiverDeactivatedWhilePressedGetsNothingMore) {
    Recorder& a = Target("A", {500, 500});
    Press(1, {500, 500});
    Step();
    a.gameObject().SetActive(false);
    MoveTo(1, {600, 500});
    Step();
    Release(1);
    Step();
    // Not even up or exit arrives once the object is inactive.
    EXPECT_EQ(g_events, (std::vector<std::string>{"A:enter", "A:down"}));

    // re-enabled later, it takes new presses normally
    a.gameObject().SetActive(true);
    g_events.clear();
    Tap({500, 500});
    // A full tap gives five events, so nothing of the broken press is left behind.
    EXPECT_EQ(g_events.size(), 5u);

    // a handler that hides its own panel in the down call
    g_events.clear();
    a.deactivateOnDown = true;
    Tap({500, 500});
    EXPECT_EQ(g_events, (std::vector<std::string>{"A:enter", "A:down"}));
}

TEST_F(EventSystemTest, ADisabledReceiverGetsNothingMore) {
    Recorder& a = Target("A", {500, 500});
    Press(1, {500, 500});
    Step();
    // Just the recorder is switched off; its object and image stay active and can still be hit, so
    // the component's own state has to be checked at delivery.
    a.SetEnabled(false);
    Release(1);
    Step();
    EXPECT_EQ(g_events, (std::vector<std::string>{"A:enter", "A:down"}));
}

TEST_F(EventSystemTest, ThePressGoesToTheNearestAncestorWithAHandler) {
    Recorder& panel = Target("Panel", {500, 500});
    // Has no handlers and covers the middle of the panel, so the ray hits the icon and the event
    // has to climb to its parent.
    Image& icon = ui::CreateImage("Icon", *panel.GetComponent<RectTransform>(), {0.5f, 0.5f}, {}, {40, 40});
    (void)icon;
    Tap({500, 500});
    EXPECT_EQ(g_events.at(1), "Panel:down");
    EXPECT_EQ(g_events.at(3), "Panel:click");
}

TEST_F(EventSystemTest, GroupsAndMasksDecideWhatCanBeHit) {
    Recorder& a = Target("A", {500, 500});
    auto* group = a.gameObject().AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    EXPECT_FALSE(es().IsPointerOverUI(Vec2{500, 500}));
    group->blocksRaycasts = true;
    group->alpha = 0.f;  // invisible but still blocking, as a hidden mark view
    EXPECT_TRUE(es().IsPointerOverUI(Vec2{500, 500}));

    RectTransform& viewport = ui::CreateRect("Viewport", root(), {0, 0}, {1000, 100}, {100, 100});
    viewport.gameObject().AddComponent<RectMask2D>();
    // Three times as wide as its viewport: it runs from 1000 to 1300, while the mask ends at 1100.
    // So x 1050 hits and x 1250 does not.
    Image& item = ui::CreateImage("Item", viewport, {0, 0}, {0, 0}, {300, 100});
    item.GetComponent<RectTransform>()->SetPivot({0, 0});
    EXPECT_TRUE(es().IsPointerOverUI(Vec2{1000 + 50, 150}));
    EXPECT_FALSE(es().IsPointerOverUI(Vec2{1000 + 250, 150}));  // on the item, outside the mask
    std::vector<RaycastResult> hits = es().RaycastAll({500, 500});
    // A is still found at alpha 0, and nothing else lies under that point.
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].object(), &a.gameObject());
}

TEST_F(EventSystemTest, PressesOnTheUiAreClaimedAndOthersAreNot) {
    Target("A", {500, 500});
    std::vector<UiPointer> frame{{1, {500, 500}, {}, PointerPhase::Began}, {2, {1500, 900}, {}, PointerPhase::Began}};
    es().ProcessPointers(frame, true);
    // The pass writes the claim back into the caller's pointers; the second finger is over empty
    // screen and stays unclaimed.
    EXPECT_TRUE(frame[0].claimed);
    EXPECT_FALSE(frame[1].claimed);
    EXPECT_TRUE(es().IsPointerOverUI(1));
    EXPECT_FALSE(es().IsPointerOverUI(2));

    // the claim holds while the finger slides off the widget, and ends with it
    std::vector<UiPointer> next{{1, {1500, 200}, {1000, -300}, PointerPhase::Moved}};
    es().ProcessPointers(next, false);
    EXPECT_TRUE(next[0].claimed);
    // Claimed and over the UI are separate answers: the finger has left A, yet its press still
    // belongs to the UI.
    EXPECT_FALSE(es().IsPointerOverUI(1));
    std::vector<UiPointer> up{{1, {1500, 200}, {}, PointerPhase::Ended}};
    es().ProcessPointers(up, false);
    EXPECT_TRUE(up[0].claimed);
    // The frame that ends the press still reports it as claimed; the claim is dropped once that
    // pass is done.
    EXPECT_FALSE(es().IsPointerClaimed(1));
}

TEST_F(EventSystemTest, APointerMissingFromTheFrameIsCancelledWithoutAClick) {
    Target("A", {500, 500});
    std::vector<UiPointer> frame{{1, {500, 500}, {}, PointerPhase::Began}};
    es().ProcessPointers(frame, true);
    std::vector<UiPointer> empty;
    // The finger vanishes without an Ended phase. A gets up and exit, so it is not left pressed,
    // but no click.
    es().ProcessPointers(empty, true);
    EXPECT_EQ(g_events, (std::vector<std::string>{"A:enter", "A:down", "A:up", "A:exit"}));
    EXPECT_EQ(es().PointerData(1), nullptr);
}

TEST_F(EventSystemTest, TwoFingersPressTwoWidgetsIndependently) {
    Target("A", {500, 500});
    Target("B", {1200, 500});
    Press(1, {500, 500});
    Press(2, {1200, 500});
    Step();
    Release(2);
    Step();
    Release(1);
    Step();
    // Within a frame the first finger's events all come before the second's, and releasing B
    // leaves A's press untouched.
    EXPECT_EQ(g_events, (std::vector<std::string>{"A:enter", "A:down", "B:enter", "B:down", "B:up", "B:click",
                                                  "B:exit", "A:up", "A:click", "A:exit"}));
}

TEST_F(EventSystemTest, ButtonsClickInTheInputPhaseBeforeAnyUpdate) {
    Button& b = ui::CreateButton("Play", root(), {0.5f, 0.5f}, {}, {300, 100}, "Play");
    auto* reader = GameObject::Create("Reader")->AddComponent<ClickReader>();
    b.onClick.AddListener([reader] { ++reader->clicks; });
    Press(3, {960, 540});
    Step();
    Release(3);
    Step();
    EXPECT_EQ(reader->clicks, 1);
    // Had the click come after Update, the reader would have seen 0 in the release frame.
    EXPECT_EQ(reader->seenInUpdate, 1);  // the same frame's Update already saw it
}

TEST_F(EventSystemTest, BackKeyIsReportedForOneFrame) {
    int raised = 0;
    auto sub = es().backKeyPressed.Subscribe([&] { ++raised; });
    es().script().PressBackKey();
    Step();
    EXPECT_TRUE(es().backKeyDown());
    EXPECT_EQ(raised, 1);
    Step();
    EXPECT_FALSE(es().backKeyDown());
    EXPECT_EQ(raised, 1);
}

TEST_F(EventSystemTest, CameraCanvasesCoverTheirViewportAndSitBelowOverlays) {
    es().viewResolver = [](Camera*) {
        UiView v;
        v.pixelRect = {960, 0, 960, 1080};  // the right half of the screen
        return std::optional<UiView>(v);
    };
    Canvas& cam = ui::CreateCanvas("Shop", RenderMode::ScreenSpaceCamera, 100);
    Target("Card", {300, 300}, cam.rectTransform());  // from the camera's bottom-left
    // Lays the canvases out at once, since the rectangle is read before any Step.
    Canvas::ForceUpdateCanvases();
    Rect r = cam.rectTransform()->GetScreenRect();
    EXPECT_NEAR(r.x, 960.f, 1e-2f);
    EXPECT_NEAR(r.width, 960.f, 1e-2f);
    Target("Hud", {1000, 20});
    Tap({1000, 20});
    EXPECT_EQ(g_events.at(1), "Hud:down");  // the overlay wins despite the lower sort order
    g_events.clear();
    float s = cam.scaleFactor();  // the scaler sees the camera's 960 x 1080
    // The width ratio is 960 / 1920 = 0.5 and the height ratio 1; the scale is their geometric
    // mean, about 0.707.
    EXPECT_NEAR(s, std::sqrt(0.5f), 1e-4f);
    // From canvas units to screen pixels: 300 becomes about 212, added to the viewport's left edge
    // at 960.
    Tap({960 + 300 * s, 300 * s});
    EXPECT_EQ(g_events.at(1), "Card:down");
}

}  // namespace
