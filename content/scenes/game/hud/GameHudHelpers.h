// The HUD's helpers in the "Game" scene: the screen marks (the quest
// target's mark with its distance, and the search marks "Kill", "Pickup"
// and "Enter"), the tooltip box, the weapon-choice panel and its button, the
// shop guide's highlights, the back buttons of the pause and yes/no panels,
// and the car radio's panel.
#pragma once

#include <memory>

#include "game/ui/marks/Marks.h"

namespace engine {
class GameObject;
class RectTransform;
}  // namespace engine

namespace Game::UI {
class UIGame;
}

namespace content {

inline constexpr const char* kMarksObject = "UI/Canvas/Game/Hud/Marks";
inline constexpr const char* kStaticMarkObject = "UI/Canvas/Game/Hud/Marks/QuestMark";
inline constexpr const char* kTooltipObject = "UI/Canvas/Game/Hud/Tooltip";
inline constexpr const char* kChooseWeaponObject = "UI/Canvas/Game/Hud/ChooseWeapon";
inline constexpr float kStaticMarkHideDistance = 3.f;  // m

// The search marks' looks: "Kill", "Pickup", "Enter".
std::shared_ptr<const Game::UI::MarkListBase> MakeMarksList();

void BuildHudHelpers(engine::RectTransform& hud, Game::UI::UIGame& ui);

}  // namespace content
