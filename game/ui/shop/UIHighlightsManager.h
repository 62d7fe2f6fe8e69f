// The shop guide of the buy-an-item quest step: highlights on the buttons
// that open the shop, on its exit and buy buttons, and a moving highlight
// that points at the category, then the entry, of the item to buy.
//
// SetTargetItem leaves only the money categories and the target's category
// in view (their lists hidden until chosen). Each frame, while a target is
// set and the shop shows a current entry in an active category panel: the
// target selected -> the buy highlight; another category shown -> the moving
// highlight on the target's category; else -> on the target's entry.
#pragma once

#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "game/ui/items/GameItem.h"
#include "game/ui/shop/ShopEntries.h"

class UIHighlightsManager : public engine::Behaviour {
public:
    static UIHighlightsManager* Instance() { return engine::Instance<UIHighlightsManager>::TryGet(); }

    std::vector<engine::Ref<engine::GameObject>> m_ShopButtons;
    engine::Ref<engine::GameObject> m_ExitShopButton;
    engine::Ref<engine::GameObject> m_BuyShopButton;
    engine::Ref<engine::GameObject> m_DinamicHighLights;
    engine::Ref<Game::Shop::ShopCategory> m_TargetShopCategory;
    engine::Ref<Game::Shop::ShopItem> m_TargetShopItem;

    void SetTargetItem(Game::Items::GameItem* item);
    void ActivateShopButtonsHighlights(bool on);
    void ActivateExitShopButtonsHighlights(bool on);
    void ActivateBuyShopButtonsHighlights(bool on);
    void ActivateDinamicHighLight(bool on);
    void SetPositionDinamicHighLight(engine::Vec3 position);

protected:
    void Awake() override { engine::Instance<UIHighlightsManager>::Set(this); }
    void OnDestroy() override { engine::Instance<UIHighlightsManager>::Clear(this); }
    void Update() override;

private:
    engine::Ref<Game::Items::GameItem> target_;
};
