/*
 * Guides the player to one item in the shop by switching highlight objects on and off.
 * SetTargetItem looks up the item's entry and category once and narrows the category list; Update
 * then compares that result with the shop's current entry and active category each frame. Update
 * sets the moving and buy highlights on every path, so a value set from outside lasts only until
 * its next run. The shop-button and exit highlights keep whatever the caller last set.
 */
#include "game/ui/shop/UIHighlightsManager.h"

#include "game/ui/shop/ShopManager.h"

using Game::Shop::ShopCategory;
using Game::Shop::ShopItem;
using Game::Shop::ShopManager;

namespace {
void Show(const engine::Ref<engine::GameObject>& o, bool on) {
    if (engine::GameObject* g = o.get()) g->SetActive(on);
}
}  // namespace

void UIHighlightsManager::SetTargetItem(Game::Items::GameItem* item) {
    target_ = engine::Ref<Game::Items::GameItem>(item);
    ShopManager* shop = engine::Instance<ShopManager>::TryGet();
    if (!shop) return;
    // A null item ends the guide: the found entry and category are dropped and the categories
    // hidden for the last target come back.
    if (!item) {
        m_TargetShopItem.reset();
        m_TargetShopCategory.reset();
        for (ShopCategory* c : shop->GetShopCategores()) c->gameObject().SetActive(true);
        return;
    }
    ShopItem* entry = nullptr;
    ShopCategory* category = nullptr;
    // The result can be ignored, as a failed search leaves both pointers null. Then no category
    // equals `category`, and only the money ones stay in view.
    shop->GetShopItem(item->ID, entry, category);
    m_TargetShopItem = engine::Ref<ShopItem>(entry);
    m_TargetShopCategory = engine::Ref<ShopCategory>(category);
    for (ShopCategory* c : shop->GetShopCategores()) {
        const bool money = c->GameItem && c->GameItem->Type == Game::Items::ItemsTypes::Money;
        const bool shown = money || c == category;
        c->gameObject().SetActive(shown);
        // With its list hidden, a category does not count as shown in Update, so both highlights
        // stay off until the active category's list is visible again.
        Show(c->Container, false);
    }
}

void UIHighlightsManager::ActivateShopButtonsHighlights(bool on) {
    for (const auto& b : m_ShopButtons) Show(b, on);
}

void UIHighlightsManager::ActivateExitShopButtonsHighlights(bool on) { Show(m_ExitShopButton, on); }

void UIHighlightsManager::ActivateBuyShopButtonsHighlights(bool on) { Show(m_BuyShopButton, on); }

void UIHighlightsManager::ActivateDinamicHighLight(bool on) { Show(m_DinamicHighLights, on); }

// Only moves the object; ActivateDinamicHighLight decides whether it is seen.
void UIHighlightsManager::SetPositionDinamicHighLight(engine::Vec3 position) {
    if (engine::GameObject* g = m_DinamicHighLights.get()) g->transform().SetPosition(position);
}

void UIHighlightsManager::Update() {
    ShopManager* shop = engine::Instance<ShopManager>::TryGet();
    ShopItem* current = shop ? shop->currentItem.get() : nullptr;
    ShopCategory* active = shop ? shop->activeCategory.get() : nullptr;
    Game::Items::GameItem* target = target_.get();
    const bool panelShown = active && active->Container && active->Container->activeInHierarchy();
    if (!target || !current || !panelShown) {
        ActivateDinamicHighLight(false);
        ActivateBuyShopButtonsHighlights(false);
        return;
    }
    // Compared by ID, so a different object for the same item also counts. With target 7,
    // selecting 7 lights the buy button whichever category is active; selecting 3 moves on to the
    // category test.
    if (current->GameItem && current->GameItem->ID == target->ID) {
        ActivateDinamicHighLight(false);
        ActivateBuyShopButtonsHighlights(true);
    } else if (active != m_TargetShopCategory.get()) {
        ActivateDinamicHighLight(true);
        if (ShopCategory* c = m_TargetShopCategory.get()) SetPositionDinamicHighLight(c->transform().position());
        ActivateBuyShopButtonsHighlights(false);
    } else {
        ActivateDinamicHighLight(true);
        // The position is read again each frame, so the highlight follows an entry that moves, for
        // instance when its list scrolls.
        if (ShopItem* e = m_TargetShopItem.get()) SetPositionDinamicHighLight(e->transform().position());
        ActivateBuyShopButtonsHighlights(false);
    }
}
