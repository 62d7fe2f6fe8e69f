/*
 * Builds the graphics settings panel, where two arrows step the quality level through a
 * QualityValues component that is given the level text and four markers. The panel object is
 * inactive while all this is put together and is switched on at the very end, so the component
 * does not start up with empty references. The canvas object is returned, not the panel.
 */
#include "content/scenes/menu/QualitySettingsPanel.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/ui/UiBuild.h"
#include "game/foundation/quality/QualityControls.h"

namespace content {

namespace {
// Reference pixels (1920 x 1080): the bottom right, clear of Play and the sound panel.
constexpr engine::Vec2 kPanelSize{560.f, 230.f};
constexpr engine::Vec2 kPanelPlace{-30.f, 30.f};
constexpr engine::Vec2 kArrowSize{90.f, 90.f};
constexpr float kMarkerSize = 44.f;
constexpr float kMarkerSpacing = 70.f;
constexpr engine::Color kPanelColour{0.08f, 0.1f, 0.16f, 0.9f};
constexpr engine::Color kSlotColour{0.25f, 0.27f, 0.32f, 1.f};
constexpr engine::Color kMarkerColour{0.98f, 0.78f, 0.25f, 1.f};
}  // namespace

engine::GameObject& AddQualitySettings(engine::Scene&) {
    using namespace engine;
    using Game::GlobalComponent::Quality::QualityValues;

    Canvas& canvas = ui::CreateCanvas(kQualitySettingsPanel, RenderMode::ScreenSpaceOverlay, 20);
    Image& panel =
        ui::CreateImage("Panel", *canvas.rectTransform(), {1.f, 0.f}, kPanelPlace, kPanelSize, kPanelColour);
    panel.gameObject().SetActive(false);  // wired before it is enabled
    RectTransform& p = *panel.GetComponent<RectTransform>();
    ui::CreateText("Title", p, {0.5f, 1.f}, {0.f, -15.f}, {500.f, 50.f}, "Graphics", 36);
    Text& level = ui::CreateText("Level", p, {0.5f, 0.5f}, {0.f, 5.f}, {300.f, 70.f}, "", 48);
    Button& previous = ui::CreateButton("Previous", p, {0.f, 0.5f}, {25.f, 5.f}, kArrowSize, "<", 56);
    Button& next = ui::CreateButton("Next", p, {1.f, 0.5f}, {-25.f, 5.f}, kArrowSize, ">", 56);

    auto* values = panel.gameObject().AddComponent<QualityValues>();
    values->ApplyNow = true;
    values->text = Ref<Text>(&level);
    RectTransform& markers = ui::CreateRect("Markers", p, {0.5f, 0.f}, {0.f, 25.f}, {4 * kMarkerSpacing, 50.f});
    // Pointers to the component's own fields, in the same order as the names below, so the loop
    // can fill them by index. The two arrays must stay in step.
    Ref<GameObject>* slots[] = {&values->Low, &values->Medium, &values->High, &values->Ultra};
    const char* names[] = {"Low", "Medium", "High", "Ultra"};
    for (int i = 0; i < 4; ++i) {
        // The centres fall at -105, -35, 35 and 105; markers 44 wide leave gaps of 26.
        const Vec2 at{(float(i) - 1.5f) * kMarkerSpacing, 0.f};
        // The slot is created before its marker and at the same place, so it lies underneath and
        // remains visible as a grey square when the marker is switched off.
        ui::CreateImage(std::string(names[i]) + "Slot", markers, {0.5f, 0.5f}, at, {kMarkerSize, kMarkerSize},
                        kSlotColour);
        Image& marker = ui::CreateImage(names[i], markers, {0.5f, 0.5f}, at, {kMarkerSize, kMarkerSize},
                                        kMarkerColour);
        *slots[i] = Ref<GameObject>(&marker.gameObject());
    }
    previous.onClick.calls.Add(values, "PreviousQuality");
    next.onClick.calls.Add(values, "NextQuality");
    panel.gameObject().SetActive(true);
    return canvas.gameObject();
}

}  // namespace content
