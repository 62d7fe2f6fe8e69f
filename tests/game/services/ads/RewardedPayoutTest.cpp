// Watched rewarded ads pay the ticket of their request: once, on the main
// thread, into the target of the reward id; the packs count towards their
// targets and pay through the player info.
#include <functional>
#include <thread>

#include "engine/core/objects/Scene.h"
#include "engine/sdk/SdkModule.h"
#include "engine/ui/widgets/Text.h"
#include "game/character/player/Player.h"
#include "game/character/player/PlayerInteractionsManager.h"
#include "game/character/player/PlayerManager.h"
#include "game/combat/melee/CombatScript.h"
#include "game/foundation/profile/Preferences.h"
#include "game/missions/LevelObjective.h"
#include "game/missions/QwestCompletePanel.h"
#include "game/services/ads/GameplayAdsManager.h"
#include "game/ui/hud/CharacterButton.h"
#include "game/ui/shop/DailyBonusesManager.h"
#include "game/ui/shop/FortuneWheel.h"
#include "game/ui/items/GameItem.h"
#include "game/ui/menus/LevelSelection.h"
#include "game/ui/menus/MainMenuManager.h"
#include "game/ui/shop/Shop.h"
#include "game/ui/shop/ShopMainMenu.h"
#include "game/ui/shop/ShopManager.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/shop/WeaponDialogPanel.h"
#include "tests/game/services/ads/AdsFixture.h"
#include "tests/support/GroundedBody.h"

using engine::AdFormat;
using engine::GameObject;
using Game::UI::UIGame;

namespace {

// The ad layer in a "Game" scene that holds every payout target.
class RewardedPayoutTest : public test::AdsTest {
protected:
    // Takes the opening balances only after the base fixture has created PlayerInfoManager, so
    // MoneyDelta and GemsDelta measure what a test paid and not what the player happened to start
    // with.
    void SetUp() override {
        AdsTest::SetUp();
        startMoney = PlayerInfoManager::Money();
        startGems = PlayerInfoManager::Gems();
    }

    // Loads a scene of that name built by `build`; the services objects survive.
    void LoadScene(const std::string& name, std::function<void()> build) {
        // The scene keeps its own copy of `build`, so the builder does not depend on this
        // parameter living on. The Step below lets the new objects run their Start before a test
        // touches them.
        engine().AddToBuild(name, [build](engine::Scene&) { build(); });
        engine().LoadSceneNow(engine().BuildIndexOf(name));
        Step();
    }
    // Puts back the states that start-up overwrote and that the probes for ids 4, 8 and 23 begin
    // from. With a full hero, "above kWounded" would hold before any payout; with the panel
    // already hidden, the cash of id 22 would count as id 23 too.
    void LoadGameWithTargets() {
        LoadScene("Game", [this] { BuildTargets(); });
        hero->stats.stamina.Setup(kWounded, 0.f);  // after the hero's start-up filled them
        hero->Health.Setup(kWounded, 0.f);
        shop->shopItems[0].notEnoughMoneyPanel->SetActive(true);  // up again: the shop's enabling hid it
    }

    // A HUD object, hidden or shown.
    static engine::Ref<GameObject> HudPart(bool shown) {
        GameObject* go = GameObject::Create("HudPart");
        go->SetActive(shown);
        return engine::Ref<GameObject>(go);
    }

    // Lays out each payout target in the state its payout has to change, so a probe answers 0
    // before the payment. Parts that a reward shows start hidden, parts that a reward hides start
    // shown, and counters start where one step is visible.
    void BuildTargets() {
        hud = GameObject::Create("UIGame")->AddComponent<UIGame>();
        for (auto* slot : {&hud->repeatingAd, &hud->CashAnimation, &hud->DiamondAnimation, &hud->treasurePanel,
                           &hud->characterPanel, &hud->characterPanelTitleForPod, &hud->characterPanelTitleForButton})
            *slot = HudPart(false);
        // Shown from the start because ids 2, 9, 27 and 28 are recognised by one of these going
        // away. The twoCharacterPanel staying up is also what tells id 26 from id 28.
        for (auto* slot : {&hud->bulletsUI, &hud->button2XReward, &hud->twoCharacterPanel, &hud->enterArenaButton})
            *slot = HudPart(true);
        hud->prizes = {100};
        // The probe for id 19 expects exactly one step up from this value, so a payout made twice
        // would miss it.
        hud->currentMultiple = UIGame::kFirstMultiple;
        hud->currentLevelObjective = engine::Ref<LevelObjective>(GameObject::Create("Objective")->AddComponent<LevelObjective>());
        heroOffer = GameObject::Create("HeroOffer")->AddComponent<Game::UI::CharacterButtonTimer>();
        heroOffer->currentAdCounter = 3;  // the first ad only counts
        hud->characterButtonTimer = engine::Ref<Game::UI::CharacterButtonTimer>(heroOffer);
        // The card shop with one hero card of three ads, shown, its not-enough panel up.
        GameObject* cards = GameObject::Create("Shop");
        // Kept inactive while its component is filled, so the shop is enabled only once its items
        // and heroSwitch are in place. That enabling hides the not-enough panel, which
        // LoadGameWithTargets raises again afterwards.
        cards->SetActive(false);
        shop = cards->AddComponent<CardShop>();
        Game::Shop::New::ShopItems heroes;
        Game::Shop::New::ShopItemDetails adHero;
        adHero.name = "AdHero";
        // A negative price is a number of ads to watch, so -3 means three ads and not a cost in
        // money.
        adHero.price = -3;
        heroes.shopItemPrefebs.push_back(adHero);
        heroes.notEnoughMoneyPanel = HudPart(true);
        shop->shopItems.push_back(heroes);
        shop->heroSwitch = [](int32_t) {};
        cards->SetActive(true);
        robots = GameObject::Create("ShopMainMenu")->AddComponent<ShopMainMenu>();
        robots->RobotsList.resize(1);
        robots->RobotsList[0].price = 500;  // shown first, not owned
        weapons = GameObject::Create("WeaponDialogPanel")->AddComponent<WeaponDialogPanel>();
        wheel = GameObject::Create("FortuneWheel")->AddComponent<FortuneWheel>();
        bonus = GameObject::Create("DailyBonusesManager")->AddComponent<DailyBonusesManager>();
        vehicles = GameObject::Create("Interactions")->AddComponent<Game::Character::PlayerInteractionsManager>();
        timed = GameObject::Create("GameplayAdsManager")->AddComponent<GameplayAdsManager>();
        results = GameObject::Create("Results")->AddComponent<Game::GlobalComponent::Qwest::QwestCompletePanel>();
        results->Moneyreward = kResultMoney;
        shopManager = GameObject::Create("ShopManager")->AddComponent<Game::Shop::ShopManager>();
        for (int i = 0; i < 4; ++i) {  // the third mission's reward is the fourth weapon
            auto* item = GameObject::Create("Weapon")->AddComponent<Game::Items::GameItem>();
            item->ID = kFirstWeaponId + i;
            shopManager->AllWeapons.emplace_back(item);
        }
        Preferences::Instance().SetGameMode(0);
        // With 3 stored here, the reward of id 14 is the weapon at index 3 of the four above,
        // whose ID is 100 + 3 = 103. Its probe has the same offset written in, so the two have to
        // change together.
        Settings().SetInt(UIGame::kMissionCompleteKey, 3);
        auto* pm = GameObject::Create("PlayerManager")->AddComponent<Game::Character::PlayerManager>();
        GameObject* heroObject = GameObject::Create("Hero");
        hero = heroObject->AddComponent<Game::Character::Player>();
        pm->Player = engine::Ref<Game::Character::Player>(hero);
        // HUD and player manager must point at the same hero, since the probes read stamina and
        // health from that one object whichever way the payout reached it.
        hud->player = pm->Player;
        combat = GameObject::Create("Combat", &heroObject->transform())->AddComponent<Game::Combat::CombatScript>();
        auto* anim = heroObject->AddComponent<engine::Animator>();
        pm->AnimationController = engine::Ref<Game::Character::CharacterController::AnimationController>(
            &test::AddGroundedBody(*heroObject, *anim));
        combat->animator = engine::Ref<engine::Animator>(anim);
        // Power 2 draws its charges from the key of index 1, "skill_1". The zero stored there
        // below is what makes OnSkill ask for an ad in the skill test instead of using the skill
        // straight away.
        combat->powers = 2;
        Settings().SetInt(Game::Combat::CombatScript::SkillKey(1), 0);
    }

    // Asks for a rewarded ad with `id` stored and lets the ad play out.
    void Watch(int32_t id, const std::string& placement) {
        // The id has to be stored before the request, because the facade is given only the
        // placement. Shows close at once in this fixture, so Settle is enough for the reward to
        // come back and be paid.
        Data_Darnwick::currentAdId = id;
        ads->ShowRewarded(placement);
        Settle();
    }

    // Counted from SetUp and not from the last payment: in a test with several payouts the amounts
    // add up, which is how a second, unwanted payment shows.
    int MoneyDelta() const { return PlayerInfoManager::Money() - startMoney; }
    int GemsDelta() const { return PlayerInfoManager::Gems() - startGems; }

    static constexpr float kWounded = 10.f;  // the hero's health and stamina before a payout
    // Differs from the 1000 of id 1 on purpose of the probes: both payouts show CashAnimation, so
    // the amount helps to tell them apart.
    static constexpr int32_t kResultMoney = 700;
    static constexpr int32_t kFirstWeaponId = 100;

    int startMoney = 0, startGems = 0;
    // These pointers are null until BuildTargets has run. A test that never loads the "Game"
    // scene, such as the menu one, must not use them.
    UIGame* hud = nullptr;
    Game::Character::Player* hero = nullptr;
    Game::UI::CharacterButtonTimer* heroOffer = nullptr;
    using CardShop = Game::Shop::New::Shop;
    CardShop* shop = nullptr;
    ShopMainMenu* robots = nullptr;
    WeaponDialogPanel* weapons = nullptr;
    FortuneWheel* wheel = nullptr;
    DailyBonusesManager* bonus = nullptr;
    Game::Character::PlayerInteractionsManager* vehicles = nullptr;
    GameplayAdsManager* timed = nullptr;
    Game::GlobalComponent::Qwest::QwestCompletePanel* results = nullptr;
    Game::Shop::ShopManager* shopManager = nullptr;
    Game::Combat::CombatScript* combat = nullptr;
};

// Every payout target, as the number of times it was reached.
using Probe = std::function<int(RewardedPayoutTest&)>;
// Pairs a reward id with a check that answers with a count, or with 0 or 1 where the effect is a
// state. Counts keep a double payout visible: a counter standing at 2 fails the test, where a
// plain yes would hide it.
struct Target {
    int id;
    Probe reached;
};

// Deriving from the fixture gives the probes access to its protected members, which a free
// function could not read.
struct ProbeAccess : RewardedPayoutTest {
    // A probe must stay at 0 when another id is paid, because the dispatch test adds up the whole
    // list. Payouts with a like effect therefore check a second sign or an exact amount: ids 3 and
    // 15 both bring gems, but 10 and 50. A new id needs a probe that is as narrow.
    static std::vector<Target> Targets() {
        auto shown = [](const engine::Ref<GameObject>& g) { return g.get()->activeSelf(); };
        return {
            {1, [](RewardedPayoutTest& t) { return int(Self(t).MoneyDelta() == 1000 && Hud(t).CashAnimation->activeSelf()); }},
            {2, [shown](RewardedPayoutTest& t) {
                 return int(Self(t).MoneyDelta() == kResultMoney && shown(Hud(t).CashAnimation) &&
                            !shown(Hud(t).button2XReward));
             }},
            {3, [](RewardedPayoutTest& t) { return int(Self(t).GemsDelta() == 10 && Hud(t).DiamondAnimation->activeSelf()); }},
            {4, [](RewardedPayoutTest& t) { return int(Self(t).hero->stats.stamina.Current > kWounded); }},
            {5, [](RewardedPayoutTest& t) { return int(Self(t).weapons->slotUnlocks); }},
            {6, [](RewardedPayoutTest& t) { return int(Self(t).shopManager->freeVehicles); }},
            {7, [](RewardedPayoutTest& t) { return int(Self(t).bonus->doubleClaims); }},
            {8, [](RewardedPayoutTest& t) { return int(Self(t).hero->Health.Current > kWounded); }},
            {9, [](RewardedPayoutTest& t) { return int(!Hud(t).bulletsUI->activeSelf()); }},
            {10, [](RewardedPayoutTest& t) { return int(Self(t).vehicles->vehicleWatchCalls); }},
            {11, [](RewardedPayoutTest& t) { return int(Self(t).timed->rewards); }},
            {12, [](RewardedPayoutTest& t) { return int(Self(t).wheel->adSpins); }},
            {13, [](RewardedPayoutTest& t) { return int(Self(t).wheel->doubleRewards); }},
            {14, [](RewardedPayoutTest& t) {
                 // Asks for exactly one gift: a second one makes the size 2 and the answer 0, so a
                 // double payment fails just as a missing one does.
                 const auto& given = Self(t).shopManager->given;
                 return int(given.size() == 1 && given[0].first == kFirstWeaponId + 3);
             }},
            {15, [](RewardedPayoutTest& t) { return int(Self(t).GemsDelta() == 50); }},
            {16, [](RewardedPayoutTest& t) { return int(Self(t).robots->RobotsList[0].purchased); }},
            {17, [](RewardedPayoutTest& t) { return int(Self(t).results->doubleRewards); }},
            {18, [](RewardedPayoutTest&) { return int(engine::StoredSettings::Current().GetInt("Hero0") == -1); }},
            {19, [](RewardedPayoutTest& t) { return int(Hud(t).currentMultiple == UIGame::kFirstMultiple + 1); }},
            {20, [](RewardedPayoutTest& t) {
                 // The default of -1 keeps a missing key from passing as hero 0. The second of
                 // slack below kTrialTime allows for a trial timer that has already begun to run
                 // down.
                 return int(engine::StoredSettings::Current().GetInt("tempHero", -1) == 0 &&
                            Self(t).shop->shopItems[0].currentItemTimer > CardShop::kTrialTime - 1.f);
             }},
            {21, [shown](RewardedPayoutTest& t) { return int(shown(Hud(t).treasurePanel)); }},
            {22, [shown](RewardedPayoutTest& t) {
                 // Pays the same amount as id 23; the cash animation is what marks this one.
                 return int(Self(t).MoneyDelta() == UIGame::kFreeCash && shown(Hud(t).CashAnimation));
             }},
            {23, [](RewardedPayoutTest& t) {
                 // The panel going down is the sign here, and the animation must stay hidden, or
                 // the probe for id 22 would answer as well.
                 return int(Self(t).MoneyDelta() == UIGame::kFreeCash &&
                            !Self(t).shop->shopItems[0].notEnoughMoneyPanel->activeSelf());
             }},
            {24, [](RewardedPayoutTest& t) { return int(Hud(t).IsInvoking("SkipNow")); }},
            {25, [shown](RewardedPayoutTest& t) { return int(shown(Hud(t).characterPanelTitleForPod)); }},
            {26, [shown](RewardedPayoutTest& t) {
                 // Ids 26 and 28 show the same title. This one leaves the two-character panel up,
                 // the other takes it down, so each probe has to check both parts.
                 return int(shown(Hud(t).characterPanelTitleForButton) && shown(Hud(t).twoCharacterPanel));
             }},
            {27, [shown](RewardedPayoutTest& t) {
                 return int(Hud(t).currentLevelObjective->setupCalls == 1 && !shown(Hud(t).enterArenaButton));
             }},
            {28, [shown](RewardedPayoutTest& t) {
                 return int(shown(Hud(t).characterPanelTitleForButton) && !shown(Hud(t).twoCharacterPanel));
             }},
            {29, [](RewardedPayoutTest& t) { return int(Self(t).results->arenaRetries); }},
            {30, [](RewardedPayoutTest& t) { return int(Self(t).heroOffer->adCounter); }},
            {31, [](RewardedPayoutTest& t) { return int(Self(t).combat->skillsUsed); }},
        };
    }
    static ProbeAccess& Self(RewardedPayoutTest& t) { return static_cast<ProbeAccess&>(t); }
    static UIGame& Hud(RewardedPayoutTest& t) { return *Self(t).hud; }
};

class RewardDispatch : public RewardedPayoutTest, public testing::WithParamInterface<int> {};

// Pays a ticket directly, with no ad in between, then asks the whole list of probes. `own` is the
// answer for the paid id and `total` the sum: for id 5 both must be 1, for id 0 both must be 0. A
// payout that also moves another target lifts total above own.
TEST_P(RewardDispatch, EachIdReachesItsTargetOnceAndTheHudButtonFollowsTheSwitch) {
    LoadGameWithTargets();
    // A target of one ad lets id 15 pay on this single ticket; with a higher target it would only
    // count, and its probe would see no gems.
    counters->Rewarded_Configurations = {{RewardedType::Gems100, 1, 0}};
    AdsManager::canShowGpAd = true;
    const int id = GetParam();
    Data_Darnwick::Pay(RewardTicket{id, "placement", RewardedType::Gems100, 0});
    int total = 0, own = 0;
    for (const Target& t : ProbeAccess::Targets()) {
        const int n = t.reached(*this);
        total += n;
        if (t.id == id) own = n;
    }
    EXPECT_EQ(own, id >= 1 && id <= 31 ? 1 : 0);
    EXPECT_EQ(total, own) << "no other target moved";
    // Holds for ids 0 and 32 as well: BuildTargets made the button hidden, so Pay has to refresh
    // it even when the id has no target.
    EXPECT_TRUE(hud->repeatingAd->activeSelf()) << "the HUD's ad button is shown while the switch is on";
}

// Range leaves out its end, so this runs ids 0 to 32. The first and last lie just outside the
// valid 1 to 31 and must pay nothing.
INSTANTIATE_TEST_SUITE_P(Ids, RewardDispatch, testing::Range(0, 33));

TEST_F(RewardedPayoutTest, TheHudAdButtonHidesWhenTheSwitchIsOff) {
    LoadGameWithTargets();
    // Shown first because BuildTargets leaves it hidden; otherwise the check below would pass
    // without Pay having done anything.
    hud->repeatingAd->SetActive(true);
    AdsManager::canShowGpAd = false;
    Data_Darnwick::Pay(RewardTicket{2, "double_reward"});
    EXPECT_FALSE(hud->repeatingAd->activeSelf());
}

TEST_F(RewardedPayoutTest, ARewardEarnedOnTheWorkerThreadIsPaidOnceOnTheMainThread) {
    // Set before the configuration is applied, so that the first load already answers from the
    // worker thread and not only the show.
    Direct().script(AdFormat::Rewarded).thread = engine::CallbackThread::Worker;
    SetPriorities(AdPriority::AdmobAds);
    ApplyConfiguration();
    // A worker answers in its own real time, which a fixed number of frames cannot promise to
    // cover. The test therefore steps until the result is there, here and again for the payment
    // below.
    ASSERT_TRUE(StepUntil([&] { return admob->IsRewardedAvailable(); }));
    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::thread::id> payers;
    // Notes the thread of every change to the money balance, so the size of the list tells how
    // often it was paid and its entry tells from where.
    PlayerInfoManager::AddOnValueChangedEvent(PlayerInfoType::Money, [&](int32_t) {
        payers.push_back(std::this_thread::get_id());
    });
    Data_Darnwick::currentAdId = 1;
    ads->ShowRewarded("gameplay_cash");
    ASSERT_TRUE(StepUntil([&] { return MoneyDelta() != 0; }));
    // The first payment is in by now. Thirty more frames, with real milliseconds between them,
    // give a second one time to arrive before the checks for exactly 1000 and a single change.
    for (int i = 0; i < 30; ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(MoneyDelta(), 1000);
    ASSERT_EQ(payers.size(), 1u);
    EXPECT_EQ(payers[0], main);
    EXPECT_EQ(Settings().GetInt("Money"), PlayerInfoManager::Money()) << "the mirror holds the new balance";
}

// No UIGame exists in this scene, so the payout has to add the money without a HUD and show the
// animation held by MainMenuManager.
TEST_F(RewardedPayoutTest, InTheMenuTheCashRewardPaysWithoutAHud) {
    GameObject* animation = nullptr;
    LoadScene("Menu", [&] {
        auto* menu = GameObject::Create("MainMenuManager")->AddComponent<MainMenuManager>();
        animation = GameObject::Create("MoneyAnimation");
        animation->SetActive(false);
        menu->MoneyAnimation = engine::Ref<GameObject>(animation);
    });
    SetPriorities(AdPriority::AdmobAds);
    ApplyConfiguration();
    Watch(1, "menu_cash");
    EXPECT_EQ(MoneyDelta(), 1000);
    EXPECT_TRUE(animation->activeSelf());
}

// A presenter holds every full-screen show open until the test closes it.
class HeldShowsTest : public RewardedPayoutTest {
protected:
    // Turns instant shows into ones that wait: `closes` collects one callback for each show in the
    // order of opening, and a reward comes only when its show is closed. The presenter has to be
    // in place before a test shows anything.
    void SetUp() override {
        RewardedPayoutTest::SetUp();
        engine::SdkModule::Get().presenter = [this](const std::string&, std::function<void()> close) {
            closes.push_back(std::move(close));
        };
        SetPriorities(AdPriority::MaxAds);
        ApplyConfiguration();
        // An open show has used up its ad, so a test with two rewarded shows at the same time
        // needs another one loaded beforehand.
        Mediation().Load(AdFormat::Rewarded, max->MaxRewardedID.value, {}, {});  // a second ad ready
        Settle();
    }
    // `show` counts from 0 in the order of opening, and shows may be closed in another order.
    // Asking for one that never opened throws from at() instead of passing quietly.
    void Close(size_t show) {
        closes.at(show)();
        Settle();
    }
    std::vector<std::function<void()>> closes;
};

// Two shows overlap. Id 22 asks for cash, then id 3 for diamonds, and the second ticket replaces
// the first. Closing the later show pays 10 gems and uses the ticket up; closing the earlier one
// afterwards finds none left.
TEST_F(HeldShowsTest, TheLastRequestWinsAndASecondRewardPaysNothing) {
    Data_Darnwick::currentAdId = 22;
    ads->ShowRewarded("cash_gameplay");
    // Loaded between the two requests, so the first show outlives a scene change and there is a
    // HUD on which a wrong cash payout would be seen.
    LoadGameWithTargets();
    Data_Darnwick::currentAdId = 3;
    ads->ShowRewarded("gameplay_diamond");
    ASSERT_EQ(closes.size(), 2u);
    Close(1);
    EXPECT_EQ(GemsDelta(), 10);
    EXPECT_EQ(MoneyDelta(), 0) << "the earlier cash request paid nothing";
    EXPECT_EQ(Data_Darnwick::currentAdId, 3);
    Close(0);  // its reward comes late: the ticket was paid already
    EXPECT_EQ(GemsDelta(), 10);
    EXPECT_EQ(MoneyDelta(), 0);
    EXPECT_FALSE(hud->CashAnimation->activeSelf()) << "no HUD cash payout";
}

TEST_F(HeldShowsTest, ARewardAfterARequestThatShowedNothingPaysNothing) {
    Data_Darnwick::currentAdId = 1;
    ads->ShowRewarded("menu_cash");
    // Dropped to zero only after the first show has opened. From here on a load brings nothing, so
    // the ads used up below are not replaced.
    Mediation().script(AdFormat::Rewarded).fillRate = 0;
    Direct().script(AdFormat::Rewarded).fillRate = 0;
    // Each round takes at most one ready ad from each network, and asks the wrappers directly,
    // past the facade whose ticket is under test.
    for (int i = 0; i < 3; ++i) {  // empties both networks (their shows stay open)
        if (Mediation().IsReady(AdFormat::Rewarded, max->MaxRewardedID.value)) max->ShowRewardedMax("drain");
        if (admob->IsRewardedAvailable()) admob->ShowRewardedAdmob("drain");
        Settle();
    }
    ads->ShowRewarded("menu_diamond");  // nothing to show: the first ticket is gone, no new one
    EXPECT_FALSE(AdsManager::rewardTicket().has_value());
    // Closes the very first show, which did earn its reward. With its ticket dropped by the failed
    // request, the reward has nothing to pay.
    Close(0);
    EXPECT_EQ(MoneyDelta(), 0);
    EXPECT_EQ(GemsDelta(), 0);
}

TEST_F(RewardedPayoutTest, ALevelUnlockAdUnlocksItsLevelAndMovesNoPack) {
    // Cash1000 needs a single ad and is also the last pack chosen, so a level ad mistaken for a
    // pack ad would pay at once and show up in the money check.
    counters->Rewarded_Configurations = {{RewardedType::Gems100, 3, 0}, {RewardedType::Cash1000, 1, 0}};
    GlobalConstant::RewardType = RewardedType::Cash1000;
    auto* levels = GameObject::Create("LevelSelection")->AddComponent<LevelSelection>();
    SetPriorities(AdPriority::AdmobAds);
    ApplyConfiguration();
    levels->WatchVideo(4);
    levels->numToUnlockLevel = 7;  // the ticket keeps the level asked for
    Settle();
    EXPECT_EQ(Preferences::Instance().GetLevelUnlock(), 5);  // button 4 unlocked: a count of five
    EXPECT_EQ(Settings().GetInt("Gems100Count"), 0);
    EXPECT_EQ(Settings().GetInt("Cash1000Count"), 0);
    EXPECT_EQ(MoneyDelta(), 0);
}

TEST_F(RewardedPayoutTest, APackRequestPaysItsPackThoughTheLastPackChangedSince) {
    // Both packs need just one ad. If the payout followed the global RewardType instead of the
    // ticket, the Gems200 pack would pay and the gems check would fail.
    counters->Rewarded_Configurations = {{RewardedType::Cash5000, 1, 0}, {RewardedType::Gems200, 1, 0}};
    SetPriorities(AdPriority::AdmobAds);
    ApplyConfiguration();
    counters->ShowRewarded(RewardedType::Cash5000);
    // Changed after the request but before its callbacks have run, the moment at which a ticket
    // and the global can disagree.
    GlobalConstant::RewardType = RewardedType::Gems200;
    Settle();
    EXPECT_EQ(MoneyDelta(), 5000);
    EXPECT_EQ(GemsDelta(), 0);
}

TEST_F(RewardedPayoutTest, APackOfThreeAdsCountsOnItsLabelAndPaysOnTheThird) {
    counters->Rewarded_Configurations = {{RewardedType::Cash5000, 3, 0}};
    GameObject* button = GameObject::Create("Cash5000");
    // The label is a child of the object that is handed over as CurrentButton below, as price
    // texts under a pack's button.
    GameObject* price = GameObject::Create("Price", &button->transform());
    auto* text = price->AddComponent<engine::Text>();
    auto* label = price->AddComponent<LocalPrice>();
    label->Rewrad_Type = RewardedType::Cash5000;
    Step();
    EXPECT_EQ(text->text, "Watch 0/3");
    SetPriorities(AdPriority::AdmobAds);
    ApplyConfiguration();
    // The third label is back at 0/3 because reaching the target pays and clears the count in one
    // go: 3/3 is not a state to wait for. Counts and labels therefore run 1, 2, 0.
    const char* labels[] = {"Watch 1/3", "Watch 2/3", "Watch 0/3"};
    const int counts[] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        counters->CurrentButton = engine::Ref<GameObject>(button);
        counters->ShowRewarded(RewardedType::Cash5000);
        Settle();
        EXPECT_EQ(text->text, labels[i]);
        // Read with a default of -1, so that the third round proves a stored 0 and not a missing
        // key.
        EXPECT_EQ(Settings().GetInt("Cash5000Count", -1), counts[i]);
        EXPECT_EQ(MoneyDelta(), i == 2 ? 5000 : 0);
    }
    EXPECT_EQ(Settings().GetInt("Money"), PlayerInfoManager::Money());
}

// `storedCount` is the number of ads saved before the payment, `money` the expected change in
// balance, and `countAfter` what the store must hold afterwards.
struct PackCase {
    const char* name;
    std::vector<RewradedConfigurations> packs;
    int storedCount;
    int money;
    int countAfter;
};
class PackEdges : public RewardedPayoutTest, public testing::WithParamInterface<PackCase> {};

// Pays the ticket directly, without a network, so the outcome rests only on the configured packs
// and the stored count.
TEST_P(PackEdges, PaysOnlyAMatchingPackOnceItsTargetIsReached) {
    counters->Rewarded_Configurations = GetParam().packs;
    Settings().SetInt("Cash5000Count", GetParam().storedCount);
    Data_Darnwick::Pay(RewardTicket{15, "Cash5000", RewardedType::Cash5000, 0});
    EXPECT_EQ(MoneyDelta(), GetParam().money);
    EXPECT_EQ(GemsDelta(), 0);
    EXPECT_EQ(Settings().GetInt("Cash5000Count"), GetParam().countAfter);
    EXPECT_EQ(Settings().GetInt("Gems100Count"), 0) << "no other pack moved";
}

// LoweredTarget has 4 ads stored while the pack now asks for 3. The next ad makes 5, which is past
// the target and still pays 5000 and clears the count; a check for exactly 3 would never pay. In
// the other two cases no pack matches, so nothing is paid or counted.
INSTANTIATE_TEST_SUITE_P(
    Packs, PackEdges,
    testing::Values(PackCase{"LoweredTarget", {{RewardedType::Cash5000, 3, 4}}, 4, 5000, 0},
                    PackCase{"NoMatchingPack", {{RewardedType::Gems100, 1, 0}}, 0, 0, 0},
                    PackCase{"EmptyList", {}, 0, 0, 0}),
    [](const testing::TestParamInfo<PackCase>& i) { return std::string(i.param.name); });

// The first OnSkill finds no charge and only asks for an ad. The reward then fills the power up to
// 5 and runs the skill again, which leaves one use and 4 charges.
TEST_F(RewardedPayoutTest, ASkillRewardRefillsTheCurrentPowersChargesAndUsesTheSkill) {
    LoadGameWithTargets();
    SetPriorities(AdPriority::AdmobAds);
    ApplyConfiguration();
    combat->OnSkill();  // power 2, "skill_1" is 0: it asks for the ad
    EXPECT_EQ(Data_Darnwick::currentAdId, 31);
    Settle();
    EXPECT_EQ(combat->skillsUsed, 1) << "the skill ran again";
    EXPECT_EQ(Settings().GetInt("skill_1"), 4) << "5 charges, one used";
}

}  // namespace
