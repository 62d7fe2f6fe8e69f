/*
 * Runs the screen where a robot is looked at, bought, won through an ad or taken into the game.
 * OnEnable rebuilds the rows from the stored settings and starts at robot 0; SelectRobot then
 * moves `currentSelected`, and Buy and GiveFreeItem act on the robot that index names when they
 * run. Both end in Own, which writes the ownership flag. Equip stores no choice itself, since
 * SelectRobot and Own do that.
 */
#include "game/ui/shop/ShopMainMenu.h"

#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "engine/storage/StoredSettings.h"
#include "game/character/info/PlayerInfoManager.h"
#include "game/foundation/flow/AsyncSceneLoader.h"
#include "game/services/ads/AdsManager.h"
#include "game/services/ads/Data_Darnwick.h"
#include "game/ui/menus/MenuPanelManager.h"

namespace {

engine::StoredSettings& Settings() { return engine::StoredSettings::Current(); }

void Show(const engine::Ref<engine::GameObject>& g, bool shown) {
    if (engine::GameObject* o = g.get()) o->SetActive(shown);
}

}  // namespace

void ShopMainMenu::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("SelectRobot", &ShopMainMenu::SelectRobot);
    t.Add("Buy", &ShopMainMenu::Buy);
    t.Add("WatchVideoForFreeItem", &ShopMainMenu::WatchVideoForFreeItem);
    t.Add("GiveFreeItem", &ShopMainMenu::GiveFreeItem);
    t.Add("Equip", &ShopMainMenu::Equip);
}

void ShopMainMenu::OnEnable() {
    for (size_t i = 0; i < RobotsList.size(); ++i) {
        ShopRobots& r = RobotsList[i];
        // Recomputed from the settings on each enable, so `purchased` is a run-time cache; this
        // class reads the stored flags nowhere else.
        r.purchased = Settings().GetInt(PurchasedKey(static_cast<int32_t>(i))) == 1 || r.price == 0;
        if (engine::Text* name = r.NameText.get()) name->text = r.Name;
        if (r.purchased) {
            if (engine::Text* price = r.PriceText.get()) price->text = kOwned;
            if (engine::Image* type = r.PriceType.get()) type->gameObject().SetActive(false);
        } else {
            if (engine::Text* price = r.PriceText.get()) price->text = std::to_string(r.price);
            if (engine::Image* type = r.PriceType.get()) type->sprite = r.gemPrice ? Gem : Cash;
        }
        Show(r.Robot, false);
        Show(r.SelectedButton, false);
    }
    if (!RobotsList.empty()) {
        Show(RobotsList[0].Robot, true);
        Show(RobotsList[0].SelectedButton, true);
    }
    ShowOwned(true);
    // Has to match the robot made visible above, because Buy and GiveFreeItem go by this index and
    // not by what is on screen.
    currentSelected = 0;
}

// Range-checks `currentSelected`; `what` only words the warning. With 4 robots, 0 to 3 give an
// entry, while -1 and 4 give null. The pointer leads into the vector, so don't keep it across a
// change to `RobotsList`.
ShopRobots* ShopMainMenu::Current(const char* what) {
    if (currentSelected < 0 || currentSelected >= static_cast<int32_t>(RobotsList.size())) {
        engine::Log::Warning("ShopMainMenu: {} for robot {}, which the shop does not have ({} robots)", what,
                             currentSelected, RobotsList.size());
        return nullptr;
    }
    return &RobotsList[static_cast<size_t>(currentSelected)];
}

void ShopMainMenu::ShowOwned(bool owned) {
    Show(EquipButton, owned);
    Show(BuyButton, !owned);
    Show(FreeButton, !owned);
}

// `robot` must be the entry at `currentSelected`: the stored keys use the index, the run-time flag
// uses the reference. At index 3 this writes "CharacterPurchased3" = 1 and "CharacterSelected" =
// 3. Setting the flag as well lets SelectRobot treat the robot as owned before the next OnEnable.
void ShopMainMenu::Own(ShopRobots& robot) {
    ShowOwned(true);
    Settings().SetInt(kSelectedKey, currentSelected);
    Settings().SetInt(PurchasedKey(currentSelected), 1);
    robot.purchased = true;
}

void ShopMainMenu::SelectRobot(int32_t index) {
    // Tested before anything is written, so a bad index leaves the previous selection and its
    // buttons as they were.
    if (index < 0 || index >= static_cast<int32_t>(RobotsList.size())) {
        engine::Log::Warning("ShopMainMenu: no robot {}", index);
        return;
    }
    currentSelected = index;
    for (ShopRobots& r : RobotsList) {
        Show(r.Robot, false);
        Show(r.SelectedButton, false);
    }
    ShopRobots& r = RobotsList[static_cast<size_t>(index)];
    Show(r.Robot, true);
    Show(r.SelectedButton, true);
    ShowOwned(r.purchased);
    // An unowned robot is only previewed. Going from owned robot 2 to unowned robot 3 sets
    // `currentSelected` to 3 but leaves the stored choice at 2.
    if (r.purchased) {
        Settings().SetInt(kSelectedKey, index);
    } else {
        if (engine::Text* price = PriceText.get()) price->text = std::to_string(r.price);
        if (engine::Image* type = PriceType.get()) type->sprite = r.gemPrice ? Gem : Cash;
    }
    // Removes the message a refused Buy may have left for the robot shown before.
    Show(NotEnoughMoney, false);
}

void ShopMainMenu::Buy() {
    ShopRobots* r = Current("a purchase");
    if (!r) return;
    if (r->purchased) return;  // owned already: nothing to pay for
    const PlayerInfoType kind = r->gemPrice ? PlayerInfoType::Gems : PlayerInfoType::Money;
    // An exact balance is enough: 500 buys a robot priced 500, while 499 opens the panel and
    // returns before any change.
    if (PlayerInfoManager::GetInfoValue(kind) < r->price) {
        Show(NotEnoughMoney, true);
        return;
    }
    PlayerInfoManager::ChangeInfoValue(kind, -r->price, false);
    // Gem purchases stay out of the spent-money record.
    if (!r->gemPrice) PlayerInfoManager::AddSpendMoney(-r->price);
    Own(*r);
}

void ShopMainMenu::WatchVideoForFreeItem() {
    // Set before the ad is asked for, so the id is in place however soon the ad ends.
    Data_Darnwick::currentAdId = kFreeItemRewardId;
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowRewarded(kFreeItemPlacement);
}

void ShopMainMenu::GiveFreeItem() {
    if (ShopRobots* r = Current("a free robot")) Own(*r);
}

void ShopMainMenu::Equip() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowMrec();
    MenuPanelManager* menu = mainMenuManager.get();
    if (!menu) {
        engine::Log::Warning("ShopMainMenu: no menu to start the game from");
        return;
    }
    // The loading panel goes up before the load is started, so it is already in view when loading
    // begins.
    menu->SwitchPanal(menu->LoadingPanal.get());
    if (AsyncSceneLoader* loader = menu->sceneLoader.get()) {
        loader->LoadScene(menu->sceneToLoad);
    } else {
        engine::Log::Warning("ShopMainMenu: the menu has no scene loader");
    }
}
