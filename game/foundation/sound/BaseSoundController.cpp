/*
 * Sets a source's volume from the user's values. Awake finds the source, applies the current sound
 * value and then subscribes Apply, so later changes take the same path.
 */
#include "game/foundation/sound/BaseSoundController.h"

#include "engine/core/objects/GameObject.h"
#include "game/foundation/sound/SoundManager.h"

namespace Game::GlobalComponent {

using Managers::SoundManager;

void BaseSoundController::Awake() {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    // Without a source nothing is subscribed and the component stays idle.
    if (!source) return;
    source_ = engine::Ref<engine::AudioSource>(source);
    SoundManager& sounds = SoundManager::instance();
    Apply(sounds.GetSoundValue());
    sounds.AddValueChangeByType(IsInGameSound ? SoundManager::SoundType::GameSound : SoundManager::SoundType::Sound,
                                [this](float v) { Apply(v); }, this);
}

void BaseSoundController::Apply(float soundValue) {
    engine::AudioSource* source = source_.get();
    if (!source) return;
    // With VolumeEffect 0.5, sound 0.8 and music 0.5, a plain source gets 0.4 and a music player
    // 0.2.
    float volume = VolumeEffect * soundValue;
    if (IsMusicPlayer) volume *= SoundManager::instance().GetMusicValue();
    source->SetVolume(volume);
}

}  // namespace Game::GlobalComponent
