/*
 * Plays one-shot sounds on pooled objects. The public variants all end in PlaySound and differ in
 * how they choose the clip, volume and template; rows of the sound table get there through
 * PlayRow. The variants scale by currentVolume, which Awake computes once and an event handler
 * then keeps up to date.
 */
#include "game/foundation/sound/PointSoundManager.h"

#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/foundation/sound/SoundManager.h"

namespace Game::GlobalComponent {

using Managers::SoundManager;

PointSoundManager* PointSoundManager::Instance() { return engine::Instance<PointSoundManager>::TryGet(); }

void PointSoundManager::Awake() {
    // A later manager leaves the registered one in place, but still keeps its own currentVolume.
    if (!engine::Instance<PointSoundManager>::exists()) engine::Instance<PointSoundManager>::Set(this);
    SoundManager& sounds = SoundManager::instance();
    currentVolume = sounds.GetSoundValue() * Volume;
    // Uses the value passed in, because SoundManager raises the event before it stores the new
    // value. With Volume 0.8, a change to 0.5 gives 0.4, and a mute arrives as 0.
    sounds.AddValueChangeByType(SoundManager::SoundType::GameSound, [this](float v) { currentVolume = Volume * v; },
                                this);
}

void PointSoundManager::OnDestroy() { engine::Instance<PointSoundManager>::Clear(this); }

// Takes `volume` as final, so callers multiply in currentVolume themselves. Each failure (no clip,
// no template, no free object, no source) ends in silence, not in an error for the caller.
void PointSoundManager::PlaySound(const engine::AudioClipPtr& clip, engine::Vec3 position, float volume,
                                  engine::GameObject* specificPointSound) {
    if (!clip) return;
    engine::GameObject* prefab = specificPointSound ? specificPointSound : pointSound.get();
    if (!prefab) {
        engine::Log::Once("PointSoundManager.noTemplate", "PointSoundManager on '{}' has no sound template", gameObject().name);
        return;
    }
    PoolManager& pools = PoolManager::Instance();
    engine::GameObject* obj = nullptr;
    try {
        obj = pools.GetFromPool(prefab, position, engine::Quat::identity());
    } catch (const engine::GameError& e) {
        // Every sound object of the template is playing: this one is skipped
        // rather than breaking off the caller's step.
        engine::Log::Once("PointSoundManager.full." + prefab->name, "A point sound is skipped: {}", e.what());
        return;
    }
    if (!obj) return;
    engine::AudioSource* source = obj->GetComponent<engine::AudioSource>();
    if (!source) {
        engine::Log::Once("PointSoundManager.noSource." + prefab->name, "Sound template '{}' has no sound source",
                          prefab->name);
        // The object has already left the pool, so it must be handed back before returning.
        pools.ReturnToPool(obj);
        return;
    }
    source->SetClip(clip);
    source->SetVolume(volume);
    source->Play();
    // The wait keeps the object from being handed out again while its clip is still sounding.
    pools.ReturnToPoolWithDelay(obj, clip->length());
}

void PointSoundManager::PlayRow(const AudioClipConfig& row, engine::Vec3 position) {
    // With currentVolume 0.4 and a row volume of 0.5 the source plays at 0.2. A row without a
    // template passes null, which selects the default one.
    PlaySound(row.clip, position, currentVolume * row.volume, row.specificPointSound.get());
}

void PointSoundManager::PlaySoundAtPoint(engine::Vec3 position, TypeOfSound type) {
    // Matching rows are gathered first and drawn from once, so three matches have a third of a
    // chance each. The pointers lead into AudioClips, which must not change until the row has been
    // played.
    std::vector<const AudioClipConfig*> rows;
    for (const AudioClipConfig& row : AudioClips) {
        if (row.type == type) rows.push_back(&row);
    }
    if (rows.empty()) return;
    PlayRow(*rows[size_t(engine::Random::Range(0, int(rows.size())))], position);
}

void PointSoundManager::PlaySoundAtPoint(engine::Vec3 position, const std::string& soundName) {
    // Searched from the back, so the last of several rows with the same name wins.
    for (auto it = AudioClips.rbegin(); it != AudioClips.rend(); ++it) {
        if (it->name == soundName) {
            PlayRow(*it, position);
            return;
        }
    }
}

void PointSoundManager::PlaySoundAtPoint(engine::Vec3 position, const engine::AudioClipPtr& clip, float soundVolume) {
    PlaySound(clip, position, currentVolume * soundVolume);
}

void PointSoundManager::PlayCustomClipAtPoint(engine::Vec3 position, const engine::AudioClipPtr& clip,
                                              engine::GameObject* specificPointSound) {
    PlaySound(clip, position, currentVolume, specificPointSound);
}

void PointSoundManager::Play3DSoundOnPoint(engine::Vec3 position, const engine::AudioClipPtr& clip) {
    // An unset 3D template gives null here, and PlaySound then falls back to pointSound.
    PlaySound(clip, position, currentVolume, SamplePointSound3D.get());
}

}  // namespace Game::GlobalComponent
