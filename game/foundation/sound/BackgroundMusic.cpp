/*
 * Keeps one music source alive across scenes and starts another clip whenever that source falls
 * idle. FixedUpdate does the polling, and a profile flag cached at each scene load decides whether
 * it may. Quest music, one-shots and scene overrides share the same source, so they work by
 * changing its clip, loop flag or volume. ChangeBGMusic borrows the source while enabled and puts
 * the earlier clip and volume back afterwards.
 */
#include "game/foundation/sound/BackgroundMusic.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Scene.h"
#include "engine/math/Random.h"
#include "game/foundation/profile/BaseProfile.h"
#include "game/foundation/sound/RadioManager.h"
#include "game/foundation/sound/SoundManager.h"

namespace Game::GlobalComponent {

using Managers::SoundManager;

BackgroundMusic* BackgroundMusic::instance() { return engine::Instance<BackgroundMusic>::TryGet(); }

bool BackgroundMusic::HasPlayClips() {
    // The value is cached because FixedUpdate tests it on every tick; a changed setting takes
    // effect at the next scene load or direct call. Without a stored value, automatic playback is
    // off.
    playClips = BaseProfile::ResolveValue<bool>(kPerformanceKey, false);
    return playClips;
}

void BackgroundMusic::Awake() {
    HasPlayClips();
    // A later copy leaves before it subscribes to the music volume or replaces the registered
    // instance.
    if (instance() && instance() != this) {
        engine::Object::Destroy(&gameObject());
        return;
    }
    engine::DontDestroyOnLoad(&gameObject());
    _thisAudio = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    SoundManager& sounds = SoundManager::instance();
    if (engine::AudioSource* s = _thisAudio.get()) s->SetVolume(sounds.GetMusicValue());
    sounds.AddValueChangeByType(
        SoundManager::SoundType::Music,
        [this](float v) {
            // The factor scales the player's setting: 0.5 with a setting of 0.8 gives 0.4.
            // Changing MusicVolumeFactor alone does nothing until the next music value change
            // arrives.
            if (engine::AudioSource* s = _thisAudio.get()) s->SetVolume(MusicVolumeFactor * v);
        },
        this);
    engine::Instance<BackgroundMusic>::Set(this);
}

void BackgroundMusic::OnEnable() {
    sceneLoaded_ = engine::SceneManager::sceneLoaded().Subscribe(this, [this](const std::string&) { HasPlayClips(); });
}

void BackgroundMusic::OnDisable() { sceneLoaded_ = {}; }

void BackgroundMusic::OnDestroy() { engine::Instance<BackgroundMusic>::Clear(this); }

void BackgroundMusic::FixedUpdate() {
    // The instance test keeps a duplicate component from starting music of its own.
    if (instance() != this || !playClips) return;
    engine::AudioSource* s = GetAudioSource();
    if (s && !s->isPlaying()) PlayOther();
}

void BackgroundMusic::PlayOther() {
    engine::AudioSource* s = GetAudioSource();
    if (!s) return;
    // The game scene has one fixed track. FixedUpdate comes back here when it ends, so it repeats
    // without the loop flag.
    if (engine::SceneManager::GetActiveScene().name() == kGameSceneName) {
        s->SetClip(gameplayBGSound);
        if (s->enabled() && gameplayBGSound) s->Play();
        return;
    }
    const int n = static_cast<int>(Clips.size());
    if (n == 0) return;
    int i = engine::Random::Range(0, n);
    // Stepping to the next clip avoids an immediate repeat: with three clips, drawing 2 while clip
    // 2 is set gives (2 + 1) % 3 = 0. With a single clip the step returns 0 and the same clip
    // plays again.
    if (s->clip() && s->clip() == Clips[size_t(i)]) i = (i + 1) % n;
    s->SetClip(Clips[size_t(i)]);
    if (Clips[size_t(i)]) s->Play();
}

void BackgroundMusic::PlayTimeQuestClip() {
    timeQuestClipOn = true;
    if (RadioManager* radio = RadioManager::Instance()) {
        // The radio is switched off and then blocked until StopTimeQuestClip lifts the block; that
        // method does not switch the radio back on.
        radio->DisableRadio();
        radio->BlockRadio = true;
    }
    engine::AudioSource* s = GetAudioSource();
    if (!s) return;
    s->SetClip(TimeQuestClip);
    // Looping keeps the source busy, so FixedUpdate does not find it idle and replace the quest
    // clip.
    s->loop = true;
    if (!s->isPlaying() && TimeQuestClip) s->Play();
}

void BackgroundMusic::StopTimeQuestClip() {
    timeQuestClipOn = false;
    if (RadioManager* radio = RadioManager::Instance()) radio->BlockRadio = false;
    if (engine::AudioSource* s = GetAudioSource()) {
        // An idle source lets FixedUpdate choose ordinary music again if `playClips` is set. The
        // loop flag must go too, or that next clip would never end and hand over to another.
        s->Stop();
        s->loop = false;
    }
}

void BackgroundMusic::StopMusic() {
    // These two sources are separate from the main music source, which keeps playing.
    if (engine::AudioSource* s = PlayerTrailsMusic.get()) s->Pause();
    if (engine::AudioSource* s = BreathSound.get()) s->Pause();
}

void BackgroundMusic::TurnOnMusic() {
    if (engine::AudioSource* s = PlayerTrailsMusic.get()) s->Play();
    if (engine::AudioSource* s = BreathSound.get()) s->Play();
}

void BackgroundMusic::MusicStop() {
    if (engine::AudioSource* s = GetAudioSource()) s->mute = true;
}

void BackgroundMusic::MusicStart() {
    if (engine::AudioSource* s = GetAudioSource()) s->mute = false;
}

void BackgroundMusic::PlayMusic(engine::AudioClipPtr clip) {
    if (engine::AudioSource* s = GetAudioSource()) s->SetClip(std::move(clip));
}

void BackgroundMusic::RemoveAudioClip() {
    if (engine::AudioSource* s = GetAudioSource()) s->SetClip(nullptr);
}

void BackgroundMusic::PlayOneShot(engine::AudioClipPtr clip) {
    if (engine::AudioSource* s = GetAudioSource(); s && clip) s->PlayOneShot(std::move(clip));
}

engine::AudioSource* BackgroundMusic::GetAudioSource() {
    if (!_thisAudio) _thisAudio = engine::Ref<engine::AudioSource>(GetComponent<engine::AudioSource>());
    return _thisAudio.get();
}

void BackgroundMusic::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("PlayTimeQuestClip", &BackgroundMusic::PlayTimeQuestClip);
    t.Add("StopTimeQuestClip", &BackgroundMusic::StopTimeQuestClip);
    t.Add("StopMusic", &BackgroundMusic::StopMusic);
    t.Add("TurnOnMusic", &BackgroundMusic::TurnOnMusic);
    t.Add("MusicStop", &BackgroundMusic::MusicStop);
    t.Add("MusicStart", &BackgroundMusic::MusicStart);
    t.Add("PlayOther", &BackgroundMusic::PlayOther);
}

void ChangeBGMusic::OnEnable() {
    BackgroundMusic* music = BackgroundMusic::instance();
    engine::AudioSource* s = music ? music->GetAudioSource() : nullptr;
    if (!s) return;
    // Clip and volume are saved before anything is overwritten, since OnDisable restores from
    // these fields. Only the clip is remembered, not the position within it.
    lastClip = s->clip();
    lastVolume = s->volume();
    s->Stop();
    s->SetVolume(volume);
    s->SetClip(bgMusic);
    if (bgMusic) s->Play();
}

void ChangeBGMusic::OnDisable() {
    BackgroundMusic* music = BackgroundMusic::instance();
    engine::AudioSource* s = music ? music->GetAudioSource() : nullptr;
    if (!s) return;
    s->Stop();
    s->SetVolume(lastVolume);
    s->SetClip(lastClip);
    if (lastClip) s->Play();
}

void ClosingAudio::Awake() {
    // Resets the shared factor without touching the source, so the volume heard changes only with
    // the next music value change.
    if (BackgroundMusic* music = BackgroundMusic::instance()) music->MusicVolumeFactor = 1.f;
}

}  // namespace Game::GlobalComponent
