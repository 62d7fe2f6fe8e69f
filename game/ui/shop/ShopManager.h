// The in-game item shop: sells and gives catalogue items and keeps the
// bought-items store (owned units per item, for coins and for gems apart).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Instance.h"
#include "game/ui/items/GameItem.h"
#include "game/ui/shop/ShopEntries.h"

namespace Game::Shop {

class ShopManager : public engine::Behaviour {
public:
    // Profile int arrays of the bought-items store; the gem-priced ones carry GemsPrefix.
    static constexpr const char* BIKeysArrayName = "BoughtItemsKeys";
    static constexpr const char* BIValuesArrayName = "BoughtItemsValues";
    static constexpr const char* GemsPrefix = "Gems";

    // Forgets the items bought with coins and, unless `coinsOnly`, those bought
    // with gems. Only the key arrays are cleared: without keys an item is not owned.
    static void ClearBI(bool coinsOnly);

    // The scene's shop, found on first use; null when the scene has none.
    static ShopManager* Instance() { return engine::Instance<ShopManager>::Find(); }

    // So far the shop only remembers: what it holds as bought (`bought`, by item
    // ID) and every Give, in order; selling and the stored counts come with the shop.
    bool BoughtAlredy(const Items::GameItem* item) const;
    bool BoughtAlredy(int32_t id) const { return bought.contains(id); }
    void Give(Items::GameItem* item, bool onBuy);
    // The first registered item of `type` that is a bonus of `bonus` at `level`, or null.
    Items::GameItem* GetShopItemByType(Items::ItemsTypes type, Items::BonusTypes bonus, int32_t level) const;

    // The money-side count of an item (the ammunition containers' counts);
    // recorded in `biValues` until the bought-items store lands.
    void SetBIValue(int32_t ID, int32_t value) {
        biValues[ID] = value;
        biValueWrites.emplace_back(ID, value);
    }
    std::map<int32_t, int32_t> biValues;
    std::vector<std::pair<int32_t, int32_t>> biValueWrites;  // (ID, value), in order

    // --- rewarded-ad payouts (recorded until the shop lands) ---
    void WatchVideoFreeVehicle() { ++freeVehicles; }  // reward id 6: the current item given
    void UpdateInfo() { ++infoRefreshes; }            // the shop's money and gems texts refreshed
    int32_t freeVehicles = 0, infoRefreshes = 0;

    std::set<int32_t> bought;
    std::vector<std::pair<int32_t, bool>> given;  // (item ID, onBuy)

    // The catalogue lists the mission rewards index (scene data).
    std::vector<engine::Ref<Items::GameItem>> AllWeapons;
    std::vector<engine::Ref<Items::GameItem>> AllCars;
    std::vector<engine::Ref<Items::GameItem>> Bullets;

    // --- the shop's screen as the shop guide reads it (recorded until the shop's screen lands) ---
    std::vector<engine::Ref<ShopCategory>> categories;  // in screen order
    engine::Ref<ShopCategory> activeCategory;           // the shown category
    engine::Ref<ShopItem> currentItem;                  // the selected entry
    // The entry of item `id` and its category: the first category whose
    // Container holds an entry of that item. False (both null) when none does.
    bool GetShopItem(int32_t id, ShopItem*& item, ShopCategory*& category) const;
    std::vector<ShopCategory*> GetShopCategores() const;

protected:
    void Awake() override { engine::Instance<ShopManager>::Set(this); }
    void OnDestroy() override { engine::Instance<ShopManager>::Clear(this); }
};

}  // namespace Game::Shop
