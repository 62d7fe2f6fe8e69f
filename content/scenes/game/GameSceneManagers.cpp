/*
 * Creates the game manager, the sun and the level manager, then turns a constant table of sky
 * looks into materials for the level manager. The sun comes before the level manager's fields are
 * filled because one of them refers to it.
 */
#include "content/scenes/game/GameSceneManagers.h"

#include <memory>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/drawables/Light.h"
#include "engine/render/drawables/Material.h"
#include "game/character/info/LevelManager.h"
#include "game/foundation/flow/GameManager.h"

namespace content {

namespace {

// Plain constants for one sky; the strings and colours become a material only when the scene is
// built.
struct SkyLook {
    const char* name;
    engine::Color tint;
    engine::Color horizon;
    float exposure;
};

// Day, morning, evening and night, by the menu's sky index.
constexpr SkyLook kSkies[kGameSkyCount] = {
    {"SkyDay", {0.30f, 0.50f, 0.85f, 1.f}, {0.78f, 0.84f, 0.90f, 1.f}, 1.3f},
    {"SkyMorning", {0.55f, 0.55f, 0.75f, 1.f}, {0.95f, 0.78f, 0.62f, 1.f}, 1.1f},
    {"SkyEvening", {0.45f, 0.35f, 0.55f, 1.f}, {0.95f, 0.55f, 0.35f, 1.f}, 0.9f},
    {"SkyNight", {0.05f, 0.06f, 0.15f, 1.f}, {0.10f, 0.12f, 0.22f, 1.f}, 0.35f},
};

}  // namespace

void AddGameSceneManagers(engine::Scene&) {
    using namespace engine;
    GameObject::Create(kGameManagerObject)->AddComponent<Game::Managers::GameManager>();

    GameObject* sun = GameObject::Create(kGameSunObject);
    // A starting pose only: AddGameSky later finds this object by name and sets its position and
    // rotation anew.
    sun->transform().SetRotation(Quat::Euler(50.f, -35.f, 0.f));
    sun->AddComponent<Light>();
    sun->AddComponent<LensFlare>();

    auto* levels = GameObject::Create(kLevelManagerObject)->AddComponent<LevelManager>();
    // Pushes in table order, so the index in Sky equals the row: SkyDay is 0 and SkyNight is 3.
    // Reordering the rows changes which sky an index picks.
    for (const SkyLook& look : kSkies) {
        auto sky = std::make_shared<Material>(look.name, "Skybox/Procedural");
        sky->SetColor("_SkyTint", look.tint);
        sky->SetColor("_HorizonColor", look.horizon);
        sky->SetFloat("_Exposure", look.exposure);
        levels->Sky.push_back(std::move(sky));
    }
    levels->DirectionalLight = Ref<GameObject>(sun);
}

}  // namespace content
