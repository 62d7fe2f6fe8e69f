/*
 * Holds one value each for sound, music and vibration, read from the profile on construction. Each
 * setter raises its events first, sending 0 while that kind is muted, and then stores the unmuted
 * value. In-game sound has its own event and mute but shares the sound value.
 */
#include "game/foundation/sound/SoundManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/objects/Instance.h"
#include "game/foundation/profile/BaseProfile.h"

namespace Game::Managers {

using GlobalComponent::BaseProfile;

SoundManager& SoundManager::instance() { return engine::Lazy<SoundManager>::Get(); }

// The events belong to the object, so handlers added to it go with it.
void SoundManager::ResetInstance() { engine::Lazy<SoundManager>::Reset(); }

SoundManager::SoundManager()
    : _soundValue(BaseProfile::SoundVolume()),
      _musicValue(BaseProfile::MusicVolume()),
      _vibrationValue(BaseProfile::VibrationVolume()) {}

void SoundManager::SetSoundValue(float v) {
    engine::AudioListener::SetVolume(v);
    SoundChanged.Invoke(_soundMuted ? 0.f : v);
    GameSoundChanged.Invoke(_gameSoundMuted ? 0.f : v);
    // Stored after the events, so a handler that calls GetSoundValue still gets the previous value
    // and must use its argument instead.
    _soundValue = v;
    BaseProfile::SetSoundVolume(v);
}

void SoundManager::SetMusicValue(float v) {
    MusicChanged.Invoke(_musicMuted ? 0.f : v);
    _musicValue = v;
    BaseProfile::SetMusicVolume(v);
}

void SoundManager::SetVibrationValue(float v) {
    VibrationChanged.Invoke(_vibrationMuted ? 0.f : v);
    _vibrationValue = v;
    BaseProfile::SetVibrationVolume(v);
}

void SoundManager::SetGameSoundMuted(bool muted) {
    // The flag is set first because SetSoundValue reads it. At 0.7, muting sends 0 through
    // GameSoundChanged while SoundChanged and the profile still get 0.7, so unmuting brings 0.7
    // back.
    _gameSoundMuted = muted;
    SetSoundValue(_soundValue);
}

float SoundManager::GetValueByType(SoundType type) const {
    switch (type) {
        case SoundType::Music: return _musicValue;
        case SoundType::Vibration: return _vibrationValue;
        case SoundType::Sound:
        case SoundType::GameSound: break;
    }
    return _soundValue;
}

void SoundManager::SetValueByType(float value, SoundType type) {
    switch (type) {
        case SoundType::Music: SetMusicValue(value); return;
        case SoundType::Vibration: SetVibrationValue(value); return;
        case SoundType::Sound:
        case SoundType::GameSound: break;
    }
    SetSoundValue(value);
}

engine::Event<float>& SoundManager::EventOf(SoundType type) {
    switch (type) {
        case SoundType::Music: return MusicChanged;
        case SoundType::GameSound: return GameSoundChanged;
        case SoundType::Vibration: return VibrationChanged;
        case SoundType::Sound: break;
    }
    return SoundChanged;
}

void SoundManager::AddValueChangeByType(SoundType type, ValueChanged handler, engine::Object* owner) {
    // An empty std::function throws when called, so it is not added.
    if (!handler) return;
    EventOf(type).Listen(owner, std::move(handler));
}

}  // namespace Game::Managers
