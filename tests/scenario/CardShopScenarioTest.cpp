// The card shop in the "Game" scene headless, driven through its buttons: the
// HUD's shop button opens the hero panel and pauses the game; a trial of the
// second hero through the stand-in rewarded ad plays that hero with the shop
// closed until its time runs out and the selected hero comes back; with 600
// money the 500 hero is bought, charged once and becomes the player, and the
// purchase survives a reload of the scene. In the street the playing hero
// walks into the gift trigger and a hero box, and the drop lands.
#include "content/scenes/ServicesContent.h"
#include "content/city/CityLayout.h"
#include "content/scenes/game/hud/CardShop.h"
#include "content/scenes/game/streets/GameGiftDrops.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Templates.h"
#include "engine/physics/Rigidbody.h"
#include "engine/sdk/PrivacyGate.h"
#include "engine/sdk/SdkModule.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/events/UiProbe.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/character/player/PlayerManager.h"
#include "game/foundation/GameplayUtils.h"
#include "game/foundation/profile/Preferences.h"
#include "game/services/ads/AdsManager.h"
#include "game/ui/hud/UIGame.h"
#include "game/ui/offers/GiftDrops.h"
#include "game/ui/shop/Shop.h"
#include "tests/scenario/GameSceneFixture.h"

using namespace engine;
using Game::Shop::New::Shop;

namespace {

constexpr const char* kHeroTwoTemplate = "GameHeroTwo";

class CardShopScenario : public test::GameSceneTest {
protected:
    void SetUp() override {
        GameSceneTest::SetUp();
        Preferences::ResetInstance();
        // The start-up scene's services (the ad layer) and the player info, kept across loads.
        engine().RequireModule<SdkModule>();
        StoredSettings::Current().SetString("PPAccepted", "Yes");
        PrivacyGate::SetOpen(true);
        content::AddStartupServices();
        GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
        Step();
        PlayerInfoManager::SetMoney(600);
        LoadGameScene(3);
    }
    void TearDown() override {
        GameSceneTest::TearDown();
        Preferences::ResetInstance();
    }
    static bool Click(const std::string& path) {
        GameObject* g = UiProbe::Find(path);
        return g && UiProbe::Click(*g);
    }
    static std::string Panel(const char* child) { return std::string(content::kCardShopHeroPanel) + "/" + child; }
    // The template the playing hero was made from ("" for the scene's own hero).
    static std::string PlayingHero() {
        auto* players = Game::Character::PlayerManager::TryInstance();
        GameObject* hero = players ? players->currPlayerInstance.get() : nullptr;
        return hero ? Templates::TemplateOf(*hero) : std::string("none");
    }
    static StoredSettings& S() { return StoredSettings::Current(); }
};

TEST_F(CardShopScenario, ATrialPlaysTheHeroUntilItsTimeRunsOutThenTheBoughtHeroBecomesThePlayer) {
    Shop* shop = Shop::instance();
    auto* players = Game::Character::PlayerManager::TryInstance();
    AdsManager* ads = AdsManager::Instance();
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(players, nullptr);
    ASSERT_NE(ads, nullptr);
    const std::string sceneHero = PlayingHero();
    ASSERT_NE(sceneHero, kHeroTwoTemplate);

    // The HUD's button opens the heroes and pauses the game.
    ASSERT_TRUE(Click(content::kHudShopButton));
    Step();
    ASSERT_TRUE(shop->IsOpen());
    EXPECT_TRUE(UiProbe::Find(content::kCardShopHeroPanel)->activeInHierarchy());
    EXPECT_TRUE(GameplayUtils::OnPause());
    EXPECT_EQ(shop->currentItemIndex, 0) << "the shop opens on the selected hero";

    // A trial of the second hero through the stand-in rewarded ad.
    ASSERT_TRUE(Click(Panel("Content/Hero1")));
    EXPECT_EQ(shop->currentItemIndex, 1);
    ASSERT_TRUE(StepUntil([&] { return ads->IsRewardedReady(); }, 20.0)) << "no rewarded ad loaded";
    ASSERT_TRUE(Click(Panel("Try")));
    ASSERT_TRUE(StepUntil([&] { return S().GetInt("tempHero", -1) == 1; }, 10.0)) << "the trial was not paid";
    Step();
    EXPECT_FALSE(shop->IsOpen()) << "the trial closes the shop";
    EXPECT_FALSE(GameplayUtils::OnPause());
    EXPECT_EQ(PlayingHero(), kHeroTwoTemplate);
    EXPECT_NEAR(shop->shopItems[0].currentItemTimer, Shop::kTrialTime, 0.5f);
    StepSeconds(5.0);
    EXPECT_EQ(PlayingHero(), kHeroTwoTemplate) << "the trial hero plays on";
    EXPECT_NEAR(shop->shopItems[0].currentItemTimer, Shop::kTrialTime - 5.f, 0.5f);
    // The rest of the five minutes.
    shop->shopItems[0].currentItemTimer = 1.f;
    StepSeconds(1.5);
    EXPECT_EQ(S().GetInt("tempHero", 0), -1);
    EXPECT_EQ(PlayingHero(), sceneHero) << "the selected hero is back";

    // Bought with 600: charged 500 once, and the hero plays at once.
    ASSERT_TRUE(Click(content::kHudShopButton));
    Step();
    ASSERT_TRUE(Click(Panel("Content/Hero1")));
    ASSERT_TRUE(Click(Panel("Buy")));
    Step();
    EXPECT_EQ(PlayerInfoManager::Money(), 100);
    EXPECT_EQ(S().GetInt("Money"), 100);
    EXPECT_EQ(S().GetInt("Hero1"), 500);
    EXPECT_EQ(S().GetInt("SelectedHero"), 1);
    EXPECT_EQ(PlayingHero(), kHeroTwoTemplate);
    EXPECT_TRUE(UiProbe::Find(Panel("Equipped"))->activeSelf());
    ASSERT_TRUE(Click(Panel("Close")));
    Step();
    EXPECT_FALSE(shop->IsOpen());
    EXPECT_FALSE(GameplayUtils::OnPause());

    // The next start plays the bought hero.
    ASSERT_TRUE(S().Save());
    LoadGameScene(3);
    EXPECT_EQ(PlayingHero(), kHeroTwoTemplate);
    ASSERT_NE(Shop::instance(), nullptr);
    EXPECT_TRUE(Shop::instance()->IsOwned(Game::Shop::New::ShopCategories::Hero, 1));
}

// Puts the playing hero (and its body) at `at`.
void Teleport(Vec3 at) {
    auto* players = Game::Character::PlayerManager::TryInstance();
    GameObject* hero = players ? players->currPlayerInstance.get() : nullptr;
    if (!hero) return;
    hero->transform().SetPosition(at);
    if (auto* body = hero->GetComponent<Rigidbody>()) {
        body->SetPosition(at);
        body->SetVelocity({});
    }
}

TEST_F(CardShopScenario, TheStreetsGiftTriggerHeroBoxAndDropWorkWithThePlayingHero) {
    auto* hud = Game::UI::UIGame::Instance();
    GameObject* gift = GameObject::Find(content::kGiftTriggerObject);
    GameObject* box = GameObject::Find((std::string(content::kHeroBoxObject) + "2").c_str());
    DropBox* drop = DropBox::instance();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(gift && box && drop);
    const Vec3 start = Game::Character::PlayerManager::TryInstance()->currPlayerInstance->transform().position();

    // The gift trigger: the offer shows and holds the game until it is closed.
    Teleport(gift->transform().position() + Vec3{0.f, 0.2f, 0.f});
    StepSeconds(0.3);
    EXPECT_TRUE(hud->watchVideoGift->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.f);
    hud->CloseGiftPanel();
    Teleport(start);
    StepSeconds(0.5);
    EXPECT_FALSE(hud->watchVideoGift->activeSelf());
    EXPECT_GT(Time::timeScale(), 0.f);

    // A hero box offers its hero.
    Teleport(box->transform().position() + Vec3{0.f, 0.2f, 0.f});
    StepSeconds(0.3);
    EXPECT_TRUE(hud->openCharacterBoxButton->activeSelf());
    EXPECT_EQ(hud->currentCharacterIndex, 2);
    Teleport(start);
    StepSeconds(0.3);
    EXPECT_FALSE(hud->openCharacterBoxButton->activeSelf());

    // The drop falls onto the pavement when its countdown ends, and the
    // hero walking to it gets the offer.
    drop->timeRemaining = 0.01f;
    StepSeconds(2.5);
    EXPECT_FALSE(hud->watchVideoGift->activeSelf()) << "the street plays on while the box falls";
    GameObject* crate = drop->Drop.get();
    ASSERT_TRUE(crate && crate->activeSelf());
    EXPECT_NEAR(crate->transform().position().y, content::city::kGroundY + content::city::kPavementHeight, 0.2f);
    Teleport(crate->transform().position() + Vec3{1.f, 0.2f, 0.f});
    StepSeconds(0.3);
    EXPECT_TRUE(hud->watchVideoGift->activeSelf());
    hud->CloseGiftPanel();
}

}  // namespace
