// Small pieces of the HUD: the tooltip (UIDescriptor), the back key
// (BackButton), the weapon-choice panel, and the button helpers.
//
// Tooltip: ShowInfo puts the box on the control, then moves it half its own
// size plus half the control's size towards the screen centre on both axes,
// and hides it after the given seconds of real time (a paused game too).
//
// Back key: each enabled BackButton lists its button (once); only the button
// listed last reacts to the back key (Escape on a desktop), and none while
// BackButtonsActive is cleared.
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Receivers.h"
#include "engine/ui/events/EventData.h"
#include "engine/ui/events/UiEvent.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Text.h"

namespace Game::UI {

class UIDescriptor : public engine::Behaviour {
public:
    static UIDescriptor* Instance() { return engine::Instance<UIDescriptor>::TryGet(); }

    engine::Ref<engine::GameObject> Container;  // the box
    engine::Ref<engine::Text> DescriptionText;

    void ShowInfo(engine::RectTransform* target, const std::string& description, float seconds);
    void HideInfo();
    bool timerRunning() const { return hideAt_ >= 0.f; }

protected:
    void Awake() override { engine::Instance<UIDescriptor>::Set(this); }
    void OnDestroy() override { engine::Instance<UIDescriptor>::Clear(this); }
    void OnDisable() override { HideInfo(); }
    void Update() override;

private:
    float hideAt_ = -1.f;  // unscaled time; < 0: no timer
};

}  // namespace Game::UI

class BackButton : public engine::Behaviour {
public:
    static inline bool BackButtonsActive = true;
    static inline std::vector<engine::Ref<engine::Button>> s_Buttons;

    static void ChangeBackButtonsStatus(bool active) { BackButtonsActive = active; }

    // Its own button, looked up on first use.
    engine::Button* button();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Ref<engine::Button> button_;
};

namespace Game::UI {

// The panel to choose a weapon from (open world only, on foot).
class ChooseWeaponPanel : public engine::Behaviour {
public:
    // Nothing in a vehicle, as a ragdoll or outside the open world; else shows
    // the panel and pauses the HUD.
    void OpenPanel();
    void ClosePanel();
    static void DeclareReceivers(engine::ReceiverTable& t);
};

}  // namespace Game::UI

// Plays the click sound of a button.
class buttonClick : public engine::Behaviour {
public:
    engine::AudioClipPtr buttonClip;
    engine::Ref<engine::AudioSource> buttonclick;
    void ButtonClick();
    static void DeclareReceivers(engine::ReceiverTable& t);
};

// Run their call lists when a pointer goes down / up on the element.
class ButtonOnDown : public engine::Behaviour, public engine::IPointerDownHandler {
public:
    engine::UiEvent<> OnDownEvents;
    void OnPointerDown(engine::PointerEventData& e) override;
};

class ButtonOnUp : public engine::Behaviour, public engine::IPointerUpHandler {
public:
    engine::UiEvent<> OnUpEvents;
    void OnPointerUp(engine::PointerEventData& e) override;
};

// The upgrade panels of the HUD, as data for the set-up screens.
class UISetUpHelper : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::GameObject>> Panels;
};
