// The card shop: ad cards counted down to their price, money cards charged
// once through the player info, five-minute hero trials that end with the
// selected hero back, the texts of its buttons and timers, the tutorial's
// steps and the cards built afresh at each enabling.
#include <string>
#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/storage/StoredSettings.h"
#include "engine/time/Time.h"
#include "engine/ui/UiBuild.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/missions/TutorialManager.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/ui/hud/CharacterButton.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/shop/Shop.h"
#include "tests/support/Headless.h"

using namespace engine;
using Game::Shop::New::Shop;
using Game::Shop::New::ShopCategories;
using Game::Shop::New::ShopItemCard;
using Game::Shop::New::ShopItemDetails;
using Game::Shop::New::ShopItems;

namespace {

// Drives the card shop from purchase to equip through its public calls and reads the outcome in
// stored settings, screen parts and a list of hero swaps. Build makes the shop inactive, fills its
// categories and enables it, which creates the cards. A test then shows a card, and SelectItem or
// SelectItemTemporary acts on the card shown. For ad cards these calls just request the ad, and
// the tests call GiveItem or GiveItemTemporary themselves in place of the reward. Keys and
// balances that must be in place when the shop wakes are written before Build.
StoredSettings& S() { return StoredSettings::Current(); }

// A shop of three categories, each of the prices given, with every screen part
// it shows or fills; hero swaps are recorded.
class CardShopTest : public test::HeadlessTest {
protected:
    // Stops short of the shop, so a test can store keys or a balance before calling Build.
    void SetUp() override {
        HeadlessTest::SetUp();
        GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
        ads = GameObject::Create("Ads")->AddComponent<AdsManager>();
        canvas = ui::CreateCanvas("Canvas").rectTransform();
        Step();
    }

    // A price above 0 is money, 0 is owned from the start, and a negative one is a number of ads:
    // -3 means three ads. The default list for skills and gadgets has one of each kind.
    void Build(const std::vector<int32_t>& heroPrices, const std::vector<int32_t>& otherPrices = {0, 500, -3}) {
        GameObject* g = GameObject::Create("CardShop");
        g->SetActive(false);
        shop = g->AddComponent<Shop>();
        // Records the hero index instead of swapping a player, so the tests can check both that a
        // swap happened and in which order.
        shop->heroSwitch = [this](int32_t i) { swaps.push_back(i); };
        shop->currencyText = Ref<Text>(&Label("Money"));
        const ShopCategories cats[] = {ShopCategories::Hero, ShopCategories::Skill, ShopCategories::Gadget};
        for (ShopCategories c : cats) {
            ShopItems items;
            items.shopCategory = c;
            items.shopCategoryName = Game::Shop::New::CategoryName(c);
            // The same nine pointers are filled again for each category. After Build they point to
            // the gadgets' parts, so the tests reach theirs through Heroes() and Skills().
            for (GameObject** part : {&panel, &view3D, &buy, &adButton, &tryButton, &equip, &equipped, &poor, &trial}) {
                *part = &ui::CreateRect("Part", *canvas, {}, {}, {10, 10}).gameObject();
                (*part)->SetActive(false);
            }
            items.shopCategoryPanel = Ref<GameObject>(panel);
            items.item3D = Ref<GameObject>(view3D);
            items.shopCategoryBuy = Ref<GameObject>(buy);
            items.shopCategoryUnlockWithAd = Ref<GameObject>(adButton);
            items.shopCategoryUnlockWithAdTemporary = Ref<GameObject>(tryButton);
            items.shopCategoryEquip = Ref<GameObject>(equip);
            items.shopCategoryEquiped = Ref<GameObject>(equipped);
            items.notEnoughMoneyPanel = Ref<GameObject>(poor);
            items.temporaryUnlockPanel = Ref<GameObject>(trial);
            items.temporaryUnlockText = Ref<Text>(&Label("Trial"));
            items.shopCategoryAdPrice = Ref<Text>(&Label("AdPrice"));
            items.shopCategoryBuyPrice = Ref<Text>(&Label("BuyPrice"));
            items.shopItemName = Ref<Text>(&Label("Name"));
            items.shopSpecs1Text = Ref<Text>(&Label("Specs1"));
            // The cards are created as children of this object, where the test of repeated
            // enabling counts them.
            items.shopCategoryContent = Ref<GameObject>(&ui::CreateRect("Content", *canvas, {}, {}, {10, 10}).gameObject());
            const std::vector<int32_t>& prices = c == ShopCategories::Hero ? heroPrices : otherPrices;
            for (size_t k = 0; k < prices.size(); ++k) {
                ShopItemDetails d;
                d.name = items.shopCategoryName + std::to_string(k);
                d.price = prices[k];
                d.canTry = true;
                d.specifications = {20.f, 30.f, 40.f};
                // Covers a whole number, zero and a fraction, the three forms the specification
                // text has to write.
                d.specificationsplus = {5.f, 0.f, 2.5f};
                items.shopItemPrefebs.push_back(d);
            }
            // Moved into the shop, so items must not be read after this line.
            shop->shopItems.push_back(std::move(items));
        }
        // Enabling comes last, because the cards are built from the categories as they stand at
        // that moment.
        g->SetActive(true);
        Step();
    }
    Text& Label(const char* name) { return ui::CreateText(name, *canvas, {}, {}, {10, 10}, "", 20); }
    // The positions follow the order of cats in Build: heroes at 0, skills at 1, gadgets at 2.
    ShopItems& Heroes() { return shop->shopItems[0]; }
    ShopItems& Skills() { return shop->shopItems[1]; }
    // The index must belong to an entry of the category, since the pointer is dereferenced right
    // away.
    ShopItemCard& Card(ShopCategories c, int32_t i) { return *shop->Card(c, i); }
    void Show(ShopCategories c, int32_t i) { Card(c, i).ShowItem(); }
    // A reference that was never set counts as hidden.
    static bool Shown(const Ref<GameObject>& g) { return g.get() && g.get()->activeSelf(); }
    std::string LastRequest() const { return ads->rewardedRequests.empty() ? "" : ads->rewardedRequests.back(); }

    AdsManager* ads = nullptr;
    RectTransform* canvas = nullptr;
    Shop* shop = nullptr;
    std::vector<int32_t> swaps;
    GameObject *panel = nullptr, *view3D = nullptr, *buy = nullptr, *adButton = nullptr, *tryButton = nullptr,
               *equip = nullptr, *equipped = nullptr, *poor = nullptr, *trial = nullptr;
};

TEST_F(CardShopTest, ThreeAdsOwnSelectAndSwapToAHeroPricedMinusThree) {
    Build({0, -3});
    Show(ShopCategories::Hero, 1);
    EXPECT_EQ(Heroes().shopCategoryAdPrice->text, "免费 (0/3)");
    EXPECT_TRUE(Shown(Heroes().shopCategoryUnlockWithAd));
    EXPECT_FALSE(Shown(Heroes().shopCategoryBuy));
    // Requests the ad and grants nothing yet; the calls to GiveItem below play the reward.
    shop->SelectItem();
    EXPECT_EQ(Data_Darnwick::currentAdId, Shop::kBuyReward);
    EXPECT_EQ(LastRequest(), "hero_1");
    const struct {
        int32_t stored;
        const char* text;
    } steps[] = {{-1, "免费 (1/3)"}, {-2, "免费 (2/3)"}};
    // Watched ads are stored as a negative count: 0, -1, -2. The card is owned when the count
    // equals its price of -3.
    for (const auto& step : steps) {
        shop->GiveItem();
        EXPECT_EQ(S().GetInt("Hero1"), step.stored);
        EXPECT_EQ(Heroes().shopCategoryAdPrice->text, step.text);
        EXPECT_TRUE(swaps.empty()) << "no swap before the card is owned";
    }
    shop->GiveItem();
    // The third ad makes the stored count equal to the price, and the same call also selects the
    // hero and swaps to it.
    EXPECT_EQ(S().GetInt("Hero1"), -3);
    EXPECT_TRUE(Card(ShopCategories::Hero, 1).IsOwned());
    EXPECT_EQ(S().GetInt("SelectedHero"), 1);
    EXPECT_EQ(swaps, std::vector<int32_t>{1});
    EXPECT_TRUE(Shown(Heroes().shopCategoryEquip));
    EXPECT_FALSE(Shown(Heroes().shopCategoryUnlockWithAd));
}

TEST_F(CardShopTest, TheAdButtonCountsOnlyCardsOfTwoAdsOrMore) {
    const struct {
        int32_t price, watched;
        // One ad needs no counter, so -1 shows the plain word, and so does 0. From -2 on the
        // watched ads and the price without its sign are added, so -5 with 4 watched ends in
        // (4/5).
        const char* text;
    } cases[] = {{-1, 0, "免费"}, {0, 0, "免费"}, {-2, 1, "免费 (1/2)"}, {-3, 0, "免费 (0/3)"}, {-5, 4, "免费 (4/5)"}};
    for (const auto& c : cases) EXPECT_EQ(Shop::AdPriceText(c.price, c.watched), c.text) << c.price;
}

TEST_F(CardShopTest, ACardPricedZeroIsOwnedFromTheStartAndShowsEquip) {
    Build({0, 0, -1});
    Show(ShopCategories::Hero, 1);
    // Nothing is stored for this hero. A missing key reads as 0, which equals the price.
    EXPECT_TRUE(Card(ShopCategories::Hero, 1).IsOwned());
    EXPECT_TRUE(Shown(Heroes().shopCategoryEquip));
    EXPECT_FALSE(Shown(Heroes().shopCategoryBuy));
    EXPECT_FALSE(Shown(Heroes().shopCategoryUnlockWithAd));
    Show(ShopCategories::Hero, 2);
    EXPECT_EQ(Heroes().shopCategoryAdPrice->text, "免费");
}

TEST_F(CardShopTest, AMoneyCardIsChargedOnceThroughThePlayerInfo) {
    const struct {
        int32_t balance, mirror;
        bool bought;
    } cases[] = {{499, 499, false}, {500, 500, true}, {100, 10000, false}, {600, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.balance);
        // Removes the purchase of the case before, which would otherwise leave the hero owned. It
        // comes before SetMoney so that the new balance stays.
        S().DeleteAll();
        PlayerInfoManager::SetMoney(c.balance);
        // Written after SetMoney, so that this value stands when the shop opens.
        S().SetInt("Money", c.mirror);  // an edited mirror decides nothing
        swaps.clear();
        Build({0, 500});
        Show(ShopCategories::Hero, 1);
        shop->SelectItem();
        EXPECT_EQ(S().GetInt("Hero1"), c.bought ? 500 : 0);
        EXPECT_EQ(PlayerInfoManager::Money(), c.bought ? c.balance - 500 : c.balance);
        if (c.bought) {
            EXPECT_EQ(S().GetInt("Money"), c.balance - 500) << "the mirror shows the new balance";
        }
        EXPECT_EQ(Shown(Heroes().notEnoughMoneyPanel), !c.bought);
        // The refusal panel takes the place of the 3D view, and hiding the panel brings the view
        // back.
        EXPECT_EQ(Shown(Heroes().item3D), c.bought);
        EXPECT_EQ(swaps, c.bought ? std::vector<int32_t>{1} : std::vector<int32_t>{});
        if (!c.bought) {
            shop->HideNotEnoughMoneyPanel();
            EXPECT_FALSE(Shown(Heroes().notEnoughMoneyPanel));
            EXPECT_TRUE(Shown(Heroes().item3D));
        }
        shop->gameObject().SetActive(false);
        Object::Destroy(&shop->gameObject());
        // Lets the old shop go before the next case builds another one.
        Step();
    }
}

TEST_F(CardShopTest, BoughtAndSelectedCardsSurviveARestart) {
    PlayerInfoManager::SetMoney(600);
    // The shop is built with the same prices before and after the restart, because ownership is
    // recognised by comparing the stored value with the price.
    Build({0, 500}, {0, -1, 500});
    Show(ShopCategories::Hero, 1);
    shop->SelectItem();
    Show(ShopCategories::Skill, 1);
    shop->SelectItem();
    shop->GiveItem();  // the skill's one ad
    // The objects go with the engine while the stored settings remain. The services and the canvas
    // have to be made again, and the old pointers must not be used.
    RestartEngine();
    GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
    ads = GameObject::Create("Ads")->AddComponent<AdsManager>();
    canvas = ui::CreateCanvas("Canvas").rectTransform();
    Step();
    // Drops the swap made by the purchase, so the check at the end sees swaps from waking alone.
    swaps.clear();
    Build({0, 500}, {0, -1, 500});
    EXPECT_TRUE(shop->IsOwned(ShopCategories::Hero, 1));
    EXPECT_EQ(shop->Selected(ShopCategories::Hero), 1);
    EXPECT_TRUE(shop->IsOwned(ShopCategories::Skill, 1));
    EXPECT_EQ(shop->Selected(ShopCategories::Skill), 1);
    // 600 minus the 500 paid for the hero. The skill cost an ad and no money.
    EXPECT_EQ(PlayerInfoManager::Money(), 100);
    EXPECT_TRUE(swaps.empty()) << "the player manager places the selected hero itself";
}

TEST_F(CardShopTest, TheTrialTextFloorsTheSecondsLeft) {
    const struct {
        float left;
        // The part of a second is cut off: 299.6 becomes 299, which is 4 minutes and 59 seconds.
        // Below zero the text stays at 00:00.
        const char* text;
    } cases[] = {{300.f, "05:00"}, {299.6f, "04:59"}, {60.f, "01:00"}, {59.99f, "00:59"}, {0.4f, "00:00"}, {-1.f, "00:00"}};
    for (const auto& c : cases) EXPECT_EQ(Shop::TrialText(c.left), c.text) << c.left;
}

TEST_F(CardShopTest, AHeroTrialCountsDownThenTheSelectedHeroComesBack) {
    Build({0, 500, 1000});
    S().SetInt("SelectedHero", 0);
    // Opened first, so that the closing below is a real change.
    shop->ShowShopPanel(0);
    Show(ShopCategories::Hero, 2);
    shop->SelectItemTemporary();
    EXPECT_EQ(Data_Darnwick::currentAdId, Shop::kTrialReward);
    EXPECT_EQ(LastRequest(), "temp_hero_2");
    shop->GiveItemTemporary();
    EXPECT_EQ(S().GetInt("tempHero", -1), 2);
    EXPECT_EQ(swaps, std::vector<int32_t>{2});
    EXPECT_FALSE(shop->IsOpen()) << "the trial closes the shop";
    Step();
    EXPECT_TRUE(Shown(Heroes().temporaryUnlockPanel));
    // The text is floored, so 05:00 after a frame means that it was written before that frame's
    // time was taken off.
    EXPECT_EQ(Heroes().temporaryUnlockText->text, "05:00");
    Heroes().currentItemTimer = 299.6f;
    Step();
    EXPECT_EQ(Heroes().temporaryUnlockText->text, "04:59");
    // Less than a frame is left; two frames give the timer room to run out and the trial to end.
    Heroes().currentItemTimer = 0.01f;
    Step(2);
    EXPECT_EQ(S().GetInt("tempHero", 0), -1);
    // The first entry is the swap to the trial hero, the second the return when its time is up.
    EXPECT_EQ(swaps, (std::vector<int32_t>{2, 0})) << "back to the selected hero";
    EXPECT_FALSE(Shown(Heroes().temporaryUnlockPanel));
}

TEST_F(CardShopTest, ASkillTrialNeverCountsAndEndsWhenTheShopOpens) {
    Build({0}, {0, 500, -3});
    shop->ShowShopPanel(1);
    Show(ShopCategories::Skill, 1);
    shop->GiveItemTemporary();
    EXPECT_EQ(S().GetInt("tempSkill", -1), 1);
    StepSeconds(2.0);
    // The timer still holds its full starting value after 2 s, so a skill trial lasts until the
    // shop is opened.
    EXPECT_FLOAT_EQ(Skills().currentItemTimer, Shop::kTrialTime);
    EXPECT_EQ(S().GetInt("tempSkill", -1), 1);
    EXPECT_TRUE(swaps.empty()) << "a skill swaps no hero";
    shop->ShowShopPanel(1);
    EXPECT_EQ(S().GetInt("tempSkill", 0), -1);
}

TEST_F(CardShopTest, OpeningTheShopDuringAHeroTrialSwapsBackToTheSelectedHero) {
    Build({0, 500, 1000});
    S().SetInt("SelectedHero", 1);
    // Stores the price of 500, so the selected hero is also an owned one.
    S().SetInt("Hero1", 500);
    Show(ShopCategories::Hero, 2);
    shop->GiveItemTemporary();
    // Drops the swap that started the trial, leaving room for the one made by opening the shop.
    swaps.clear();
    shop->ShowShopPanel(0);
    EXPECT_EQ(S().GetInt("tempHero", 0), -1);
    EXPECT_EQ(swaps, std::vector<int32_t>{1});
    EXPECT_EQ(shop->currentItemIndex, 1) << "the shop opens on the selected card";
    EXPECT_TRUE(Shown(Heroes().shopCategoryEquiped));
}

TEST_F(CardShopTest, EnablingTheShopAgainLeavesOneCardPerEntry) {
    Build({0, 500, -3});
    // With the enabling in Build the shop wakes three times, so cards left over from earlier
    // rounds would raise the count to as many as nine.
    for (int i = 0; i < 2; ++i) {
        shop->gameObject().SetActive(false);
        shop->gameObject().SetActive(true);
        Step();
    }
    int cards = 0;
    for (const auto& child : Heroes().shopCategoryContent->children())
        if (!child->IsPendingDestroy() && child->GetComponent<ShopItemCard>()) ++cards;
    // Cards waiting for destruction may still be among the children, so the loop above leaves them
    // out.
    EXPECT_EQ(cards, 3);
    EXPECT_EQ(Heroes().shopItemCards.size(), 3u);
}

TEST_F(CardShopTest, TheCardsMarksFollowOwnershipTrialAndTheShownCard) {
    Build({0, 500, -3});
    S().SetInt("Hero1", 500);
    // Refreshes the cards without building new ones, so the two references taken next stay valid
    // through the later calls. Enabling the shop would replace the cards.
    shop->SetupStoreItems();
    ShopItemCard& owned = Card(ShopCategories::Hero, 1);
    ShopItemCard& ad = Card(ShopCategories::Hero, 2);
    for (ShopItemCard* c : {&owned, &ad})
        for (Ref<GameObject>* mark : {&c->PurchaseItem, &c->GetFreeItem, &c->PurchasedItem, &c->SelectedItem}) {
            // Gives both cards the four marks that Build leaves unset, so the next refresh has
            // something to show or hide.
            GameObject& m = ui::CreateRect("Mark", *canvas, {}, {}, {1, 1}).gameObject();
            *mark = Ref<GameObject>(&m);
        }
    // Makes the ad card the one shown, which is what its SelectedItem mark follows. Ownership
    // plays no part in that mark.
    shop->currentItemIndex = 2;
    shop->SetupStoreItems();
    EXPECT_TRUE(Shown(owned.PurchasedItem));
    EXPECT_FALSE(Shown(owned.PurchaseItem));
    EXPECT_TRUE(Shown(ad.GetFreeItem));
    EXPECT_TRUE(Shown(ad.SelectedItem));
    EXPECT_FALSE(Shown(owned.SelectedItem));
    S().SetInt("tempHero", 2);
    shop->SetupStoreItems();
    EXPECT_FALSE(Shown(ad.GetFreeItem)) << "a card on trial offers no ad";
    Show(ShopCategories::Hero, 1);
    // The extra value comes first and the base value follows in brackets.
    EXPECT_EQ(Heroes().shopSpecs1Text->text, "+5 [20]");
    EXPECT_EQ(Shop::SpecText(2.5f, 40.f), "+2.5 [40]");
    EXPECT_EQ(Heroes().shopCategoryBuyPrice->text, "500");
    // Specifications are written without a thousands separator, unlike the money text.
    EXPECT_EQ(Shop::SpecText(0.f, 1500.f), "+0 [1500]");
}

TEST_F(CardShopTest, TheMoneyTextShowsTheMirrorWithThousands) {
    S().SetInt("Money", 1234567);
    Build({0});
    Step();
    EXPECT_EQ(shop->currencyText->text, "1,234,567");
}

TEST_F(CardShopTest, TheTutorialStepsThroughTheShopAndEndsWhenItCloses) {
    auto* tutorial = GameObject::Create("Tutorial")->AddComponent<TutorialManager>();
    // A value of 0 sets the tutorial going; left alone it stands at -1, as the idle test below
    // relies on.
    tutorial->tutorialNo = 0;
    Build({0, -3});
    shop->ShowShopPanel(0);
    EXPECT_EQ(tutorial->tutorialNo, 1);
    Show(ShopCategories::Hero, 1);
    EXPECT_EQ(tutorial->tutorialNo, 2);
    // Requesting the ad already completes this step, so the tutorial does not wait for the reward.
    shop->SelectItem();
    EXPECT_EQ(tutorial->tutorialNo, 3);
    // Taken just before closing, so exactly one load must come from the closing itself.
    const int32_t loads = tutorial->loadCalls;
    // -1 names no category and closes the shop.
    shop->ShowShopPanel(-1);
    EXPECT_EQ(S().GetInt(Shop::kTutorialDoneKey), 1);
    EXPECT_EQ(tutorial->loadCalls, loads + 1);
}

TEST_F(CardShopTest, AnIdleTutorialStaysIdle) {
    auto* tutorial = GameObject::Create("Tutorial")->AddComponent<TutorialManager>();
    // tutorialNo is left at its starting value, so the same walk through the shop must neither
    // advance the tutorial nor store it as done.
    Build({0, -3});
    shop->ShowShopPanel(0);
    Show(ShopCategories::Hero, 1);
    shop->SelectItem();
    shop->ShowShopPanel(-1);
    EXPECT_EQ(tutorial->tutorialNo, -1);
    EXPECT_FALSE(S().HasKey(Shop::kTutorialDoneKey));
}

TEST_F(CardShopTest, DamagedStoredIndexesFallBackAndLog) {
    // The category has two cards, so 9 is out of range and the selection falls back to card 0.
    S().SetInt("SelectedHero", 9);
    S().SetInt("Hero1", 7);  // no count of a card priced -3
    Build({0, -3});
    EXPECT_EQ(shop->Selected(ShopCategories::Hero), 0);
    // Asks for at least one message, as the key may be read, and reported, more than once.
    EXPECT_EQ(Log::CountContaining("'SelectedHero' = 9", LogLevel::Warning) > 0, true);
    S().SetInt("tempHero", 5);
    EXPECT_EQ(shop->Trial(ShopCategories::Hero), -1);
    // Read with a default of 0, so -1 proves that the key was written and is not just missing.
    EXPECT_EQ(S().GetInt("tempHero", 0), -1) << "the damaged trial is cleared";
    // 7 cannot be a count towards -3, so it is taken as no ads watched.
    EXPECT_EQ(shop->AdsWatched(ShopCategories::Hero, 1), 0);
    shop->ShowShopPanel(0);
    EXPECT_EQ(shop->currentItemIndex, 0);
}

TEST_F(CardShopTest, BuyingTheOfferedHeroReArmsTheTimedOffer) {
    Build({0, 500, 1000});
    GameObject* hudObject = GameObject::Create("Hud");
    auto* hud = hudObject->AddComponent<Game::UI::UIGame>();
    GameObject* timerObject = GameObject::Create("Timer");
    timerObject->SetActive(false);
    auto* timer = timerObject->AddComponent<Game::UI::CharacterButtonTimer>();
    timer->itemIndexes = {1, 2};
    timer->itemTimers = {100, 200};
    // Two empty pictures, because the tables must be as long as the hero list or the offer is
    // refused.
    timer->itemRender = {nullptr, nullptr};
    timer->itemUnlockAds = {3, 3};
    hud->characterTimer = Ref<GameObject>(timerObject);
    // Enabled after Build, so the offer can ask the shop which heroes are owned. None but the free
    // hero is, so it starts with hero 1.
    timerObject->SetActive(true);
    Step();
    ASSERT_EQ(timer->itemIndex, 1);
    PlayerInfoManager::SetMoney(1000);
    Show(ShopCategories::Hero, 1);
    shop->SelectItem();
    // No frame is stepped after the purchase, so buying hero 1 must itself make the offer pick
    // again. It takes the second entry, hero 2 with 200 s.
    EXPECT_EQ(timer->itemIndex, 2) << "the offer moved on to the next hero not owned";
    EXPECT_EQ(timer->currentTimer, 200);
}

}  // namespace
