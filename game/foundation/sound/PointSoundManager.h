// One-shot sounds at a point in the world (hits, explosions, landings, car
// crashes): picked by sound type, by name or given as a clip, and played on a
// pooled sound object that goes back to its pool when the clip has played.
// The scene's first manager is the instance; callers test for its absence.
//
// Loudness: `currentVolume` = the in-game sound value x `Volume`, kept up to
// date from the in-game sound event (the event's value, so a change never
// depends on the value held before it). A row's `volume` multiplies on top.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Vector.h"

namespace Game::GlobalComponent {

enum class TypeOfSound : int32_t {
    None = -1,
    Explosion = 0,
    hit = 1,
    CarHit = 2,
    CarHitHuman = 3,
    CarHitCar = 4,
    Klaxon = 5,
    StrongCarHit = 6,
    KickHumen = 7,
    KickCar = 8,
    KickObj = 9,
    NormalLanding = 10,
    HardLanding = 11,
    RopeShoot = 12,
    Mech = 13,
    TransformationMain = 14,
    GetAchievment = 15,
    GetCollectionItem = 16,
    Fail = 17,
};

// One row of the sound table.
struct AudioClipConfig {
    std::string name;
    engine::Ref<engine::GameObject> specificPointSound;  // template; none: the manager's default
    engine::AudioClipPtr clip;
    float volume = 1.f;
    TypeOfSound type = TypeOfSound::None;
};

class PointSoundManager : public engine::Behaviour {
public:
    // The first manager created in the scene, or null.
    static PointSoundManager* Instance();

    engine::Ref<engine::GameObject> pointSound;          // template of the default sound object
    engine::Ref<engine::GameObject> SamplePointSound3D;  // template with 3D settings
    float Volume = 1.f;                                  // the manager's own factor
    std::vector<AudioClipConfig> AudioClips;             // the sound table, in order
    float currentVolume = 1.f;                           // in-game sound value x Volume
    std::vector<engine::Ref<engine::AudioSource>> playingClips;  // kept for the scene data; not used

    // Plays `clip` once at `position` on an object of `specificPointSound`'s
    // pool (the default template's when none) and returns the object after
    // the clip's length. No clip, no sound.
    void PlaySound(const engine::AudioClipPtr& clip, engine::Vec3 position, float volume,
                   engine::GameObject* specificPointSound = nullptr);
    // A random row of that type (equal chance, table order); none, no sound.
    void PlaySoundAtPoint(engine::Vec3 position, TypeOfSound type);
    // The last row of that name; none, no sound.
    void PlaySoundAtPoint(engine::Vec3 position, const std::string& soundName);
    void PlaySoundAtPoint(engine::Vec3 position, const engine::AudioClipPtr& clip, float soundVolume);
    void PlayCustomClipAtPoint(engine::Vec3 position, const engine::AudioClipPtr& clip,
                               engine::GameObject* specificPointSound = nullptr);
    void Play3DSoundOnPoint(engine::Vec3 position, const engine::AudioClipPtr& clip);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void PlayRow(const AudioClipConfig& row, engine::Vec3 position);
};

}  // namespace Game::GlobalComponent
