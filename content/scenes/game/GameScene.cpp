#include "content/scenes/game/GameScene.h"

#include <chrono>

#include "content/city/CityBuilder.h"
#include "content/city/CityLayout.h"
#include "content/city/CityNav.h"
#include "content/city/CityParkObstacles.h"
#include "content/city/CityQuay.h"
#include "content/city/CityRoads.h"
#include "content/city/CityTrafficLights.h"
#include "content/city/StoryPoints.h"
#include "content/scenes/game/GameQuality.h"
#include "content/scenes/game/GameQwests.h"
#include "content/scenes/game/hero/CombatContent.h"
#include "content/scenes/game/GameSceneManagers.h"
#include "content/scenes/game/streets/GameAmbientTraffic.h"
#include "content/scenes/game/streets/GameGiftDrops.h"
#include "content/scenes/game/streets/GameTraffic.h"
#include "content/scenes/game/GameCamera.h"
#include "content/scenes/game/GameCameraEffects.h"
#include "content/scenes/game/GameCameraZones.h"
#include "content/scenes/game/hud/GameControls.h"
#include "content/scenes/game/hero/GameHeroPowers.h"
#include "content/scenes/game/hero/GameGuns.h"
#include "content/scenes/game/hero/GameHero.h"
#include "content/scenes/game/hero/GameHeroSetUp.h"
#include "content/scenes/game/hero/GameMelee.h"
#include "content/scenes/game/hud/GameHud.h"
#include "content/scenes/game/hero/GameRope.h"
#include "content/scenes/game/hero/GameSkills.h"
#include "content/templates/heroes/Humanoid.h"
#include "content/templates/weapons/Projectiles.h"
#include "content/templates/props/Props.h"
#include "content/scenes/game/GameSky.h"
#include "content/scenes/game/GameSound.h"
#include "content/scenes/game/streets/GameTrafficMixes.h"
#include "content/scenes/game/streets/GameVehicles.h"
#include "content/scenes/game/hero/GameWeapons.h"
#include "content/scenes/PromoContent.h"
#include "content/scenes/ServicesContent.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/RenderSettings.h"
#include "game/foundation/pools/PoolManager.h"
#include "game/foundation/world/SectorManager.h"
#include "game/foundation/world/StashManager.h"
#include "game/vehicles/traffic/TrafficManager.h"

namespace content {

namespace {

constexpr bool kPoolDebug = false;  // records hand-out times for the debug view

// Vehicle lanes stop this much further before a crossroad, per lane of the
// crossroad, so turning cars cross an open junction. The road maps come with
// the generated city (CityRoads.h).
constexpr float kOffsetFromCrossRoadPoint = 1.f;  // m

// The city fires: a few on pavements well away from the first quest's start.
constexpr size_t kCityFires = 3;
constexpr float kCityFireDistance = 150.f;  // m

struct PropPlacement {
    const char* templateName;
    float along;  // m along the pavement's south edge from its west end
    float yaw;    // degrees
};

// Street furniture on the pavement nearest the first quest's start.
constexpr PropPlacement kStartProps[] = {
    {kHydrantTemplate, 3.f, 0},  {kBenchTemplate, 9.f, 0},    {kBenchTemplate, 15.f, 0},
    {kBarrierTemplate, 22.f, 0}, {kBarrierTemplate, 24.5f, 0}, {kHydrantTemplate, 30.f, 0},
};

const engine::Color kFogColour{0.70f, 0.76f, 0.82f, 1.f};

// Fog that hides the sleeping sectors beyond the ones round the camera (the
// game's managers bring the sun and the sky).
void CityFog() {
    using engine::RenderSettings;
    RenderSettings::SetFog(true);
    RenderSettings::SetFogMode(engine::FogMode::Linear);
    RenderSettings::SetFogStartDistance(60.f);
    RenderSettings::SetFogEndDistance(190.f);
    RenderSettings::SetFogColor(kFogColour);
    RenderSettings::SetAmbientLight(engine::Color(0.36f, 0.38f, 0.44f));
}

std::vector<SceneLoadStep>& LoadSteps() {
    static std::vector<SceneLoadStep> steps;
    return steps;
}

// Notes the time since the step before under `name`.
class StepClock {
public:
    StepClock() { LoadSteps().clear(); }
    void Step(const char* name) {
        const auto now = std::chrono::steady_clock::now();
        LoadSteps().push_back({name, std::chrono::duration<double, std::milli>(now - last_).count()});
        last_ = now;
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace

const std::vector<SceneLoadStep>& LastGameSceneLoadSteps() { return LoadSteps(); }

void BuildGameScene(engine::Scene& scene) {
    StepClock clock;
    RegisterHumanoidTemplates();
    AddGameSceneManagers(scene);
    clock.Step("managers");

    engine::GameObject* pools = engine::GameObject::Create(kPoolManagerObject);
    pools->AddComponent<Game::GlobalComponent::PoolManager>()->IsDebug = kPoolDebug;

    engine::GameObject* sectors = engine::GameObject::Create(kSectorManagerObject);
    sectors->transform().SetPosition(city::kSectorGridCentre);
    auto* grid = sectors->AddComponent<Game::GlobalComponent::SectorManager>();
    grid->SectorSize = city::kSectorSize;
    grid->SectorLineCount = city::kSectorLines;

    CityFog();
    const city::CityLayout layout = city::GenerateCity();
    clock.Step("city layout");
    engine::GameObject* root = engine::GameObject::Create(kRootCityObject);
    const std::vector<engine::GameObject*> sectorRoots = city::BuildCity(layout, *root);
    clock.Step("city build");
    AddGameCameraEffects(BuildGameCamera(layout, kFogColour));
    clock.Step("camera");

    // Props on the pavement nearest the start.
    const engine::Vec3 start = city::kStoryPoints.front().position;
    const city::Area* near = nullptr;
    float best = 1e9f;
    for (const city::Area& p : layout.pavements) {
        if (p.width() < 35.f || p.depth() < 12.f) continue;
        const float d = (p.centre() - engine::Vec2{start.x, start.z}).magnitude();
        if (d < best) best = d, near = &p;
    }
    if (near)
        for (const PropPlacement& p : kStartProps)
            engine::Instantiate(p.templateName, {near->x0 + p.along, city::kGroundY + city::kPavementHeight, near->z0 + 1.2f},
                                engine::Quat::Euler(0, p.yaw, 0), &root->transform());
    AddGameCameraZones(layout, near ? engine::Vec3{near->centre().x, 0.f, near->centre().y} : start);

    city::BuildQuay(*root);  // the second traffic layer's district, walkable: before the bake
    // The navigation mesh, before the stash sends far sectors to sleep.
    clock.Step("props, quay");
    city::PrepareCityNav(*root);
    clock.Step("navigation mesh");
    city::AddParkObstacles(layout, *root);  // after the bake: small enough for agents to steer round
    // After the bake too: the lights switch their lamps and stop boxes on the clock, so they would
    // make the bake input differ from one start to the next.
    city::GenerateCityTrafficLights(*root);
    clock.Step("park obstacles, traffic lights");
    AddGameSky(*root);
    clock.Step("sky");
    // A few fires burning on far pavements (each a damage area its sector's stash switches).
    std::vector<engine::Vec3> fires;
    for (const city::Area& p : layout.pavements) {
        const float d = (p.centre() - engine::Vec2{start.x, start.z}).magnitude();
        if (fires.size() < kCityFires && d > kCityFireDistance && p.width() > 20.f && p.depth() > 8.f)
            fires.push_back({p.centre().x, city::kGroundY + city::kPavementHeight, p.centre().y});
    }
    PlaceCityFires(fires, *root);

    engine::GameObject* stashObject = engine::GameObject::Create(kStashManagerObject);
    auto* stash = stashObject->AddComponent<Game::GlobalComponent::StashManager>();
    stash->RootCity = root;
    for (engine::GameObject* s : sectorRoots) stash->ObjectsToManage.push_back(s);
    stashObject->AddComponent<Game::GlobalComponent::StashHelper>()->UpdateObjects();
    clock.Step("stash");
    BuildGameSound(scene);
    clock.Step("sound");
    AddCombatContent(scene);
    AddGameWeapons(scene);
    clock.Step("combat, weapons");

    auto* traffic = engine::GameObject::Create(kTrafficManagerObject)->AddComponent<Game::Traffic::TrafficManager>();
    traffic->OffsetFromCrossRoadPoint = kOffsetFromCrossRoadPoint;
    traffic->AllowTraffic = true;
    traffic->AllowCivilians = true;
    traffic->SerializedMapForVehicle = city::kVehicleMapAsset;
    traffic->SerializedMapForPedestrian = city::kSidewalkMapAsset;
    AddGameTraffic(*traffic, layout);
    clock.Step("traffic");

    BuildGameControls();
    clock.Step("controls");
    AddGameVehicles(scene, layout);
    AddGameTrafficMixes(scene);
    clock.Step("vehicles, traffic mixes");
    if (near) AddGameHero(*near);
    ArmGameHero();
    SetUpGameHeroPowers();
    engine::GameObject* hero = engine::GameObject::Find(kHeroObject);
    AddGameAmbientTraffic(hero ? &hero->transform() : nullptr);  // before the quality gate
    clock.Step("hero, ambient traffic");
    BuildGameHud();
    AddGameMelee();
    AddGameSkills();
    if (near) AddGameHeroSetUp(*near);
    if (near) AddGameGiftDrops(*near);
    clock.Step("HUD, melee ring, hero set-up");
    AddGameGuns(scene);
    clock.Step("guns");
    AddGameQwests(scene);
    AddGameServices();
    AddGameAnalytics();
    AddGameQuality(scene);
    AddGameRope(scene);
    clock.Step("quests, services, rope");
}

}  // namespace content
