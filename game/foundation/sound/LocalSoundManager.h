// The settings screen's entry to the volumes: its three setters are bound to
// the sound, music and vibration controls. When it starts it applies the
// current values again (the listener and every subscriber follow them).
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Receivers.h"

namespace Game::GlobalComponent {

class LocalSoundManager : public engine::Behaviour {
public:
    static constexpr const char* kGameSceneName = "Game";

    engine::Ref<engine::AudioSource> playersprint;  // the last source it adjusted

    // The sound value; in the scene "Game" the music object's trail sound too.
    void SetSoundVolume(float v);
    void SetMusicVolume(float v);
    void SetVibration(float v);

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Start() override;
};

}  // namespace Game::GlobalComponent
