/*
 * Builds the device check, the small bonus-game scene beside it, and the menu object that leads
 * into the check. The check's controller owns no tests itself: it is handed references to the test
 * objects, the widgets it reports through and two scene loaders, one for the menu and one for the
 * bonus game. Because these references must be complete before it starts, the controller is made
 * inactive and switched on last. The bonus game needs only a button bound to a loader, and the
 * menu hook finds the menu's objects by name.
 */
#include "content/scenes/benchmark/BenchmarkScene.h"

#include <memory>

#include "content/Tags.h"
#include "content/scenes/menu/MenuFlowPanels.h"
#include "content/scenes/menu/MenuScene.h"
#include "content/templates/props/Props.h"
#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/camera/Camera.h"
#include "engine/render/drawables/Light.h"
#include "engine/render/drawables/Mesh.h"
#include "engine/ui/UiBuild.h"
#include "game/foundation/benchmark/PerformanceDetecting.h"
#include "game/foundation/benchmark/PerformanceTests.h"
#include "game/foundation/flow/AsyncSceneLoader.h"
#include "game/foundation/flow/LoadSceneController.h"
#include "game/ui/menus/MenuPanelManager.h"
#include "game/ui/menus/PerformanceDetectingManager.h"

namespace content {

namespace {

using namespace engine;
using Game::GlobalComponent::CPUTest;
using Game::GlobalComponent::FpsTest;
using Game::GlobalComponent::InstantiateTest;
using Game::GlobalComponent::PerformanceDetecting;

constexpr Color kSkyColour{0.55f, 0.66f, 0.78f, 1.f};
constexpr Color kPanelColour{0.08f, 0.1f, 0.16f, 0.85f};
// A scale factor, not a length: 4 x 10 m gives a floor of 40 m by 40 m.
constexpr float kYardSize = 4.f;  // x 10 m, the plane's own size
constexpr int kSpawnPoints = 6;
constexpr float kSpawnSpacing = 3.f;  // m
constexpr int kObjectsToMake = 100;
constexpr int kObjectsKept = 50;
constexpr float kMenuDelay = 0.5f;  // s at 100 % before the menu

// Sets up light, floor and camera under one root. The render settings are changed through static
// calls, so unlike the objects they do not belong to the root.
void BuildYard(GameObject& root) {
    RenderSettings::SetFog(false);
    RenderSettings::SetAmbientLight(Color(0.36f, 0.38f, 0.43f));
    GameObject* sun = GameObject::Create("Sun", &root.transform());
    sun->transform().SetRotation(Quat::Euler(50.f, -35.f, 0.f));
    RenderSettings::SetSun(sun->AddComponent<Light>());

    GameObject* floor = CreatePrimitive(PrimitiveType::Plane, &root.transform());
    floor->name = "Floor";
    floor->transform().SetLocalScale(Vec3(kYardSize, 1.f, kYardSize));
    auto ground = std::make_shared<Material>("BenchmarkGround");
    ground->SetColor(Color(0.42f, 0.45f, 0.40f));
    floor->GetComponent<MeshRenderer>()->SetSharedMaterial(ground);
    BoxCollider* box = floor->AddComponent<BoxCollider>();
    // Sized in the plane's unscaled units, since the floor's transform already carries the scale.
    // With a height of 1 and the centre at -0.5 the top face lies at exactly 0, level with the
    // visible plane.
    box->SetSize(Vec3(10.f, 1.f, 10.f));
    box->SetCenter(Vec3(0.f, -0.5f, 0.f));

    GameObject* cam = GameObject::Create("Main Camera", &root.transform());
    cam->tag = Tags::kMainCamera;
    cam->transform().SetPosition(Vec3(0.f, 6.f, -14.f));
    // Aims half a metre above the yard's centre. From 6 m up and 14 m back that is a downward tilt
    // of about 21 degrees, with the spawn points ahead of the camera.
    cam->transform().LookAt(Vec3(0.f, 0.5f, 0.f));
    Camera* camera = cam->AddComponent<Camera>();
    camera->backgroundColor = kSkyColour;
}

// Makes the object-creation test with its limits, its templates and its spawn points. The returned
// reference is to a component owned by the new object, and the caller uses it to list the test in
// a group.
InstantiateTest& AddObjectsTest(GameObject& root) {
    GameObject* go = GameObject::Create("InstantiateTest", &root.transform());
    auto* t = go->AddComponent<InstantiateTest>();
    t->DetectingTime = kBenchmarkObjectsTime;
    t->InstantiateObjectsCount = kObjectsToMake;
    t->MaxObjectOnScene = kObjectsKept;
    t->InstantiateObjects = {kBenchTemplate, kHydrantTemplate, kBarrierTemplate};
    // Lays the points out in two rows of three: i % 3 gives x of -3, 0 or 3 m and i / 3 gives z of
    // 0 or 3 m. Each point is turned 60 degrees further than the last, so point 4 stands at (0, 0,
    // 3) facing 240 degrees.
    for (int i = 0; i < kSpawnPoints; ++i) {
        GameObject* p = GameObject::Create("SpawnPoint" + std::to_string(i), &go->transform());
        const float x = (float(i % 3) - 1.f) * kSpawnSpacing;
        const float z = float(i / 3) * kSpawnSpacing;
        p->transform().SetPosition(Vec3(x, 0.f, z));
        p->transform().SetRotation(Quat::Euler(0.f, float(i) * 60.f, 0.f));
        t->InstantiatePoints.emplace_back(&p->transform());
    }
    return *t;
}

// Makes a loader on an object of its own. A caller that picks its scene by enum sets SceneToLoad
// on the returned loader afterwards, as both menu loaders do.
LoadSceneController* Loader(const char* name, const char* scene) {
    auto* l = GameObject::Create(name)->AddComponent<LoadSceneController>();
    l->SceneName = scene;
    return l;
}

}  // namespace

// Works in dependency order: the yard, then the widgets, then the inactive controller with its
// references, then the tests it is to run. The controller is made active only after its test
// groups are filled.
void BuildBenchmarkScene(Scene&) {
    GameObject* root = GameObject::Create("BenchmarkYard");
    BuildYard(*root);

    Canvas& canvas = ui::CreateCanvas(kBenchmarkCanvas, RenderMode::ScreenSpaceOverlay, 20);
    RectTransform& c = *canvas.rectTransform();
    ui::CreateText("Title", c, {0.5f, 1.f}, {0.f, -80.f}, {1400.f, 80.f}, "Checking your device", 56);
    Text& memory = ui::CreateText("Memory", c, {0.5f, 1.f}, {0.f, -160.f}, {900.f, 60.f}, "", 40);
    Slider& bar = ui::CreateSlider("Progress", c, {0.5f, 0.f}, {0.f, 170.f}, {1200.f, 40.f});
    Text& percent = ui::CreateText("Percent", c, {0.5f, 0.f}, {0.f, 230.f}, {300.f, 60.f}, "0%", 44);
    Image& panel = ui::CreateImage("ResultPanel", c, {1.f, 1.f}, {-40.f, -40.f}, {420.f, 200.f}, kPanelColour);
    RectTransform& p = *panel.GetComponent<RectTransform>();
    ui::CreateText("Hint", p, {0.5f, 1.f}, {0.f, -20.f}, {380.f, 50.f}, "While you wait", 30);
    Button& bonus = ui::CreateButton("BonusGame", p, {0.5f, 0.f}, {0.f, 25.f}, {360.f, 100.f}, "Bonus game", 38);

    GameObject* go = GameObject::Create(kBenchmarkObject);
    go->SetActive(false);  // wired before it starts
    auto* b = go->AddComponent<PerformanceDetecting>();
    b->Test = Ref<Text>(&memory);
    b->ProgressBar = Ref<Slider>(&bar);
    b->ProgressText = Ref<Text>(&percent);
    b->ResultPanel = Ref<GameObject>(&panel.gameObject());
    // The menu loader is chosen by enum and given a delay, so the finished bar stays in view for
    // half a second. The bonus loader below is chosen by scene name.
    LoadSceneController* menu = Loader("MainMenuLoader", "");
    menu->SceneToLoad = Constants::Scenes::Menu;
    menu->Delay = kMenuDelay;
    b->MainMenuLoader = Ref<LoadSceneController>(menu);
    b->BonusGameLoader = Ref<LoadSceneController>(Loader("BonusGameLoader", kBonusGameScene));
    // The click goes to the controller and not straight to the bonus loader, so the controller
    // knows that the player has left for the bonus game.
    bonus.onClick.calls.Add(b, "PlayBonusGame");

    auto* fps = GameObject::Create("FpsTest", &root->transform())->AddComponent<FpsTest>();
    fps->DetectingTime = kBenchmarkFrameRateTime;
    InstantiateTest& objects = AddObjectsTest(*root);
    auto* text = GameObject::Create("CPUTest", &root->transform())->AddComponent<CPUTest>();
    text->DetectingTime = kBenchmarkTextTime;
    // Tests in one group belong together, so the frame rate is measured while objects are being
    // made. The text test has a group of its own and does not disturb that reading. With 5 s for
    // the first group and 8 s for the second, the measuring takes about 13 s.
    b->TestGroups = {
        {"Frame rate and objects", {Ref<Game::GlobalComponent::PerformanceTest>(fps),
                                    Ref<Game::GlobalComponent::PerformanceTest>(&objects)}},
        {"Text", {Ref<Game::GlobalComponent::PerformanceTest>(text)}},
    };
    go->SetActive(true);
}

// Binds the button directly to the loader's "Load"; there is no controller in between, and no
// delay is set.
void BuildBonusGameScene(Scene&) {
    Canvas& canvas = ui::CreateCanvas("BonusGameCanvas", RenderMode::ScreenSpaceOverlay, 20);
    RectTransform& c = *canvas.rectTransform();
    ui::CreateText("Title", c, {0.5f, 0.5f}, {0.f, 120.f}, {1200.f, 80.f}, "Bonus game", 60);
    Button& back = ui::CreateButton("Menu", c, {0.5f, 0.5f}, {0.f, -60.f}, {420.f, 130.f}, "Menu", 56);
    LoadSceneController* menu = Loader("MenuLoader", "");
    menu->SceneToLoad = Constants::Scenes::Menu;
    back.onClick.calls.Add(menu, "Load");
}

// Has to run after the menu's flow and scene loader objects have been made, since it finds both by
// name. Either may be absent: the routing object is still created, with the matching reference
// left unset.
void AddFirstRunBenchmark(Scene&) {
    // The menu's own panel switcher, whose first-open panel is the main menu.
    GameObject* flow = GameObject::Find(kMenuFlowObject);
    MenuPanelManager* panels = flow ? flow->GetComponent<MenuPanelManager>() : nullptr;
    GameObject* go = GameObject::Create(kFirstRunObject);
    auto* loader = go->AddComponent<LoadSceneController>();
    loader->SceneName = kBenchmarkScene;
    // Borrows the menu's own asynchronous loader, so the way to the benchmark uses the loading
    // panel the menu already has.
    if (GameObject* menuLoader = GameObject::Find(kMenuSceneLoaderObject)) {
        loader->Loader = Ref<AsyncSceneLoader>(menuLoader->GetComponent<AsyncSceneLoader>());
    }
    go->AddComponent<Game::GlobalComponent::PerformanceDetectingManager>()->menuPanelManager =
        Ref<MenuPanelManager>(panels);  // none: the check runs with nothing hidden
}

}  // namespace content
