// The menu's robot shop: what a fresh install shows, paying with the player
// info's balances, the choice stored while paging, the free robot of a
// watched ad and the start of the game.
#include "engine/core/objects/GameObject.h"
#include "engine/storage/StoredSettings.h"
#include "engine/ui/UiBuild.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/foundation/flow/AsyncSceneLoader.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/ui/menus/MenuPanelManager.h"
#include "game/ui/shop/ShopMainMenu.h"
#include "tests/support/Headless.h"

using namespace engine;

namespace {

// Runs the robot shop with the player info, ads and menu components on a headless canvas. SetUp
// builds the scene, and Open then adds the shop to the hidden shop panel, fills it and switches it
// on. Tests call Open first, because Offered and Equippable read the shop pointer it sets. They
// then act through the shop's own methods and compare the buttons, the balances and the keys in
// the stored settings. kRobots is the price list behind those expectations, matched by index.
struct RobotPlan {
    const char* name;
    int32_t price;
    bool gems;
};
// The index is the robot number used by the cases and the purchase keys, so a new order changes
// what the tests mean: robot 1 costs 500 cash, robot 2 costs 300 gems. With four entries, 4 is the
// first number past the end, which the late payout test relies on.
constexpr RobotPlan kRobots[] = {{"Scout", 0, false}, {"Brawler", 500, false}, {"Titan", 300, true},
                                 {"Warden", 800, false}};

class RobotShopTest : public test::HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        GameObject::Create("PlayerInfo")->AddComponent<PlayerInfoManager>();
        ads = GameObject::Create("Ads")->AddComponent<AdsManager>();
        canvas = ui::CreateCanvas("Canvas").rectTransform();
        GameObject& menuObject = *GameObject::Create("MenuManager");
        menu = menuObject.AddComponent<MenuPanelManager>();
        menu->sceneToLoad = "Game";
        menu->sceneLoader = Ref<AsyncSceneLoader>(menuObject.AddComponent<AsyncSceneLoader>());
        menu->LoadingPanal = Object("Loading");
        menu->ShopPanal = Object("ShopPanel");
        cash = std::make_shared<UiSprite>();
        gem = std::make_shared<UiSprite>();
        Step();
    }
    // Hidden unless asked otherwise, so a widget found active later was switched on after its
    // creation.
    Ref<GameObject> Object(const char* name, bool shown = false) {
        GameObject& g = ui::CreateRect(name, *canvas, {}, {}, {10.f, 10.f}).gameObject();
        g.SetActive(shown);
        return Ref<GameObject>(&g);
    }
    Text* Label(const char* name) { return &ui::CreateText(name, *canvas, {}, {}, {10.f, 10.f}, ""); }
    // The shop, enabled with the four robots.
    ShopMainMenu& Open() {
        // The panel is still inactive here. References and robots are filled in before
        // SetActive(true) below, so the shop is never enabled half built.
        GameObject& g = *menu->ShopPanal;
        shop = g.AddComponent<ShopMainMenu>();
        shop->mainMenuManager = Ref<MenuPanelManager>(menu);
        shop->EquipButton = Object("Equip");
        shop->BuyButton = Object("Buy");
        shop->FreeButton = Object("Free");
        shop->NotEnoughMoney = Object("NotEnough");
        shop->PriceText = Ref<Text>(Label("Price"));
        shop->PriceType = Ref<Image>(&ui::CreateImage("PriceType", *canvas, {}, {}, {10.f, 10.f}));
        shop->Cash = cash;
        shop->Gem = gem;
        for (const RobotPlan& plan : kRobots) {
            // purchased is left at its default; a test that wants an owned robot stores the
            // purchase key or goes through the shop.
            ShopRobots r;
            r.Name = plan.name;
            r.price = plan.price;
            r.gemPrice = plan.gems;
            r.Robot = Object("Robot");
            r.SelectedButton = Object("Mark");
            r.NameText = Ref<Text>(Label("Name"));
            r.PriceText = Ref<Text>(Label("RobotPrice"));
            r.PriceType = Ref<Image>(&ui::CreateImage("RobotPriceType", *canvas, {}, {}, {10.f, 10.f}));
            shop->RobotsList.push_back(r);
        }
        g.SetActive(true);
        return *shop;
    }
    // -1 marks a key that was never written, which keeps it apart from a stored 0, the number of
    // the first robot.
    static int Stored(const std::string& key) { return StoredSettings::Current().GetInt(key, -1); }
    // Not the opposite of Equippable: a mixed state, such as Equip and Buy both showing, makes
    // both false, so tests check the one they expect.
    bool Offered() const { return !shop->EquipButton->activeSelf() && shop->BuyButton->activeSelf() && shop->FreeButton->activeSelf(); }
    bool Equippable() const { return shop->EquipButton->activeSelf() && !shop->BuyButton->activeSelf() && !shop->FreeButton->activeSelf(); }

    RectTransform* canvas = nullptr;
    AdsManager* ads = nullptr;
    MenuPanelManager* menu = nullptr;
    ShopMainMenu* shop = nullptr;
    std::shared_ptr<UiSprite> cash, gem;
};

TEST_F(RobotShopTest, AFreshInstallShowsTheFirstRobotReadyToEquip) {
    ShopMainMenu& s = Open();
    EXPECT_EQ(s.currentSelected, 0);
    EXPECT_TRUE(Equippable());
    EXPECT_TRUE(s.RobotsList[0].Robot->activeSelf());
    EXPECT_TRUE(s.RobotsList[0].SelectedButton->activeSelf());
    EXPECT_FALSE(s.RobotsList[1].Robot->activeSelf());
    EXPECT_EQ(s.RobotsList[0].PriceText->text, "Owned");
    EXPECT_FALSE(s.RobotsList[0].PriceType->gameObject().activeSelf());
    EXPECT_EQ(s.RobotsList[1].PriceText->text, "500");
    // Compares pointers, not pictures: gem and cash are two separate empty sprites, so only the
    // very object handed to the shop matches.
    EXPECT_EQ(s.RobotsList[2].PriceType->sprite, gem);
    EXPECT_EQ(s.RobotsList[3].PriceType->sprite, cash);
    EXPECT_EQ(s.RobotsList[2].NameText->text, "Titan");
}

TEST_F(RobotShopTest, BuyingPaysThroughThePlayerInfoOrShowsTheNotEnoughPanel) {
    struct Case {
        int robot, money, gems;
        bool bought;
        // spent counts cash only and is written as a positive amount; a purchase in gems leaves it
        // at 0.
        int moneyAfter, gemsAfter, spent;
    };
    // The rows sit at the edges of the prices. 299 gems fail against 300 even with 1000 cash at
    // hand, and exactly 300 succeed and leave 0. 499 cash fail against 500, and 600 leave 100.
    const Case cases[] = {
        {2, 1000, 299, false, 1000, 299, 0},
        {2, 0, 300, true, 0, 0, 0},
        {1, 499, 50, false, 499, 50, 0},
        {1, 600, 50, true, 100, 50, 500},
    };
    ShopMainMenu& s = Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "robot " << c.robot << " money " << c.money << " gems " << c.gems);
        // One shop serves all rows, so ownership is undone both in the stored key and in the
        // robot's own flag. Otherwise a robot bought in one row could still count as owned in a
        // later one.
        StoredSettings::Current().DeleteKey(ShopMainMenu::PurchasedKey(c.robot));
        StoredSettings::Current().SetInt("CharacterSelected", 0);
        s.RobotsList[static_cast<size_t>(c.robot)].purchased = false;
        PlayerInfoManager::SetMoney(c.money);
        PlayerInfoManager::SetGems(c.gems);
        // Written after SetMoney and SetGems so that nothing those calls store can replace it.
        // 9999 covers each price, so a shop reading the mirror would wrongly accept the two
        // refused rows.
        StoredSettings::Current().SetInt("Gems", 9999);  // a stale mirror is never the balance
        StoredSettings::Current().SetInt("Money", 9999);
        // The total runs on across the rows, so only its change over one purchase is compared.
        const int spentBefore = PlayerInfoManager::TotalSpentMoney();
        s.SelectRobot(c.robot);
        EXPECT_TRUE(Offered());
        EXPECT_EQ(s.PriceText->text, std::to_string(kRobots[c.robot].price));
        s.Buy();
        EXPECT_EQ(s.NotEnoughMoney->activeSelf(), !c.bought);
        EXPECT_EQ(PlayerInfoManager::Money(), c.moneyAfter);
        EXPECT_EQ(PlayerInfoManager::Gems(), c.gemsAfter);
        // The spent total moves downwards: paying 500 changes it by -500, hence the minus sign.
        EXPECT_EQ(PlayerInfoManager::TotalSpentMoney() - spentBefore, -c.spent);
        // After a refusal the key deleted at the start of the row must still be missing, which
        // reads as -1.
        EXPECT_EQ(Stored(ShopMainMenu::PurchasedKey(c.robot)), c.bought ? 1 : -1);
        EXPECT_EQ(Stored("CharacterSelected"), c.bought ? c.robot : 0);
        if (c.bought) {
            EXPECT_TRUE(Equippable());
            // the mirror of the balance spent is rewritten from it
            if (kRobots[c.robot].gems) {
                // Only the currency that paid is checked: the 9999 must have become 0 for robot 2,
                // or 100 for robot 1 in the Money branch.
                EXPECT_EQ(Stored("Gems"), c.gemsAfter);
            } else {
                EXPECT_EQ(Stored("Money"), c.moneyAfter);
            }
        } else {
            EXPECT_TRUE(Offered());
        }
    }
}

TEST_F(RobotShopTest, PagingToAnOwnedRobotStoresItAsTheChoice) {
    // Stored before Open, so robot 3 is already owned when the shop is enabled.
    StoredSettings::Current().SetInt(ShopMainMenu::PurchasedKey(3), 1);
    ShopMainMenu& s = Open();
    s.SelectRobot(1);
    EXPECT_TRUE(Offered());
    // Robot 1 is only looked at, not owned. The missing key also shows that opening the shop
    // stored no choice by itself.
    EXPECT_EQ(Stored("CharacterSelected"), -1);
    s.SelectRobot(3);
    EXPECT_TRUE(Equippable());
    EXPECT_EQ(Stored("CharacterSelected"), 3);
    EXPECT_TRUE(s.RobotsList[3].Robot->activeSelf());
    EXPECT_FALSE(s.RobotsList[1].Robot->activeSelf());
    EXPECT_FALSE(s.RobotsList[1].SelectedButton->activeSelf());
}

TEST_F(RobotShopTest, TheFreeRobotOfAWatchedAdIsOwnedWithoutPaying) {
    ShopMainMenu& s = Open();
    // 40 cash is far below robot 3's price of 800, so ownership can't come from an ordinary
    // purchase, and any charge would show in the balances at the end.
    PlayerInfoManager::SetMoney(40);
    PlayerInfoManager::SetGems(7);
    s.SelectRobot(3);
    s.WatchVideoForFreeItem();
    EXPECT_EQ(Data_Darnwick::currentAdId, 16);
    // Asserted rather than expected, because back() on an empty list is undefined and the test
    // must stop first.
    ASSERT_FALSE(ads->rewardedRequests.empty());
    EXPECT_EQ(ads->rewardedRequests.back(), "menu_shop_freeitem");
    // The test hands out the reward itself, in place of an ad that finishes. The payout goes to
    // the robot selected at that moment, here still 3.
    s.GiveFreeItem();
    EXPECT_TRUE(s.RobotsList[3].purchased);
    EXPECT_EQ(Stored(ShopMainMenu::PurchasedKey(3)), 1);
    EXPECT_EQ(Stored("CharacterSelected"), 3);
    EXPECT_TRUE(Equippable());
    EXPECT_EQ(PlayerInfoManager::Money(), 40);
    EXPECT_EQ(PlayerInfoManager::Gems(), 7);
}

TEST_F(RobotShopTest, ALatePayoutForARobotTheShopLacksOwnsNothing) {
    ShopMainMenu& s = Open();
    // The two numbers just outside the list of four: one below the first and one past the last.
    // Neither may index the list or leave a key behind.
    for (int bad : {-1, 4}) {
        SCOPED_TRACE(bad);
        s.currentSelected = bad;
        s.GiveFreeItem();
        EXPECT_EQ(Stored(ShopMainMenu::PurchasedKey(bad)), -1);
        EXPECT_EQ(Stored("CharacterSelected"), -1);
    }
}

TEST_F(RobotShopTest, EquipStartsTheGameBehindTheLoadingPanel) {
    ShopMainMenu& s = Open();
    s.Equip();
    // No Step follows Equip, so these checks see the state the call itself leaves: the panels
    // swapped and the load already under way.
    EXPECT_EQ(ads->mrecRequests, 1);
    EXPECT_TRUE(menu->LoadingPanal->activeSelf());
    EXPECT_FALSE(menu->ShopPanal->activeSelf());
    EXPECT_TRUE(menu->sceneLoader->loading);
}

}  // namespace
