// The HUD's small displays: the floating world bar, the wanted bar, the shop's
// stat rows, and the player-info displays following their counters (also
// across the scene load that empties the player info's listener lists).
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Scene.h"
#include "engine/ui/UiBuild.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/combat/factions/RelationManager.h"
#include "game/ui/hud/CurrentRelationsView.h"
#include "game/ui/items/ItemsManager.h"
#include "game/ui/hud/PlayerInfoDisplay.h"
#include "game/ui/shop/ShopManager.h"
#include "game/ui/hud/StatView.h"
#include "game/ui/hud/WorldStatBar.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

class HudWidgetsTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        canvas = ui::CreateCanvas("Canvas").rectTransform();
    }
    Text& Label(const char* name) { return ui::CreateText(name, *canvas, {0.5f, 0.5f}, {}, {200.f, 50.f}, ""); }
    RectTransform* canvas = nullptr;
};

TEST_F(HudWidgetsTest, AWorldBarShowsPartFillsAndHidesWhenEmptyOrFull) {
    GameObject* root = GameObject::Create("Bar");
    root->SetActive(false);
    GameObject* front = GameObject::Create("Front", &root->transform());
    GameObject* label = GameObject::Create("Label", &root->transform());
    Text& text = *label->AddComponent<Text>();
    front->transform().SetLocalScale({1.f, 2.f, 3.f});
    auto* bar = root->AddComponent<WorldStatBar>();
    bar->SpriteFrontTrf = Ref<Transform>(&front->transform());
    root->SetActive(true);
    Step();
    ASSERT_EQ(bar->Children.size(), 2u) << "the direct children by default";
    bar->Setup(100.f, 75.f);
    EXPECT_EQ(text.text, "75/100");
    EXPECT_FLOAT_EQ(front->transform().localScale().x, 0.75f);
    EXPECT_FLOAT_EQ(front->transform().localScale().z, 3.f);
    EXPECT_TRUE(front->activeSelf());
    for (float v : {0.f, 100.f}) {
        bar->SetCurrent(v);
        EXPECT_FALSE(front->activeSelf()) << v;
        EXPECT_FALSE(label->activeSelf()) << v;
    }
}

struct RelationCase {
    const char* label;
    bool clampInverted;
    float value;
    float main;
    float sub;
};

class RelationView : public HudWidgetsTest, public testing::WithParamInterface<RelationCase> {};

TEST_P(RelationView, ShowsTheObservedFactionsRelation) {
    const RelationCase& c = GetParam();
    auto store = std::make_shared<RelationManager>();
    store->GetPlayerRelations(Faction::Police).RelationValue = c.value;
    Slider& main = ui::CreateSlider("Main", *canvas, {}, {}, {100.f, 20.f}, 0.f, 1.f, 0.f);
    Slider& sub = ui::CreateSlider("Sub", *canvas, {}, {}, {100.f, 20.f}, 0.f, 1.f, 0.f);
    GameObject* g = GameObject::Create("View");
    g->SetActive(false);
    auto* view = g->AddComponent<CurrentRelationsView>();
    view->m_ClampInverted = c.clampInverted;
    view->m_RelationManager = store;
    view->RelationSlider = Ref<Slider>(&main);
    view->RelationSubSlider = Ref<Slider>(&sub);
    g->SetActive(true);
    EXPECT_FLOAT_EQ(main.value(), c.main);
    EXPECT_FLOAT_EQ(sub.value(), c.sub);
    EXPECT_FLOAT_EQ(main.maxValue, c.clampInverted ? 5.f : 10.f);
}

INSTANTIATE_TEST_SUITE_P(Relations, RelationView,
                         testing::Values(RelationCase{"WantedStars", true, -7.f, 3.f, 3.5f},
                                         RelationCase{"FriendlyStars", true, 4.f, 2.f, 2.f},
                                         RelationCase{"Plain", false, -7.f, -7.f, -7.f}),
                         [](const testing::TestParamInfo<RelationCase>& i) { return std::string(i.param.label); });

TEST_F(HudWidgetsTest, AStatRowShowsTwoDecimalsWithAPlusAboveZero) {
    auto* row = GameObject::Create("Row")->AddComponent<StatView>();
    Text& value = Label("Value");
    Text& name = Label("Name");
    row->m_Value = Ref<Text>(&value);
    row->m_NameStat = Ref<Text>(&name);
    const std::pair<float, const char*> cases[] = {{0.f, "0.00"}, {1.5f, "+1.50"}, {-2.f, "-2.00"}};
    for (const auto& [v, shown] : cases) {
        row->SetValue(v);
        EXPECT_EQ(value.text, shown) << v;
    }
    row->SetNameStat("Health regen");
    EXPECT_EQ(name.text, "HEALTH REGEN");
}

TEST_F(HudWidgetsTest, InfoDisplaysFollowTheirCountersAndTheLevelUpButtonThePoints) {
    GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
    Step();
    PlayerInfoManager::SetMoney(70);
    Text& money = Label("Money");
    money.gameObject().SetActive(false);
    auto* display = money.gameObject().AddComponent<Game::UI::PlayerIntInfoDisplay>();
    display->TextLink = Ref<Text>(&money);
    display->BeforeText = "$";
    money.gameObject().SetActive(true);
    EXPECT_EQ(money.text, "$70");
    PlayerInfoManager::ChangeInfoValue(PlayerInfoType::Money, 30, false);
    EXPECT_EQ(money.text, "$100");
    EXPECT_EQ(display->InfoValue, 100);

    // The menu scene unloaded after the HUD woke: the lists are emptied, the display follows again.
    SceneManager::sceneUnloaded().Invoke("Menu");
    SceneManager::sceneLoaded().Invoke("Game");
    PlayerInfoManager::ChangeInfoValue(PlayerInfoType::Money, 5, false);
    EXPECT_EQ(money.text, "$105");

    money.gameObject().SetActive(false);
    PlayerInfoManager::ChangeInfoValue(PlayerInfoType::Money, 5, false);
    EXPECT_EQ(money.text, "$105") << "a hidden display keeps no subscription";
    money.gameObject().SetActive(true);
    EXPECT_EQ(money.text, "$110");

    PlayerInfoManager::SetUpgradePoints(0);
    GameObject* button = GameObject::Create("LevelUp");
    button->AddComponent<Game::UI::LevelUpedButton>();
    EXPECT_FALSE(button->activeSelf());
    PlayerInfoManager::SetUpgradePoints(1);
    EXPECT_TRUE(button->activeSelf());
}

TEST_F(HudWidgetsTest, TheVipDisplayShowsTheIconOfTheBonusOfItsLevel) {
    GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
    auto* registry = GameObject::Create("Items")->AddComponent<Game::Items::ItemsManager>();
    GameObject::Create("Shop")->AddComponent<Game::Shop::ShopManager>();
    Step();
    auto icon = std::make_shared<UiSprite>();
    for (int level : {1, 2}) {
        auto* bonus = GameObject::Create("Vip")->AddComponent<Game::Items::GameItemBonus>();
        bonus->ID = 500 + level;
        bonus->Type = Game::Items::ItemsTypes::Bonus;
        bonus->BonusType = Game::Items::BonusTypes::VIP;
        bonus->BonusValue = level;
        if (level == 2) bonus->ShopVariables.ItemIcon = icon;
        registry->Register(*bonus);
    }
    PlayerInfoManager::SetVipLevel(2);
    Image& image = ui::CreateImage("Vip", *canvas, {}, {}, {50.f, 50.f});
    auto* display = image.gameObject().AddComponent<Game::UI::PlayerVipLevelDisplay>();
    display->ImageLink = Ref<Image>(&image);
    display->Display();
    EXPECT_EQ(image.sprite, icon);
}

}  // namespace
