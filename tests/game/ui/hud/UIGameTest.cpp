// The HUD facade: one result per scene and the level records it writes, the
// treasure box paid through the player info, the mission item table, the
// cut-scene skip and its reports, the hero panels and the mended faults.
#include <climits>

#include <nlohmann/json.hpp>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/sdk/PrivacyGate.h"
#include "engine/sdk/SdkModule.h"
#include "engine/storage/StoredSettings.h"
#include "engine/time/Time.h"
#include "engine/ui/UiBuild.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/character/player/PlayerManager.h"
#include "game/foundation/flow/MApplication.h"
#include "game/foundation/profile/Preferences.h"
#include "game/missions/LevelObjective.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/services/analytics/GameAnalytics.h"
#include "game/services/analytics/firebasecall.h"
#include "game/ui/hud/CharacterButton.h"
#include "game/ui/items/GameItem.h"
#include "game/ui/menus/LevelsProfile.h"
#include "game/ui/hud/PauseWhileShown.h"
#include "game/ui/hud/PlayerInfoDisplay.h"
#include "game/ui/shop/ShopManager.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/menus/UniversalYesNoPanel.h"
#include "game/ui/menus/WinnerStarsController.h"
#include "game/ui/shop/Shop.h"
#include "tests/support/Headless.h"

using namespace engine;
using Game::UI::LevelsProfile;
using Game::UI::UIGame;

namespace {

class UIGameTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        Preferences::ResetInstance();
        AdsManager::newPlacement = false;
        GameAnalytics::ClearReported();
        engine().RequireModule<SdkModule>();
        StoredSettings::Current().SetString("PPAccepted", "Yes");  // the services apply it when they wake
        GameObject::Create("Services")->AddComponent<firebasecall>()->firebaseInitialized = true;
        PrivacyGate::SetOpen(true);
        MApplication::CurrentLevel = 1;
        GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
        ads = GameObject::Create("Ads")->AddComponent<AdsManager>();
        canvas = ui::CreateCanvas("Canvas").rectTransform();
        Step();
    }
    void TearDown() override {
        MApplication::CurrentLevel = 1;
        AdsManager::newPlacement = false;
        HeadlessTest::TearDown();
        Preferences::ResetInstance();  // the next test reads its own store
    }

    UIGame& Hud() {
        GameObject* g = GameObject::Create("Hud");
        g->SetActive(false);
        UIGame& hud = *g->AddComponent<UIGame>();
        built = &hud;
        return hud;
    }
    void Wake(UIGame& hud) {
        hud.gameObject().SetActive(true);
        Step();
    }
    GameObject& Object(const char* name, bool shown = false) {
        GameObject& g = ui::CreateRect(name, *canvas, {0.5f, 0.5f}, {}, {100.f, 100.f}).gameObject();
        g.SetActive(shown);
        return g;
    }
    Text& Label(const char* name) { return ui::CreateText(name, *canvas, {0.5f, 0.5f}, {}, {200.f, 50.f}, ""); }
    // The events the analytics stand-in received at a service, in order;
    // the second service's game-data events by their body.
    static std::vector<std::string> Sent(AnalyticsService service) {
        std::vector<std::string> out;
        for (const nlohmann::json& line : SdkModule::Get().analytics().sink()) {
            if (line["service"] != AnalyticsServiceName(service)) continue;
            if (service == AnalyticsService::Second) {
                if (line.value("event", "") == "GameData") out.push_back(line.value("body", ""));
            } else {
                out.push_back(line.value("event", ""));
            }
        }
        return out;
    }
    // The main service's events the HUD sent (without the service's own start-up events).
    static std::vector<std::string> MainEvents() {
        std::vector<std::string> out;
        for (const std::string& e : Sent(AnalyticsService::Main))
            if (e.rfind("Cutscene", 0) == 0) out.push_back(e);
        return out;
    }
    static int32_t Money() { return PlayerInfoManager::Money(); }
    static int32_t MoneyMirror() { return StoredSettings::Current().GetInt("Money", -1); }

    AdsManager* ads = nullptr;
    RectTransform* canvas = nullptr;
    UIGame* built = nullptr;
};

// ---- Complete ----

TEST_F(UIGameTest, ASecondCompleteInTheSceneChangesNothing) {
    UIGame& hud = Hud();
    GameObject& win = Object("Win");
    GameObject& lose = Object("Lose");
    hud.WinPanel = Ref<Animator>(win.AddComponent<Animator>());
    hud.LoosePanel = Ref<Animator>(lose.AddComponent<Animator>());
    Wake(hud);
    MApplication::CurrentLevel = 3;
    hud.Complete(false, 0);
    EXPECT_TRUE(lose.activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.f);
    hud.Complete(true, 2);
    EXPECT_FALSE(win.activeSelf()) << "the win after a loss opened its panel";
    EXPECT_FALSE(LevelsProfile::GetLevelInfo(4).IsAvailable) << "the win after a loss opened the next level";
    hud.Resume();
    EXPECT_EQ(Time::timeScale(), 0.f) << "a Resume un-froze the result";
}

TEST_F(UIGameTest, AWinKeepsTheBestStarsAndOpensTheNextLevelOnce) {
    LevelsProfile::SetLevelInfo(3, {3, true});
    MApplication::CurrentLevel = 3;
    UIGame& first = Hud();
    GameObject& win = Object("Win");
    auto* stars = win.AddComponent<WinnerStarsController>();
    for (int i = 0; i < 3; ++i) stars->Stars.emplace_back(&Object("Star"));
    first.WinPanel = Ref<Animator>(win.AddComponent<Animator>());
    Wake(first);
    first.Complete(true, 2);
    EXPECT_TRUE(stars->Stars[1].get()->activeSelf());
    EXPECT_FALSE(stars->Stars[2].get()->activeSelf());
    EXPECT_EQ(LevelsProfile::GetLevelInfo(3).StarsCount, 3);
    const Game::UI::LevelInfo next = LevelsProfile::GetLevelInfo(4);
    EXPECT_TRUE(next.IsAvailable);
    EXPECT_EQ(next.StarsCount, 0);

    // The next level won with 2 stars, then level 3 won again: level 4 keeps its stars.
    LevelsProfile::SetLevelInfo(4, {2, true});
    Object::Destroy(&first.gameObject());
    Step();
    UIGame& again = Hud();
    Wake(again);
    EXPECT_FALSE(UIGame::IsCompleted()) << "a new HUD starts a new scene's result";
    again.Complete(true, 1);
    EXPECT_EQ(LevelsProfile::GetLevelInfo(4).StarsCount, 2) << "the next level's record was written again";
}

TEST_F(UIGameTest, SkillCountersShowTheStoredUsesAndTheBadgeAtZero) {
    StoredSettings::Current().SetInt("skill_0", 0);
    UIGame& hud = Hud();
    for (const char* name : {"Count0", "Count1"}) hud.skillCounterText.emplace_back(&Label(name));
    for (const char* name : {"Ad0", "Ad1"}) hud.skillAd.emplace_back(&Object(name, true));
    Wake(hud);
    EXPECT_EQ(hud.skillCounterText[0].get()->text, "0");
    EXPECT_TRUE(hud.skillAd[0].get()->activeSelf());
    EXPECT_EQ(hud.skillCounterText[1].get()->text, "1") << "a missing counter starts at 1";
    EXPECT_FALSE(hud.skillAd[1].get()->activeSelf());
}

// ---- treasure ----

class TreasureTest : public UIGameTest {
protected:
    UIGame& Treasure(std::vector<int32_t> prizes) {
        UIGame& hud = Hud();
        hud.prizes = std::move(prizes);
        hud.treasurePanel = Ref<GameObject>(&Object("TreasurePanel"));
        hud.openBoxButton = Ref<GameObject>(&Object("OpenBox", true));
        hud.multiplePrizetButton = Ref<GameObject>(&Object("Multiple"));
        hud.prizeText = Ref<Text>(&Label("Prize"));
        hud.multiplePrizetText = Ref<Text>(&Label("MultipleText"));
        hud.currentTreasure = Ref<GameObject>(&Object("Box", true));
        Wake(hud);
        return hud;
    }
    // A money display beside the box, as on the HUD.
    Text& Display() {
        Text& t = Label("MoneyValue");
        auto* d = t.gameObject().AddComponent<Game::UI::PlayerIntInfoDisplay>();
        d->TextLink = Ref<Text>(&t);
        d->InfoType = PlayerInfoType::Money;
        d->Display();
        return t;
    }
};

TEST_F(TreasureTest, AClaimWithoutAdsPaysThePrizeOnceThroughThePlayerInfo) {
    PlayerInfoManager::SetMoney(50);
    StoredSettings::Current().SetInt("Money", 7);  // a stale mirror
    Text& shown = Display();
    UIGame& hud = Treasure({100});
    hud.ShowTreasurePanel();
    EXPECT_TRUE(hud.treasurePanel.get()->activeSelf());
    EXPECT_FALSE(hud.openBoxButton.get()->activeSelf());
    EXPECT_EQ(hud.multiplePrizetText.get()->text, "2x 奖励");
    hud.ClaimTreasure();
    EXPECT_EQ(Money(), 150);
    EXPECT_EQ(MoneyMirror(), 150) << "the mirror is the balance, never mirror + prize";
    EXPECT_EQ(shown.text, "150");
    EXPECT_FALSE(hud.treasurePanel.get()->activeSelf());
    EXPECT_FALSE(hud.currentTreasure.get()->activeSelf());
}

TEST_F(TreasureTest, FourMultiplierAdsRaiseThePrizeFiveTimesAndTakeTheButton) {
    PlayerInfoManager::SetMoney(0);
    UIGame& hud = Treasure({100});
    hud.ShowTreasurePanel();
    hud.GetMultipleReward();
    EXPECT_EQ(Data_Darnwick::currentAdId, 19);
    EXPECT_EQ(ads->rewardedRequests, (std::vector<std::string>{"treasure"}));
    for (int ad = 0; ad < 4; ++ad) hud.GiveMultipleReward();
    EXPECT_EQ(hud.prizeText.get()->text, "500");
    EXPECT_EQ(hud.currentMultiple, 6);
    EXPECT_FALSE(hud.multiplePrizetButton.get()->activeSelf());
    hud.ClaimTreasure();
    EXPECT_EQ(Money(), 500);
}

TEST_F(TreasureTest, AnEmptyPrizeListLogsAndOpensNoPanel) {
    UIGame& hud = Treasure({});
    Log::ClearCapture();
    hud.ShowTreasurePanel();
    EXPECT_FALSE(hud.treasurePanel.get()->activeSelf());
    EXPECT_TRUE(hud.openBoxButton.get()->activeSelf());
    EXPECT_EQ(Log::CountContaining("no prizes", LogLevel::Warning), 1);
}

TEST_F(UIGameTest, RewardedRequestsStoreTheIdAndAskAtTheirPlacement) {
    UIGame& hud = Hud();
    Wake(hud);
    hud.GameCashReward();
    EXPECT_EQ(Data_Darnwick::currentAdId, 1);
    hud.GetCharacterForTimeAd();
    EXPECT_EQ(Data_Darnwick::currentAdId, 30);
    EXPECT_EQ(ads->rewardedRequests, (std::vector<std::string>{"gameplay_cash", "time_ch"}));
    Object::Destroy(&ads->gameObject());
    Step();
    Data_Darnwick::currentAdId = 0;
    hud.GameDiamondReward();
    EXPECT_EQ(Data_Darnwick::currentAdId, 0) << "without an ad manager a request does nothing";
}

TEST_F(UIGameTest, TheDebugMoneyIsClampedByThePlayerInfo) {
    UIGame& hud = Hud();
    Wake(hud);
    PlayerInfoManager::SetMoney(2146000000);
    hud.AddMoney();
    EXPECT_EQ(Money(), PlayerInfoManager::GetMaxValue(PlayerInfoType::Money)) << "the grant wrapped past 32 bits";
    EXPECT_EQ(MoneyMirror(), Money());
}

// ---- mission item ----

class MissionItemTest : public UIGameTest {
protected:
    void SetUp() override {
        UIGameTest::SetUp();
        shop = GameObject::Create("Shop")->AddComponent<Game::Shop::ShopManager>();
        auto add = [](std::vector<Ref<Game::Items::GameItem>>& list, int count, int base) {
            for (int i = 0; i < count; ++i) {
                auto* item = GameObject::Create("Item")->AddComponent<Game::Items::GameItem>();
                item->ID = base + i;
                list.emplace_back(item);
            }
        };
        add(shop->AllWeapons, 21, 100);
        add(shop->AllCars, 7, 200);
        add(shop->Bullets, 6, 300);
        hud = &Hud();
        Wake(*hud);
    }
    std::vector<int32_t> Given() const {
        std::vector<int32_t> ids;
        for (const auto& [id, onBuy] : shop->given) ids.push_back(id);
        return ids;
    }
    Game::Shop::ShopManager* shop = nullptr;
    UIGame* hud = nullptr;
};

struct MissionCase {
    const char* label;
    int32_t mission;
    std::vector<int32_t> given;
};

class MissionItemTable : public MissionItemTest, public testing::WithParamInterface<MissionCase> {};

TEST_P(MissionItemTable, TheOpenWorldCountPicksTheItemAndItsAmmunition) {
    Preferences::Instance().SetGameMode(0);
    StoredSettings::Current().SetInt("MissionComplete", GetParam().mission);
    hud->MissionCompleteReward();
    EXPECT_EQ(Given(), GetParam().given);
    EXPECT_EQ(hud->rewardMissionComplete, GetParam().mission);
}

INSTANTIATE_TEST_SUITE_P(
    Missions, MissionItemTable,
    testing::Values(MissionCase{"First", 1, {112, 300}}, MissionCase{"Third", 3, {103}},
                    MissionCase{"FourthIsACar", 4, {201}}, MissionCase{"Seventh", 7, {120, 305}},
                    MissionCase{"Ninth", 9, {204}}, MissionCase{"None", 0, {}}, MissionCase{"Tenth", 10, {}}),
    [](const testing::TestParamInfo<MissionCase>& i) { return std::string(i.param.label); });

TEST_F(MissionItemTest, AnOwnedItemGivesNothingNotEvenTheAmmunition) {
    Preferences::Instance().SetGameMode(0);
    StoredSettings::Current().SetInt("MissionComplete", 1);
    shop->bought.insert(112);
    hud->MissionCompleteReward();
    EXPECT_TRUE(shop->given.empty());
}

TEST_F(MissionItemTest, CareerReadsTheSelectedLevelAndOtherModesTheLastNumber) {
    Preferences::Instance().SetGameMode(1);
    StoredSettings::Current().SetInt("level 1", 5);
    Preferences::Instance().Load();
    hud->MissionCompleteReward();
    EXPECT_EQ(Given(), (std::vector<int32_t>{105}));
    Preferences::Instance().SetGameMode(2);
    shop->given.clear();
    hud->MissionCompleteReward();
    EXPECT_EQ(Given(), (std::vector<int32_t>{105})) << "mode 2 uses the remembered number";
}

// ---- cut-scene skip ----

TEST_F(UIGameTest, ASkipWithAnObjectiveReportsItsValueAndShowsTheAdOnlyWithTheNewPlacements) {
    UIGame& hud = Hud();
    Wake(hud);
    auto* objective = GameObject::Create("Objective")->AddComponent<LevelObjective>();
    objective->cutSceneShowValue = 3;
    hud.currentLevelObjective = Ref<LevelObjective>(objective);
    hud.SkipNow();
    EXPECT_EQ(objective->endCutSceneCalls, 1);
    ASSERT_EQ(GameAnalytics::Reported().size(), 1u);
    EXPECT_EQ(GameAnalytics::Reported()[0].name, "Cutscene_Skip_3");
    EXPECT_EQ(GameAnalytics::Reported()[0].status, GAProgressionStatus::Start);
    EXPECT_EQ(MainEvents(), (std::vector<std::string>{"Cutscene_Skip_3"}));
    EXPECT_EQ(Sent(AnalyticsService::Second), (std::vector<std::string>{"\"Cutscene_Skip_3\""}));
    EXPECT_TRUE(ads->interstitialRequests.empty());
    AdsManager::newPlacement = true;
    hud.SkipNow();
    EXPECT_EQ(ads->interstitialRequests, (std::vector<std::string>{"skip_cutscene"}));
}

TEST_F(UIGameTest, ASkipWithoutAnObjectiveEndsTheIntro) {
    auto* players = GameObject::Create("Players")->AddComponent<Game::Character::PlayerManager>();
    GameObject& required = Object("Required", false);
    players->CutSceneRequiredItems.emplace_back(&required);
    UIGame& hud = Hud();
    hud.skipButton = Ref<GameObject>(&Object("Skip", true));
    Wake(hud);  // the manager starts the first run's intro
    EXPECT_TRUE(players->cutSceneRunning);
    EXPECT_TRUE(required.activeSelf());
    hud.SkipNow();
    EXPECT_FALSE(players->cutSceneRunning);
    EXPECT_FALSE(required.activeSelf());
    EXPECT_FALSE(hud.skipButton.get()->activeSelf());
    const std::vector<std::string> reported = {"Cutscene_Start", "Cutscene_End", "Cutscene_Skip"};
    ASSERT_EQ(GameAnalytics::Reported().size(), 3u);
    for (size_t i = 0; i < reported.size(); ++i) EXPECT_EQ(GameAnalytics::Reported()[i].name, reported[i]);
    EXPECT_EQ(MainEvents(), reported);
    EXPECT_EQ(Sent(AnalyticsService::Second),
              (std::vector<std::string>{"\"Cutscene_Start\"", "\"Cutscene_End\"", "\"Cutscene_Skip\""}));
}

// ---- hero panels ----

class HeroPanelTest : public UIGameTest {
protected:
    void SetUp() override {
        UIGameTest::SetUp();
        players = GameObject::Create("Players")->AddComponent<Game::Character::PlayerManager>();
        for (int i = 0; i < 3; ++i) {
            Game::Character::PlayerManager::PlayerProperties row;
            row.playerSpecialRender = std::make_shared<UiSprite>();
            players->playerProperties.push_back(row);
        }
        shop = GameObject::Create("CardShop")->AddComponent<Game::Shop::New::Shop>();
        Game::Shop::New::ShopItems heroes;
        for (int i = 0; i < 3; ++i) {
            Game::Shop::New::ShopItemDetails hero;
            hero.name = "Hero" + std::to_string(i);
            hero.price = 100 * i;
            heroes.shopItemPrefebs.push_back(hero);
        }
        shop->shopItems.push_back(heroes);
        hud = &Hud();
        hud->characterPanel = Ref<GameObject>(&Object("Panel"));
        hud->characterPanelTitleForPod = Ref<GameObject>(&Object("TitlePod", true));
        hud->characterPanelTitleForTimer = Ref<GameObject>(&Object("TitleTimer", true));
        hud->characterRender = Ref<Image>(&ui::CreateImage("Render", *canvas, {}, {}, {10, 10}));
        hud->characterNameText = Ref<Text>(&Label("Name"));
        timerObject = &Object("Timer", true);
        timer = timerObject->AddComponent<Game::UI::CharacterButtonTimer>();
        timer->timerUnlockCounterText = Ref<Text>(&Label("Counter"));
        hud->characterTimer = Ref<GameObject>(timerObject);
        Wake(*hud);
    }
    static StoredSettings& S() { return StoredSettings::Current(); }
    Game::Character::PlayerManager* players = nullptr;
    Game::Shop::New::Shop* shop = nullptr;
    UIGame* hud = nullptr;
    GameObject* timerObject = nullptr;
    Game::UI::CharacterButtonTimer* timer = nullptr;
};

TEST_F(HeroPanelTest, ThePodClaimStartsAFiveMinuteTrialOfThatHero) {
    hud->currentCharacterIndex = 2;
    hud->ShowCharacterPanel();
    EXPECT_TRUE(hud->characterPanel.get()->activeSelf());
    EXPECT_TRUE(hud->characterPanelTitleForPod.get()->activeSelf());
    EXPECT_FALSE(hud->characterPanelTitleForTimer.get()->activeSelf());
    EXPECT_EQ(hud->characterNameText.get()->text, "Hero2");
    hud->ClaimCharacter();
    EXPECT_EQ(S().GetInt("tempHero", -1), 2);
    EXPECT_FLOAT_EQ(shop->shopItems[0].currentItemTimer, 300.f);
    EXPECT_EQ(engine::Log::CountContaining("no hero 2 among the 3", engine::LogLevel::Warning), 1)
        << "the swap to hero 2 was asked for (the rows have no templates)";
    EXPECT_FALSE(hud->characterPanel.get()->activeSelf());
}

TEST_F(HeroPanelTest, TimedOfferAdsCountUpAndTheLastOneUnlocksTheHero) {
    hud->ShowCharacterPanelForTime();
    hud->ClaimCharacterForTime();
    timer->itemIndexes = {1, 2};
    timer->itemIndex = 2;
    timer->currentAdCounter = 2;
    hud->GiveCharacterForTime();
    EXPECT_EQ(timer->timerUnlockCounterText.get()->text, "免费 (1/2)");
    EXPECT_FALSE(hud->characterPanel.get()->activeSelf());
    hud->GiveCharacterForTime();
    EXPECT_EQ(hud->currentCharacterIndex, 2);
    EXPECT_EQ(S().GetInt("Hero2"), 200) << "owned: the key holds the price";
    EXPECT_EQ(S().GetInt("tempHero", 0), -1);
    EXPECT_TRUE(hud->characterPanelTitleForTimer.get()->activeSelf());
    EXPECT_FALSE(timerObject->activeSelf());
    hud->ClaimCharacterFromTimer();
    EXPECT_EQ(S().GetInt("SelectedHero"), 2);
    EXPECT_TRUE(timerObject->activeSelf());
}

TEST_F(HeroPanelTest, ATimedPayoutBeforeItsPanelLogsAndPaysNothing) {
    Log::ClearCapture();
    hud->GiveCharacterForTime();
    EXPECT_EQ(timer->adCounter, 0);
    EXPECT_FALSE(hud->characterPanel.get()->activeSelf());
    EXPECT_EQ(Log::CountContaining("before its panel", LogLevel::Warning), 1);
}

TEST_F(HeroPanelTest, TheTwoHeroChoiceWithoutAPictureShowsWithout) {
    hud->twoCharacterPanel = Ref<GameObject>(&Object("Two"));
    hud->RewardSwitch = Ref<Image>(&ui::CreateImage("Switch", *canvas, {}, {}, {10, 10}));
    hud->RewardSwitch.get()->sprite = std::make_shared<UiSprite>();
    hud->NameTextSwitch = Ref<Text>(&Label("SwitchName"));
    hud->twoCharacterRenders = {std::make_shared<UiSprite>()};
    Log::ClearCapture();
    hud->ShowTwoCharacterPanel(2, true);
    EXPECT_TRUE(hud->twoCharacterPanel.get()->activeSelf());
    EXPECT_EQ(hud->RewardSwitch.get()->sprite, nullptr);
    EXPECT_EQ(hud->NameTextSwitch.get()->text, "Hero2");
    EXPECT_EQ(Log::CountContaining("no two-hero picture 2", LogLevel::Warning), 1);
    EXPECT_TRUE(hud->startNextLevel);
}

}  // namespace
