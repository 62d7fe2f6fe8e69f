#include "content/scenes/menu/MenuScene.h"

#include "content/scenes/demo/DemoCanvas.h"
#include "content/scenes/demo/DemoScene.h"
#include "content/scenes/menu/MenuCredits.h"
#include "content/scenes/menu/MenuFlowPanels.h"
#include "content/scenes/ServicesContent.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/render/drawables/Light.h"
#include "engine/render/drawables/Texture.h"
#include "engine/ui/UiBuild.h"
#include "game/foundation/flow/AsyncSceneLoader.h"
#include "game/foundation/world/LightMapsManager.h"
#include "game/foundation/flow/LoadSceneController.h"
#include "game/foundation/world/MainMenuSwitcher.h"
#include "game/ui/menus/MenuPanelManager.h"

namespace content {

namespace {

constexpr engine::Color kNightTint{0.25f, 0.28f, 0.45f, 1.f};
constexpr engine::Color kDayTint{1.f, 0.96f, 0.88f, 1.f};
constexpr engine::Color kPanelColour{0.08f, 0.1f, 0.16f, 0.85f};

// The two light-map variants the menu's sky picks from: night (0), day (1).
std::vector<Game::GlobalComponent::LightMapInfo> MenuLightMaps() {
    using engine::Texture2D;
    Game::GlobalComponent::LightMapInfo night, day;
    night.Light.push_back(Texture2D::Solid(kNightTint, "MenuNightLightmap"));
    day.Light.push_back(Texture2D::Solid(kDayTint, "MenuDayLightmap"));
    return {night, day};
}

void BuildSky(engine::GameObject* demoSun) {
    using namespace engine;
    GameObject* sky = GameObject::Create(kMenuSkyObject);
    sky->AddComponent<Game::GlobalComponent::LightMapsManager>()->Infos = MenuLightMaps();
    auto* switcher = sky->AddComponent<MainMenuSwitcher>();
    GameObject* sun = demoSun;
    if (!sun) {
        sun = GameObject::Create("Sun", &sky->transform());
        sun->AddComponent<Light>();
    }
    switcher->Sun = Ref<Light>(sun->GetComponent<Light>());
    switcher->Clouds = Ref<GameObject>(GameObject::Create("Clouds", &sky->transform()));
    switcher->Stars = Ref<GameObject>(GameObject::Create("Stars", &sky->transform()));
}

void BuildPlay() {
    using namespace engine;
    Canvas& canvas = ui::CreateCanvas("MenuCanvas", RenderMode::ScreenSpaceOverlay, 20);
    RectTransform& root = *canvas.rectTransform();
    Button& play = ui::CreateButton("Play", root, {0.5f, 0.f}, {0.f, 120.f}, {420.f, 130.f}, "Play", 56);
    Image& panel = ui::CreateImage("Loading", root, {0.5f, 0.5f}, {0.f, 0.f}, {1000.f, 200.f}, kPanelColour);
    RectTransform& p = *panel.GetComponent<RectTransform>();
    ui::CreateText("Title", p, {0.5f, 1.f}, {0.f, -40.f}, {900.f, 60.f}, "Loading", 40);
    Slider& progress = ui::CreateSlider("Progress", p, {0.5f, 0.f}, {0.f, 50.f}, {900.f, 40.f});
    panel.gameObject().SetActive(false);

    GameObject* go = GameObject::Create(kMenuSceneLoaderObject);
    auto* loader = go->AddComponent<AsyncSceneLoader>();
    loader->m_Panel = Ref<GameObject>(&panel.gameObject());
    loader->m_Slider = Ref<Slider>(&progress);
    auto* controller = go->AddComponent<LoadSceneController>();
    controller->SceneToLoad = Constants::Scenes::Game;
    controller->Loader = Ref<AsyncSceneLoader>(loader);
    play.onClick.calls.Add(controller, "Load");
    AddMenuPacks(root);
    BuildMenuCredits(root);
    BuildMenuFlowPanels(loader);
    if (GameObject* flow = GameObject::Find(kMenuFlowObject)) {
        auto* panels = flow->GetComponent<MenuPanelManager>();
        Button& modes = ui::CreateButton("Modes", root, {0.5f, 1.f}, {0.f, -90.f}, {420.f, 110.f}, "Modes", 48);
        modes.onClick.calls.Add(panels, "SwitchPanal", Ref<Object>(panels->ModeSelectionPanal.get()));
    }
}

}  // namespace

void BuildMenuScene(engine::Scene& scene, const MenuSceneOptions& options) {
    engine::GameObject* demoSun = nullptr;
    if (options.demo) {
        BuildDemoScene(scene);
        AddDemoCanvas(scene);
        demoSun = engine::GameObject::Find("Sun");
    }
    BuildSky(demoSun);
    BuildPlay();
}

}  // namespace content
