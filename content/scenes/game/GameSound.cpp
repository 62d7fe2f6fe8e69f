/*
 * Sets up the game scene's audio: a sound manager with its clip table, ambient zones, the
 * collision rules of the zones' layer, a vibration manager and the sound settings. Constant rows
 * hold names, which the builders turn into loaded clips and template prototypes, so the templates
 * have to be registered before either the table or the zones are made. The zones reach the player
 * through a lookup function, which lets them be built before the player exists.
 */
#include "content/scenes/game/GameSound.h"

#include <string>

#include "content/scenes/PromoContent.h"
#include "content/scenes/game/SoundSettings.h"
#include "content/templates/props/SoundTemplates.h"
#include "engine/audio/AudioClips.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/Layers.h"
#include "engine/core/objects/Templates.h"
#include "engine/physics/Physics.h"
#include "game/character/player/PlayerManager.h"
#include "game/foundation/sound/AmbientSoundPoint.h"
#include "game/foundation/NiceVibrationnManager.h"

namespace content {

using Game::GlobalComponent::AmbientPoint;
using Game::GlobalComponent::AmbientSoundPoint;
using Game::GlobalComponent::AudioClipConfig;
using Game::GlobalComponent::TypeOfSound;
using engine::Vec3;

namespace {

constexpr float kPointSoundVolume = 1.f;  // the manager's own factor

// One sound as plain constants, which keeps the table constexpr; the clip is loaded when
// MakeSoundTable reads the row.
struct SoundRow {
    const char* name;
    const char* clip;  // asset name under data/
    TypeOfSound type;
    float volume;
    bool heardFromThePoint;  // on the 3D template, else heard alike everywhere
};

// The type alone does not identify a row: HitPunch and HitKick share one type, and QwestFailed has
// None. Names are what tell these rows apart.
constexpr SoundRow kSoundRows[] = {
    {"Explosion", "Audio/explosion", TypeOfSound::Explosion, 1.f, true},
    {"HitPunch", "Audio/hit_punch", TypeOfSound::hit, 0.8f, true},
    {"HitKick", "Audio/hit_kick", TypeOfSound::hit, 0.8f, true},
    {"CarHit", "Audio/car_hit", TypeOfSound::CarHit, 0.9f, true},
    {"CarHitHuman", "Audio/car_hit_human", TypeOfSound::CarHitHuman, 0.9f, true},
    {"CarHitCar", "Audio/car_hit_car", TypeOfSound::CarHitCar, 0.9f, true},
    {"Klaxon", "Audio/klaxon", TypeOfSound::Klaxon, 0.7f, true},
    {"StrongCarHit", "Audio/strong_car_hit", TypeOfSound::StrongCarHit, 1.f, true},
    {"KickHumen", "Audio/kick_humen", TypeOfSound::KickHumen, 0.8f, true},
    {"KickCar", "Audio/kick_car", TypeOfSound::KickCar, 0.8f, true},
    {"KickObj", "Audio/kick_obj", TypeOfSound::KickObj, 0.8f, true},
    {"NormalLanding", "Audio/landing_normal", TypeOfSound::NormalLanding, 0.6f, true},
    {"HardLanding", "Audio/landing_hard", TypeOfSound::HardLanding, 0.9f, true},
    {"RopeShoot", "Audio/rope_shoot", TypeOfSound::RopeShoot, 0.7f, true},
    {"Mech", "Audio/mech_step", TypeOfSound::Mech, 0.8f, true},
    {"TransformationMain", "Audio/transformation", TypeOfSound::TransformationMain, 0.9f, true},
    {"GetAchievment", "Audio/achievement", TypeOfSound::GetAchievment, 1.f, false},
    {"GetCollectionItem", "Audio/collection_item", TypeOfSound::GetCollectionItem, 1.f, false},
    {"Fail", "Audio/fail", TypeOfSound::Fail, 1.f, false},
    {"QwestFailed", "Audio/qwest_failed", TypeOfSound::None, 1.f, false},
};

// One source within an ambient zone, with the lower and upper bounds of its volume.
struct PointRow {
    const char* name;
    const char* clip;
    float minVolume, maxVolume;
};

// Looks the prototype up at once, so the template has to be registered before the call.
engine::Ref<engine::GameObject> TemplateRef(const char* name) {
    return engine::Ref<engine::GameObject>(engine::Templates::Prototype(name));
}

// One name stands for the whole set: if kPointSoundTemplate exists, the others are taken to exist
// too. Code that registers that one alone would keep the rest from being added here.
void RegisterSoundTemplatesOnce() {
    if (!engine::Templates::Exists(kPointSoundTemplate)) RegisterSoundTemplates();
}

// Makes the part common to both zone shapes; the caller still has to set the type and switching
// distance. The position is in world space even under a parent zone, so the plaza at x 40, z 320
// is not shifted by downtown's z of 300.
AmbientSoundPoint& AddZone(engine::Transform& parent, const char* name, Vec3 position,
                           std::initializer_list<PointRow> points) {
    engine::GameObject* go = engine::GameObject::Create(name, &parent);
    go->transform().SetPosition(position);
    auto* zone = go->AddComponent<AmbientSoundPoint>();
    zone->AmbiantPointPrefab = TemplateRef(kAmbientSoundTemplate);
    for (const PointRow& p : points) {
        AmbientPoint point;
        point.Name = p.name;
        point.AmbientSound = engine::AudioClips::Load(p.clip);
        point.MinVolume = p.minVolume;
        point.MaxVolume = p.maxVolume;
        zone->AmbientPoints.push_back(std::move(point));
    }
    return *zone;
}

// The radius is stored as the switching distance, and BoxRect is left as it was.
AmbientSoundPoint& AddSphereZone(engine::Transform& parent, const char* name, Vec3 position, float radius,
                                 std::initializer_list<PointRow> points) {
    AmbientSoundPoint& zone = AddZone(parent, name, position, points);
    zone.CurrZoneType = AmbientSoundPoint::ZoneType::Sphere;
    zone.SwitchingDistance = radius;
    return zone;
}

AmbientSoundPoint& AddBoxZone(engine::Transform& parent, const char* name, Vec3 position, Vec3 size,
                              std::initializer_list<PointRow> points) {
    AmbientSoundPoint& zone = AddZone(parent, name, position, points);
    zone.CurrZoneType = AmbientSoundPoint::ZoneType::Box;
    zone.BoxRect = size;
    // The mean of the three sides: downtown gives (400 + 60 + 400) / 3, about 287 m, and the port
    // (160 + 30 + 120) / 3, about 103 m. Height counts as much as width, so a taller box is also
    // heard further.
    zone.SwitchingDistance = (size.x + size.y + size.z) / 3.f;  // how far its sources are heard
    return zone;
}

}  // namespace

// Registers the templates itself, so it can be called without BuildGameSound. The result keeps the
// order of the rows.
std::vector<AudioClipConfig> MakeSoundTable() {
    RegisterSoundTemplatesOnce();
    std::vector<AudioClipConfig> table;
    for (const SoundRow& row : kSoundRows) {
        AudioClipConfig config;
        config.name = row.name;
        config.clip = engine::AudioClips::Load(row.clip);
        config.volume = row.volume;
        config.type = row.type;
        // Rows heard alike everywhere, such as Fail, leave this reference unset.
        if (row.heardFromThePoint) config.specificPointSound = TemplateRef(kPointSound3DTemplate);
        table.push_back(std::move(config));
    }
    return table;
}

// Names the two layers, then goes through every layer and ignores its collisions with the ambient
// layer, except for the player's. The ambient layer is also set to ignore itself, so overlapping
// zones do not touch each other.
void ApplySoundLayers() {
    engine::LayerMask::SetLayerName(kPlayerLayer, "Player");
    engine::LayerMask::SetLayerName(kAmbiantSoundLayer, AmbientSoundPoint::AmbiantSoundLayerName);
    for (int other = 0; other < engine::kLayerCount; ++other) {
        engine::Physics::IgnoreLayerCollision(kAmbiantSoundLayer, other, other != kPlayerLayer);
    }
}

// Installs a lookup that searches for the player manager on each call, so no pointer from an
// earlier scene is kept. It gives null while there is no manager or its player position is unset,
// and callers have to allow for that.
void ConnectZonesToPlayer() {
    AmbientSoundPoint::SetPlayerLookup([]() -> engine::Transform* {
        auto* manager = engine::Instance<Game::Character::PlayerManager>::Find();
        return manager ? manager->playerPosition.get() : nullptr;
    });
}

engine::GameObject& AddAmbientZones() {
    RegisterSoundTemplatesOnce();
    engine::GameObject* root = engine::GameObject::Create(kAmbientSoundsObject);
    // An empty child under the name that AmbientSoundPoint declares; take the name from that
    // constant, so the two cannot drift apart.
    engine::GameObject::Create(AmbientSoundPoint::PointsParetName, &root->transform());
    engine::Transform& zones = root->transform();

    // Downtown hums all over; its plaza has birds and fountains, and while the
    // plaza plays the downtown hum fades down.
    AmbientSoundPoint& downtown =
        AddBoxZone(zones, "Downtown", Vec3{0.f, 0.f, 300.f}, Vec3{400.f, 60.f, 400.f},
                   {{"CityHum", "Audio/ambient_city", 0.15f, 0.6f}});
    // A child of downtown, not of the root, which is what ties the two zones together. Its centre
    // is about 45 m from downtown's, so with a 35 m radius it reaches some 80 m out and stays
    // within the box's 200 m half-width on the ground plan.
    AddSphereZone(downtown.transform(), "Plaza", Vec3{40.f, 0.f, 320.f}, 35.f,
                  {{"Birds", "Audio/ambient_park", 0.1f, 0.55f}});
    AddSphereZone(zones, "Park", Vec3{-300.f, 0.f, 650.f}, 60.f, {{"Birds", "Audio/ambient_park", 0.1f, 0.7f}});
    // The port has its own city hum, quieter than downtown's: at most 0.25 against 0.6.
    AddBoxZone(zones, "Port", Vec3{-600.f, 0.f, 950.f}, Vec3{160.f, 30.f, 120.f},
               {{"Harbour", "Audio/ambient_port", 0.1f, 0.8f}, {"CityHum", "Audio/ambient_city", 0.05f, 0.25f}});
    return *root;
}

void BuildGameSound(engine::Scene& scene) {
    ApplySoundLayers();
    ConnectZonesToPlayer();
    // Needed before the two references below: MakeSoundTable registers the templates as well, but
    // runs after them.
    RegisterSoundTemplatesOnce();

    engine::GameObject* sounds = engine::GameObject::Create(kPointSoundManagerObject);
    auto* manager = sounds->AddComponent<Game::GlobalComponent::PointSoundManager>();
    manager->pointSound = TemplateRef(kPointSoundTemplate);
    manager->SamplePointSound3D = TemplateRef(kPointSound3DTemplate);
    manager->Volume = kPointSoundVolume;
    manager->AudioClips = MakeSoundTable();

    engine::GameObject::Create(kVibrationManagerObject)->AddComponent<Game::GlobalComponent::NiceVibrationnManager>();
    AddAmbientZones();
    AddOpenEvent(AddSoundSettings(scene, false), Common::Analytics::EventsActionsTypes::AS,
                 Common::Analytics::EventsLabels::Settings);
}

}  // namespace content
