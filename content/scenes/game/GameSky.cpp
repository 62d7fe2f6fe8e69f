#include "content/scenes/game/GameSky.h"

#include <memory>
#include <string>
#include <vector>

#include "content/Layers.h"
#include "content/city/CityBuilder.h"
#include "content/city/StoryPoints.h"
#include "content/scenes/game/GameCamera.h"
#include "content/scenes/game/GameSceneManagers.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/render/drawables/Light.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "engine/render/drawables/Texture.h"
#include "game/character/player/PlayerManager.h"
#include "game/foundation/scene/LookBehaviours.h"
#include "game/foundation/scene/SwitchBehaviours.h"
#include "game/foundation/scene/TimedBehaviours.h"
#include "game/foundation/world/CloudSpawner.h"
#include "game/foundation/world/DayNightManager.h"
#include "game/foundation/world/LightMapsManager.h"
#include "game/missions/LevelObjective.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Quat;
using engine::Vec3;
using namespace Game::GlobalComponent;

// Sun colours and what it lights: by day everything; at dawn and dusk the low
// sun misses the streets between the blocks; at night the moon picks out
// only what moves (people, the hero, vehicles, loose props).
const Color kDayLight{1.f, 0.96f, 0.88f};
const Color kDuskLight{1.f, 0.58f, 0.32f};
const Color kNightLight{0.30f, 0.36f, 0.58f};
constexpr uint32_t kDayMask = engine::kAllLayers;
constexpr uint32_t kDuskMask = engine::kAllLayers & ~LayerBit(Layer::kTerrain);
constexpr uint32_t kNightMask = LayerBit(Layer::kDefault) | LayerBit(Layer::kSmallDynamic) |
                                LayerBit(Layer::kCharacter) | LayerBit(Layer::kBigDynamic) | LayerBit(Layer::kPlayer);

// The light-map tints, by lighting mode: day leaves colours as they are.
const Color kDayTint{1.f, 1.f, 1.f};
const Color kNightTint{0.20f, 0.24f, 0.40f};
const Color kDuskTint{0.95f, 0.70f, 0.55f};

const Color kWindowGlow{1.f, 0.80f, 0.42f};

// The sun starts 50 degrees up (where the day counter starts) on an orbit
// tilted 35 degrees off the city's north-south line: a pitch of 44.3 at a yaw
// of -35 is 50 degrees up in the orbit's plane, which turns about world x.
constexpr float kSunPitch = 44.3f, kSunYaw = -35.f;  // degrees
constexpr float kSunDistance = 400.f;               // m from the pivot

// Sky particles ride with the camera rig, inside the fog's reach.
constexpr float kSkyParticleHeight = 80.f;  // m above the rig
const Vec3 kStarField{260.f, 2.f, 260.f};
const Vec3 kCloudLayer{300.f, 12.f, 300.f};

// The cloud box over the first quest's streets, drifting north.
constexpr float kCloudHeight = 90.f;  // m
const Vec3 kCloudBox{240.f, 24.f, 480.f};
constexpr float kCloudDespawn = 250.f;  // m from the box centre
constexpr float kCloudSpeed = 3.f;      // m/s

struct CloudLook {
    const char* name;
    Vec3 puffs[3];  // centres, m
    Vec3 size;      // of each puff, m
};
const CloudLook kCloudLooks[] = {
    {"CloudPuffy", {{0, 0, 0}, {9, 1.5f, 2}, {-8, 0.5f, -3}}, {16, 7, 12}},
    {"CloudWide", {{0, 0, 0}, {14, 0, 1}, {-13, 1, 0}}, {22, 5, 14}},
    {"CloudLong", {{0, 0, -10}, {0, 1, 2}, {1, 0, 13}}, {12, 5, 18}},
};

// The sea's ripples: two blues in bands, tiled across the surface.
std::shared_ptr<engine::Texture2D> WaveTexture() {
    auto tex = std::make_shared<engine::Texture2D>(16, 16, "SeaRipples");
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const bool crest = (y + (x / 4) % 2) % 8 < 2;
            tex->SetPixel(x, y, crest ? Color(0.75f, 0.85f, 0.95f) : Color(0.55f, 0.70f, 0.85f));
        }
    tex->Apply();
    return tex;
}
constexpr float kWaveTiles = 80.f;

void RegisterCloudTemplates() {
    if (engine::Templates::Exists(kCloudLooks[0].name)) return;
    for (const CloudLook& look : kCloudLooks) {
        engine::Templates::Register(look.name, [look](GameObject& root) {
            // Lit, so the sun brightens their tops and their undersides stay
            // grey against a pale sky.
            auto white = std::make_shared<engine::Material>("CloudWhite");
            white->SetColor(Color(1.f, 1.f, 1.f, 1.f));
            for (const Vec3& at : look.puffs) {
                GameObject* puff = engine::CreatePrimitive(engine::PrimitiveType::Sphere, &root.transform());
                puff->name = "Puff";
                puff->transform().SetLocalPosition(at);
                puff->transform().SetLocalScale(look.size);
                auto* r = puff->GetComponent<engine::MeshRenderer>();
                r->SetSharedMaterial(white);
                r->lightmapIndex = city::kCityLightmapIndex;  // darkens with the night
            }
        });
    }
}

engine::ParticleSystem& SkyParticles(engine::Transform& rig, const char* name, Vec3 box) {
    GameObject* g = GameObject::Create(name, &rig);
    g->transform().SetLocalPosition({0.f, kSkyParticleHeight, 0.f});
    auto* ps = g->AddComponent<engine::ParticleSystem>();
    ps->main.playOnAwake = false;
    ps->main.loop = true;
    ps->main.startSpeed = 0.f;
    ps->emission.rateOverTime = 0.f;
    ps->shape.shapeType = engine::ParticleSystemShapeType::Box;
    ps->shape.scale = box;
    ps->Stop();
    return *ps;
}

void AddSkyParticles(DayNightManager& sky) {
    GameObject* rig = GameObject::Find(kGameCameraObject);
    if (!rig) return;
    engine::ParticleSystem& stars = SkyParticles(rig->transform(), kStarsObject, kStarField);
    stars.main.duration = 30.f;
    stars.main.startLifetime = 30.f;
    stars.main.startSize = engine::MinMaxCurve(0.3f, 0.8f);
    stars.main.startColor = engine::MinMaxGradient(Color(1.f, 1.f, 1.f), Color(0.8f, 0.85f, 1.f));
    stars.main.maxParticles = 700;
    stars.emission.bursts = {{0.f, 600}};
    sky.Stars = &stars;

    engine::ParticleSystem& clouds = SkyParticles(rig->transform(), kSkyCloudsObject, kCloudLayer);
    clouds.main.duration = 40.f;
    clouds.main.startLifetime = 40.f;
    clouds.main.startSize = engine::MinMaxCurve(18.f, 34.f);
    clouds.main.startSpeed = engine::MinMaxCurve(0.3f, 1.2f);
    clouds.main.startColor = engine::MinMaxGradient(Color(1.f, 1.f, 1.f, 0.45f), Color(0.92f, 0.94f, 1.f, 0.6f));
    clouds.emission.bursts = {{0.f, 36}};
    sky.clouds = &clouds;
}

void AddCloudSpawner() {
    RegisterCloudTemplates();
    const Vec3 start = city::kStoryPoints.front().position;
    GameObject* g = GameObject::Create(kCloudSpawnerObject);
    g->SetActive(false);
    g->transform().SetPosition({start.x, kCloudHeight, start.z - kCloudDespawn / 2.f});
    g->transform().SetLocalScale(kCloudBox);
    auto* spawner = g->AddComponent<CloudSpawner>();
    for (const CloudLook& look : kCloudLooks) spawner->Clouds.emplace_back(look.name);
    spawner->DistnceToDeSpawn = kCloudDespawn;
    spawner->speed = kCloudSpeed;
    g->SetActive(true);
}

std::vector<LightMapInfo> CityLightMaps() {
    std::vector<LightMapInfo> infos(3);
    infos[size_t(LightingModes::Day)].Light.push_back(engine::Texture2D::Solid(kDayTint, "CityDayLightmap"));
    infos[size_t(LightingModes::Day)].Dir.push_back(engine::Texture2D::Solid(Color(0.5f, 1.f, 0.5f), "CityDayDirection"));
    infos[size_t(LightingModes::Night)].Light.push_back(engine::Texture2D::Solid(kNightTint, "CityNightLightmap"));
    infos[size_t(LightingModes::DawnDusk)].Light.push_back(engine::Texture2D::Solid(kDuskTint, "CityDuskLightmap"));
    return infos;
}

void AnimateSea(GameObject& rootCity) {
    for (auto* r : rootCity.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (r->gameObject().name != "SeaSurface") continue;
        auto mat = r->material();  // its own copy, which the animator scrolls
        mat->SetMainTexture(WaveTexture());
        mat->SetMainTextureScale({kWaveTiles, kWaveTiles});
        // The player manager scrolls it (its Water) on real time.
    }
}

std::shared_ptr<engine::Material> WindowsMaterial(GameObject& rootCity) {
    for (auto* r : rootCity.GetComponentsInChildren<engine::MeshRenderer>(true)) {
        if (r->gameObject().name == city::kWindowsObject) return r->sharedMaterial();
    }
    return nullptr;
}

void ConnectSceneBehaviours() {
    DisableAtDistance::SetPlayerLookup([]() -> engine::Transform* {
        auto* manager = engine::Instance<Game::Character::PlayerManager>::Find();
        return manager ? manager->playerPosition.get() : nullptr;
    });
    DestroyMe::SetLevelEndLookup([] {
        auto* level = engine::Instance<ModesAndLevelsManager>::Find();
        return level && level->gameEnd;
    });
}

}  // namespace

void AddGameSky(GameObject& rootCity) {
    ConnectSceneBehaviours();
    GameObject* pivot = GameObject::Create(kSunPivotObject);
    pivot->transform().SetPosition({city::kSectorGridCentre.x, 0.f, city::kSectorGridCentre.z});

    GameObject* sky = GameObject::Create(kSkyObject);
    sky->SetActive(false);
    sky->AddComponent<LightMapsManager>()->Infos = CityLightMaps();
    auto* modifier = sky->AddComponent<MaterialModifier>();
    if (auto windows = WindowsMaterial(rootCity)) {
        modifier->Mats.push_back(MaterialInfo{windows, kWindowGlow, engine::Texture2D::Solid(kWindowGlow, "WindowGlow"), false});
    }
    auto* manager = sky->AddComponent<DayNightManager>();
    manager->secondsInDay = kSecondsInDay;
    manager->RefPoint = &pivot->transform();
    manager->DayLightColor = kDayLight;
    manager->DawnDuskLightColor = kDuskLight;
    manager->NightLightColor = kNightLight;
    manager->DayLightMask = kDayMask;
    manager->DawnDuskLightMask = kDuskMask;
    manager->NightLightMask = kNightMask;
    if (GameObject* sun = GameObject::Find(kGameSunObject)) {
        const Quat rotation = Quat::Euler(kSunPitch, kSunYaw, 0.f);
        sun->transform().SetPositionAndRotation(pivot->transform().position() - rotation * Vec3::forward() * kSunDistance,
                                                rotation);
        manager->DirLight = sun->GetComponent<engine::Light>();
    }
    AddSkyParticles(*manager);
    sky->SetActive(true);

    AddCloudSpawner();
    AnimateSea(rootCity);
}

}  // namespace content
