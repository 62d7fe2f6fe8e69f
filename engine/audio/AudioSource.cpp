/*
 * Turns a source's calls into voices in the audio module and keeps only the id of its clip voice;
 * one-shots are started and not tracked. While a clip voice exists, its position lives in the
 * voice; otherwise pendingTime_ holds the position the next play starts from. Calls are also
 * passed to the module's Record, mostly before they take effect.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioModule.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Looks the voice up afresh each time, since the module may have ended it. Uses TryCurrent, so a
// mere query never creates the module.
AudioModule::Voice* ClipVoiceOf(const AudioSource& s) {
    if (s.mainVoice_ == 0) return nullptr;
    AudioModule* m = AudioModule::TryCurrent();
    return m ? m->FindVoice(s.mainVoice_) : nullptr;
}

}  // namespace

// The voice id and pending position are left out, so a copy does not lay claim to the original's
// voice.
AudioSource::AudioSource(const AudioSource& o)
    : Behaviour(o),
      loop(o.loop),
      mute(o.mute),
      spatialBlend(o.spatialBlend),
      minDistance(o.minDistance),
      maxDistance(o.maxDistance),
      rolloffMode(o.rolloffMode),
      playOnAwake(o.playOnAwake),
      ignoreListenerPause(o.ignoreListenerPause),
      clip_(o.clip_),
      volume_(o.volume_),
      pitch_(o.pitch_) {}

// Ends only the clip voice; one-shots play on. The stop is recorded before clip_ changes, so it
// names the old clip.
void AudioSource::SetClip(AudioClipPtr clip) {
    if (mainVoice_ != 0) {
        if (AudioModule* m = AudioModule::CurrentOrNull()) {
            m->Record(AudioCallKind::Stop, *this, clip_.get(), 0);
            m->StopVoices(*this, false);
        }
    }
    mainVoice_ = 0;
    pendingTime_ = 0.f;
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float v) {
    if (std::isnan(v)) {
        Log::Warning("AudioSource '{0}': volume is not a number; kept {1}", gameObject().name, volume_);
        return;
    }
    volume_ = std::clamp(v, 0.f, 1.f);
    if (AudioModule* m = AudioModule::CurrentOrNull()) m->Record(AudioCallKind::Volume, *this, clip_.get(), volume_);
}

void AudioSource::SetPitch(float p) {
    // Written as a negated comparison so that NaN is refused as well. Zero is allowed and holds
    // the voice at its position.
    if (!(p >= 0.f) || !std::isfinite(p)) {
        Log::Warning("AudioSource '{0}': pitch {1} refused (0 or more); kept {2}", gameObject().name, p, pitch_);
        return;
    }
    pitch_ = p;
    if (AudioModule* m = AudioModule::CurrentOrNull()) m->Record(AudioCallKind::Pitch, *this, clip_.get(), pitch_);
}

float AudioSource::time() const {
    if (const AudioModule::Voice* v = ClipVoiceOf(*this)) return float(v->time);
    return pendingTime_;
}

void AudioSource::SetTime(float seconds) {
    if (!clip_) {
        Log::Warning("AudioSource '{0}': no clip to seek in", gameObject().name);
        return;
    }
    if (std::isnan(seconds)) seconds = 0.f;
    // Stays just short of the end, because a voice at its full length ends or wraps on the next
    // frame: 5 s in a 2 s clip becomes 1.999999. The inner max keeps the range valid for an empty
    // clip.
    const double t = std::clamp(double(seconds), 0.0, std::max(0.0, clip_->lengthAsDouble() - 1e-6));
    if (AudioModule::Voice* v = ClipVoiceOf(*this)) {
        v->time = t;
        v->seeked = true;
    } else {
        pendingTime_ = float(t);
    }
}

bool AudioSource::CanPlay(const char* what, const AudioClipPtr& clip) const {
    if (!isActiveAndEnabled()) {
        Log::Warning("AudioSource '{0}': {1} on a disabled source or inactive object ignored", gameObject().name, what);
        return false;
    }
    if (!clip) {
        Log::Warning("AudioSource '{0}': {1} without a clip", gameObject().name, what);
        return false;
    }
    return true;
}

void AudioSource::Play() {
    if (!CanPlay("Play", clip_)) return;
    AudioModule& m = AudioModule::Current();
    m.Record(AudioCallKind::Play, *this, clip_.get(), 0);
    // Playing a paused source resumes it where it was, along with its paused one-shots.
    if (AudioModule::Voice* v = m.FindVoice(mainVoice_); v && v->paused) {
        m.PauseVoices(*this, false);
        return;
    }
    // Restarting over a running voice begins at 0; a position set while nothing played is used
    // once.
    const double start = mainVoice_ != 0 ? 0.0 : double(pendingTime_);
    m.StopVoices(*this, false);
    pendingTime_ = 0.f;
    mainVoice_ = m.StartVoice(*this, clip_, false, 1.f, start);
}

void AudioSource::PlayScheduled(double dspTime) {
    if (!CanPlay("PlayScheduled", clip_)) return;
    AudioModule& m = AudioModule::Current();
    m.Record(AudioCallKind::Schedule, *this, clip_.get(), dspTime);
    m.StopVoices(*this, false);
    // Read after StopVoices, which clears it if a clip voice was ended, so only a position set
    // with no voice carries over.
    const double start = double(pendingTime_);
    pendingTime_ = 0.f;
    mainVoice_ = m.StartVoice(*this, clip_, false, 1.f, start);
    // A time that is not ahead of the clock leaves the voice unscheduled, and it plays at once.
    if (AudioModule::Voice* v = m.FindVoice(mainVoice_); v && dspTime > m.dspTime()) {
        v->scheduled = true;
        v->startDsp = dspTime;
    }
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
    if (!CanPlay("PlayOneShot", clip)) return;
    AudioModule& m = AudioModule::Current();
    const float scale = std::isnan(volumeScale) ? 1.f : std::max(0.f, volumeScale);
    m.Record(AudioCallKind::OneShot, *this, clip.get(), scale);
    m.StartVoice(*this, std::move(clip), true, scale, 0.0);
}

void AudioSource::Stop() {
    pendingTime_ = 0.f;
    AudioModule* m = AudioModule::CurrentOrNull();
    if (!m) return;
    m->Record(AudioCallKind::Stop, *this, clip_.get(), 0);
    m->StopVoices(*this, true);
}

void AudioSource::Pause() {
    if (AudioModule* m = AudioModule::CurrentOrNull()) {
        m->Record(AudioCallKind::Pause, *this, clip_.get(), 0);
        m->PauseVoices(*this, true);
    }
}

void AudioSource::UnPause() {
    if (AudioModule* m = AudioModule::CurrentOrNull()) {
        m->Record(AudioCallKind::UnPause, *this, clip_.get(), 0);
        m->PauseVoices(*this, false);
    }
}

// True for a scheduled voice still waiting for its start, and unaffected by the listener's pause.
bool AudioSource::isPlaying() const {
    const AudioModule::Voice* v = ClipVoiceOf(*this);
    return v && !v->paused;
}

// Full volume up to the minimum distance, then with 1 and 11 as the limits, linear gives 0.5 at 6,
// while the other curve gives 0.25 at 4. Past the maximum, linear stays at 0 and the other holds
// at lo / hi. The floor on `lo` keeps it above zero.
float AudioSource::RolloffAt(float distance) const {
    const float lo = std::max(minDistance, 1e-3f);
    const float hi = std::max(maxDistance, lo);
    const float d = std::clamp(distance, 0.f, hi);
    if (rolloffMode == AudioRolloffMode::Linear) {
        if (d <= lo) return 1.f;
        return hi > lo ? 1.f - (d - lo) / (hi - lo) : 0.f;
    }
    return d <= lo ? 1.f : lo / d;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
    // Checks for voices first, so disabling a silent source records no Stop and creates no module.
    if (AudioModule* m = AudioModule::TryCurrent(); m && m->HasVoices(*this)) Stop();
    pendingTime_ = 0.f;
}

}  // namespace engine
