// The game's one entry to haptics. Each trigger plays one device pattern,
// but only while the user's vibration value is not exactly 0: the value is an
// on/off switch, any other value plays the full pattern. Sets the device's
// haptics up when created and releases them when disabled.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Receivers.h"
#include "engine/device/Haptics.h"

namespace Game::GlobalComponent {

class NiceVibrationnManager : public engine::Behaviour {
public:
    // The manager, or null when none has been created.
    static NiceVibrationnManager* instance();

    void TriggerDefault();  // the device's own vibration
    void TriggerVibrate();
    void TriggerSelection();
    void TriggerSuccess();
    void TriggerWarning();
    void TriggerFailure();
    void TriggerLightImpact();
    void TriggerMediumImpact();
    void TriggerHeavyImpact();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    static void Trigger(engine::HapticPattern pattern);
};

}  // namespace Game::GlobalComponent
