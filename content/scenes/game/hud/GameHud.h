// The HUD of the "Game" scene, under "UI/Canvas/Game/Hud" beside the
// controls: the facade (UIGame) and its panels, the player's numbers, the
// health and stamina bars on the hero's stats with their refill offers, the
// cash and gems buttons, the treasure and hero panels, the yes/no panel, the
// wanted bar, and the scene data the HUD reads (the treasure prizes, a card
// shop (CardShop.h), the shop's catalogue lists of placeholder items).
#pragma once

#include "engine/math/Vector.h"
#include "game/character/stats/StatIconList.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace content {

inline constexpr const char* kGameHudObject = "UI/Canvas/Game/Hud";
inline constexpr const char* kHudMoneyText = "UI/Canvas/Game/Hud/Money/Value";
inline constexpr const char* kHudGemsText = "UI/Canvas/Game/Hud/Gems/Value";
inline constexpr const char* kHudHealthBar = "UI/Canvas/Game/Hud/HPStatBar";
inline constexpr const char* kHudStaminaBar = "UI/Canvas/Game/Hud/StaminaStatBar";

// Bar colours.
inline constexpr engine::Color kHealthBarColour{0.86f, 0.16f, 0.16f, 1.f};
inline constexpr engine::Color kStaminaBarColour{0.98f, 0.78f, 0.12f, 1.f};

// Reference pixels (1920 x 1080) from the top-left corner: the health bar.
inline constexpr engine::Vec2 kHealthBarAt{170.f, -40.f};
inline constexpr engine::Vec2 kHealthBarSize{460.f, 36.f};

inline constexpr int kHudHeroCount = 6;

// Builds the HUD (reusing "UI", "UI/Canvas" and "UI/Canvas/Game" when the
// scene has them) and returns the "Hud" object.
engine::GameObject& BuildGameHud();

// The stat icons and shown names the shop's info panels read.
const Game::Character::Stats::StatIconList& GameStatIcons();

}  // namespace content
