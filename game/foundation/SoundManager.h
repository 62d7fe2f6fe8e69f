// The game's sound volumes, made on first use and kept for the run. So far it
// holds the in-game mute that the pause and resume helpers switch; the
// volumes and their change events come with the sound settings.
#pragma once

namespace Game::Managers {

class SoundManager {
public:
    static SoundManager& instance();

    // Mutes (true) or unmutes the in-game sounds.
    void SetGameSoundMuted(bool muted) { _gameSoundMuted = muted; }

    bool _gameSoundMuted = false;
};

}  // namespace Game::Managers
