/*
 * Ties toggles, sliders and on/off objects to the volumes that SoundManager holds by kind. The two
 * button classes register a listener at start and then paint the present value themselves. User
 * input is written to the manager, while widgets are set through the calls that don't notify, so
 * showing a value doesn't come back as a new input.
 */
#include "game/ui/menus/SoundButtons.h"

namespace Game::UI {

using Managers::SoundManager;

void SoundButton::Start() {
    SoundManager::instance().AddValueChangeByType(Type, [this](float v) { Show(v); }, this);
    Show(SoundManager::instance().GetValueByType(Type));
}

void SoundButton::SetValue(bool status) {
    SoundManager::instance().SetValueByType(status ? 1.f : 0.f, Type);
    // Reads the volume back instead of using `status`, so the button shows what the manager holds.
    Show(SoundManager::instance().GetValueByType(Type));
}

void SoundButton::Show(float value) {
    const bool on = value > 0.f;
    if (auto* toggle = GetComponent<engine::Toggle>()) toggle->SetIsOnWithoutNotify(on);
    if (engine::GameObject* o = On.get()) o->SetActive(on);
    if (engine::GameObject* o = Off.get()) o->SetActive(!on);
}

void SoundButton::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("SetValue", &SoundButton::SetValue);
}

void SoundButtonToggle::Start() {
    SoundManager& sounds = SoundManager::instance();
    sounds.AddValueChangeByType(
        Type,
        [this](float v) {
            if (auto* toggle = GetComponent<engine::Toggle>()) toggle->SetIsOnWithoutNotify(v > 0.f);
        },
        this);
    if (auto* toggle = GetComponent<engine::Toggle>()) toggle->SetIsOnWithoutNotify(sounds.GetValueByType(Type) > 0.f);
}

void SoundButtonToggle::ToggleAction(bool isChecked) {
    SoundManager& sounds = SoundManager::instance();
    const float current = sounds.GetValueByType(Type);
    // Turning on keeps a volume above 0: 0.3 stays 0.3, but 0 becomes 0.5.
    const float value = isChecked ? (current > 0.f ? current : kDefaultValue) : 0.f;
    sounds.SetValueByType(value, Type);
    engine::Slider* slider = ValueSlider.get();
    if (!slider) return;
    // The slider is moved only when it contradicts the toggle; one at 0.3 is left alone when sound
    // is turned on.
    if (!isChecked && slider->value() > 0.f) slider->SetValueWithoutNotify(0.f);
    if (isChecked && slider->value() == 0.f) slider->SetValueWithoutNotify(value);
}

void SoundButtonToggle::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("ToggleAction", &SoundButtonToggle::ToggleAction);
}

void SoundSliderController::Start() {
    if (auto* slider = GetComponent<engine::Slider>()) {
        slider->SetValueWithoutNotify(SoundManager::instance().GetValueByType(Type));
    }
}

}  // namespace Game::UI
