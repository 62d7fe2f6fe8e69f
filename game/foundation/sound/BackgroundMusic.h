// The single music object that survives scene loads. For now it holds what
// the sound settings need: the hero's trail sound, which the sound slider
// sets in the scene "Game".
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Component.h"

namespace Game::GlobalComponent {

class BackgroundMusic : public engine::Behaviour {
public:
    // The music object, or null when none has been created.
    static BackgroundMusic* instance();

    engine::Ref<engine::AudioSource> PlayerTrailsMusic;  // set by the scene

    // Switches to the timed-quest music and back to the gameplay music. So far
    // they only remember which is on; the clips come with the music.
    void PlayTimeQuestClip() { timeQuestClipOn = true; }
    void StopTimeQuestClip() { timeQuestClipOn = false; }
    bool timeQuestClipOn = false;

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Game::GlobalComponent
