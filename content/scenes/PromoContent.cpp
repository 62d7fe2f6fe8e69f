/*
 * Builds the cross-promotion and analytics objects and fills in their settings; the components do
 * the work at run time. One group of functions creates stand-alone named objects (the promotion
 * blocks, the analytics stack, the reporting thresholds), the other attaches a promotion view or
 * an event sender to a panel or button the caller already owns. A MenuName value ties the two
 * sides of the promotion together: the blocks made at start-up and the views placed later use the
 * same enum.
 */
#include "content/scenes/PromoContent.h"

#include "engine/core/objects/GameObject.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/layout/RectTransform.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Image.h"
#include "game/services/analytics/Analytics.h"
#include "game/services/analytics/player/AnalyticsAdapters.h"
#include "game/services/analytics/player/AnalyticsController.h"
#include "game/services/analytics/player/AnalyticsEventHelper.h"
#include "game/services/analytics/player/AnalyticsManager.h"
#include "game/services/promo/CP_Get.h"
#include "game/services/promo/CP_Set.h"

namespace content {

using namespace Common::Analytics;

// Makes two separate objects, one for the promotion blocks and one for analytics. The analytics
// object is switched off while its components are added and switched on as the last step, so the
// whole stack starts together with its data in place.
void AddStartupPromoAndAnalytics() {
    using namespace engine;
    // The promotion blocks: their addresses come from "links.crossPromotionLists"
    // by menu name (none configured: nothing is fetched).
    auto* set = GameObject::Create(kPromoSetObject)->AddComponent<CP_Set>();
    set->crossPromotion = {{MenuName::MainMenu, "", false, 3.f, 0.01f},
                           {MenuName::ModeSelection, "", true, 3.f, 0.01f},
                           {MenuName::Exit, "", false, 3.f, 0.01f},
                           {MenuName::GamePause, "", false, 3.f, 0.01f}};

    GameObject* go = GameObject::Create(kPlayerAnalyticsObject);
    go->SetActive(false);  // the table is filled before its helper wakes
    go->AddComponent<UnityAnalyticsAdapter>();
    go->AddComponent<GoogleAnalyticsAdapter>();
    // The leading :: picks the Analytics class of the global namespace, as opposed to the
    // Common::Analytics namespace used above.
    go->AddComponent<::Analytics>();
    auto* helper = go->AddComponent<AnalyticsEventHelper>();
    helper->Events = {
        {"Settings", EventsActionsTypes::AS, EventsLabels::Settings, "Open", "settings"},
        {"Shop", EventsActionsTypes::AS, EventsLabels::Shop, "Open", "shop"},
        {"ExitToMenu", EventsActionsTypes::AS, EventsLabels::ExitToMenu, "Exit", "menu"},
        {"BackToGame", EventsActionsTypes::AS, EventsLabels::BackToGame, "Back", "game"},
        {"Quests", EventsActionsTypes::AS, EventsLabels::Quests, "Open", "quests"},
    };
    go->AddComponent<AnalyticsManager>();
    go->SetActive(true);
}

// Builds two nested images: a fully transparent root that carries the CP_Get view, and a visible
// icon inside it. The root's name is "CP_" plus the menu's text, which forms the object path, so
// two views of one menu on the same panel would share a name.
void AddPromoView(engine::RectTransform& panel, MenuName menu, engine::Vec2 anchor, engine::Vec2 position, float side) {
    using namespace engine;
    RectTransform& root = *ui::CreateImage(std::string("CP_") + MenuNameText(menu), panel, anchor, position,
                                           {side, side}, Color(0.f, 0.f, 0.f, 0.f))
                               .GetComponent<RectTransform>();
    Image& icon = ui::CreateImage("Icon", root, {0.5f, 0.5f}, {0.f, 0.f}, {side, side}, Color::white());
    icon.preserveAspect = true;
    // Only the image component is turned off; the icon's object and the view on the root stay
    // active.
    icon.SetEnabled(false);  // shown once it has a picture
    auto* button = icon.gameObject().AddComponent<Button>();
    auto* view = root.gameObject().AddComponent<CP_Get>();
    view->menuName = menu;
    // Images and Buttons are filled as a pair, so entry 0 of both lists belongs to the same icon
    // object.
    view->Images.emplace_back(&icon);
    view->Buttons.emplace_back(button);
}

// Each list runs in ascending order. The received and spent money lists hold the same values but
// are separate copies, so changing one leaves the other as it was.
void AddGameAnalytics() {
    auto* c = engine::GameObject::Create(kAnalyticsControllerObject)->AddComponent<AnalyticsController>();
    c->ReceivedMoneyEventsValues = {1000, 5000, 10000, 50000, 100000, 500000, 1000000};
    c->SpentMoneyEventsValues = {1000, 5000, 10000, 50000, 100000, 500000, 1000000};
    c->TimeInGameEventsValues = {5, 10, 20, 30, 60, 120, 180, 300, 600};
    c->NormalFPSRanges = {0, 15, 20, 25, 30, 40, 50, 60};
    c->SpikeFPSRanges = {0, 5, 10, 15, 20, 30};
    c->SpikePercentageRanges = {0, 25, 50, 100, 200};
    c->SkipTrainingRanges = {4, 6, 10, 20};
}

// Needs no binding by the caller: the performer sits on the panel's own object and is flagged to
// send when enabled.
void AddOpenEvent(engine::GameObject& panel, EventsActionsTypes type, EventsLabels label) {
    auto* p = panel.AddComponent<AnalyticsEventPerformer>();
    p->ActionType = type;
    p->Label = label;
    p->SendEventOnEnable = true;
}

// A click event has two halves, the SendEventOnClick flag and the bound call below; the flag alone
// would not connect the performer to the button.
void AddClickEvent(engine::Button& button, EventsActionsTypes type, EventsLabels label) {
    auto* p = button.gameObject().AddComponent<AnalyticsEventPerformer>();
    p->ActionType = type;
    p->Label = label;
    p->SendEventOnClick = true;
    // Bound by name, so the text must match the receiver name the performer declares.
    button.onClick.calls.Add(p, "OnClick");
}

}  // namespace content
