// The single music object that survives scene loads. The first one created
// stays (and keeps its object across loads); any later one destroys its
// whole object.
//
// Music plays only once the first-run performance test has been done (the
// profile flag "PerformanceDetected", read again at every scene load). Then,
// at each fixed step while the source is silent, the next track starts: in
// the scene "Game" the gameplay track, elsewhere a random track of Clips
// that is not the one already set (while there are two or more).
//
// Volume: the music value at creation, then MusicVolumeFactor x the music
// value on every change (ClosingAudio lifts the factor to 1).
//
// A timed quest switches to its looping clip and blocks the radio until it
// ends. It also holds the extra clips others play through it (the result
// jingles) and the hero's trail and breath sources that dialogs pause.
#pragma once

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Event.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Receivers.h"

namespace Game::GlobalComponent {

class BackgroundMusic : public engine::Behaviour {
public:
    static constexpr const char* kGameSceneName = "Game";
    static constexpr const char* kPerformanceKey = "PerformanceDetected";

    // The music object, or null when none has been created.
    static BackgroundMusic* instance();

    std::vector<engine::AudioClipPtr> Clips;  // the shuffle outside "Game"
    engine::AudioClipPtr TimeQuestClip;
    engine::AudioClipPtr gameplayBGSound;
    engine::AudioClipPtr arenaBGSound;
    bool PlayBackgroundInGameScene = false;  // scene data; not read here
    float MusicVolumeFactor = 0.5f;
    bool playClips = false;
    engine::Ref<engine::AudioSource> PlayerTrailsMusic;  // set by the scene
    engine::Ref<engine::AudioSource> BreathSound;
    engine::AudioClipPtr LevelFail;
    engine::AudioClipPtr LevelComplete;

    // playClips = the stored "PerformanceDetected" (false, and stored, when absent).
    bool HasPlayClips();
    void PlayTimeQuestClip();
    void StopTimeQuestClip();
    bool timeQuestClipOn = false;  // between the two calls
    // Pause and resume the trail and breath sources (dialogs).
    void StopMusic();
    void TurnOnMusic();
    // Mute and unmute the music source.
    void MusicStop();
    void MusicStart();
    // Sets the clip without starting it; clears it.
    void PlayMusic(engine::AudioClipPtr clip);
    void RemoveAudioClip();
    void PlayOneShot(engine::AudioClipPtr clip);
    // The music source (looked up on the object when unset).
    engine::AudioSource* GetAudioSource();
    // The next track (nothing without tracks to choose from).
    void PlayOther();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;

private:
    engine::Ref<engine::AudioSource> _thisAudio;
    engine::Subscription sceneLoaded_;
};

// Swaps the background track while enabled and puts the old one back after.
class ChangeBGMusic : public engine::Behaviour {
public:
    engine::AudioClipPtr bgMusic;
    float volume = 1.f;
    engine::AudioClipPtr lastClip;
    float lastVolume = 1.f;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// From its creation on, music changes apply the full music value.
class ClosingAudio : public engine::Behaviour {
protected:
    void Awake() override;
};

}  // namespace Game::GlobalComponent
