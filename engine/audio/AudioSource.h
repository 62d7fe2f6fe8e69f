// A sound source on an object: one clip played with play/pause/stop and a
// position, plus any number of one-shot voices on top.
//
// Transport (all on the audio clock, which ignores the time scale):
// - Play() starts at 0, or at the `time` set while stopped; on a paused
//   source it resumes where it was; on a playing one it restarts at 0.
// - PlayScheduled(t) starts when AudioSettings::dspTime() reaches t, to the
//   sample within the frame that crosses it; isPlaying() is true from the
//   call on. A t already passed plays at once.
// - Pause() holds the clip and the one-shots (isPlaying() false); UnPause()
//   and Play() go on. Stop() ends the clip and every one-shot; `time` reads 0.
// - A non-looping clip's end stops the source and resets `time` to 0.
//   `time` advances by the real frame delta x pitch.
// - Setting the clip stops the clip's playback (one-shots go on), even when
//   it is the same clip: a radio station switch relies on it.
// - Disabling the source or its object stops it; a disabled source does not
//   play (one warning). The listener's pause holds every source without
//   `ignoreListenerPause`; isPlaying() stays true meanwhile.
//
// Loudness: volume (0..1, clamped) x one-shot scale x the listener's volume x
// (0 when muted) x the distance roll-off blended by `spatialBlend` (0 2D,
// 1 3D): logarithmic min(1, minDistance / d) with d held at maxDistance
// beyond it, or linear from 1 at minDistance to 0 at maxDistance.
#pragma once

#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/core/objects/Component.h"

namespace engine {

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

class AudioSource final : public Behaviour {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& o);  // settings only: a copy starts stopped

    const AudioClipPtr& clip() const { return clip_; }
    void SetClip(AudioClipPtr clip);
    float volume() const { return volume_; }
    void SetVolume(float v);
    float pitch() const { return pitch_; }
    void SetPitch(float p);  // negative or not a number: refused (a warning)
    float time() const;      // s into the clip
    void SetTime(float seconds);

    bool loop = false;
    bool mute = false;
    float spatialBlend = 0.f;  // 0 2D .. 1 3D
    float minDistance = 1.f;   // m
    float maxDistance = 500.f;  // m
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    bool playOnAwake = true;   // plays each time it is enabled
    bool ignoreListenerPause = false;

    void Play();
    void PlayScheduled(double dspTime);
    void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.f);
    void Stop();
    void Pause();
    void UnPause();
    bool isPlaying() const;

    // The distance factor (before spatialBlend) at `distance` metres.
    float RolloffAt(float distance) const;

    // --- engine use ---
    uint64_t mainVoice_ = 0;  // the clip's voice in the module, 0 when stopped
    float pendingTime_ = 0.f;  // `time` set while stopped

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool CanPlay(const char* what, const AudioClipPtr& clip) const;

    AudioClipPtr clip_;
    float volume_ = 1.f;
    float pitch_ = 1.f;
};

}  // namespace engine
