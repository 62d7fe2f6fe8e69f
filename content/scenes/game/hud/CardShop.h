// The card shop of the "Game" scene on a canvas of its own ("CardShop"):
// three category panels (heroes, skills, gadgets), each with its list of
// cards, the shown card's picture, 3D view, texts and buttons (buy, watch an
// ad, try, equip), the not-enough-money panel; the trial panel over the HUD;
// the money text; the 3D view's stage (a camera and the cards' models, far
// under the city); and the HUD's three shop buttons, which pause the game and
// open a category (the shop's close button resumes it).
#pragma once

#include <memory>
#include <vector>

#include "engine/ui/widgets/Image.h"

namespace engine {
class RectTransform;
}

namespace Game::UI {
class UIGame;
}

namespace content {

inline constexpr const char* kCardShopObject = "CardShop";
inline constexpr const char* kHudShopButton = "UI/Canvas/Game/Hud/ShopHeroes";
inline constexpr const char* kCardShopHeroPanel = "CardShop/HeroPanel";
inline constexpr int kCardShopOrder = 30;  // camera-space while open: under every overlay
inline constexpr int kShopPreviewLayer = 7;  // the 3D view's models, seen by its camera only

// Builds the card shop and the HUD's shop buttons.
void BuildCardShop(engine::RectTransform& hud, Game::UI::UIGame& ui);

// The hero cards' pictures, in card order.
std::vector<std::shared_ptr<const engine::UiSprite>> HeroCardPictures();

}  // namespace content
