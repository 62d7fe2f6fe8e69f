/*
 * Drives buttons, sliders, toggles, scroll rects and the pointer pass-through with simulated
 * clicks and drags, then checks what reached the game side. Receivers on a SoundSettings
 * component, code listeners and PressLog append to one shared list, g_calls, so a test can compare
 * both the calls and their order. WidgetTest empties that list and creates the receiver object
 * before a test runs; PassThroughTest builds on it with a button covered by an overlay on a higher
 * canvas.
 */
#include <string>
#include <vector>

#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Templates.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/layout/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/events/PointerPassThrough.h"
#include "engine/ui/widgets/ScrollRect.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Toggle.h"
#include "engine/ui/events/UiProbe.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

// Shared by the receivers and listeners below. It outlives a single test, so WidgetTest::SetUp has
// to clear it, and tests clear it again between phases.
std::vector<std::string> g_calls;

// A scene object with receivers the widgets bind to by name.
class SoundSettings : public Behaviour {
public:
    // Starts outside the 0 to 1 range of the volume slider, so a receiver that was not called can
    // be told from one that got 0.
    float volume = -1.f;
    void SetSoundVolume(float v) {
        volume = v;
        g_calls.push_back("SetSoundVolume");
    }
    void First() { g_calls.push_back("First"); }
    void Second() { g_calls.push_back("Second"); }
    void Named(const std::string& s) { g_calls.push_back("Named:" + s); }
    void Flag(bool b) { g_calls.push_back(b ? "Flag:on" : "Flag:off"); }
    // Bindings find a method by the string given here, so a name passed to calls.Add must match it
    // exactly; an unlisted name only logs a warning when the event fires. The base class adds its
    // own receivers first.
    static void DeclareReceivers(ReceiverTable& t) {
        Behaviour::DeclareReceivers(t);
        t.Add("SetSoundVolume", &SoundSettings::SetSoundVolume);
        t.Add("First", &SoundSettings::First);
        t.Add("Second", &SoundSettings::Second);
        t.Add("Named", &SoundSettings::Named);
        t.Add("Flag", &SoundSettings::Flag);
    }
};

// Pointer events on the control under a tutorial overlay.
class PressLog : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    // The object's name goes into the entry, so a log line such as "Shop:down" shows which control
    // got the event.
    void OnPointerDown(PointerEventData&) override { g_calls.push_back(gameObject().name + ":down"); }
    void OnPointerUp(PointerEventData&) override { g_calls.push_back(gameObject().name + ":up"); }
};

class WidgetTest : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        g_calls.clear();
        settings_ = Ref<SoundSettings>(GameObject::Create("Settings")->AddComponent<SoundSettings>());
    }
    SoundSettings& settings() { return *settings_.get(); }

private:
    Ref<SoundSettings> settings_;
};

TEST_F(WidgetTest, AButtonRunsItsClickListInOrderThenCodeListeners) {
    Button& b = ui::CreateButton("Buy", root(), {0.5f, 0.5f}, {}, {300, 100}, "Buy");
    b.onClick.calls.Add(&settings(), "First");
    // The string is stored in the binding and handed to the receiver at the click, which gives
    // "Named:coins".
    b.onClick.calls.Add(&settings(), "Named", std::string("coins"));
    b.onClick.calls.Add(&settings(), "Second");
    b.onClick.AddListener([] { g_calls.push_back("listener"); });
    EXPECT_TRUE(UiProbe::Click(b.gameObject()));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"First", "Named:coins", "Second", "listener"}));

    g_calls.clear();
    b.onClick.Invoke();  // from code: the same list
    EXPECT_EQ(g_calls.size(), 4u);

    g_calls.clear();
    b.SetInteractable(false);
    UiProbe::Click(b.gameObject());
    EXPECT_TRUE(g_calls.empty());
    // The button is made interactable again first, so the CanvasGroup alone is what blocks the
    // second click.
    b.SetInteractable(true);
    b.gameObject().AddComponent<CanvasGroup>()->interactable = false;
    UiProbe::Click(b.gameObject());
    EXPECT_TRUE(g_calls.empty());
}

TEST_F(WidgetTest, AThrowingListenerIsLoggedAndTheRestRun) {
    Button& b = ui::CreateButton("B", root(), {0.5f, 0.5f}, {}, {300, 100}, "B");
    // Bound calls run before code listeners, so the unknown method is met first and the exception
    // second. Neither stops the event: both are logged and "after" still runs.
    b.onClick.AddListener([] { throw std::runtime_error("boom"); });
    b.onClick.AddListener([] { g_calls.push_back("after"); });
    b.onClick.calls.Add(&settings(), "NoSuchMethod");
    UiProbe::Click(b.gameObject());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"after"}));
    EXPECT_EQ(Log::CountContaining("boom", LogLevel::Error), 1);
    EXPECT_EQ(Log::CountContaining("NoSuchMethod", LogLevel::Warning), 1);
}

TEST_F(WidgetTest, CopiesTakeBoundCallsAndTakingOverAnEventTakesListenersToo) {
    Templates::Register("ShopButton", [](GameObject& go) {
        go.AddComponent<RectTransform>()->SetSizeDelta({200, 80});
        go.AddComponent<Image>();
        // The receiver is added before the button so that its pointer can be bound inside the
        // template itself.
        auto* settings = go.AddComponent<SoundSettings>();
        auto* button = go.AddComponent<Button>();
        button->onClick.calls.Add(settings, "First");
    });
    GameObject* copy = Instantiate("ShopButton", Placement{std::nullopt, std::nullopt, &root().transform(), false});
    auto* button = copy->GetComponent<Button>();
    ASSERT_EQ(button->onClick.calls.calls.size(), 1u);
    // the bound call points at the copy's own component, not the template's
    EXPECT_EQ(button->onClick.calls.calls[0].target.get(), copy->GetComponent<SoundSettings>());

    int heard = 0;
    Button& source = ui::CreateButton("Source", root(), {0, 0}, {}, {10, 10}, "");
    source.onClick.AddListener([&] { ++heard; });
    source.onClick.calls.Add(&settings(), "Second");
    Button& view = ui::CreateButton("View", root(), {0, 0}, {}, {10, 10}, "");
    // TakeOver brings both kinds of subscriber along: the code listener raises heard to 1 and the
    // bound call logs "Second". The source keeps its bound call, as the count of 1 on the plain
    // copy below shows.
    view.onClick.TakeOver(source.onClick);  // the view takes over the block's click event
    view.onClick.Invoke();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Second"}));

    GameObject* clone = Instantiate(source.gameObject(), Placement{});
    clone->GetComponent<Button>()->onClick.Invoke();
    EXPECT_EQ(heard, 1);  // code listeners stay with the original
    UiEvent<> plain;
    // Assignment copies the bound calls and drops the code listeners, unlike TakeOver.
    plain = source.onClick;  // a plain copy, as a copied widget gets
    EXPECT_EQ(plain.listenerCount(), 0);
    EXPECT_EQ(plain.calls.calls.size(), 1u);
}

TEST_F(WidgetTest, ASliderBoundToSetSoundVolumeGetsTheValueWhileDragged) {
    Slider& s = ui::CreateSlider("Volume", root(), {0, 0.5f}, {0, 0}, {1000, 60}, 0.f, 1.f, 0.f);
    s.onValueChanged.calls.Add(&settings(), "SetSoundVolume");
    RectTransform& rt = *s.GetComponent<RectTransform>();
    Rect r = rt.GetScreenRect();
    // The bar is 1000 wide, so with its left edge at x = 0 a finger at x stands for the value x /
    // 1000. The numbers below rest on this, hence the assert.
    ASSERT_NEAR(r.x, 0.f, 1e-3f);

    // The drag ends at 750, which gives 0.75. Its four steps must raise at least four events, so a
    // slider that reported only on release would fail the count below.
    UiProbe::DragAt({100, r.center().y}, {750, r.center().y}, 4);
    EXPECT_NEAR(settings().volume, 0.75f, 1e-4f);
    EXPECT_NEAR(s.value(), 0.75f, 1e-4f);
    EXPECT_GE(g_calls.size(), 4u);  // the value followed the finger, not only the release
    // the fill covers three quarters of the bar
    EXPECT_NEAR(s.fillRect.get()->GetScreenRect().width, 750.f, 1e-2f);
    EXPECT_NEAR(s.handleRect.get()->GetScreenRect().center().x, 750.f, 1e-2f);

    // a constant in the binding wins over the value
    s.onValueChanged.calls.calls[0].constant = 0.5f;
    // The slider itself moves from 0.75 to 0.1 and raises its event, but the receiver is given the
    // constant 0.5.
    s.SetValue(0.1f);
    EXPECT_FLOAT_EQ(settings().volume, 0.5f);
}

TEST_F(WidgetTest, SliderValuesAreClampedAndWholeWhenAsked) {
    Slider& s = ui::CreateSlider("Count", root(), {0.5f, 0.5f}, {}, {500, 50}, 0.f, 10.f, 0.f);
    std::vector<float> seen;
    // Records the notified values in order: 12 is clamped to 10, the repeated 10 is silent, 3.4
    // rounds to 3, and -5 is clamped to 0. The 7 is set without notifying, so it changes the value
    // but adds no entry.
    s.onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    s.SetValue(12.f);
    EXPECT_FLOAT_EQ(s.value(), 10.f);
    s.SetValue(10.f);  // no change, no event
    s.wholeNumbers = true;
    s.SetValue(3.4f);
    s.SetValue(-5.f);
    s.SetValueWithoutNotify(7.f);
    EXPECT_EQ(seen, (std::vector<float>{10.f, 3.f, 0.f}));
    EXPECT_FLOAT_EQ(s.value(), 7.f);
    EXPECT_FLOAT_EQ(s.normalizedValue(), 0.7f);
    // NaN compares false with both limits, so a plain clamp could let it through; the slider must
    // end at 0, its minimum here.
    s.SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(s.value(), 0.f);
}

TEST_F(WidgetTest, AToggleFlipsOnClickAndTellsItsBinding) {
    Toggle& t = ui::CreateToggle("Hints", root(), {0.5f, 0.5f}, {}, 80, false);
    t.onValueChanged.calls.Add(&settings(), "Flag");
    // The check mark is shown and hidden through its canvas alpha, so the object itself need not
    // be switched on or off.
    Graphic* mark = t.graphic.get();
    EXPECT_FLOAT_EQ(mark->canvasAlpha, 0.f);
    UiProbe::Click(t.gameObject());
    EXPECT_TRUE(t.isOn());
    EXPECT_FLOAT_EQ(mark->canvasAlpha, 1.f);
    UiProbe::Click(t.gameObject());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Flag:on", "Flag:off"}));
}

TEST_F(WidgetTest, AScrollRectDragsItsContentWithinBounds) {
    RectTransform& view = ui::CreateRect("Levels", root(), {0, 0}, {0, 0}, {1800, 400});
    auto* scroll = view.gameObject().AddComponent<ScrollRect>();
    view.gameObject().AddComponent<Image>();  // takes the presses
    // The content is 5400 wide in a view of 1800, which leaves 3600 to scroll: its x runs from 0
    // at the left end to -3600 at the right end.
    RectTransform& content = ui::CreateRect("Content", view, {0, 0}, {0, 0}, {5400, 400});
    scroll->content = Ref<RectTransform>(&content);
    scroll->vertical = false;
    Button& level = ui::CreateButton("Level1", content, {0, 0}, {100, 100}, {150, 150}, "1");
    int clicks = 0;
    level.onClick.AddListener([&] { ++clicks; });

    // The finger moves 600 to the left and 50 up. The content follows by -600 in x, and the
    // vertical part is ignored.
    UiProbe::DragAt({1000, 200}, {400, 250}, 3);
    EXPECT_NEAR(content.anchoredPosition().x, -600.f, 1e-2f);
    EXPECT_NEAR(content.anchoredPosition().y, 0.f, 1e-2f);  // not vertical
    // From -600 a move of +900 would give +300, which is past the left end.
    UiProbe::DragAt({1000, 200}, {1900, 200}, 3);
    EXPECT_NEAR(content.anchoredPosition().x, 0.f, 1e-2f);  // clamped at the left end
    UiProbe::DragAt({1700, 200}, {-9000, 200}, 3);
    EXPECT_NEAR(content.anchoredPosition().x, -3600.f, 1e-2f);  // and at the right end
    EXPECT_NEAR(scroll->normalizedPosition().x, 1.f, 1e-4f);

    // a drag that starts on a button scrolls and does not click it
    scroll->SetNormalizedPosition({0.f, 0.f});
    // The button covers x and y from 100 to 250, so the press lands in its middle. The 75 px of
    // travel go to the scroll rect, and the release does not count as a click.
    UiProbe::DragAt({175, 175}, {100, 175}, 2);
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(content.anchoredPosition().x, -75.f, 1e-2f);
    // paging from code
    content.SetAnchoredPosition({-1800.f, 0.f});
    EXPECT_NEAR(level.GetComponent<RectTransform>()->GetScreenRect().x, 100.f - 1800.f, 1e-2f);
}

// The tutorial overlay blocks the screen but passes the press to the control.
class PassThroughTest : public WidgetTest {
protected:
    // The base SetUp must run first, since it clears the log and prepares the root the button is
    // created under. The overlay sits on its own canvas with order 50, and its Image catches the
    // pointer before the button can; PointerPassThrough then forwards the events.
    void SetUp() override {
        WidgetTest::SetUp();
        Button& b = ui::CreateButton("Shop", root(), {0.5f, 0.5f}, {}, {300, 100}, "Shop");
        b.gameObject().AddComponent<PressLog>();
        b.onClick.AddListener([] { g_calls.push_back("Shop:click"); });
        button_ = Ref<Button>(&b);
        Canvas& top = ui::CreateCanvas("Tutorial", RenderMode::ScreenSpaceOverlay, 50);
        RectTransform& overlay = ui::CreateStretched("Overlay", *top.rectTransform());
        overlay.gameObject().AddComponent<Image>()->color = {0, 0, 0, 0.6f};
        overlay.gameObject().AddComponent<PointerPassThrough>();
        overlay_ = Ref<GameObject>(&overlay.gameObject());
    }
    Ref<Button> button_;
    Ref<GameObject> overlay_;
};

TEST_F(PassThroughTest, APressOnTheOverlayReachesTheButtonBeneath) {
    EXPECT_FALSE(UiProbe::Click(button_.get()->gameObject()));  // covered: the overlay is hit
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Shop:down", "Shop:up", "Shop:click"}));
}

TEST_F(PassThroughTest, HidingTheOverlayMidPressGivesTheButtonItsUp) {
    Press(1, {960, 540});
    Step();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Shop:down"}));
    // No Step runs between hiding the overlay and the check, so the up has to be sent at once, as
    // part of the deactivation. Otherwise the button would stay pressed with no one left to
    // release it.
    overlay_.get()->SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Shop:down", "Shop:up"}));
    Release(1);
    Step();
    EXPECT_EQ(g_calls.size(), 2u);  // no second up, no click

    // without the overlay the button is pressed directly again
    g_calls.clear();
    EXPECT_TRUE(UiProbe::Click(button_.get()->gameObject()));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Shop:down", "Shop:up", "Shop:click"}));
}

TEST_F(PassThroughTest, LeavingTheOverlayReleasesThePassedPress) {
    auto* pass = overlay_.get()->GetComponent<PointerPassThrough>();
    Press(1, {960, 540});
    Step();
    EXPECT_TRUE(pass->hasPendingPress());
    PointerEventData e;
    // The exit handler is called directly, so the up must come from the call itself and not from a
    // later Step. The forwarded press ends without a click.
    pass->OnPointerExit(e);
    EXPECT_FALSE(pass->hasPendingPress());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Shop:down", "Shop:up"}));
}

}  // namespace
