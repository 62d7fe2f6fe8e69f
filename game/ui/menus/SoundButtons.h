// The settings panels' sound controls, each on one kind of volume of the
// sound manager (sound, music, game sound, vibration):
//   SoundButton         an on/off button: its On and Off objects (and its
//                       toggle, if any) show whether the volume is above 0,
//                       also when it changes elsewhere (a slider).
//   SoundButtonToggle   an on/off toggle beside a slider: on restores the
//                       volume (0.5 when it was 0), off sets 0; the slider
//                       follows (to 0 when off, from 0 to the volume when on).
//   SoundSliderController  starts its slider at the current volume.
// Each follows its kind from its Start on: the kind is set after the
// component is added (which wakes it on an active object).
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Receivers.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Toggle.h"
#include "game/foundation/sound/SoundManager.h"

namespace Game::UI {

using SoundType = Managers::SoundManager::SoundType;

class SoundButton : public engine::Behaviour {
public:
    SoundType Type = SoundType::Sound;
    engine::Ref<engine::GameObject> On;
    engine::Ref<engine::GameObject> Off;

    // The kind's volume to 1 (on) or 0 (off).
    void SetValue(bool status);
    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Start() override;

private:
    void Show(float value);
};

class SoundButtonToggle : public engine::Behaviour {
public:
    static constexpr float kDefaultValue = 0.5f;  // turning on a volume of 0
    engine::Ref<engine::Slider> ValueSlider;      // optional
    SoundType Type = SoundType::Sound;

    void ToggleAction(bool isChecked);
    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Start() override;
};

class SoundSliderController : public engine::Behaviour {
public:
    SoundType Type = SoundType::Sound;

protected:
    void Start() override;
};

}  // namespace Game::UI
