// Keeps the sound source on its object at the user's volume: VolumeEffect x
// the sound value (x the music value for a music player), set when the
// component is created and again on every change of the sound value (the
// in-game one for in-game sounds). A music player follows the music value
// only when the sound value changes; it does not listen to the music event.
// The handler ends with this component.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Component.h"

namespace Game::GlobalComponent {

class BaseSoundController : public engine::Behaviour {
public:
    float VolumeEffect = 1.f;    // this source's own factor
    bool IsInGameSound = false;  // follows the in-game sound event instead of the plain one
    bool IsMusicPlayer = false;  // also scaled by the music value

protected:
    void Awake() override;

private:
    void Apply(float soundValue);
    engine::Ref<engine::AudioSource> source_;
};

}  // namespace Game::GlobalComponent
