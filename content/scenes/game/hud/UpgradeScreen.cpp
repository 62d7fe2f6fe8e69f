// The upgrade screen: a tab strip of the seven panels over one page per
// panel, each page a list of stat rows (name, level bar, upgrade button).
// The screen starts hidden; the HUD shows kUpgradeScreenObject.
#include <string>
#include <vector>

#include "content/scenes/game/hero/CombatContent.h"
#include "engine/core/objects/GameObject.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/layout/Canvas.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Slider.h"
#include "engine/ui/widgets/Text.h"
#include "engine/ui/UiBuild.h"
#include "game/character/stats/UpgradeManager.h"

namespace content {

namespace {

using Game::Character::Stats::PanelsList;
using Game::Character::Stats::StatsList;
using Game::Character::Stats::UpgradeElement;
using Game::Character::Stats::UpgradeManager;
using Game::Character::Stats::UpgradePanel;

constexpr engine::Vec2 kScreenSize{1400.f, 800.f};  // reference pixels (1920 x 1080)
constexpr engine::Vec2 kTabSize{190.f, 70.f};
// Tabs are 190 wide, so a step of 196 leaves 6 between neighbours. Seven of them take 6 * 196 +
// 190 = 1366 of the screen's 1400; an eighth would not fit at this step.
constexpr float kTabStep = 196.f;
constexpr engine::Vec2 kPageSize{1360.f, 620.f};
constexpr float kFirstRow = -60.f;  // from the page's top
// Negative because rows go down from the page's top: -60, -170, -280 and so on. Rows are 90 high,
// which leaves 20 between them.
constexpr float kRowStep = -110.f;
constexpr engine::Vec2 kLabelSize{420.f, 60.f};
constexpr engine::Vec2 kBarSize{480.f, 36.f};
constexpr engine::Vec2 kButtonSize{200.f, 70.f};
constexpr int kFontSize = 32;
const engine::Color kScreenColour{0.06f, 0.08f, 0.14f, 0.94f};
const engine::Color kTabOn{0.95f, 0.7f, 0.15f, 1.f};
const engine::Color kTabOff{0.25f, 0.28f, 0.36f, 1.f};

// The label is more than the shown text: it also prefixes the names of the tab's objects and names
// its entry in the manager's panel list, so it has to be unique.
struct Tab {
    PanelsList type;
    const char* label;
    std::vector<StatsList> stats;
};

// Built on the first call and kept for the whole run, so references to its entries stay valid. The
// order here is the order on screen: tabs from left to right, stats from top to bottom.
const std::vector<Tab>& Tabs() {
    static const std::vector<Tab> tabs = {
        {PanelsList::MeleeWeapon, "Melee", {StatsList::MeleeWeaponDamage, StatsList::MeleeWeaponAttackSpeed}},
        {PanelsList::RangeWeapon, "Guns", {StatsList::ScatterBullets}},
        {PanelsList::Fly, "Flight", {StatsList::SuperFlySpeedMult, StatsList::SuperFlySprintStaminaCost}},
        {PanelsList::Personage,
         "Hero",
         {StatsList::Health, StatsList::HealthRegeneration, StatsList::Stamina, StatsList::StaminaRegeneration}},
        {PanelsList::Car, "Car", {StatsList::DrivingMaxSpeed, StatsList::CarAcceleration}},
        {PanelsList::Defence,
         "Defence",
         {StatsList::BulletsDefence, StatsList::EnergyDefence, StatsList::ExplosionsDefence}},
        {PanelsList::Special,
         "Special",
         {StatsList::SpecialWeaponDamage, StatsList::SpecialWeaponStaminaCost, StatsList::ExplosionDamageMult,
          StatsList::ExplosionForceMult, StatsList::SpecialStat1, StatsList::SpecialStat2, StatsList::SpecialStat3}},
    };
    return tabs;
}

// A stat without an entry in the upgrade list still gets a readable row, labelled with its enum
// name. The result is a copy and does not depend on the list after the return.
std::string RowLabel(StatsList stat) {
    const auto list = GameUpgradeList();
    const auto* row = list->GetStatMas(stat);
    return row ? row->name : std::string(Game::Character::Stats::ToString(stat));
}

// The row's element carries both the panel and the stat, so its button needs no arguments. It is
// returned because the tab's own button borrows the first row's element.
UpgradeElement& AddRow(engine::RectTransform& page, PanelsList panel, StatsList stat, float y) {
    using namespace engine;
    RectTransform& row = ui::CreateRect(std::string(Game::Character::Stats::ToString(stat)), page, {0.5f, 1.f},
                                        {0.f, y}, {kPageSize.x - 40.f, 90.f});
    ui::CreateText("Label", row, {0.f, 0.5f}, {20.f, 0.f}, kLabelSize, RowLabel(stat), kFontSize,
                   TextAnchor::MiddleLeft);
    // The bar runs from 0 to kMaxStatLevel in whole steps, one per level. It only displays the
    // level: it cannot be dragged, and starts at 0 until something sets its value.
    Slider& bar = ui::CreateSlider("Level", row, {0.5f, 0.5f}, {60.f, 0.f}, kBarSize, 0.f,
                                   static_cast<float>(Game::Character::Stats::kMaxStatLevel), 0.f);
    bar.wholeNumbers = true;
    bar.SetInteractable(false);
    Button& button = ui::CreateButton("Upgrade", row, {1.f, 0.5f}, {-20.f, 0.f}, kButtonSize, "+1", kFontSize);

    auto* element = row.gameObject().AddComponent<UpgradeElement>();
    element->panel = panel;
    element->stat = stat;
    element->progressBar = Ref<Slider>(&bar);
    element->ButtonImage = Ref<Image>(button.GetComponent<Image>());
    button.onClick.calls.Add(element, "Upgrade");
    return *element;
}

}  // namespace

// The manager goes on an object of its own, outside the canvas, so hiding the screen does not
// switch it off. The returned canvas is already hidden.
engine::GameObject& AddUpgradeScreen() {
    using namespace engine;
    auto* manager = GameObject::Create(kUpgradeManagerObject)->AddComponent<UpgradeManager>();
    manager->LevelPerStatLevel = GameLevelPerStatLevel();

    Canvas& canvas = ui::CreateCanvas(kUpgradeScreenObject, RenderMode::ScreenSpaceOverlay, 30);
    Image& screen =
        ui::CreateImage("Screen", *canvas.rectTransform(), {0.5f, 0.5f}, {0.f, 0.f}, kScreenSize, kScreenColour);
    RectTransform& s = *screen.GetComponent<RectTransform>();
    ui::CreateText("Title", s, {0.5f, 1.f}, {0.f, -10.f}, {600.f, 60.f}, "Upgrades", 44);

    // Centres the strip on the screen's middle: with seven tabs the first is at -196 * 0.5 * 6 =
    // -588, the fourth at 0 and the last at 588. The tab list must not be empty, as the size is
    // unsigned and taking one from zero would wrap round.
    const float firstTab = -kTabStep * 0.5f * static_cast<float>(Tabs().size() - 1);
    for (size_t i = 0; i < Tabs().size(); ++i) {
        const Tab& tab = Tabs()[i];
        const Vec2 at{firstTab + kTabStep * static_cast<float>(i), -90.f};
        Image& off = ui::CreateImage(std::string(tab.label) + "Off", s, {0.5f, 1.f}, at, kTabSize, kTabOff);
        // The selected state: the lit tab and its page.
        RectTransform& on = ui::CreateStretched(std::string(tab.label) + "On", s);
        ui::CreateImage("Lit", on, {0.5f, 1.f}, at, kTabSize, kTabOn);
        RectTransform& page = ui::CreateRect("Page", on, {0.5f, 0.f}, {0.f, 30.f}, kPageSize);
        // The button is outside the "On" group, since a tab that is not selected has that group
        // hidden and must still take clicks. It is made after both images so that it lies over
        // them.
        Button& button = ui::CreateButton(std::string(tab.label) + "Tab", s, {0.5f, 1.f}, at, kTabSize, tab.label,
                                          kFontSize);
        button.GetComponent<Image>()->color = Color(1.f, 1.f, 1.f, 0.f);  // the Off and Lit images show the tab

        float y = kFirstRow;
        UpgradeElement* first = nullptr;
        // Rows are stacked by moving y down one step each time, and the first is remembered for
        // the tab's click.
        for (StatsList stat : tab.stats) {
            UpgradeElement& row = AddRow(page, tab.type, stat, y);
            if (!first) first = &row;
            y += kRowStep;
        }
        // SwitchButton belongs to a row's element, which knows its panel type, so the tab calls it
        // on its first row. A tab without stats would get no click action.
        if (first) button.onClick.calls.Add(first, "SwitchButton");
        // Registers the pair of states for this panel type: the "On" group, which holds the lit
        // image and the page, and the "Off" image.
        manager->Panels.push_back({tab.label, tab.type, Ref<GameObject>(&on.gameObject()),
                                   Ref<GameObject>(&off.gameObject())});
    }
    // Has to come after the loop, when the manager's list holds all the panels. It makes "Hero"
    // the page selected at the start.
    manager->SwitchBackground(PanelsList::Personage);
    canvas.gameObject().SetActive(false);
    return canvas.gameObject();
}

}  // namespace content
