// The menu's robot shop, shown before a mission-world game: the player pages
// through the robots, buys one with money or gems or gets it for a watched
// ad (reward id 16 at "menu_shop_freeitem"), and the equip button loads the
// game through the menu's loading panel. A robot i is owned when the plain
// setting "CharacterPurchased" + i is 1 or its price is 0; the robot to play
// is "CharacterSelected", stored as soon as an owned robot is shown.
//
// Money and gems have one owner, the player info: a purchase tests its
// balance (never the plain "Money"/"Gems" mirrors), spends through it (it
// rewrites the mirrors) and records the money spent as -price. Too little
// shows the not-enough panel and changes nothing.
//
// Decisions: a payout or purchase whose `currentSelected` is outside
// `RobotsList` (the list changed under a late ad) is logged and owns nothing.
// The game scene's player manager reads "SelectedHero", not
// "CharacterSelected": the robot chosen here does not reach the game yet.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Text.h"

class MenuPanelManager;

struct ShopRobots {
    std::string Name;
    int32_t price = 0;
    bool gemPrice = false;
    engine::Ref<engine::GameObject> Robot;           // the robot shown
    engine::Ref<engine::GameObject> SelectedButton;  // its selection mark
    engine::Ref<engine::Text> NameText, PriceText;
    engine::Ref<engine::Image> PriceType;
    bool purchased = false;  // run time
};

class ShopMainMenu : public engine::Behaviour {
public:
    static constexpr int32_t kFreeItemRewardId = 16;
    static constexpr const char* kFreeItemPlacement = "menu_shop_freeitem";
    static constexpr const char* kPurchasedKey = "CharacterPurchased";
    static constexpr const char* kSelectedKey = "CharacterSelected";
    static constexpr const char* kOwned = "Owned";

    static ShopMainMenu* Instance() { return engine::Instance<ShopMainMenu>::TryGet(); }

    engine::Ref<MenuPanelManager> mainMenuManager;
    std::vector<ShopRobots> RobotsList;  // the index is the robot's number
    engine::Ref<engine::GameObject> EquipButton, BuyButton, FreeButton, NotEnoughMoney;
    engine::Ref<engine::Text> PriceText;
    engine::Ref<engine::Image> PriceType;
    std::shared_ptr<const engine::UiSprite> Cash, Gem;
    int32_t currentSelected = 0;

    void SelectRobot(int32_t index);
    void Buy();
    void WatchVideoForFreeItem();
    // Reward id 16: the shown robot becomes owned and chosen.
    void GiveFreeItem();
    void Equip();

    static std::string PurchasedKey(int32_t index) { return kPurchasedKey + std::to_string(index); }

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override { engine::Instance<ShopMainMenu>::Set(this); }
    void OnEnable() override;
    void OnDestroy() override { engine::Instance<ShopMainMenu>::Clear(this); }

private:
    ShopRobots* Current(const char* what);
    void ShowOwned(bool owned);
    void Own(ShopRobots& robot);
};
