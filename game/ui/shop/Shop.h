// The card shop of the game scene: heroes, skills and gadgets as cards,
// bought with money, unlocked by watching rewarded ads, or tried for 300 s
// after one ad. Everything a card knows lives in plain stored settings named
// after its category C and index i, which other parts read too:
//   C + i        ownership: the card is owned when it equals the price; an ad
//                card (price 0 or below) counts the watched ads down (0, -1,
//                -2...) until it reaches the price, so a card priced 0 is
//                owned from the start;
//   "Selected"+C the selected card (default 0), read by the player manager;
//   "temp"+C     the card on trial (default -1, none).
// Changing a card's price therefore disowns a bought card (the stored value
// no longer equals it).
//
// Lifecycle: the shop's object stays active for the whole scene, its panels
// hidden while it is closed, so a hero trial counts down on the shop's frame
// update whether the shop is open or not. Only the hero category's trial
// counts; a skill or gadget trial lasts until it is cancelled. Enabling the
// shop builds the cards afresh (the earlier ones destroyed first) and ends
// every trial.
//
// Money has one owner, the player info: the test and the charge of a money
// card read and change PlayerInfoManager, once, by the price; the stored int
// named by `currencyPref` ("Money") is only the display mirror the player
// info rewrites, shown with "{0:n0}".
//
// Open, the shop's canvas is drawn in camera space, below every overlay: the
// other overlay canvases shown when it opens (the HUD, the controls) are
// faded out through a canvas group and let no touch through until it closes,
// when each gets back what it had; `previewStage` (the 3D view's camera and
// models) is live only while it is open.
//
// Decisions (the rules the rest of the game relies on):
// - Whenever a trial ends or is cancelled (its time ran out, the shop was
//   enabled or opened from closed, a card of its category was selected) a
//   hero trial swaps the player back to "Selected" + "Hero": the trial hero
//   never plays on for good.
// - The trial text floors the time left to whole seconds before it splits
//   minutes and seconds ("04:59" at 299.6 s, never "04:60").
// - A card's selected mark follows the shown card of the shown category.
// - The shop tutorial moves from step 1 to 2 when a card that is not owned is
//   shown (the card being shown, not the one shown before it).
// - The timed hero offer is re-armed after a hero card is bought, not after
//   a skill or gadget with the same index.
// - Damaged stored values: a selected index outside the category reads as 0,
//   a trial index outside it as none (-1, stored back), and an ad card's
//   counter above 0 or past its price as 0 watched; each logs once per read
//   that finds it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/math/Vector.h"
#include "engine/ui/layout/Canvas.h"
#include "engine/ui/layout/CanvasGroup.h"
#include "engine/ui/widgets/Image.h"
#include "engine/ui/widgets/Text.h"

namespace Game::Shop::New {

enum class ShopCategories : int32_t { Hero = 0, Skill = 1, Gadget = 2 };

// The member name: the prefix of the category's stored keys.
inline const char* CategoryName(ShopCategories c) {
    switch (c) {
        case ShopCategories::Hero: return "Hero";
        case ShopCategories::Skill: return "Skill";
        case ShopCategories::Gadget: return "Gadget";
    }
    return "Hero";
}

class ShopItemCard;

// One card's scene data.
struct ShopItemDetails {
    std::string name;
    std::string description;
    std::shared_ptr<const engine::UiSprite> itemRender, itemRenderSelected, itemRenderFull;
    int32_t price = 0;
    bool canTry = false;
    engine::Ref<engine::GameObject> itemObject;  // the 3D model shown for the card
    engine::Ref<engine::GameObject> itemPrefeb;
    engine::Vec3 specifications, specificationsplus;  // three stats and their bonuses
    engine::Ref<engine::AudioSource> itemBG;
};

// One category: its screen parts and its cards.
struct ShopItems {
    std::string shopCategoryName;
    ShopCategories shopCategory = ShopCategories::Hero;
    engine::Ref<engine::GameObject> shopCategoryPanel;
    engine::Ref<engine::GameObject> shopCategoryModel;  // the 3D model shown now
    engine::Ref<engine::Image> shopCategoryRender;
    engine::Ref<engine::GameObject> item3D;  // the 3D view
    engine::Ref<engine::GameObject> shopCategoryEquip, shopCategoryEquiped;
    engine::Ref<engine::GameObject> shopCategoryUnlockWithAd;
    engine::Ref<engine::Text> shopCategoryAdPrice;
    engine::Ref<engine::GameObject> shopCategoryUnlockWithAdTemporary;
    engine::Ref<engine::GameObject> notEnoughMoneyPanel, temporaryUnlockPanel;
    engine::Ref<engine::Text> temporaryUnlockText;
    engine::Ref<engine::GameObject> shopCategoryBuy;
    engine::Ref<engine::Text> shopCategoryBuyPrice, shopItemName, shopItemDescription;
    engine::Ref<engine::Text> shopSpecs1Text, shopSpecs2Text, shopSpecs3Text;
    engine::Ref<engine::AudioSource> selectionBG;
    engine::Ref<engine::GameObject> shopCategoryContent;      // parent of the cards
    engine::Ref<engine::GameObject> shopCategoryContentItem;  // one card, copied per entry (kept hidden)
    std::vector<ShopItemDetails> shopItemPrefebs;
    float currentItemTimer = 0.f;  // s of trial left
    std::vector<engine::Ref<ShopItemCard>> shopItemCards;
};

class Shop : public engine::Behaviour {
public:
    static constexpr float kTrialTime = 300.f;  // s
    static constexpr int32_t kBuyReward = 18, kTrialReward = 20;
    static constexpr const char* kFreeText = "免费";
    static constexpr const char* kTutorialDoneKey = "tut";

    // The scene's card shop, found on first use; null when the scene has none.
    static Shop* instance() { return engine::Instance<Shop>::Find(); }

    // ---- scene data ----
    engine::Ref<engine::Canvas> canvas;
    std::string currencyPref = "Money";  // the stored int shown as the money
    engine::Ref<engine::Text> currencyText;
    std::vector<ShopItems> shopItems;  // one per category, in category order
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::GameObject> previewStage;
    // Swaps the playing hero; unset: the player manager's SwitchSpawnedPlayers.
    std::function<void(int32_t)> heroSwitch;

    // ---- the card shown ----
    ShopCategories currentItemCategory = ShopCategories::Hero;
    int32_t currentItemCategoryIndex = 0;
    int32_t currentItemIndex = 0;
    int32_t currencyValue = INT32_MIN;  // the money shown last

    ShopItems* Category(ShopCategories c);
    const ShopItemDetails* Item(ShopCategories c, int32_t index);
    ShopItemCard* Card(ShopCategories c, int32_t index);
    ShopItemCard* CurrentCard() { return Card(currentItemCategory, currentItemIndex); }
    bool IsOpen() const { return open_; }

    // Opens category panel `index`; -1 closes the shop.
    void ShowShopPanel(int32_t index);
    // Buys (or ad-unlocks) and tries the shown card.
    void SelectItem();
    void SelectItemTemporary();
    void HideNotEnoughMoneyPanel();
    // Reward id 18: one purchase step of the card current when it arrives.
    void GiveItem();
    // Reward id 20: the current card's trial, then the shop closes.
    void GiveItemTemporary();
    // After reward id 23: the shop's sound, the not-enough panel hidden, the 3D view shown.
    void FreeCashPaid();
    // Shows `card` in its category's panel.
    void ShowItem(ShopItemCard& card);
    // Every card's marks.
    void SetupStoreItems();

    // ---- the stored values of a card (checked, see the header comment) ----
    static std::string OwnKey(ShopCategories c, int32_t i);
    static std::string SelectedKey(ShopCategories c);
    static std::string TempKey(ShopCategories c);
    int32_t Selected(ShopCategories c);
    int32_t Trial(ShopCategories c);
    // Ads watched by an ad card (0 .. -price), or 0.
    int32_t AdsWatched(ShopCategories c, int32_t i);
    bool IsOwned(ShopCategories c, int32_t i);

    // Swaps the playing hero (through heroSwitch or the player manager).
    void SwitchHero(int32_t index);
    // Ends the category's trial (if any): the timer 0, "temp" + C = -1, and
    // for the heroes the selected hero back.
    void CancelTrial(ShopCategories c);

    // "mm:ss" of the time left, floored to whole seconds.
    static std::string TrialText(float secondsLeft);
    // The ad button's text of a card priced `price` with `watched` ads.
    static std::string AdPriceText(int32_t price, int32_t watched);
    // "+5 [20]".
    static std::string SpecText(float bonus, float value);
    static const char* Placement(ShopCategories c);
    static const char* TrialPlacement(ShopCategories c);

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void BuildCards();
    void RunTrialTimer();
    void RefreshCurrency();
    void SetOpen(bool open);

    struct Faded {
        engine::Ref<engine::CanvasGroup> group;
        float alpha;
        bool blocksRaycasts, interactable;
    };
    std::vector<Faded> faded_;  // the overlays hidden while open
    bool open_ = false;
    bool built_ = false;  // the cards were built once in this scene
};

// One card of a category's list.
class ShopItemCard : public engine::Behaviour {
public:
    ShopCategories shopCategory = ShopCategories::Hero;
    int32_t itemIndex = 0;
    std::string ItemName, ItemDescription;
    engine::Ref<engine::Text> ItemNameText;
    std::shared_ptr<const engine::UiSprite> itemRender;
    engine::Ref<engine::Image> itemRenderImage;
    int32_t ItemPrice = 0;
    engine::Ref<engine::Text> ItemPriceText;
    bool canTry = false;
    engine::Ref<engine::GameObject> PurchaseItem, GetFreeItem, PurchasedItem, SelectedItem;
    engine::Vec3 specifications, specificationsplus;

    bool IsOwned() const;
    // The card's button: shown in the panel.
    void ShowItem();
    void SelectItem();
    void ItemPurchased();
    void ItemSelected();
    void SelectItemTemporary();
    void ItemPurchasedTemporary();
    void ItemSelectedTemporary();
    // The marks; `selectedFollowsStore` takes the selected mark from "Selected" + C.
    void SetupStoreItem(bool selectedFollowsStore = false);

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void OnEnable() override;

private:
    Shop* shop() const { return Shop::instance(); }
};

}  // namespace Game::Shop::New
