/*
 * Passes the settings controls' values on to the shared SoundManager, which raises the change
 * events and stores them. The sound setter also reaches one source directly, the trail source held
 * by the music object. Start sends the current values through the same setters.
 */
#include "game/foundation/sound/LocalSoundManager.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "game/foundation/sound/BackgroundMusic.h"
#include "game/foundation/sound/SoundManager.h"

namespace Game::GlobalComponent {

using Managers::SoundManager;

void LocalSoundManager::SetSoundVolume(float v) {
    SoundManager::instance().SetSoundValue(v);
    // Outside this scene playersprint keeps whatever it held.
    if (engine::SceneManager::GetActiveScene().name() != kGameSceneName) return;
    BackgroundMusic* music = BackgroundMusic::instance();
    // Looked up again on each change; without a music object the reference becomes empty and the
    // volume step below is skipped.
    playersprint = music ? music->PlayerTrailsMusic : engine::Ref<engine::AudioSource>();
    if (engine::AudioSource* source = playersprint.get()) source->SetVolume(v);
}

void LocalSoundManager::SetMusicVolume(float v) { SoundManager::instance().SetMusicValue(v); }

void LocalSoundManager::SetVibration(float v) { SoundManager::instance().SetVibrationValue(v); }

void LocalSoundManager::Start() {
    SoundManager& sounds = SoundManager::instance();
    SetSoundVolume(sounds.GetSoundValue());
    SetMusicVolume(sounds.GetMusicValue());
    SetVibration(sounds.GetVibrationValue());
}

void LocalSoundManager::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("SetSoundVolume", &LocalSoundManager::SetSoundVolume);
    t.Add("SetMusicVolume", &LocalSoundManager::SetMusicVolume);
    t.Add("SetVibration", &LocalSoundManager::SetVibration);
}

}  // namespace Game::GlobalComponent
