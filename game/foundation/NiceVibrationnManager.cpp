/*
 * Plays haptic patterns on request, subject to the user's vibration setting. Awake registers the
 * component as the shared instance and initializes the haptics, the public triggers each pass one
 * pattern to the common Trigger, and DeclareReceivers lists those triggers by name.
 */
#include "game/foundation/NiceVibrationnManager.h"

#include "engine/core/objects/Instance.h"
#include "game/foundation/sound/SoundManager.h"

namespace Game::GlobalComponent {

using engine::HapticPattern;

// Gives null until Awake has run, so callers have to check the result.
NiceVibrationnManager* NiceVibrationnManager::instance() {
    return engine::Instance<NiceVibrationnManager>::TryGet();
}

void NiceVibrationnManager::Awake() {
    engine::Instance<NiceVibrationnManager>::Set(this);
    engine::Haptics::Initialize();
}

void NiceVibrationnManager::OnDisable() { engine::Haptics::Release(); }

void NiceVibrationnManager::OnDestroy() { engine::Instance<NiceVibrationnManager>::Clear(this); }

// The one place where the setting is checked. It is read from the SoundManager on every call, so a
// change counts from the next trigger on.
void NiceVibrationnManager::Trigger(HapticPattern pattern) {
    if (Managers::SoundManager::instance().GetVibrationValue() == 0.f) return;
    engine::Haptics::Play(pattern);
}

void NiceVibrationnManager::TriggerDefault() { Trigger(HapticPattern::Default); }
void NiceVibrationnManager::TriggerVibrate() { Trigger(HapticPattern::Vibrate); }
void NiceVibrationnManager::TriggerSelection() { Trigger(HapticPattern::Selection); }
void NiceVibrationnManager::TriggerSuccess() { Trigger(HapticPattern::Success); }
void NiceVibrationnManager::TriggerWarning() { Trigger(HapticPattern::Warning); }
void NiceVibrationnManager::TriggerFailure() { Trigger(HapticPattern::Failure); }
void NiceVibrationnManager::TriggerLightImpact() { Trigger(HapticPattern::LightImpact); }
void NiceVibrationnManager::TriggerMediumImpact() { Trigger(HapticPattern::MediumImpact); }
void NiceVibrationnManager::TriggerHeavyImpact() { Trigger(HapticPattern::HeavyImpact); }

void NiceVibrationnManager::DeclareReceivers(engine::ReceiverTable& t) {
    // The base class's receivers go in first, and leaving this call out would drop them from the
    // table. A new trigger needs its own row below as well as its method, otherwise this table
    // does not offer it by name.
    Behaviour::DeclareReceivers(t);
    t.Add("TriggerDefault", &NiceVibrationnManager::TriggerDefault);
    t.Add("TriggerVibrate", &NiceVibrationnManager::TriggerVibrate);
    t.Add("TriggerSelection", &NiceVibrationnManager::TriggerSelection);
    t.Add("TriggerSuccess", &NiceVibrationnManager::TriggerSuccess);
    t.Add("TriggerWarning", &NiceVibrationnManager::TriggerWarning);
    t.Add("TriggerFailure", &NiceVibrationnManager::TriggerFailure);
    t.Add("TriggerLightImpact", &NiceVibrationnManager::TriggerLightImpact);
    t.Add("TriggerMediumImpact", &NiceVibrationnManager::TriggerMediumImpact);
    t.Add("TriggerHeavyImpact", &NiceVibrationnManager::TriggerHeavyImpact);
}

}  // namespace Game::GlobalComponent
