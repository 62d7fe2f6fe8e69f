// The menu's way into a game beside Play: "Modes" opens the choice of game
// mode, then the sky, then the city (open world), the level list (career)
// or the robot shop (mission world), whose Equip starts "Game". The panels
// sit on a canvas of their own above the menu and are hidden until used.
#pragma once

class AsyncSceneLoader;

namespace content {

inline constexpr const char* kMenuModesButton = "MenuCanvas/Modes";
inline constexpr const char* kMenuFlowObject = "MenuFlow";
inline constexpr const char* kMenuFlowCanvas = "MenuFlowCanvas";

void BuildMenuFlowPanels(AsyncSceneLoader* loader);

}  // namespace content
