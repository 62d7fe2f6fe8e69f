// The menu's way into a game: Play opens the choice of game mode, then the
// sky, then the city (open world, behind the loading panel with its bar),
// the level list (career) or the robot shop (mission world), whose Equip
// starts "Game". The panels fill the screen on a canvas of their own above
// the main panel; each fades in on "Open" (the panel clips). The level list
// opens first when the game asked for it (MenuPreSetter on the flow object).
#pragma once

class AsyncSceneLoader;
class MenuPanelManager;

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kMenuFlowObject = "MenuFlow";
inline constexpr const char* kMenuFlowCanvas = "MenuFlowCanvas";

// The flow's panel switcher over `mainPanel` (an animated panel, opened
// first unless the game asked for the level list), loading through `loader`.
MenuPanelManager& BuildMenuFlowPanels(engine::GameObject& mainPanel, AsyncSceneLoader& loader);

}  // namespace content
