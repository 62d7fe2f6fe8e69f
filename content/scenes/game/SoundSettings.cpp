/*
 * Builds the volume entry and its panel, with one row per volume: label, slider and on/off switch.
 * The starting positions are read from SoundManager once, while the panel is built. From then on a
 * slider move calls the entry's method named in its row, and a switch calls ToggleAction on its
 * own SoundButtonToggle, which holds the volume's type and the slider. These calls are bound by
 * method name, so the strings must match the receivers' method names.
 */
#include "content/scenes/game/SoundSettings.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/ui/UiBuild.h"
#include "game/foundation/sound/LocalSoundManager.h"
#include "game/foundation/sound/SoundManager.h"
#include "game/ui/hud/HudHelpers.h"
#include "game/ui/menus/SoundButtons.h"

namespace content {

namespace {
constexpr engine::Vec2 kPanelSize{820.f, 480.f};  // reference pixels (1920 x 1080)
constexpr engine::Vec2 kSliderSize{420.f, 40.f};
constexpr engine::Vec2 kLabelSize{220.f, 50.f};
// Rows lie at -110, -210 and -310, which leaves the lower part of the 480 high panel free for the
// Back button.
constexpr float kFirstRow = -110.f;  // from the panel's top
constexpr float kRowStep = -100.f;
constexpr int kFontSize = 34;
constexpr engine::Color kPanelColour{0.08f, 0.1f, 0.16f, 0.9f};

constexpr float kToggleSize = 56.f;

// One row of the panel; receiver is the method of the entry that the slider calls with its value.
struct SliderRow {
    const char* name;
    const char* label;
    const char* receiver;
    float value;
    bool onOff;
    const char* toggle;
    Game::Managers::SoundManager::SoundType type;
};

// The on/off switch at the row's right end: it restores or silences the
// volume and moves the slider with it.
void AddOnOffToggle(engine::RectTransform& panel, const char* name, Game::Managers::SoundManager::SoundType type,
                    engine::Slider& slider, float y) {
    using namespace engine;
    // The switch starts on for a stored value above 0, so it agrees with the slider beside it.
    Toggle& toggle = ui::CreateToggle(name, panel, {1.f, 1.f}, {-60.f, y}, kToggleSize,
                                      Game::Managers::SoundManager::instance().GetValueByType(type) > 0.f);
    auto* action = toggle.gameObject().AddComponent<Game::UI::SoundButtonToggle>();
    action->Type = type;
    action->ValueSlider = Ref<Slider>(&slider);
    toggle.onValueChanged.calls.Add(action, "ToggleAction");
}
}  // namespace

engine::GameObject& AddSoundSettings(engine::Scene&, bool shown) {
    using namespace engine;
    auto* entry = GameObject::Create(kSoundSettingsObject)->AddComponent<Game::GlobalComponent::LocalSoundManager>();

    Canvas& canvas = ui::CreateCanvas(kSoundSettingsPanel, RenderMode::ScreenSpaceOverlay, 20);
    Image& panel =
        ui::CreateImage("Panel", *canvas.rectTransform(), {0.5f, 0.5f}, {0.f, 0.f}, kPanelSize, kPanelColour);
    RectTransform& p = *panel.GetComponent<RectTransform>();
    ui::CreateText("Title", p, {0.5f, 1.f}, {0.f, -20.f}, {600.f, 60.f}, "Sound", 44);

    using Type = Game::Managers::SoundManager::SoundType;
    const Game::Managers::SoundManager& sounds = Game::Managers::SoundManager::instance();
    const SliderRow sliders[] = {
        {"SoundSlider", "Sound", "SetSoundVolume", sounds.GetSoundValue(), false, "SoundToggle", Type::Sound},
        {"MusicSlider", "Music", "SetMusicVolume", sounds.GetMusicValue(), false, "MusicToggle", Type::Music},
        {"VibrationSlider", "Vibration", "SetVibration", sounds.GetVibrationValue() != 0.f ? 1.f : 0.f, true,
         "VibrationToggle", Type::Vibration},
    };
    float y = kFirstRow;
    for (const SliderRow& s : sliders) {
        ui::CreateText(std::string(s.name) + "Label", p, {0.f, 1.f}, {30.f, y}, kLabelSize, s.label, kFontSize,
                       TextAnchor::MiddleLeft);
        Slider& slider = ui::CreateSlider(s.name, p, {1.f, 1.f}, {-130.f, y}, kSliderSize, 0.f, 1.f, s.value);
        // Whole numbers make the 0 to 1 range a two-position switch, which is why the stored
        // vibration value is first turned into exactly 0 or 1.
        slider.wholeNumbers = s.onOff;
        slider.onValueChanged.calls.Add(entry, s.receiver);
        AddOnOffToggle(p, s.toggle, s.type, slider, y);
        y += kRowStep;
    }
    // A panel that is shown from the start gets no Back button, as nothing lies beneath it to
    // return to.
    if (!shown) {
        // Opened over the city: its Back button (and the back key) closes it.
        GameObject* screen = &canvas.gameObject();
        Button& back = ui::CreateButton("Back", p, {0.5f, 0.f}, {0.f, 50.f}, {240.f, 70.f}, "Back", kFontSize);
        back.onClick.AddListener(screen, [screen] { screen->SetActive(false); });
        back.gameObject().AddComponent<BackButton>();
    }
    canvas.gameObject().SetActive(shown);
    return canvas.gameObject();
}

}  // namespace content
