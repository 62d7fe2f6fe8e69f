/*
 * Keeps a map of playing voices and moves it on in two steps a frame. OnFrameBegin advances the
 * clock and voice times and ends voices that ran out; OnDestructionDone then works out gain and
 * direction, hands out slots and pushes a snapshot to the back end. Between the two, AudioSource
 * starts, stops and pauses voices here, and what it changed is heard from the next push. Voices,
 * slots and sources refer to one another by voice id, so EndVoice has to clear all three together.
 */
#include "engine/audio/AudioModule.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"

namespace engine {

namespace {

constexpr float kNearListener = 1e-4f;  // m: closer than this, a sound comes from straight ahead

// Where the listener hears from: its object, else the origin facing +z.
struct Ears {
    Vec3 position{0, 0, 0};
    Quat inverseRotation = Quat::identity();
};

}  // namespace

// Starts with the null back end, so backend_ can be used without a null check.
AudioModule::AudioModule() : backend_(std::make_unique<NullAudioBackend>()), slots_(kMaxVoices, 0) {}
AudioModule::~AudioModule() = default;

AudioModule& AudioModule::Current() { return Engine::Current().RequireModule<AudioModule>(); }

AudioModule* AudioModule::CurrentOrNull() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->RequireModule<AudioModule>() : nullptr;
}

AudioModule* AudioModule::TryCurrent() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetModule<AudioModule>() : nullptr;
}

void AudioModule::SetBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
    // The new back end starts from nothing: every heard voice is pushed afresh.
    for (auto& [id, v] : voices_) v.seeked = true;
}

NullAudioBackend* AudioModule::nullBackend() {
    return backend_->kind() == AudioBackend::Kind::Null ? static_cast<NullAudioBackend*>(backend_.get()) : nullptr;
}

int AudioModule::heardVoices() const {
    return int(std::count_if(slots_.begin(), slots_.end(), [](uint64_t id) { return id != 0; }));
}

AudioModule::Voice* AudioModule::FindVoice(uint64_t id) {
    auto it = voices_.find(id);
    return it == voices_.end() ? nullptr : &it->second;
}

// Ids only grow, so the map's order is the voices' age, and they start at 1 because 0 marks a free
// slot and a source without a clip voice. The voice has no slot until AssignSlots runs; for a clip
// voice the caller must store the id in mainVoice_.
uint64_t AudioModule::StartVoice(AudioSource& source, AudioClipPtr clip, bool oneShot, float scale, double time) {
    const uint64_t id = nextVoice_++;
    Voice& v = voices_[id];
    v.source = Ref<AudioSource>(&source);
    v.clip = std::move(clip);
    v.oneShot = oneShot;
    v.scale = scale;
    v.time = time;
    return id;
}

// With `finished` the id is also reported to the back end at the next push. The source is reset
// only if this is its current clip voice, so an ending one-shot leaves it alone. Only the erased
// iterator becomes invalid, which is why the loops that call this take the next one first.
void AudioModule::EndVoice(std::map<uint64_t, Voice>::iterator it, bool finished) {
    if (it->second.slot >= 0) slots_[size_t(it->second.slot)] = 0;
    if (finished) finished_.push_back(it->first);
    if (AudioSource* s = it->second.source.get(); s && s->mainVoice_ == it->first) {
        s->mainVoice_ = 0;
        s->pendingTime_ = 0.f;
    }
    voices_.erase(it);
}

void AudioModule::StopVoices(AudioSource& source, bool oneShotsToo) {
    const Ref<AudioSource> ref(&source);
    for (auto it = voices_.begin(); it != voices_.end();) {
        auto next = std::next(it);
        if (it->second.source == ref && (oneShotsToo || it->first == source.mainVoice_)) EndVoice(it, false);
        it = next;
    }
    source.mainVoice_ = 0;
}

void AudioModule::PauseVoices(AudioSource& source, bool paused) {
    const Ref<AudioSource> ref(&source);
    for (auto& [id, v] : voices_) {
        if (v.source == ref) v.paused = paused;
    }
}

bool AudioModule::HasVoices(const AudioSource& source) const {
    const Ref<AudioSource> ref(const_cast<AudioSource*>(&source));
    return std::any_of(voices_.begin(), voices_.end(), [&](const auto& entry) { return entry.second.source == ref; });
}

void AudioModule::Record(AudioCallKind kind, const AudioSource& source, const AudioClip* clip, double value) {
    if (backend_->kind() != AudioBackend::Kind::Null) return;
    backend_->Record({kind, source.gameObject().name, clip ? clip->name : std::string(), value, dspTime_});
}

// Removing it first keeps a listener from being listed twice and moves one enabled again to the
// back, where the latest is looked for.
void AudioModule::ListenerEnabled(AudioListener& listener) {
    ListenerDisabled(listener);
    listeners_.emplace_back(&listener);
}

void AudioModule::ListenerDisabled(AudioListener& listener) {
    const Ref<AudioListener> ref(&listener);
    std::erase_if(listeners_, [&](const Ref<AudioListener>& l) { return l == ref || !l.get(); });
}

void AudioModule::OnFrameBegin() {
    Engine* engine = Engine::TryCurrent();
    const double dt = engine ? engine->time().unscaledDeltaTime : 0.0;
    const double before = dspTime_;
    dspTime_ += dt;
    const bool listenerPaused = AudioListener::pause();
    for (auto it = voices_.begin(); it != voices_.end();) {
        auto next = std::next(it);
        Voice& v = it->second;
        AudioSource* s = v.source.get();
        if (!s || !v.clip) {
            EndVoice(it, false);
            it = next;
            continue;
        }
        const double pitch = s->pitch();
        // A held voice skips the schedule check too, so one whose start passes while it is paused
        // begins on its first unpaused frame.
        if (v.paused || (listenerPaused && !s->ignoreListenerPause)) {
            it = next;
            continue;
        }
        if (v.scheduled) {
            if (v.startDsp > dspTime_) {
                it = next;
                continue;
            }
            v.scheduled = false;
            v.seeked = true;
            // Only the part of the frame after the start counts: with the clock going from 10.00
            // to 10.02 and a start at 10.015, the voice moves 0.005 s times pitch. A start that
            // passed during a pause lies before `before`, so the voice moves by this frame's delta
            // and does not jump ahead.
            v.time += (dspTime_ - std::max(v.startDsp, before)) * pitch;  // from a time set before the start
        } else {
            v.time += dt * pitch;
        }
        const double length = v.clip->lengthAsDouble();
        const bool loops = !v.oneShot && s->loop;
        if (v.time >= length) {
            if (loops && length > 0) {
                // Keeps the overshoot so that loops stay in time: 4.5 s in a 2 s clip becomes 0.5
                // s. A clip of zero length ends even when looping, as there is nothing to wrap
                // into.
                v.time = std::fmod(v.time, length);
            } else {
                // Recorded before EndVoice, which erases `v`.
                if (backend_->kind() == AudioBackend::Kind::Null) {
                    backend_->Record({AudioCallKind::End, s->gameObject().name, v.clip->name, v.oneShot ? 1.0 : 0.0,
                                      dspTime_});
                }
                EndVoice(it, true);
            }
        }
        it = next;
    }
}

// Goes through voices oldest first, so a waiting voice gets a freed slot before newer ones. Needs
// this frame's gains, which choose the one-shot that gives way.
void AudioModule::AssignSlots() {
    for (auto& [id, v] : voices_) {
        if (v.slot >= 0 || v.scheduled) continue;
        auto freeSlot = std::find(slots_.begin(), slots_.end(), uint64_t(0));
        if (freeSlot == slots_.end() && v.fresh) {
            // The quietest, then oldest, heard one-shot gives way.
            auto victim = voices_.end();
            for (auto it = voices_.begin(); it != voices_.end(); ++it) {
                if (!it->second.oneShot || it->second.slot < 0 || it->first == id) continue;
                // The strict comparison keeps the first of equal gains, which is the oldest
                // because ids ascend.
                if (victim == voices_.end() || it->second.gain < victim->second.gain) victim = it;
            }
            if (victim != voices_.end()) {
                // The slot is taken before EndVoice erases the victim and zeroes its entry. The
                // victim is never the voice being visited, so the outer loop's iterator stays
                // valid.
                freeSlot = slots_.begin() + victim->second.slot;
                EndVoice(victim, false);
            }
        }
        // A voice gets one chance to take a slot from a one-shot; after that it waits for a free
        // one. Scheduled voices are skipped above and so keep their chance until they start.
        v.fresh = false;
        if (freeSlot == slots_.end()) continue;
        *freeSlot = id;
        v.slot = int(freeSlot - slots_.begin());
        v.seeked = true;
    }
}

// Gains come first, then slots, then the push, since each step uses the result of the one before.
// Voices whose source is gone end in the first loop, so the push loop can use the source
// unchecked.
void AudioModule::OnDestructionDone() {
    Ears ears;
    for (auto it = listeners_.rbegin(); it != listeners_.rend(); ++it) {
        if (AudioListener* l = it->get()) {
            ears.position = l->transform().position();
            ears.inverseRotation = Quat::Inverse(l->transform().rotation());
            break;
        }
    }
    const float master = AudioListener::volume();
    const bool listenerPaused = AudioListener::pause();
    for (auto it = voices_.begin(); it != voices_.end();) {
        auto next = std::next(it);
        Voice& v = it->second;
        AudioSource* s = v.source.get();
        if (!s) {
            EndVoice(it, false);
            it = next;
            continue;
        }
        const float blend = std::clamp(s->spatialBlend, 0.f, 1.f);
        const Vec3 local = ears.inverseRotation * (s->transform().position() - ears.position);
        const float distance = local.magnitude();
        // Blends between no rolloff and the full one: with a rolloff of 0.25 and a blend of 0.5
        // the factor is 1 - 0.75 * 0.5 = 0.625.
        const float rolloff = 1.f + (s->RolloffAt(distance) - 1.f) * blend;
        v.gain = s->mute ? 0.f : master * s->volume() * v.scale * rolloff;
        const Vec3 ahead{0, 0, 1};
        const Vec3 toward = distance > kNearListener ? local / distance : ahead;
        const Vec3 mixed = Vec3::LerpUnclamped(ahead, toward, blend);
        // A sound straight behind at blend 0.5 cancels out to a zero vector, which cannot be
        // normalized, so it falls back to straight ahead.
        v.direction = mixed.magnitude() > kNearListener ? mixed.normalized() : ahead;
        it = next;
    }
    AssignSlots();
    push_.clear();
    for (auto& [id, v] : voices_) {
        AudioSource* s = v.source.get();
        AudioVoice& out = push_.emplace_back();
        out.id = id;
        out.source = s->gameObject().name;
        out.sourceId = s->instanceId();
        out.clip = v.clip;
        out.oneShot = v.oneShot;
        out.loop = !v.oneShot && s->loop;
        // A voice waiting for its start is shown to the back end as paused and without a slot.
        out.paused = v.scheduled || v.paused || (listenerPaused && !s->ignoreListenerPause);
        out.seeked = v.seeked;
        out.time = v.time;
        out.pitch = s->pitch();
        out.gain = v.gain;
        out.direction = v.direction;
        out.slot = v.scheduled ? -1 : v.slot;
        // A seek is reported in one push only.
        v.seeked = false;
    }
    backend_->Push(push_, finished_);
    finished_.clear();
}

}  // namespace engine
