// The HUD's hero offers and the street's hero boxes: the timed offer takes
// the first listed hero not owned and unlocks it when its countdown ends, the
// random button never repeats itself nor offers the hero in use, short offer
// tables are refused, and a box of the hero in use stays closed.
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/UiBuild.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/ui/hud/CharacterButton.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/offers/CharacterBox.h"
#include "game/ui/shop/Shop.h"
#include "tests/support/Headless.h"

using namespace engine;
using Game::UI::CharacterButton;
using Game::UI::CharacterButtonTimer;

namespace {

// Plays the hero offers against stored settings and a small shop. The shop supplies names and
// prices, the settings say which heroes are owned, selected or on trial, and the HUD takes the
// hero that an offer hands over. Objects are built inactive and enabled once filled, because
// enabling is when an offer picks its hero and a box checks the hero in use. The tests therefore
// write their keys before that call. The settings are fetched anew on each use and not kept in the
// fixture.
StoredSettings& S() { return StoredSettings::Current(); }

// Five hero cards priced 0, 100, 200, 300, 400 and a HUD with its hero panel.
class HeroOffersTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
        ads = GameObject::Create("Ads")->AddComponent<AdsManager>();
        canvas = ui::CreateCanvas("Canvas").rectTransform();
        GameObject* shopObject = GameObject::Create("CardShop");
        shopObject->SetActive(false);
        shop = shopObject->AddComponent<Game::Shop::New::Shop>();
        // No player exists here, so a swap does nothing. The tests look at the stored keys and the
        // HUD instead.
        shop->heroSwitch = [](int32_t) {};
        Game::Shop::New::ShopItems heroes;
        for (int i = 0; i < 5; ++i) {
            Game::Shop::New::ShopItemDetails d;
            d.name = "Hero" + std::to_string(i);
            // A price of 100 times the index lets a stored value tell its hero: 300 can only
            // belong to hero 3.
            d.price = 100 * i;
            d.specifications = {20.f, 30.f, 40.f};
            // Differs per position, so a text filled from the wrong specification shows a wrong
            // number.
            d.specificationsplus = {5.f, 6.f, 7.f};
            heroes.shopItemPrefebs.push_back(d);
        }
        shop->shopItems.push_back(heroes);
        shopObject->SetActive(true);
        GameObject* hudObject = GameObject::Create("Hud");
        hudObject->SetActive(false);
        hud = hudObject->AddComponent<Game::UI::UIGame>();
        hud->characterPanel = Ref<GameObject>(&Part("Panel", false));
        hud->characterNameText = Ref<Text>(&ui::CreateText("Name", *canvas, {}, {}, {10, 10}, ""));
        hud->openCharacterBoxButton = Ref<GameObject>(&Part("OpenBox", false));
        hudObject->SetActive(true);
        Step();
    }
    // Makes a bare object that the HUD or an offer can show and hide; the tests read nothing but
    // its active state.
    GameObject& Part(const char* name, bool shown) {
        GameObject& g = ui::CreateRect(name, *canvas, {}, {}, {10, 10}).gameObject();
        g.SetActive(shown);
        return g;
    }
    // Builds a timed offer and returns it inactive, so the caller decides when a hero is picked.
    // The lists belong together by position: entry k names a hero, its seconds, its picture and
    // its number of ads.
    CharacterButtonTimer& Timer(std::vector<int32_t> heroes, std::vector<int32_t> timers, size_t pictures,
                                std::vector<int32_t> adsNeeded) {
        GameObject* g = GameObject::Create("Timer");
        g->SetActive(false);
        auto* t = g->AddComponent<CharacterButtonTimer>();
        t->itemIndexes = std::move(heroes);
        t->itemTimers = std::move(timers);
        // The pictures are left empty, because it is their number that is checked against the hero
        // list.
        t->itemRender.resize(pictures);
        t->itemUnlockAds = std::move(adsNeeded);
        t->timerButton = Ref<GameObject>(&Part("TimerButton", false));
        t->timerText = Ref<Text>(&ui::CreateText("Time", *canvas, {}, {}, {10, 10}, ""));
        t->timerUnlockCounterText = Ref<Text>(&ui::CreateText("Counter", *canvas, {}, {}, {10, 10}, ""));
        // The HUD reaches the offer through this reference, for example when a watched ad is
        // counted.
        hud->characterTimer = Ref<GameObject>(g);
        return *t;
    }
    // Ownership is stored as the price itself, so hero 2 is owned once "Hero2" holds 200.
    static void Own(int32_t hero) { S().SetInt("Hero" + std::to_string(hero), 100 * hero); }

    AdsManager* ads = nullptr;
    RectTransform* canvas = nullptr;
    Game::Shop::New::Shop* shop = nullptr;
    Game::UI::UIGame* hud = nullptr;
};

TEST_F(HeroOffersTest, TheTimedOfferSkipsOwnedHeroesAndUnlocksTheNextWhenItsTimeRunsOut) {
    Own(2);
    // Hero 2 is owned, so the second entry is taken: hero 3 with 3 s and 4 ads. Distinct values at
    // that position show that the lists are read at the same index.
    CharacterButtonTimer& t = Timer({2, 3, 4}, {10, 3, 10}, 3, {5, 4, 5});
    t.gameObject().SetActive(true);
    EXPECT_EQ(t.itemIndex, 3);
    EXPECT_EQ(t.currentTimer, 3);
    EXPECT_EQ(t.currentAdCounter, 4);
    EXPECT_EQ(t.timerText->text, "00:03");
    EXPECT_EQ(t.timerUnlockCounterText->text, "免费 (0/4)");
    EXPECT_TRUE(t.timerButton->activeSelf());
    // Slightly over a second, so one tick has surely passed and the second has not.
    StepSeconds(1.05);
    EXPECT_EQ(t.timerText->text, "00:02");
    EXPECT_NE(S().GetInt("Hero3"), 300);
    // 4.05 s in total, well past the offer's 3 s.
    StepSeconds(3.0);
    EXPECT_EQ(S().GetInt("Hero3"), 300) << "owned: the key holds the price";
    EXPECT_EQ(hud->currentCharacterIndex, 3);
    EXPECT_TRUE(hud->characterPanel->activeSelf());
    EXPECT_FALSE(t.gameObject().activeSelf()) << "the panel hides the offer until it is claimed";
}

TEST_F(HeroOffersTest, TheTimedOfferHidesWhenEveryListedHeroIsOwned) {
    for (int32_t h : {1, 2}) Own(h);
    CharacterButtonTimer& t = Timer({1, 2}, {5, 5}, 2, {1, 1});
    t.gameObject().SetActive(true);
    Step();
    EXPECT_FALSE(t.gameObject().activeSelf());
    EXPECT_FALSE(t.timerButton->activeSelf());
    // -1 stands for no offer.
    EXPECT_EQ(t.itemIndex, -1);
}

TEST_F(HeroOffersTest, ShortOfferTablesAreRefusedAndTheOfferStaysHidden) {
    const struct {
        std::vector<int32_t> timers;
        size_t pictures;
        std::vector<int32_t> adsNeeded;
    } cases[] = {{{5}, 2, {1, 1}}, {{5, 5}, 1, {1, 1}}, {{5, 5}, 2, {1}}};
    for (const auto& c : cases) {
        Log::ClearCapture();
        CharacterButtonTimer& t = Timer({1, 2}, c.timers, c.pictures, c.adsNeeded);
        t.gameObject().SetActive(true);
        // Longer than one tick, so an offer that counted in spite of the refusal would show
        // itself.
        StepSeconds(1.5);
        EXPECT_EQ(t.itemIndex, -1);
        EXPECT_FALSE(t.timerButton->activeSelf());
        // Still one message after 1.5 s, so the refusal is logged once and not again in later
        // frames.
        EXPECT_EQ(Log::CountContaining("refused", LogLevel::Error), 1);
        Object::Destroy(&t.gameObject());
        // Destruction waits for the frame, so this step removes the offer before the next case
        // builds its own.
        Step();
    }
}

TEST_F(HeroOffersTest, WatchedAdsUnlockTheOfferedHeroAtOnce) {
    // With 600 s on the clock the countdown cannot end during the test, so the unlock must come
    // from the ads.
    CharacterButtonTimer& t = Timer({1}, {600}, 1, {2});
    t.gameObject().SetActive(true);
    hud->ShowCharacterPanelForTime();
    // Stands for one ad watched to its end. The first of two moves the counter, and the second
    // stores the price.
    hud->GiveCharacterForTime();
    EXPECT_EQ(t.timerUnlockCounterText->text, "免费 (1/2)");
    EXPECT_NE(S().GetInt("Hero1"), 100);
    hud->GiveCharacterForTime();
    EXPECT_EQ(S().GetInt("Hero1"), 100);
}

TEST_F(HeroOffersTest, TheRandomButtonNeverRepeatsItselfNorOffersTheHeroInUse) {
    // Hero 2 is entry 1 of the button's list. currentValue holds the entry and itemIndex the hero,
    // so the two differ by one here.
    S().SetInt("SelectedHero", 2);
    GameObject* g = GameObject::Create("Button");
    g->SetActive(false);
    auto* button = g->AddComponent<CharacterButton>();
    button->itemIndexes = {1, 2, 3, 4};
    button->nameText = Ref<Text>(&ui::CreateText("Name", *canvas, {}, {}, {10, 10}, ""));
    // The value before the first enabling counts as shown last, so the first pick must differ from
    // it too.
    int32_t last = button->currentValue;
    std::vector<int> seen(4, 0);
    for (int i = 0; i < 200; ++i) {
        // Enabling makes the pick, and the object is disabled at the end of each round so that the
        // next one picks again.
        g->SetActive(true);
        EXPECT_NE(button->currentValue, last);
        EXPECT_NE(button->itemIndex, 2);
        EXPECT_EQ(button->nameText->text, "Hero" + std::to_string(button->itemIndex));
        last = button->currentValue;
        ++seen[size_t(last)];
        g->SetActive(false);
    }
    EXPECT_EQ(seen[1], 0) << "entry 1 is the hero in use";
    // Three entries share 200 picks, about 67 each. The bound of 20 is loose enough for chance and
    // still catches an entry that is hardly picked.
    for (int e : {0, 2, 3}) EXPECT_GT(seen[size_t(e)], 20) << e;
    // Hands the shown hero to the HUD before the ad runs, so the reward knows which hero to give.
    button->GetCharacterAd();
    EXPECT_EQ(hud->currentCharacterIndex, button->itemIndex);
    EXPECT_EQ(Data_Darnwick::currentAdId, CharacterButton::kReward);
    ASSERT_FALSE(ads->rewardedRequests.empty());
    EXPECT_EQ(ads->rewardedRequests.back(), CharacterButton::kPlacement);
}

TEST_F(HeroOffersTest, TheRandomButtonEndsWithOneOrNoEligibleEntry) {
    S().SetInt("tempHero", 1);  // the trial hero is the one in use
    GameObject* g = GameObject::Create("Button");
    g->SetActive(false);
    auto* button = g->AddComponent<CharacterButton>();
    button->itemIndexes = {1, 3};
    // Entry 0 counts as shown last and is also the hero in use, which leaves entry 1 as the one
    // choice.
    button->currentValue = 0;
    g->SetActive(true);
    EXPECT_EQ(button->currentValue, 1);
    EXPECT_EQ(button->itemIndex, 3);
    g->SetActive(false);
    Log::ClearCapture();
    g->SetActive(true);  // entry 1 shown last, entry 0 in use: none left
    EXPECT_EQ(button->currentValue, 1) << "the last entry stays";
    EXPECT_EQ(button->itemIndex, 3);
    EXPECT_EQ(Log::CountContaining("no entry", LogLevel::Warning), 1);
}

TEST_F(HeroOffersTest, AHeroBoxOfTheHeroInUseIsClosedUntilAnotherHeroPlays) {
    GameObject* g = GameObject::Create("HeroBox");
    g->SetActive(false);
    g->tag = CharacterBox::kTag;
    auto* collider = g->AddComponent<BoxCollider>();
    collider->SetIsTrigger(true);
    // The visible part is a child, so the box can hide it and go on checking while its own object
    // stays active.
    GameObject* look = GameObject::Create("Look", &g->transform());
    auto* box = g->AddComponent<CharacterBox>();
    box->itemIndex = 3;
    box->nameText = Ref<Text>(&ui::CreateText("Name", *canvas, {}, {}, {10, 10}, ""));
    box->shopSpecs2Text = Ref<Text>(&ui::CreateText("Specs2", *canvas, {}, {}, {10, 10}, ""));
    S().SetInt("tempHero", 3);
    g->SetActive(true);
    EXPECT_FALSE(collider->enabled()) << "the trial hero's box cannot be opened";
    EXPECT_FALSE(look->activeSelf());
    EXPECT_EQ(box->nameText->text, "") << "the texts wait a second";
    StepSeconds(1.1);
    EXPECT_EQ(box->nameText->text, "Hero3");
    // The second specification of hero 3: its extra value 6, then its base value 30 in brackets.
    EXPECT_EQ(box->shopSpecs2Text->text, "+6 [30]");
    S().SetInt("tempHero", -1);  // the trial ended; hero 0 plays
    // The box is not enabled again in between, so it has to notice the change of hero while
    // running.
    StepSeconds(0.2);
    EXPECT_TRUE(collider->enabled());
    EXPECT_TRUE(look->activeSelf());
    g->SetActive(false);
    // Disabling closes the box even though its hero is not in use, so it starts out closed when
    // enabled again.
    EXPECT_FALSE(collider->enabled());
    EXPECT_FALSE(look->activeSelf());
}

}  // namespace
