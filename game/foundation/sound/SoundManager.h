// The user's three volumes (sound, music, vibration, each 0..1) and the
// temporary mute of in-game sounds. A plain object made on first use that
// reads the volumes from the profile and lives for the run, scene loads
// included. Every change is raised through one of four events and stored.
//
// Values are not clamped: whatever a control passes is applied and stored.
// The sound value is also the audio listener's master volume, so everything
// heard (music included) is scaled by it; a source's own factors multiply on
// top of that.
//
// Subscriptions end with their owner: a handler added for a component is
// dropped once that component is destroyed, so the lists do not grow with
// every pooled or reloaded source and no handler of a dead source is called.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Event.h"

namespace Game::Managers {

class SoundManager {
public:
    enum class SoundType : int32_t { Sound = 0, Music = 1, GameSound = 2, Vibration = 3 };
    using ValueChanged = std::function<void(float newValue)>;

    // The one object, created (and read from the profile) on first use.
    static SoundManager& instance();
    // Drops the object so the next use reads the profile again (tests: a new store each).
    static void ResetInstance();

    SoundManager();

    engine::Event<float> SoundChanged;
    engine::Event<float> GameSoundChanged;
    engine::Event<float> MusicChanged;
    engine::Event<float> VibrationChanged;

    // Listener volume, SoundChanged, GameSoundChanged, then the stored value, in that order.
    void SetSoundValue(float v);
    void SetMusicValue(float v);
    void SetVibrationValue(float v);
    // Write-only: stores the flag, then applies the current sound value again, so
    // GameSoundChanged subscribers hear 0 or the volume at once.
    void SetGameSoundMuted(bool muted);

    float GetSoundValue() const { return _soundValue; }
    float GetMusicValue() const { return _musicValue; }
    float GetVibrationValue() const { return _vibrationValue; }

    // Music and Vibration give their own value, Sound and GameSound the sound value.
    float GetValueByType(SoundType type) const;
    void SetValueByType(float value, SoundType type);
    // Adds the handler to the event of that kind. It lasts until `owner` is
    // destroyed; a null owner keeps it for the run.
    void AddValueChangeByType(SoundType type, ValueChanged handler, engine::Object* owner);

    engine::Event<float>& EventOf(SoundType type);

private:
    float _soundValue = 1.f;
    float _musicValue = 1.f;
    float _vibrationValue = 1.f;
    bool _soundMuted = false;  // nothing sets the three plain mutes
    bool _musicMuted = false;
    bool _vibrationMuted = false;
    bool _gameSoundMuted = false;
};

}  // namespace Game::Managers
