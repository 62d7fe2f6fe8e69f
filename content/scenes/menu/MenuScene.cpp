/*
 * Assembles the menu scene in code: the main panel, the loader, the backdrop and sky, the flow
 * panels, the credits and the yes/no dialog. The order in BuildMain follows the references: the
 * main panel's animator and the loader exist before the flow panels that take them, and the flow's
 * manager exists before the buttons that call it. The canvases are layered by sorting order, with
 * the main panel at 20, flow and credits at 30 and the dialog at 40. The settings panels are not
 * built here; PlaceSettings fits them in afterwards, finding them by path.
 */
#include "content/scenes/menu/MenuScene.h"

#include "content/anim/AnimationContent.h"
#include "content/scenes/menu/MenuBackdrop.h"
#include "content/scenes/menu/MenuCredits.h"
#include "content/scenes/menu/MenuFlowPanels.h"
#include "content/scenes/PromoContent.h"
#include "content/scenes/ServicesContent.h"
#include "engine/anim/animator/Animator.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/render/drawables/Light.h"
#include "engine/render/drawables/Texture.h"
#include "engine/ui/layout/CanvasGroup.h"
#include "engine/ui/UiBuild.h"
#include "game/foundation/flow/AsyncSceneLoader.h"
#include "game/foundation/flow/LoadSceneController.h"
#include "game/foundation/world/LightMapsManager.h"
#include "game/foundation/world/MainMenuSwitcher.h"
#include "game/ui/menus/MainMenuManager.h"
#include "game/ui/menus/MenuBits.h"
#include "game/ui/menus/MenuPanelManager.h"
#include "game/ui/menus/UIMenu.h"
#include "game/ui/menus/UniversalYesNoPanel.h"

namespace content {

namespace {

using namespace engine;

constexpr Color kNightTint{0.25f, 0.28f, 0.45f, 1.f};
constexpr Color kDayTint{1.f, 0.96f, 0.88f, 1.f};
constexpr Color kDialogColour{0.08f, 0.1f, 0.16f, 0.97f};
constexpr Color kShade{0.f, 0.f, 0.f, 0.6f};
constexpr Color kGrantColour{1.f, 0.84f, 0.2f, 1.f};
constexpr int kDialogSortingOrder = 40;

// Reference pixels (1920 x 1080). The bottom row runs left to right from
// the left edge; Play and New game sit in the middle under the hero.
// Positions are of the element's edge at its anchor (the pivot is there).
constexpr Vec2 kRowButton{180.f, 80.f};
constexpr float kRowY = 20.f;

// The two light-map variants the menu's sky picks from: night (0), day (1).
std::vector<Game::GlobalComponent::LightMapInfo> MenuLightMaps() {
    Game::GlobalComponent::LightMapInfo night, day;
    // Each variant is a texture of one flat colour, so choosing a light map amounts to choosing a
    // tint.
    night.Light.push_back(Texture2D::Solid(kNightTint, "MenuNightLightmap"));
    day.Light.push_back(Texture2D::Solid(kDayTint, "MenuDayLightmap"));
    return {night, day};
}

// The light maps and the switcher share one object, and the maps are filled in before the switcher
// is added. Clouds and Stars are empty child objects that give the switcher something to refer to.
// The sun must carry a Light, or the switcher's reference stays empty.
void BuildSky(GameObject& sun) {
    GameObject* sky = GameObject::Create(kMenuSkyObject);
    sky->AddComponent<Game::GlobalComponent::LightMapsManager>()->Infos = MenuLightMaps();
    auto* switcher = sky->AddComponent<MainMenuSwitcher>();
    switcher->Sun = Ref<Light>(sun.GetComponent<Light>());
    switcher->Clouds = Ref<GameObject>(GameObject::Create("Clouds", &sky->transform()));
    switcher->Stars = Ref<GameObject>(GameObject::Create("Stars", &sky->transform()));
}

// A button of the main panel that clicks before it does its work.
Button& MenuButton(RectTransform& panel, const char* name, Vec2 anchor, Vec2 at, Vec2 size, const char* label,
                   Game::UI::UIMenu& menu, int fontSize = 32) {
    Button& b = ui::CreateButton(name, panel, anchor, at, size, label, fontSize);
    b.onClick.calls.Add(&menu, "ButtonClickSound");
    return b;
}

// Builds one dialog with empty header and message texts, so the same objects can serve different
// questions. Its sorting order of 40 puts it above the flow and credits canvases.
void BuildYesNoDialog() {
    Canvas& canvas = ui::CreateCanvas("MenuDialogCanvas", RenderMode::ScreenSpaceOverlay, kDialogSortingOrder);
    RectTransform& root = *canvas.rectTransform();
    // Larger than the 1920 x 1080 reference screen by 240 at each side and 60 at top and bottom,
    // so the shade leaves no uncovered edge.
    Image& content = ui::CreateImage("YesNo", root, {0.5f, 0.5f}, {}, {2400.f, 1200.f}, kShade);
    RectTransform& c = *content.GetComponent<RectTransform>();
    Image& box = ui::CreateImage("Box", c, {0.5f, 0.5f}, {}, {900.f, 420.f}, kDialogColour);
    RectTransform& b = *box.GetComponent<RectTransform>();
    RectTransform& header = ui::CreateRect("Header", b, {0.5f, 1.f}, {0.f, -60.f}, {820.f, 70.f});
    Text& headerText = ui::CreateText("Text", header, {0.5f, 0.5f}, {}, {820.f, 70.f}, "", 44);
    Text& message = ui::CreateText("Message", b, {0.5f, 0.5f}, {0.f, 20.f}, {820.f, 120.f}, "", 36);
    // The component sits on the canvas object, not on the content, so it stays active while the
    // content is hidden.
    auto* panel = canvas.gameObject().AddComponent<Game::UI::UniversalYesNoPanel>();
    // The buttons sit on the shade, over the box, so their paths stay short.
    Button& yes = ui::CreateButton("Yes", c, {0.5f, 0.5f}, {-170.f, -130.f}, {300.f, 90.f}, "Yes", 40);
    yes.onClick.calls.Add(panel, "YesClick");
    ui::CreateButton("No", c, {0.5f, 0.5f}, {170.f, -130.f}, {300.f, 90.f}, "No", 40)
        .onClick.calls.Add(panel, "NoClick");
    panel->Content = Ref<RectTransform>(&c);
    panel->HeaderContent = Ref<RectTransform>(&header);
    panel->HeaderText = Ref<Text>(&headerText);
    panel->MessageText = Ref<Text>(&message);
    // Only Yes is handed over as a button; No reaches the panel through its click call alone.
    panel->YesButton = Ref<Button>(&yes);
    // The exit question shows a promoted game below the box.
    AddPromoView(c, MenuName::Exit, {0.5f, 0.5f}, {0.f, -330.f}, 140.f);
    content.gameObject().SetActive(false);
}

// The money and gems in the top right, each with its free offer and the
// little "+" that shows when the grant is paid.
void BuildBalance(RectTransform& main, MenuPanelManager& flow, MainMenuManager& manager, Game::UI::UIMenu& menu) {
    // Positions count from the top right corner to each element's right edge. Money covers 750 to
    // 530 from the edge, its free button 520 to 370, Gems 350 to 190 and its button 180 to 30, so
    // a wider text needs the others moved too.
    Text& money = ui::CreateText("Money", main, {1.f, 1.f}, {-530.f, -40.f}, {220.f, 70.f}, "", 40,
                                 TextAnchor::MiddleRight);
    Text& gems = ui::CreateText("Gems", main, {1.f, 1.f}, {-190.f, -40.f}, {160.f, 70.f}, "", 40,
                                TextAnchor::MiddleRight);
    auto* balance = main.gameObject().AddComponent<MenuBalance>();
    balance->MoneyText = Ref<Text>(&money);
    balance->GemsText = Ref<Text>(&gems);
    MenuButton(main, "FreeCash", {1.f, 1.f}, {-370.f, -40.f}, {150.f, 70.f}, "+ Free", menu, 30)
        .onClick.calls.Add(&flow, "FreeCashWatchVedio");
    MenuButton(main, "FreeGems", {1.f, 1.f}, {-30.f, -40.f}, {150.f, 70.f}, "+ Free", menu, 30)
        .onClick.calls.Add(&flow, "FreeDiamondWatchVedio");
    Text& cash = ui::CreateText("MoneyGrant", main, {1.f, 1.f}, {-530.f, -105.f}, {220.f, 40.f}, "+1000", 32,
                                TextAnchor::MiddleRight);
    cash.color = kGrantColour;
    // The grant texts start hidden and are handed to the manager below, which needs their objects
    // rather than the texts.
    cash.gameObject().SetActive(false);
    Text& diamonds = ui::CreateText("GemsGrant", main, {1.f, 1.f}, {-190.f, -105.f}, {160.f, 40.f}, "+10", 32,
                                    TextAnchor::MiddleRight);
    diamonds.color = kGrantColour;
    diamonds.gameObject().SetActive(false);
    manager.MoneyAnimation = Ref<GameObject>(&cash.gameObject());
    manager.DiamondAnimation = Ref<GameObject>(&diamonds.gameObject());
}

// The links to the other games, between the sound and graphics panels.
void BuildOtherGames(RectTransform& main, Game::UI::UIMenu& menu) {
    ui::CreateText("OtherGames", main, {1.f, 0.5f}, {-30.f, 10.f}, {560.f, 40.f}, "Our other games", 32);
    const char* receivers[] = {"CrossPromotion1", "CrossPromotion2", "CrossPromotion3"};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "Game" + std::to_string(i + 1);
        // The buttons' right edges lie at -410, -220 and -30. At 170 wide with gaps of 20 they
        // span 550, the width of the "More games" button below them. The same string serves as
        // object name and label.
        MenuButton(main, name.c_str(), {1.f, 0.5f}, {-410.f + 190.f * static_cast<float>(i), -60.f}, {170.f, 80.f},
                   name.c_str(), menu, 30)
            .onClick.calls.Add(&menu, receivers[i]);
    }
    MenuButton(main, "MoreGames", {1.f, 0.5f}, {-30.f, -150.f}, {550.f, 70.f}, "More games", menu, 30)
        .onClick.calls.Add(&menu, "MoreGames");
    AddPromoView(main, MenuName::MainMenu, {1.f, 1.f}, {-660.f, -25.f}, 120.f);  // left of the balance
}

// The sound and graphics settings, built on canvases of their own, take the
// right of the screen: sound at the top, graphics at the bottom.
void PlaceSettings() {
    // Does nothing without the main panel, and skips a settings panel that is not found, so a menu
    // without one of them still works.
    GameObject* main = GameObject::Find(kMenuMainPanel);
    if (!main) return;
    if (GameObject* sound = GameObject::Find("SoundSettingsPanel/Panel")) {
        auto* r = sound->GetComponent<RectTransform>();
        r->SetAnchors({1.f, 1.f}, {1.f, 1.f});
        // The pivot moves to the corner together with the anchors. The offset then measures from
        // corner to corner, and the scale of 0.7 shrinks the panel towards its top right corner
        // instead of shifting it.
        r->SetPivot({1.f, 1.f});
        r->SetAnchoredPosition({-30.f, -150.f});
        r->transform().SetLocalScale({0.7f, 0.7f, 1.f});
    }
    // They show and hide with the main panel, which the switcher opens first.
    auto* with = main->AddComponent<ShownWithPanel>();
    for (const char* canvas : {"SoundSettingsPanel", "QualitySettingsPanel"}) {
        if (GameObject* g = GameObject::Find(canvas)) {
            with->companions.emplace_back(g);
            // The companions are hidden here and the main panel just below, so all start in the
            // same state.
            g->SetActive(false);
        }
    }
    main->SetActive(false);
}

void BuildMain(Scene&) {
    Canvas& canvas = ui::CreateCanvas("MenuCanvas", RenderMode::ScreenSpaceOverlay, 20);
    RectTransform& root = *canvas.rectTransform();
    RectTransform& main = ui::CreateStretched("Main", root);
    main.gameObject().AddComponent<CanvasGroup>();
    // The flow panels read this animator as the first panel to open, so it has to be in place
    // before BuildMenuFlowPanels is called.
    Animator& mainAnimator = *main.gameObject().AddComponent<Animator>();
    mainAnimator.SetController(AnimatorController::Load("anim/Panel"));
    mainAnimator.updateMode = AnimatorUpdateMode::UnscaledTime;
    ui::CreateText("Title", main, {0.f, 1.f}, {40.f, -30.f}, {600.f, 100.f}, "HERO CITY", 72);

    // The scene loader: the new game's way into "Game", and the open world's
    // through the flow's loading panel with its bar.
    GameObject* go = GameObject::Create(kMenuSceneLoaderObject);
    // One loader serves both ways into a game: the controller keeps a reference to it here, and
    // BuildMenuFlowPanels later gives it its loading panel and bar.
    auto* loader = go->AddComponent<AsyncSceneLoader>();
    auto* controller = go->AddComponent<LoadSceneController>();
    controller->SceneToLoad = Constants::Scenes::Game;
    controller->Loader = Ref<AsyncSceneLoader>(loader);

    auto* menu = canvas.gameObject().AddComponent<Game::UI::UIMenu>();
    auto* click = canvas.gameObject().AddComponent<AudioSource>();
    click->playOnAwake = false;
    menu->audioSource = Ref<AudioSource>(click);
    // The clip is kept beside the source here, whereas the flow's own click source has the clip
    // set on it.
    menu->buttonClick = AudioClips::Load(kMenuClickClip);
    menu->SceneController = Ref<LoadSceneController>(controller);

    // Comes before the sky, which takes its sun from here without a null check, and supplies the
    // two animation objects the flow's manager refers to.
    const MenuBackdrop backdrop = BuildMenuBackdrop();
    BuildSky(*backdrop.sun);
    MenuPanelManager& flow = BuildMenuFlowPanels(main.gameObject(), *loader);
    flow.MainMenuAnimations = Ref<GameObject>(backdrop.mainMenuAnimations);
    flow.GarageAnimations = Ref<GameObject>(backdrop.garageAnimations);
    menu->PanelManager = Ref<MenuPanelManager>(&flow);
    if (GameObject* loading = flow.LoadingPanal.get()) menu->LoadingPanel = Ref<Animator>(loading->GetComponent<Animator>());

    // Play's click is the switch's own.
    Button& play = ui::CreateButton("Play", main, {0.5f, 0.f}, {0.f, 200.f}, {460.f, 140.f}, "Play", 60);
    // The panel to open is read from the manager now, so this line has to stay after
    // BuildMenuFlowPanels.
    play.onClick.calls.Add(&flow, "SwitchPanal", Ref<Object>(flow.ModeSelectionPanal.get()));
    MenuButton(main, "NewGame", {0.5f, 0.f}, {0.f, 90.f}, {340.f, 80.f}, "New game", *menu)
        .onClick.calls.Add(menu, "StartNewGame");
    // The row advances by 190, a 180 wide button and a gap of 10: 20, 210, 400. The credits button
    // takes the next place at 590, set in BuildMenuCredits, so a change of spacing has to be made
    // there as well.
    MenuButton(main, "RateUs", {0.f, 0.f}, {20.f, kRowY}, kRowButton, "Rate us", *menu).onClick.calls.Add(menu, "Rateus");
    MenuButton(main, "Privacy", {0.f, 0.f}, {210.f, kRowY}, kRowButton, "Privacy", *menu)
        .onClick.calls.Add(menu, "PrivacyPolicy");
    MenuButton(main, "Exit", {0.f, 0.f}, {400.f, kRowY}, kRowButton, "Exit", *menu)
        .onClick.calls.Add(menu, "CloseApplication");

    AddMenuPacks(main);
    // Without the manager object the whole balance is left out, both texts and their free buttons
    // included, since the grant texts are handed to its component.
    if (GameObject* managerObject = GameObject::Find(kMainMenuManagerObject)) {
        BuildBalance(main, flow, *managerObject->GetComponent<MainMenuManager>(), *menu);
    }
    BuildOtherGames(main, *menu);
    if (GameObject* mode = flow.ModeSelectionPanal.get())
        AddPromoView(*mode->GetComponent<RectTransform>(), MenuName::ModeSelection, {1.f, 0.f}, {-30.f, 30.f}, 120.f);
    if (GameObject* shop = flow.ShopPanal.get())
        AddOpenEvent(*shop, Common::Analytics::EventsActionsTypes::AS, Common::Analytics::EventsLabels::Shop);
    BuildMenuCredits(main);
    BuildYesNoDialog();
}

}  // namespace

void BuildMenuScene(Scene& scene) {
    // The panels load the "anim/Panel" controller while they are being built, so the clips are
    // registered first.
    RegisterPanelClips();
    BuildMain(scene);
}

// Kept apart from BuildMenuScene because the settings canvases must exist by now as well as the
// main panel. Call it once: each call adds another ShownWithPanel to the main panel.
void PlaceMenuSettings() { PlaceSettings(); }

}  // namespace content
