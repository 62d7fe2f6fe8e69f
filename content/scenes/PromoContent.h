// Cross-promotion and player analytics in the scenes: the start-up scene's
// promotion set-up (one block per menu) and analytics stack (the manager with
// the engine and measurement adapters, the measurement driver and the
// labelled-event table), the menus' icon views, and the play-time reports in
// "Game".
#pragma once

#include "engine/math/Vector.h"
#include "game/services/analytics/player/AnalyticsTypes.h"
#include "game/services/promo/CrossPromotionTypes.h"

namespace engine {
class Button;
class GameObject;
class RectTransform;
}  // namespace engine

namespace content {

inline constexpr const char* kPromoSetObject = "CP_Set";
inline constexpr const char* kPlayerAnalyticsObject = "PlayerAnalytics";
inline constexpr const char* kAnalyticsControllerObject = "AnalyticsController";
// A view: the panel's child "CP_<menu>", its icon the child "Icon".

void AddStartupPromoAndAnalytics();
// A view of `menu`'s games on `panel`: one icon of `side` reference pixels.
void AddPromoView(engine::RectTransform& panel, MenuName menu, engine::Vec2 anchor, engine::Vec2 position, float side);
void AddGameAnalytics();
// A labelled event sent each time `panel` opens (the shop and settings panels).
void AddOpenEvent(engine::GameObject& panel, Common::Analytics::EventsActionsTypes type,
                  Common::Analytics::EventsLabels label);
// A labelled event sent on each click of `button` (the pause panel's resume and
// the result panels' way back to the menu).
void AddClickEvent(engine::Button& button, Common::Analytics::EventsActionsTypes type,
                   Common::Analytics::EventsLabels label);

}  // namespace content
