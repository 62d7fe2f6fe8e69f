/*
 * Builds a small panel that shows the widgets working together through calls bound by name. A
 * click on the button reaches a counter component on the same object, which rewrites the label;
 * moving the slider sets the ring's fill directly, with no component in between. The starting
 * label and the starting fill each come from the same source as later updates or their partner
 * widget, so the panel is consistent before any input.
 */
#include "content/scenes/demo/DemoCanvas.h"

#include "engine/core/Format.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/ui/UiBuild.h"

namespace content {

namespace {
constexpr engine::Vec2 kPanelSize{620.f, 520.f};      // reference pixels (1920 x 1080)
constexpr engine::Vec2 kPanelMargin{-40.f, -40.f};    // from the top-right corner (the frame-rate box is top-left)
constexpr float kStartFill = 0.4f;
constexpr engine::Color kPanelColour{0.08f, 0.1f, 0.16f, 0.85f};
constexpr engine::Color kRingColour{1.f, 0.78f, 0.1f, 1.f};
constexpr engine::Color kRingBackColour{1.f, 1.f, 1.f, 0.15f};
}  // namespace

// Shared by the first label and by each update, so the wording cannot drift apart; 3 gives
// "Clicks: 3".
std::string DemoClickCounter::LabelFor(int n) { return engine::Format("Clicks: {0}", n); }

// The count rises even when the label is unset or gone; only the text update is skipped.
void DemoClickCounter::CountClick() {
    ++clicks;
    if (engine::Text* t = label.get()) t->text = LabelFor(clicks);
}

// The base class's receivers are declared first so they remain available. The name given here must
// match the one bound to the button.
void DemoClickCounter::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("CountClick", &DemoClickCounter::CountClick);
}

engine::GameObject& AddDemoCanvas(engine::Scene&) {
    using namespace engine;
    Canvas& canvas = ui::CreateCanvas(kDemoCanvasObject, RenderMode::ScreenSpaceOverlay, 10);
    RectTransform& root = *canvas.rectTransform();

    Image& panel = ui::CreateImage("Panel", root, {1.f, 1.f}, kPanelMargin, kPanelSize, kPanelColour);
    RectTransform& p = *panel.GetComponent<RectTransform>();
    ui::CreateText("Title", p, {0.5f, 1.f}, {0.f, -20.f}, {580.f, 60.f}, "Hero City", 44);

    Text& count = ui::CreateText("ClickCount", p, {0.5f, 1.f}, {0.f, -90.f}, {580.f, 50.f},
                                 DemoClickCounter::LabelFor(0), 36);
    Button& button = ui::CreateButton("ClickButton", p, {0.5f, 1.f}, {0.f, -150.f}, {320.f, 90.f}, "Click me", 40);
    auto* counter = button.gameObject().AddComponent<DemoClickCounter>();
    counter->label = Ref<Text>(&count);
    button.onClick.calls.Add(counter, "CountClick");

    // The slider's range of 0 to 1 is also the range of a fill amount, so its value can be passed
    // on unscaled.
    Slider& slider = ui::CreateSlider("Slider", p, {0.5f, 1.f}, {0.f, -270.f}, {520.f, 40.f}, 0.f, 1.f, kStartFill);
    ui::CreateImage("RadialBack", p, {0.5f, 0.f}, {-120.f, 30.f}, {150.f, 150.f}, kRingBackColour).raycastTarget = false;
    // Same place and size as the faint ring made just before it, which shows through where this
    // one is not filled. A fill of 0.4 covers 144 degrees, starting at the top.
    Image& ring = ui::CreateImage("RadialFill", p, {0.5f, 0.f}, {-120.f, 30.f}, {150.f, 150.f}, kRingColour);
    ring.type = Image::Type::Filled;
    ring.fillMethod = Image::FillMethod::Radial360;
    ring.fillOrigin = Image::Top360;
    ring.SetFillAmount(kStartFill);
    ring.raycastTarget = false;
    slider.onValueChanged.calls.Add(&ring, "SetFillAmount");

    ui::CreateText("Words", p, {0.5f, 0.f}, {110.f, 70.f}, {300.f, 60.f}, "连击 x3 奖励 免费", 32);
    return canvas.gameObject();
}

}  // namespace content
