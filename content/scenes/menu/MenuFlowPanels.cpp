/*
 * Builds the full-screen panels between the main menu and a game, all hidden, and wires them to
 * one MenuPanelManager. Buttons hold no logic: each stores a target, a method name and at times an
 * argument, so a renamed method must be changed in these strings too. The panels are created first
 * and their references stored in the manager; only then are the buttons added, because some of
 * them take a panel from the manager as their argument. The level list and the shop get components
 * of their own, which refer back to the manager.
 */
#include "content/scenes/menu/MenuFlowPanels.h"

#include <string>

#include "content/scenes/menu/MenuScene.h"
#include "engine/anim/animator/Animator.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/objects/GameObject.h"
#include "engine/ui/layout/CanvasGroup.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Mask.h"
#include "game/foundation/flow/AsyncSceneLoader.h"
#include "game/ui/menus/LevelSelection.h"
#include "game/ui/menus/MenuBits.h"
#include "game/ui/menus/MenuPanelManager.h"
#include "game/ui/shop/ShopMainMenu.h"

namespace content {

namespace {

using namespace engine;

constexpr Color kPanelColour{0.06f, 0.08f, 0.14f, 1.f};
constexpr Color kLevelColour{0.2f, 0.45f, 0.8f, 1.f};
constexpr Color kLockColour{0.1f, 0.1f, 0.1f, 0.8f};
constexpr Color kMarkerColour{0.95f, 0.7f, 0.1f, 1.f};
constexpr Color kUnlockedColour{0.3f, 0.85f, 0.4f, 1.f};
constexpr int kLevels = 15;
constexpr Vec2 kChoiceSize{360.f, 110.f};

// One shop entry. The price counts gems when `gems` is set and money otherwise: Titan costs 300
// gems, Brawler 500 in money.
struct RobotPlan {
    const char* name;
    int32_t price;
    bool gems;
    Color colour;
};
// The position in this table is the number passed to SelectRobot and the index in the shop's
// RobotsList, so reordering the rows changes which robot a number means.
constexpr RobotPlan kRobots[] = {{"Scout", 0, false, {0.7f, 0.7f, 0.75f, 1.f}},
                                 {"Brawler", 500, false, {0.85f, 0.35f, 0.2f, 1.f}},
                                 {"Titan", 300, true, {0.3f, 0.5f, 0.9f, 1.f}},
                                 {"Warden", 800, false, {0.35f, 0.75f, 0.35f, 1.f}}};

// A panel that fades in on "Open"; the loading panel shows at once (its
// animator has no controller), as the scene loader shows it by itself.
RectTransform& Panel(const char* name, RectTransform& canvas, const char* title, bool fades = true) {
    // Wider and taller than the reference screen: each panel is the whole screen.
    Image& panel = ui::CreateImage(name, canvas, {0.5f, 0.5f}, {}, {2400.f, 1200.f}, kPanelColour);
    RectTransform& p = *panel.GetComponent<RectTransform>();
    ui::CreateText("Title", p, {0.5f, 1.f}, {0.f, -130.f}, {1400.f, 80.f}, title, 56);
    Animator& a = *panel.gameObject().AddComponent<Animator>();
    if (fades) {
        panel.gameObject().AddComponent<CanvasGroup>();
        a.SetController(AnimatorController::Load("anim/Panel"));
        // Unscaled time keeps the fade running even when the game's time scale is zero.
        a.updateMode = AnimatorUpdateMode::UnscaledTime;
    }
    // Hidden from the start, whether it fades or not; callers still fill it through the returned
    // rect.
    panel.gameObject().SetActive(false);
    return p;
}

Button& Choice(RectTransform& p, const char* name, Vec2 at, const char* label) {
    return ui::CreateButton(name, p, {0.5f, 0.5f}, at, kChoiceSize, label, 40);
}

// With `arg` the named method is called with that object, as SwitchPanal is with the panel to
// return to. A null `arg` selects the call without an argument, as for ShopBack, so a panel
// reference that is still empty would silently change the kind of call.
void Back(RectTransform& p, MenuPanelManager& m, const char* method, GameObject* arg) {
    Button& b = ui::CreateButton("Back", p, {0.5f, 0.f}, {-700.f, 150.f}, {260.f, 90.f}, "Back", 36);
    if (arg) {
        b.onClick.calls.Add(&m, method, Ref<Object>(arg));
    } else {
        b.onClick.calls.Add(&m, method);
    }
}

void BuildLevels(RectTransform& p, MenuPanelManager& m) {
    // The view shows one page; the content's left edge sits on the view's
    // left edge, moved left a page at a time.
    RectTransform& view = ui::CreateRect("View", p, {0.5f, 0.5f}, {-900.f, -20.f}, {1800.f, 420.f});
    // With the pivot on the left edge, x = -900 places that edge, and the 1800 wide view spans
    // -900 to 900 around the panel's centre. The mask cuts off whatever part of the strip lies
    // outside.
    view.SetPivot({0.f, 0.5f});
    view.gameObject().AddComponent<RectMask2D>();
    RectTransform& content = ui::CreateRect("Content", view, {0.f, 0.5f}, {0.f, 0.f}, {5400.f, 0.f});
    content.SetPivot({0.f, 0.5f});
    auto& list = *p.gameObject().AddComponent<LevelSelection>();
    list.mainMenuManager = Ref<MenuPanelManager>(&m);
    list.content = Ref<RectTransform>(&content);
    // Both modes share the same fifteen buttons and the same strip, whose 5400 is three view
    // widths of 1800.
    list.levelScrolls = {{"Career", kLevels, 5400.f}, {"Missions", kLevels, 5400.f}};
    for (int i = 0; i < kLevels; ++i) {
        // Each button has a slot of 360: a margin of 30, the 300 wide button and 30 more, so
        // neighbours stand 60 apart and five slots fill the 1800 wide view. The first button of
        // the first page starts at 30; the same column on the next page is one page width further
        // right.
        const float x = 30.f + static_cast<float>(i % LevelSelection::kLevelsPerPage) * 360.f +
                        static_cast<float>(i / LevelSelection::kLevelsPerPage) * LevelSelection::kPageWidth;
        Button& b = ui::CreateButton("Level" + std::to_string(i + 1), content, {0.f, 0.5f}, {x, 0.f},
                                     {300.f, 300.f}, std::to_string(i + 1), 72);
        RectTransform& r = *b.GetComponent<RectTransform>();
        // children 0..3: unlocked, selected marker, lock, next unlocked; the label goes after them
        Transform* label = r.transform().GetChild(0);
        ui::CreateImage("Unlocked", r, {1.f, 1.f}, {-30.f, -30.f}, {40.f, 40.f}, kUnlockedColour).gameObject().SetActive(false);
        // The marked level's own image is off, so its marker fills the button
        // and takes the taps for it.
        ui::CreateImage("Selected", r, {0.5f, 0.5f}, {}, {300.f, 300.f}, kMarkerColour).gameObject().SetActive(false);
        // Of the four state images only this one starts active, so every level looks locked as
        // built.
        Image& lock = ui::CreateImage("Lock", r, {0.5f, 0.5f}, {}, {300.f, 300.f}, kLockColour);
        ui::CreateText("Label", *lock.GetComponent<RectTransform>(), {0.5f, 0.f}, {0.f, 50.f}, {280.f, 60.f}, "Locked", 36);
        ui::CreateImage("NextUnlocked", r, {0.f, 1.f}, {30.f, -30.f}, {40.f, 40.f}, kUnlockedColour).gameObject().SetActive(false);
        // The button came with its label as child 0 and the images followed as 1 to 4. Moving the
        // label to the end shifts them to 0 to 3, and also draws the number over the lock and the
        // marker.
        label->SetAsLastSibling();
        // SelectLevel gets the number shown on the button, counted from 1, while ModeLevels counts
        // from 0: "Level1" sends 1 and is entry 0.
        b.onClick.calls.Add(&list, "SelectLevel", i + 1);
        list.ModeLevels.emplace_back(&b.gameObject());
    }
    Back(p, m, "SwitchPanal", m.SkySelectionPanal.get());
}

void BuildShop(RectTransform& p, MenuPanelManager& m) {
    auto& shop = *p.gameObject().AddComponent<ShopMainMenu>();
    shop.mainMenuManager = Ref<MenuPanelManager>(&m);
    for (size_t i = 0; i < std::size(kRobots); ++i) {
        const RobotPlan& plan = kRobots[i];
        // Subtracting 1.5 centres four buttons: they stand at -540, -180, 180 and 540. Another row
        // in the table needs a new offset to stay centred.
        const float x = (static_cast<float>(i) - 1.5f) * 360.f;
        Button& pick = ui::CreateButton(std::string("Pick") + plan.name, p, {0.5f, 0.5f}, {x, 250.f}, {320.f, 90.f},
                                        plan.name, 36);
        pick.onClick.calls.Add(&shop, "SelectRobot", static_cast<int32_t>(i));
        RectTransform& pr = *pick.GetComponent<RectTransform>();
        ShopRobots robot;
        robot.Name = plan.name;
        robot.price = plan.price;
        robot.gemPrice = plan.gems;
        robot.NameText = Ref<Text>(pick.GetComponentInChildren<Text>());
        robot.PriceText = Ref<Text>(&ui::CreateText("Price", pr, {0.5f, 0.f}, {0.f, -30.f}, {300.f, 40.f}, "", 28));
        robot.PriceType = Ref<Image>(&ui::CreateImage("PriceType", pr, {1.f, 0.f}, {-20.f, -30.f}, {30.f, 30.f}));
        robot.SelectedButton = Ref<GameObject>(
            &ui::CreateImage("Mark", pr, {0.5f, 1.f}, {0.f, 12.f}, {300.f, 12.f}, kMarkerColour).gameObject());
        // The robot pictures are all put in the same place, so switching their objects decides
        // which one is seen.
        robot.Robot = Ref<GameObject>(
            &ui::CreateImage(std::string("Robot") + plan.name, p, {0.5f, 0.5f}, {0.f, -40.f}, {260.f, 360.f}, plan.colour)
                 .gameObject());
        shop.RobotsList.push_back(robot);
    }
    Button& equip = ui::CreateButton("Equip", p, {0.5f, 0.f}, {600.f, 150.f}, {360.f, 100.f}, "Equip", 44);
    equip.onClick.calls.Add(&shop, "Equip");
    // Buy has exactly the same place and size as Equip and is created after it, so it covers Equip
    // whenever both are active.
    Button& buy = ui::CreateButton("Buy", p, {0.5f, 0.f}, {600.f, 150.f}, {360.f, 100.f}, "Buy", 44);
    buy.onClick.calls.Add(&shop, "Buy");
    Button& free = ui::CreateButton("Free", p, {0.5f, 0.f}, {600.f, 270.f}, {360.f, 100.f}, "Free (ad)", 40);
    free.onClick.calls.Add(&shop, "WatchVideoForFreeItem");
    shop.EquipButton = Ref<GameObject>(&equip.gameObject());
    shop.BuyButton = Ref<GameObject>(&buy.gameObject());
    shop.FreeButton = Ref<GameObject>(&free.gameObject());
    Text& poor = ui::CreateText("NotEnoughMoney", p, {0.5f, 0.f}, {0.f, 160.f}, {900.f, 60.f}, "Not enough money", 40);
    poor.gameObject().SetActive(false);
    shop.NotEnoughMoney = Ref<GameObject>(&poor.gameObject());
    Back(p, m, "ShopBack", nullptr);
}

}  // namespace

MenuPanelManager& BuildMenuFlowPanels(GameObject& mainPanel, AsyncSceneLoader& loader) {
    Canvas& canvas = ui::CreateCanvas(kMenuFlowCanvas, RenderMode::ScreenSpaceOverlay, 30);
    RectTransform& root = *canvas.rectTransform();
    GameObject* flowObject = GameObject::Create(kMenuFlowObject);
    auto& m = *flowObject->AddComponent<MenuPanelManager>();
    m.sceneToLoad = "Game";
    m.sceneLoader = Ref<AsyncSceneLoader>(&loader);
    auto* click = flowObject->AddComponent<AudioSource>();
    click->playOnAwake = false;
    click->SetClip(AudioClips::Load(kMenuClickClip));
    m.buttonClickClip = Ref<AudioSource>(click);
    m.MainMenuPanal = Ref<GameObject>(&mainPanel);
    // Read here and not looked up later, so the caller must have put the Animator on the main
    // panel before this call.
    m.FirstOpen = Ref<Animator>(mainPanel.GetComponent<Animator>());

    RectTransform& mode = Panel("ModePanel", root, "Choose a mode");
    RectTransform& sky = Panel("SkyPanel", root, "Choose the sky");
    RectTransform& levels = Panel("LevelPanel", root, "Choose a level");
    RectTransform& shop = Panel("ShopPanel", root, "Robot shop");
    shop.GetComponent<Image>()->color.a = 0.45f;  // the garage's turntable shows through
    RectTransform& loading = Panel("LoadingPanel", root, "Loading", false);
    // Created last, so it is drawn over the other panels of this canvas.
    RectTransform& soon = Panel("ComingSoonPanel", root, "Coming soon");
    Slider& progress = ui::CreateSlider("Progress", loading, {0.5f, 0.5f}, {0.f, -40.f}, {1200.f, 50.f});
    // The loader and the manager both refer to this one loading panel; the bar is given to the
    // loader alone.
    loader.m_Panel = Ref<GameObject>(&loading.gameObject());
    loader.m_Slider = Ref<Slider>(&progress);
    m.ModeSelectionPanal = Ref<GameObject>(&mode.gameObject());
    // Must be set before BuildLevels runs, which reads it for the target of its Back button.
    m.SkySelectionPanal = Ref<GameObject>(&sky.gameObject());
    m.LevelSelectionPanal = Ref<GameObject>(&levels.gameObject());
    m.ShopPanal = Ref<GameObject>(&shop.gameObject());
    m.LoadingPanal = Ref<GameObject>(&loading.gameObject());
    m.ComingSoonModeSelectionPanal = Ref<GameObject>(&soon.gameObject());

    const char* modes[] = {"Open world", "Career", "Mission world"};
    // The index is the mode number given to SelectMode, so the order of the names matters. The
    // buttons stand at 140, -10 and -160, leaving 40 between them at a height of 110.
    for (int32_t i = 0; i < 3; ++i)
        Choice(mode, modes[i], {0.f, 140.f - 150.f * static_cast<float>(i)}, modes[i])
            .onClick.calls.Add(&m, "SelectMode", i);
    Back(mode, m, "SwitchPanal", &mainPanel);
    const char* skies[] = {"Day", "Snow", "Mountain", "Night"};
    // The index is the sky number. The buttons stand at -570, -190, 190 and 570, with 20 between
    // them at a width of 360.
    for (int32_t i = 0; i < 4; ++i)
        Choice(sky, skies[i], {(static_cast<float>(i) - 1.5f) * 380.f, 0.f}, skies[i])
            .onClick.calls.Add(&m, "SelectSky", i);
    Back(sky, m, "SwitchPanal", &mode.gameObject());
    Button& close = ui::CreateButton("Close", soon, {0.5f, 0.f}, {0.f, 200.f}, {300.f, 90.f}, "OK", 40);
    // OK switches off its own panel without going through the manager, so whatever panel was open
    // beneath it stays open.
    close.onClick.calls.Add(&soon.gameObject(), "SetActive", false);
    BuildLevels(levels, m);
    BuildShop(shop, m);

    // The game asks for the level list through the menu state.
    auto* preset = flowObject->AddComponent<MenuPreSetter>();
    preset->menuPanelManager = Ref<MenuPanelManager>(&m);
    preset->LevelsPanel = Ref<Animator>(levels.GetComponent<Animator>());
    return m;
}

}  // namespace content
