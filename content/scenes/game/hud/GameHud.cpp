/*
 * Builds the game's HUD under the shared UI root and fills in the fields of one UIGame component,
 * which is the target of most of its buttons. The makers at the top create single widgets, the
 * Build functions assemble groups of them, and BuildGameHud runs everything in order. Buttons are
 * bound to methods by name, while the objects UIGame has to show, hide or write to are handed over
 * as Refs. Dialogs and offers start hidden. BuildGameControls should have run before, since the
 * HUD looks up the "Controls" object once while it is being built.
 */
#include "content/scenes/game/hud/GameHud.h"

#include <memory>
#include <string>

#include "content/anim/AnimationContent.h"
#include "content/scenes/PromoContent.h"
#include "content/scenes/game/hud/CardShop.h"
#include "content/scenes/game/hud/GameControls.h"
#include "content/scenes/game/hud/GameHudHelpers.h"
#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/ui/layout/CanvasGroup.h"
#include "engine/ui/UiBuild.h"
#include "game/character/info/PlayerInfoType.h"
#include "game/character/stats/StatBar.h"
#include "game/ui/hud/CharacterButton.h"
#include "game/ui/hud/CurrentRelationsView.h"
#include "game/ui/items/GameItem.h"
#include "game/ui/items/ItemsManager.h"
#include "game/ui/menus/MenuPanelManager.h"
#include "game/ui/hud/PauseWhileShown.h"
#include "game/ui/hud/PlayerInfoDisplay.h"
#include "game/ui/shop/ShopManager.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/menus/UniversalYesNoPanel.h"
#include "game/ui/menus/WinnerStarsController.h"

namespace content {

using namespace engine;
using Game::UI::UIGame;

namespace {

constexpr int kDialogSortingOrder = 40;  // above the controls and the message log

constexpr Color kPanelColour{0.08f, 0.10f, 0.16f, 0.92f};
constexpr Color kButtonColour{0.20f, 0.45f, 0.80f, 0.95f};
constexpr Color kCashColour{0.30f, 0.75f, 0.35f, 1.f};
constexpr Color kGemColour{0.45f, 0.80f, 1.f, 1.f};
constexpr Color kBadgeColour{0.95f, 0.35f, 0.2f, 1.f};
constexpr Color kBarBackColour{0.f, 0.f, 0.f, 0.55f};

// Measured from the top-left corner, where MakeBar anchors the bars.
constexpr Vec2 kStaminaBarAt{170.f, -86.f};
constexpr Vec2 kStaminaBarSize{460.f, 26.f};
// The counters are 250 apart and 230 wide, which leaves 20 between them.
constexpr Vec2 kMoneyAt{-100.f, -40.f};  // from the top centre
constexpr Vec2 kGemsAt{150.f, -40.f};
constexpr Vec2 kCounterSize{230.f, 56.f};
constexpr Vec2 kDialogSize{900.f, 520.f};
constexpr Vec2 kWideButton{260.f, 90.f};

// The treasure box prizes (money).
const std::vector<int32_t> kPrizes = {100, 150, 200, 300, 500};

// Placeholder catalogue: as many entries as the mission rewards index.
constexpr int kCatalogueWeapons = 21;
constexpr int kCatalogueCars = 7;
constexpr int kCatalogueBullets = 6;
// The bases are far enough apart for the kinds never to share an ID: weapons take 1000 to 1020,
// cars 2000 to 2006 and bullets 3000 to 3005. A kind may grow to 1000 entries before it runs into
// the next.
constexpr int32_t kWeaponIdBase = 1000;
constexpr int32_t kCarIdBase = 2000;
constexpr int32_t kBulletIdBase = 3000;

constexpr int kSkillCount = 15;  // one per power skill, indexed by power - 1

RectTransform& Rect(Component& c) { return *RectTransform::Of(c.gameObject()); }

// Makes a sprite that carries only a name; the other fields keep their defaults.
std::shared_ptr<const UiSprite> Picture(const std::string& name) {
    auto s = std::make_shared<UiSprite>();
    s->name = name;
    return s;
}

// A null target leaves the button without a click call and `method` is then ignored, as with the
// hero-offer and closed-arena buttons. Otherwise the method is looked up by name, so the string
// must match the target's method.
Button& MakeButton(RectTransform& parent, const char* name, Vec2 anchor, Vec2 at, Vec2 size, const char* label,
                   Component* target, const char* method, Color colour = kButtonColour) {
    Button& b = ui::CreateButton(name, parent, anchor, at, size, label, 30);
    b.GetComponent<Image>()->color = colour;
    if (target) b.onClick.calls.Add(target, method);
    return b;
}

// A dialog panel in the middle of the screen, hidden.
RectTransform& MakeDialog(RectTransform& parent, const char* name, const char* title, Vec2 size = kDialogSize) {
    // The title is 40 narrower than the dialog, 860 for the default 900, so it keeps a margin of
    // 20 on both sides.
    Image& img = ui::CreateImage(name, parent, {0.5f, 0.5f}, {}, size, kPanelColour);
    RectTransform& rt = Rect(img);
    ui::CreateText("Title", rt, {0.5f, 1.f}, {0.f, -50.f}, {size.x - 40.f, 70.f}, title, 44);
    // Hidden before the caller adds any content, so everything put in afterwards belongs to an
    // inactive panel and appears together with it.
    img.gameObject().SetActive(false);
    return rt;
}

// An offer that freezes the game while shown.
RectTransform& MakeOffer(RectTransform& parent, const char* name, const char* title) {
    RectTransform& rt = MakeDialog(parent, name, title, {760.f, 400.f});
    // The panel is already inactive when this component is added, so building an offer doesn't
    // show it.
    rt.gameObject().AddComponent<Game::UI::PauseWhileShown>();
    return rt;
}

// The display component is told which number to follow and which text to write; the "0" is only
// the text it starts with. Background, icon and number all ignore touches, so the counter blocks
// nothing beneath it.
RectTransform& MakeCounter(RectTransform& parent, const char* name, Vec2 at, Color icon, PlayerInfoType kind) {
    Image& back = ui::CreateImage(name, parent, {0.5f, 1.f}, at, kCounterSize, kBarBackColour);
    back.raycastTarget = false;
    RectTransform& rt = Rect(back);
    ui::CreateImage("Icon", rt, {0.f, 0.5f}, {32.f, 0.f}, {40.f, 40.f}, icon).raycastTarget = false;
    Text& value = ui::CreateText("Value", rt, {0.5f, 0.5f}, {20.f, 0.f}, {160.f, 50.f}, "0", 36);
    value.raycastTarget = false;
    auto* display = back.gameObject().AddComponent<Game::UI::PlayerIntInfoDisplay>();
    display->InfoType = kind;
    display->TextLink = Ref<Text>(&value);
    return rt;
}

// Turns a standard slider into a read-only gauge: range 0 to 1, full at the start, no handle and
// no input. The StatBar on the same object then gets the colour and the fill image to work with.
Game::Character::Stats::StatBar& MakeBar(RectTransform& parent, const char* name, Vec2 at, Vec2 size, Color colour) {
    Slider& s = ui::CreateSlider(name, parent, {0.f, 1.f}, at, size, 0.f, 1.f, 1.f);
    RectTransform& rt = Rect(s);
    s.SetInteractable(false);
    s.GetComponent<Image>()->color = kBarBackColour;
    if (Transform* handle = rt.transform().Find("Handle Slide Area")) handle->gameObject().SetActive(false);
    // The fill is a filled image the slider drives by value: a change of the
    // stat redraws the bar and lays nothing out.
    Image* fill = s.fillRect.get() ? s.fillRect.get()->GetComponent<Image>() : nullptr;
    // The fill image has to be fetched before this line, as it is found through the slider's
    // fillRect. Clearing the link stops the slider from resizing the rect, so the fill amount
    // alone shows the value.
    s.fillRect = {};
    if (fill) {
        fill->type = Image::Type::Filled;
        fill->fillMethod = Image::FillMethod::Horizontal;
        fill->fillOrigin = Image::Left;
        // The listener added next hears only later changes, so the starting value is copied by
        // hand. From then on a slider value of 0.4 fills the left 40 percent of the image.
        fill->SetFillAmount(s.value());
        s.onValueChanged.calls.Add(fill, "SetFillAmount");
    }
    // Covers the whole slider, including children created by the UI library, so that no part of
    // the bar takes touches from the controls.
    rt.gameObject().ForEachInTree([](GameObject& g) {
        if (auto* img = g.GetComponent<Image>()) img->raycastTarget = false;
    });
    auto* bar = rt.gameObject().AddComponent<Game::Character::Stats::StatBar>();
    bar->DoSetColor = true;
    bar->BarColor = colour;
    // Without a fill image the bar is still created, but this link stays empty.
    if (fill) bar->fillImage = Ref<Image>(fill);
    bar->DoBlink = true;
    return *bar;
}

// The refill offer of one bar: watch an ad, or decline.
GameObject& MakeRefillOffer(RectTransform& parent, const char* name, const char* title,
                            Game::Character::Stats::StatBar& bar, const char* request, const char* decline) {
    // Both buttons call the bar itself and not UIGame. The caller stores the returned object in
    // that same bar, so bar and offer refer to each other.
    RectTransform& rt = MakeOffer(parent, name, title);
    MakeButton(rt, "Refill", {0.5f, 0.f}, {-150.f, 80.f}, kWideButton, "Watch ad", &bar, request);
    MakeButton(rt, "NoThanks", {0.5f, 0.f}, {150.f, 80.f}, kWideButton, "No thanks", &bar, decline);
    return rt.gameObject();
}

// Shared by the pause, win and lose panels, which differ in name and title and in what
// BuildGameHud adds later. The Animator is returned because UIGame and the panel manager refer to
// these panels by it.
Animator& MakeResultPanel(RectTransform& parent, const char* name, const char* title, UIGame& hud) {
    RectTransform& rt = MakeDialog(parent, name, title);
    rt.gameObject().AddComponent<CanvasGroup>();
    Animator& a = *rt.gameObject().AddComponent<Animator>();
    a.SetController(AnimatorController::Load("anim/Panel"));
    // Scaled time stands still at time scale 0, so with the normal update mode the opening
    // animation would never advance.
    a.updateMode = AnimatorUpdateMode::UnscaledTime;  // they open at time scale 0
    MakeButton(rt, "Restart", {0.5f, 0.f}, {-150.f, 80.f}, kWideButton, "Restart", &hud, "Restart");
    Button& exit = MakeButton(rt, "Exit", {0.5f, 0.f}, {150.f, 80.f}, kWideButton, "Menu", &hud, "ExitInMenu");
    AddClickEvent(exit, Common::Analytics::EventsActionsTypes::AS, Common::Analytics::EventsLabels::ExitToMenu);
    return a;
}

// The open button and the treasure panel are separate children of the HUD, so UIGame can hide the
// button while the panel is up.
void BuildTreasure(RectTransform& hud, UIGame& ui) {
    Button& open = MakeButton(hud, "OpenBox", {0.5f, 0.f}, {0.f, 200.f}, kWideButton, "Open box", &ui,
                              "ShowTreasurePanelAd", kCashColour);
    open.gameObject().SetActive(false);
    RectTransform& panel = MakeDialog(hud, "TreasurePanel", "Treasure");
    Text& prize = ui::CreateText("Prize", panel, {0.5f, 0.5f}, {0.f, 60.f}, {600.f, 90.f}, "0", 64);
    // The label starts empty and UIGame gets the text to fill in. MakeButton returns only the
    // Button, so the label is fetched from its children further down.
    Button& multiple = MakeButton(panel, "Multiple", {0.5f, 0.f}, {-150.f, 80.f}, kWideButton, "", &ui,
                                  "GetMultipleReward", kCashColour);
    MakeButton(panel, "Claim", {0.5f, 0.f}, {150.f, 80.f}, kWideButton, "Claim", &ui, "ClaimTreasure");
    ui.openBoxButton = Ref<GameObject>(&open.gameObject());
    ui.treasurePanel = Ref<GameObject>(&panel.gameObject());
    ui.prizeText = Ref<Text>(&prize);
    ui.multiplePrizetButton = Ref<GameObject>(&multiple.gameObject());
    ui.multiplePrizetText = Ref<Text>(multiple.GetComponentInChildren<Text>());
    ui.prizes = kPrizes;
}

// Builds the hero reward dialog, the HUD's offer button with its timer, and the dialog for
// choosing between two heroes.
void BuildHeroPanels(RectTransform& hud, UIGame& ui) {
    Button& open = MakeButton(hud, "OpenCharacterBox", {0.5f, 0.f}, {0.f, 300.f}, kWideButton, "Open hero", &ui,
                              "ShowCharacterPanelAd", kCashColour);
    open.gameObject().SetActive(false);
    ui.openCharacterBoxButton = Ref<GameObject>(&open.gameObject());

    // The dialog's own title stays empty, because each variant below brings a title for the same
    // place.
    RectTransform& panel = MakeDialog(hud, "CharacterPanel", "");
    Image& render = ui::CreateImage("Render", panel, {0.5f, 0.5f}, {-200.f, 0.f}, {260.f, 260.f});
    Text& name = ui::CreateText("Name", panel, {0.5f, 0.5f}, {160.f, 60.f}, {420.f, 70.f}, "", 44);
    Text& prizeTitle = ui::CreateText("PrizeTitle", panel, {0.5f, 0.5f}, {160.f, -20.f}, {420.f, 60.f}, "New hero!", 34);
    ui.characterPanel = Ref<GameObject>(&panel.gameObject());
    ui.characterRender = Ref<Image>(&render);
    ui.characterNameText = Ref<Text>(&name);
    ui.prizeTitleText = Ref<GameObject>(&prizeTitle.gameObject());

    // Each row pairs a title and a claim button with the two UIGame fields that will hold them.
    // Pointers to members let one loop fill ten different fields.
    struct Variant {
        const char* title;
        const char* claim;
        Ref<GameObject> UIGame::*titleField;
        Ref<GameObject> UIGame::*claimField;
    };
    const Variant variants[] = {
        {"Hero box", "ClaimCharacter", &UIGame::characterPanelTitleForPod, &UIGame::characterPanelClaimForPod},
        {"Hero offer", "ClaimCharacterFromButton", &UIGame::characterPanelTitleForButton,
         &UIGame::characterPanelClaimForButton},
        {"Hero unlocked", "ClaimCharacterFromTimer", &UIGame::characterPanelTitleForTimer,
         &UIGame::characterPanelClaimForTimer},
        {"Hero for a while", "ClaimCharacterForTime", &UIGame::characterPanelTitleForTime,
         &UIGame::characterPanelClaimForTime},
        {"Hero won", "ClaimCharacterSimple", &UIGame::characterPanelTitleSimple, &UIGame::characterPanelClaimSimple},
    };
    // The titles share one position and the claim buttons another, so just one pair should be
    // active when the panel is shown. The method name also names the objects: the first row gives
    // "TitleClaimCharacter" and "ClaimCharacter".
    for (const Variant& v : variants) {
        Text& title = ui::CreateText(std::string("Title") + v.claim, panel, {0.5f, 1.f}, {0.f, -50.f},
                                     {800.f, 70.f}, v.title, 44);
        Button& claim = MakeButton(panel, v.claim, {0.5f, 0.f}, {0.f, 80.f}, kWideButton, "Claim", &ui, v.claim);
        ui.*v.titleField = Ref<GameObject>(&title.gameObject());
        ui.*v.claimField = Ref<GameObject>(&claim.gameObject());
    }

    // The HUD's hero-offer button and the timed offer (their tables and pictures come with the card shop).
    Button& offer = MakeButton(hud, "CharacterButton", {1.f, 0.5f}, {-140.f, 120.f}, {200.f, 90.f}, "Hero", nullptr,
                               "", kCashColour);
    // No click method is bound by MakeButton here; the CharacterButton component is added to the
    // button's object and handed to UIGame.
    ui.characterButton = Ref<Game::UI::CharacterButton>(offer.gameObject().AddComponent<Game::UI::CharacterButton>());
    offer.gameObject().SetActive(false);  // shown by its offer
    // A plain rect with a text and no button. The component sits on the rect that is hidden below,
    // so hiding it takes the counter along.
    RectTransform& timer = ui::CreateRect("CharacterTimer", hud, {1.f, 0.5f}, {-140.f, 0.f}, {200.f, 90.f});
    auto* timed = timer.gameObject().AddComponent<Game::UI::CharacterButtonTimer>();
    timed->timerUnlockCounterText = Ref<Text>(&ui::CreateText("Counter", timer, {0.5f, 0.5f}, {}, {200.f, 40.f}, "", 26));
    ui.characterTimer = Ref<GameObject>(&timer.gameObject());
    timer.gameObject().SetActive(false);

    RectTransform& two = MakeDialog(hud, "TwoCharacterPanel", "Choose your hero");
    // The current hero is on the left and the one offered in exchange on the right, matching the
    // Keep and Watch ad buttons below them.
    ui.RewardCurrent = Ref<Image>(&ui::CreateImage("Current", two, {0.5f, 0.5f}, {-200.f, 20.f}, {220.f, 220.f}));
    ui.NameTextCurrent = Ref<Text>(&ui::CreateText("CurrentName", two, {0.5f, 0.5f}, {-200.f, -120.f}, {300.f, 50.f}, "", 32));
    ui.RewardSwitch = Ref<Image>(&ui::CreateImage("Switch", two, {0.5f, 0.5f}, {200.f, 20.f}, {220.f, 220.f}));
    ui.NameTextSwitch = Ref<Text>(&ui::CreateText("SwitchName", two, {0.5f, 0.5f}, {200.f, -120.f}, {300.f, 50.f}, "", 32));
    MakeButton(two, "Keep", {0.5f, 0.f}, {-150.f, 80.f}, kWideButton, "Keep", &ui, "UseCurrentCharacter");
    MakeButton(two, "SwitchAd", {0.5f, 0.f}, {150.f, 80.f}, kWideButton, "Watch ad", &ui, "SwitchCurrentCharacterAD");
    ui.twoCharacterPanel = Ref<GameObject>(&two.gameObject());
    // The pictures come in card order, so an index into this list is a hero's card index.
    ui.twoCharacterRenders = HeroCardPictures();
}

// Uses a canvas of its own with order 40, which puts the question above the controls at 5 and the
// card shop at 30.
void BuildYesNoPanel(Transform& uiRoot) {
    Canvas& canvas = ui::CreateCanvas("DialogCanvas", RenderMode::ScreenSpaceOverlay, kDialogSortingOrder, &uiRoot);
    RectTransform& root = *canvas.rectTransform();
    RectTransform& content = MakeDialog(root, "YesNo", "");
    RectTransform& header = ui::CreateRect("Header", content, {0.5f, 1.f}, {0.f, -50.f}, {800.f, 70.f});
    Text& headerText = ui::CreateText("Text", header, {0.5f, 0.5f}, {}, {800.f, 70.f}, "", 44);
    Text& message = ui::CreateText("Message", content, {0.5f, 0.5f}, {0.f, 30.f}, {800.f, 160.f}, "", 36);
    // The component goes on the canvas and not on the hidden content, so it stays on an active
    // object while the question is closed and can still be reached to open it.
    auto* panel = canvas.gameObject().AddComponent<Game::UI::UniversalYesNoPanel>();
    Button& yes = MakeButton(content, "Yes", {0.5f, 0.f}, {-150.f, 80.f}, kWideButton, "Yes", panel, "YesClick");
    MakeButton(content, "No", {0.5f, 0.f}, {150.f, 80.f}, kWideButton, "No", panel, "NoClick");
    // Header and message are empty here and passed as Refs, so one panel can serve for different
    // questions. The dialog's own title is left blank because the header takes its place.
    panel->Content = Ref<RectTransform>(&content);
    panel->HeaderContent = Ref<RectTransform>(&header);
    panel->HeaderText = Ref<Text>(&headerText);
    panel->MessageText = Ref<Text>(&message);
    panel->YesButton = Ref<Button>(&yes);
}

// `registry` is the scene's item registry or null (looked up once by the
// caller: a lookup that misses walks every object of the loaded city).
template <class Item>
void AddPlaceholders(Transform& parent, const char* kind, int count, int32_t idBase, Game::Items::ItemsTypes type,
                     std::vector<Ref<Game::Items::GameItem>>& out, Game::Items::ItemsManager* registry) {
    // Appends to `out`, so list position follows i. Weapon number 3 becomes the object "Weapon3"
    // with ID 1003 and the shop name "Weapon 3".
    for (int i = 0; i < count; ++i) {
        GameObject* g = GameObject::Create(std::string(kind) + std::to_string(i), &parent);
        auto* item = g->AddComponent<Item>();
        item->ID = idBase + i;
        item->Type = type;
        item->ShopVariables.Name = std::string(kind) + " " + std::to_string(i);
        out.emplace_back(item);
        // With no registry the items are still created and listed in the shop; they just aren't
        // registered.
        if (registry) registry->Register(*item);
    }
}

// Gives the shop enough entries for the reward indexes to be valid. Item must be GameItem or
// derive from it, since the shop's lists hold Refs to GameItem.
void BuildCatalogue() {
    using Game::Shop::ShopManager;
    // Reuses the scene's shop when there is one. Its lists are added to and not cleared, so
    // entries already there keep their positions and the placeholders follow them.
    ShopManager* shop = engine::Instance<ShopManager>::Find();
    if (!shop) shop = GameObject::Create("ShopManager")->AddComponent<ShopManager>();
    GameObject* root = GameObject::Create("Catalogue");
    Game::Items::ItemsManager* registry = Game::Items::ItemsManager::Instance();
    using T = Game::Items::ItemsTypes;
    // Weapons use their own item class, while cars and bullets are plain items told apart by their
    // type.
    AddPlaceholders<Game::Items::GameItemWeapon>(root->transform(), "Weapon", kCatalogueWeapons, kWeaponIdBase,
                                                 T::Weapon, shop->AllWeapons, registry);
    AddPlaceholders<Game::Items::GameItem>(root->transform(), "Car", kCatalogueCars, kCarIdBase, T::Vehicle,
                                           shop->AllCars, registry);
    AddPlaceholders<Game::Items::GameItem>(root->transform(), "Bullets", kCatalogueBullets, kBulletIdBase,
                                           T::PatronContainer, shop->Bullets, registry);
}

// Returns the same object, so a widget can be created, hidden and stored in a Ref within one
// expression.
GameObject& Hidden(GameObject& g) {
    g.SetActive(false);
    return g;
}

}  // namespace

const Game::Character::Stats::StatIconList& GameStatIcons() {
    using Game::Character::Stats::StatIconList;
    using Game::Character::Stats::StatsList;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls share the same pictures.
    static const StatIconList list = [] {
        StatIconList l;
        const std::pair<StatsList, const char*> rows[] = {
            {StatsList::Health, "Health"},          {StatsList::HealthRegeneration, "Regeneration"},
            {StatsList::Stamina, "Stamina"},        {StatsList::DrivingMaxSpeed, "Driving speed"},
            {StatsList::CarAcceleration, "Acceleration"},
        };
        // The name serves twice, as the picture's name and as the text shown for the stat.
        for (const auto& [type, name] : rows) l.Add({Picture(name), type, name});
        return l;
    }();
    return list;
}

GameObject& BuildGameHud() {
    // Needed before MakeResultPanel loads the "anim/Panel" controller.
    RegisterPanelClips();
    GameObject& game = GameUiRoot();
    RectTransform& hud = ui::CreateStretched("Hud", *RectTransform::Of(game));
    GameObject& h = hud.gameObject();
    UIGame& ui = *h.AddComponent<UIGame>();
    // UIGame sits on the very object it treats as the game panel, together with the panel manager
    // that opens the pause panel.
    ui.gamePanel = Ref<GameObject>(&h);
    MenuPanelManager& panels = *h.AddComponent<MenuPanelManager>();
    ui.PanelManager = Ref<MenuPanelManager>(&panels);
    // Looked up once, among the children of "Game". If the controls haven't been built yet the
    // list stays empty and UIGame has nothing of them to hide or show.
    if (Transform* controls = game.transform().Find("Controls")) ui.GameplayComtrols.emplace_back(&controls->gameObject());

    // The player's numbers.
    RectTransform& money = MakeCounter(hud, "Money", kMoneyAt, kCashColour, PlayerInfoType::Money);
    RectTransform& gems = MakeCounter(hud, "Gems", kGemsAt, kGemColour, PlayerInfoType::Gems);
    // The counter's background ignores touches, but this button is an object with its own image,
    // so it can still be pressed.
    MakeButton(money, "CashAd", {1.f, 0.5f}, {30.f, 0.f}, {56.f, 56.f}, "+", &ui, "GameCashReward", kCashColour);
    MakeButton(gems, "GemsAd", {1.f, 0.5f}, {30.f, 0.f}, {56.f, 56.f}, "+", &ui, "GameDiamondReward", kGemColour);
    RectTransform& level = ui::CreateRect("LevelUp", hud, {0.f, 1.f}, {645.f, -40.f}, {80.f, 80.f});
    ui::CreateImage("Badge", level, {0.5f, 0.5f}, {}, {80.f, 80.f}, kBadgeColour);
    ui::CreateText("Text", level, {0.5f, 0.5f}, {}, {80.f, 80.f}, "UP", 30);
    level.gameObject().AddComponent<Game::UI::LevelUpedButton>();

    // The bars on the hero's stats, with their offers.
    auto& hp = MakeBar(hud, "HPStatBar", kHealthBarAt, kHealthBarSize, kHealthBarColour);
    auto& stamina = MakeBar(hud, "StaminaStatBar", kStaminaBarAt, kStaminaBarSize, kStaminaBarColour);
    // The bar must exist before its offer, whose buttons are bound to it; only then can the offer
    // be stored in the bar. The stamina bar below follows the same order.
    hp.healthIncreaseVideo = Ref<GameObject>(&MakeRefillOffer(hud, "HealthOffer", "Low health!", hp, "HealthRefill",
                                                              "ExitHealthPanel"));
    stamina.staminaIncreaseVideo = Ref<GameObject>(
        &MakeRefillOffer(hud, "StaminaOffer", "Out of energy!", stamina, "StaminaRefill", "ExitStaminaPanel"));

    // The wanted level.
    Slider& wanted = ui::CreateSlider("Wanted", hud, {0.f, 1.f}, {420.f, -125.f}, {200.f, 22.f}, 0.f, 5.f, 0.f);
    // Same range of 0 to 5 as the main slider and placed just below it, so the two can be read
    // against each other.
    Slider& wantedSub = ui::CreateSlider("WantedPart", hud, {0.f, 1.f}, {420.f, -150.f}, {200.f, 10.f}, 0.f, 5.f, 0.f);
    for (Slider* s : {&wanted, &wantedSub}) s->SetInteractable(false);
    // Added to the HUD's object, with both sliders linked to it.
    auto* relations = h.AddComponent<CurrentRelationsView>();
    relations->RelationSlider = Ref<Slider>(&wanted);
    relations->RelationSubSlider = Ref<Slider>(&wantedSub);

    // Offers and panels that freeze the game while shown.
    RectTransform& bullets = MakeOffer(hud, "BulletsOffer", "Out of ammo!");
    // The refill goes to the health bar's StatBar, which also takes the other ad refills, while
    // Close goes to UIGame. Renaming BulletRefill therefore concerns StatBar.
    MakeButton(bullets, "Refill", {0.5f, 0.f}, {-150.f, 80.f}, kWideButton, "Watch ad", &hp, "BulletRefill");
    MakeButton(bullets, "Close", {0.5f, 0.f}, {150.f, 80.f}, kWideButton, "Close", &ui, "BulletsUIDisActive");
    ui.bulletsUI = Ref<GameObject>(&bullets.gameObject());
    RectTransform& gift = MakeOffer(hud, "GiftOffer", "A gift for you");
    MakeButton(gift, "Close", {0.5f, 0.f}, {0.f, 80.f}, kWideButton, "Close", &ui, "CloseGiftPanel");
    ui.watchVideoGift = Ref<GameObject>(&gift.gameObject());
    Animator& pausePanel = MakeResultPanel(hud, "PausePanel", "Paused", ui);
    ui.PausePanel = Ref<Animator>(&pausePanel);
    RectTransform& pauseRect = Rect(pausePanel);
    Button& resume = MakeButton(pauseRect, "Resume", {0.5f, 0.5f}, {0.f, 40.f}, kWideButton, "Resume", &ui, "Resume");
    // Resume makes two calls: UIGame's Resume, then the panel manager's SwitchPanel with the pause
    // panel as its argument. The Pause button below mirrors this with Pause and OpenPanel, so
    // change the pairs together.
    resume.onClick.calls.Add(&panels, "SwitchPanel", ReceiverArg(Ref<Object>(&pausePanel)));
    AddClickEvent(resume, Common::Analytics::EventsActionsTypes::AS, Common::Analytics::EventsLabels::BackToGame);
    MakeButton(pauseRect, "MoreGames", {0.f, 1.f}, {30.f, -30.f}, {200.f, 70.f}, "More games", &ui, "CrossPromotion");
    // A promoted game at the panel's left, clear of the resume and result buttons.
    AddPromoView(pauseRect, MenuName::GamePause, {0.f, 0.5f}, {40.f, 0.f}, 110.f);
    MakeButton(pauseRect, "MoreGames1", {1.f, 1.f}, {-30.f, -30.f}, {200.f, 70.f}, "Other games", &ui,
               "CrossPromotion1");
    ui.WinPanel = Ref<Animator>(&MakeResultPanel(hud, "WinPanel", "Level complete", ui));
    ui.LoosePanel = Ref<Animator>(&MakeResultPanel(hud, "LoosePanel", "Level failed", ui));
    // Goes on the win panel itself. The stars are stored from left to right, at x = -120, 0 and
    // 120, so their index follows the order on screen.
    auto* stars = ui.WinPanel.get()->gameObject().AddComponent<WinnerStarsController>();
    for (int i = 0; i < 3; ++i)
        stars->Stars.emplace_back(&ui::CreateImage("Star" + std::to_string(i), Rect(*ui.WinPanel.get()), {0.5f, 0.5f},
                                                   {-120.f + 120.f * i, 40.f}, {90.f, 90.f}, kCashColour)
                                       .gameObject());
    Button& pause = MakeButton(hud, "Pause", {0.f, 1.f}, {40.f, -160.f}, {90.f, 90.f}, "II", &ui, "Pause");
    pause.onClick.calls.Add(&panels, "OpenPanel", ReceiverArg(Ref<Object>(&pausePanel)));

    // Reward animations, the ad button, the skip button, the arena buttons.
    ui.CashAnimation = Ref<GameObject>(&Hidden(ui::CreateImage("CashAnimation", hud, {0.5f, 1.f}, {-170.f, -110.f},
                                                               {80.f, 80.f}, kCashColour).gameObject()));
    ui.DiamondAnimation = Ref<GameObject>(&Hidden(ui::CreateImage("DiamondAnimation", hud, {0.5f, 1.f},
                                                                  {170.f, -110.f}, {80.f, 80.f}, kGemColour).gameObject()));
    ui.repeatingAd = Ref<GameObject>(&Hidden(
        MakeButton(hud, "RepeatingAd", {0.f, 0.5f}, {140.f, 160.f}, {200.f, 80.f}, "Free", &ui, "GetFreeCashReward")
            .gameObject()));
    ui.skipButton = Ref<GameObject>(&Hidden(
        MakeButton(hud, "Skip", {1.f, 1.f}, {-140.f, -200.f}, {200.f, 80.f}, "Skip", &ui, "SkipCutSceneAD").gameObject()));
    // Shares its position with the "Arena closed" button below. Both start hidden, and only one of
    // them should be shown at a time.
    ui.enterArenaButton = Ref<GameObject>(&Hidden(
        MakeButton(hud, "EnterArena", {0.5f, 0.f}, {0.f, 400.f}, kWideButton, "Enter arena", &ui, "EnterArenaAd")
            .gameObject()));
    // Has no target, so pressing it does nothing; it only tells the player that the arena is
    // closed.
    ui.cannotEnterArenaButton = Ref<GameObject>(&Hidden(
        MakeButton(hud, "CannotEnterArena", {0.5f, 0.f}, {0.f, 400.f}, kWideButton, "Arena closed", nullptr, "")
            .gameObject()));
    ui.button2XReward = Ref<GameObject>(&Hidden(
        MakeButton(hud, "DoubleReward", {0.5f, 0.f}, {0.f, 500.f}, kWideButton, "x2", &ui, "DoubleReward").gameObject()));

    // Skill counters.
    for (int i = 0; i < kSkillCount; ++i) {
        // Slots go down the left edge in steps of 90, which leaves 10 between squares of 80: slot
        // 0 is at y = 60 and slot 2 at -120.
        RectTransform& slot = ui::CreateRect("Skill" + std::to_string(i), hud, {0.f, 0.5f}, {60.f, 60.f - 90.f * i},
                                             {80.f, 80.f});
        // Both lists grow by one entry per pass, so the same index gives a skill's counter and its
        // ad badge: power 3 is entry 2.
        ui.skillCounterText.emplace_back(&ui::CreateText("Count", slot, {0.5f, 0.5f}, {}, {80.f, 80.f}, "1", 36));
        ui.skillAd.emplace_back(&Hidden(ui::CreateImage("Ad", slot, {1.f, 1.f}, {}, {30.f, 30.f}, kBadgeColour).gameObject()));
        slot.gameObject().SetActive(false);  // shown for the current hero's skills
    }

    BuildTreasure(hud, ui);
    BuildHeroPanels(hud, ui);
    // Takes the topmost transform above "Game" as parent, so the question's canvas lies outside
    // the HUD and stays visible when the HUD is hidden.
    BuildYesNoPanel(game.transform().root());
    BuildHudHelpers(hud, ui);
    // Receives the same UIGame, after the hero panels have filled in the character button and
    // timer that the shop supplies with tables and pictures.
    BuildCardShop(hud, ui);
    BuildCatalogue();
    return h;
}

}  // namespace content
