/*
 * Sets up the open world's managers and puts the first props under the city's root. The objects
 * are created in dependency order: the root has to exist before the props that hang under it, and
 * the props before the stash helper's update. The controls come last.
 */
#include "content/scenes/GameScene.h"

#include "content/scenes/GameControls.h"
#include "content/templates/Props.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "game/foundation/PoolManager.h"
#include "game/foundation/SectorManager.h"
#include "game/foundation/StashManager.h"

namespace content {

namespace {

constexpr bool kPoolDebug = false;  // records hand-out times for the debug view

// The sector grid covers every place the story visits (x -730..650,
// z -392..1039): 16 x 16 sectors of 100 m round (-40, 0, 320).
constexpr engine::Vec3 kGridCentre{-40.f, 0.f, 320.f};
// 16 lines of 100 m make a square of 1600 m, so round the centre the grid spans x -840 to 760 and
// z -480 to 1120. The tightest side is the far z, about 81 m past the last story point.
constexpr float kSectorSize = 100.f;  // m
constexpr int32_t kSectorLines = 16;

// A template to instantiate by name. The name has to be registered by then, which
// RegisterBuildList sees to before it adds any scene.
struct PropPlacement {
    const char* templateName;
    engine::Vec3 position;
    float yaw;  // degrees
};

// Street furniture round the start until the generated city places its own.
constexpr PropPlacement kStartProps[] = {
    {kBenchTemplate, {6, 0, 4}, 90},    {kBenchTemplate, {6, 0, 10}, 90},    {kHydrantTemplate, {5, 0, -3}, 0},
    {kBarrierTemplate, {-4, 0, 12}, 0}, {kBarrierTemplate, {-1.5f, 0, 12}, 0}, {kHydrantTemplate, {120, 0, 40}, 0},
};

}  // namespace

void BuildGameScene(engine::Scene&) {
    engine::GameObject* pools = engine::GameObject::Create(kPoolManagerObject);
    pools->AddComponent<Game::GlobalComponent::PoolManager>()->IsDebug = kPoolDebug;

    engine::GameObject* sectors = engine::GameObject::Create(kSectorManagerObject);
    sectors->transform().SetPosition(kGridCentre);
    auto* grid = sectors->AddComponent<Game::GlobalComponent::SectorManager>();
    grid->SectorSize = kSectorSize;
    grid->SectorLineCount = kSectorLines;

    engine::GameObject* city = engine::GameObject::Create(kRootCityObject);
    for (const PropPlacement& p : kStartProps)
        engine::Instantiate(p.templateName, p.position, engine::Quat::Euler(0, p.yaw, 0), &city->transform());

    engine::GameObject* stashObject = engine::GameObject::Create(kStashManagerObject);
    auto* stash = stashObject->AddComponent<Game::GlobalComponent::StashManager>();
    stash->RootCity = city;
    // Runs only after RootCity is set and the props are in place. Props added to the city later
    // are not part of this update.
    stashObject->AddComponent<Game::GlobalComponent::StashHelper>()->UpdateObjects();

    BuildGameControls();
}

}  // namespace content
