// An ambience zone in the city, a sphere or a box: while the player is inside
// it loops its ambient clips, fading them between each point's min and max
// volume, and stops them on leaving.
//
// Start looks up the ambient layer, and 0.5 s later sets the zone up: the
// player, the sound holder (the child "AudioSorses" of the topmost ancestor),
// the zones of this subtree, one pooled source per ambient point (named zone
// + "_" + i, at the zone's centre, heard up to SwitchingDistance), and for a
// box its trigger. Then a detection pass runs every 0.5 s:
// - a sphere plays once the player is nearer than SwitchingDistance and stops
//   at once at the first pass beyond it;
// - a box only switches its trigger on within SwitchingDistance + 20 m; its
//   trigger plays on any entry and starts a soft stop (fade down, then stop)
//   on exit;
// - `muting` (fade down instead of up) is set when the player is beyond 0.9 x
//   SwitchingDistance, or when another zone of this subtree plays.
// Each frame while playing the zone fades by `muting`.
//
// Choices of our own, where the plain rules would leave a zone stuck:
// - the player comes from the player lookup, and again whenever the held
//   body is gone (a hero switch destroys it);
// - an entry cancels a running soft stop, and sources still playing are not
//   restarted, so the zone keeps playing with the player inside;
// - a fade over a zone with no ambient points is done at once;
// - the volume factor follows the in-game sound event's value.
// The player lookup is set by the game's content (the player manager's
// current hero); without it the zone waits for a player.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Vector.h"
#include "engine/physics/Collider.h"

namespace Game::GlobalComponent {

// An empty marker added beside a box zone's trigger; it has no behaviour of its own.
class ActivateOnTriggerStayHack : public engine::Behaviour {};

struct AmbientPoint {
    std::string Name;
    engine::Ref<engine::AudioSource> AudioSource;  // set at set-up
    float CurrentVolume = 0.f;
    engine::AudioClipPtr AmbientSound;
    float MaxVolume = 1.f;
    float MinVolume = 0.f;
};

class AmbientSoundPoint : public engine::Behaviour {
public:
    enum class ZoneType { Sphere = 0, Box = 1 };

    static constexpr const char* AmbiantSoundLayerName = "AmbiantSound";
    static constexpr const char* PointsParetName = "AudioSorses";
    static constexpr float MuteLerpSpeed = 0.5f;        // share of the gap closed per second
    static constexpr float DetectTimeOut = 0.5f;        // s between detection passes
    static constexpr float MuteLerpSensitivity = 0.9f;  // of SwitchingDistance, where fading down starts
    static constexpr float SwithOfset = 20.f;           // m beyond SwitchingDistance a box trigger stays on
    static constexpr float kBandWidth = 0.001f;         // a fade is done this close to its bound

    using PlayerLookup = std::function<engine::Transform*()>;
    // Where zones find the player (null: nowhere). Process-wide.
    static void SetPlayerLookup(PlayerLookup lookup);

    static int ambiantSoundLayer;  // -1 until the first zone starts
    static bool AllGizmos;         // draw every zone, not just the selected one

    ZoneType CurrZoneType = ZoneType::Sphere;
    float SwitchingDistance = 10.f;  // m: sphere radius; a box's mean size
    engine::Vec3 BoxRect{1.f, 1.f, 1.f};
    engine::Ref<engine::BoxCollider> BoxTrigger;
    engine::Ref<engine::GameObject> AmbiantPointPrefab;  // template of the pooled sound object
    std::vector<AmbientPoint> AmbientPoints;
    bool IsPlaing = false;
    engine::Color GizmosColor{0.f, 1.f, 1.f, 1.f};
    engine::Ref<engine::Transform> player;
    engine::Ref<engine::Transform> pointsParent;
    bool muting = false;
    std::vector<engine::Ref<AmbientSoundPoint>> ambientSoundPoints;  // this subtree's zones, itself included
    float currentVolume = 1.f;                                      // the in-game sound value

    // Fades every point one frame towards its min (mute) or max; true while
    // still fading.
    bool Mute(bool mute);
    // Whether this zone should fade down: beyond 0.9 x SwitchingDistance, or
    // another zone of its subtree plays. False without a player.
    bool ChildCheck() const;

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    engine::Routine SetUpLater();
    void SetUp();
    engine::Routine Detect();
    void DetectPass();
    engine::Routine SoftStop();
    void PlayAll();
    void StopAll();
    float PlayerDistance(const engine::Transform& p) const;

    engine::RoutineHandle softStop_;
};

}  // namespace Game::GlobalComponent
