// The menu scene, one screen: the main panel with the title, the money and
// gems with their free offers (watch an ad), Play (the way through mode and
// sky into a game, MenuFlowPanels.h), New game, the rewarded packs on the
// left, the sound and graphics settings on the right with the links to the
// other games, and rating, privacy, quitting and the credits along the
// bottom. Behind it stands the menu hero on its plinth (MenuBackdrop.h).
// A yes/no dialog asks before a new game or quitting. The sky is day or
// night at random.
#pragma once

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kMenuMainPanel = "MenuCanvas/Main";
inline constexpr const char* kMenuPlayButton = "MenuCanvas/Main/Play";
inline constexpr const char* kMenuNewGameButton = "MenuCanvas/Main/NewGame";
inline constexpr const char* kMenuExitButton = "MenuCanvas/Main/Exit";
inline constexpr const char* kMenuFreeCashButton = "MenuCanvas/Main/FreeCash";
inline constexpr const char* kMenuFreeGemsButton = "MenuCanvas/Main/FreeGems";
inline constexpr const char* kMenuMoneyText = "MenuCanvas/Main/Money";
inline constexpr const char* kMenuGemsText = "MenuCanvas/Main/Gems";
inline constexpr const char* kMenuLoadingPanel = "MenuFlowCanvas/LoadingPanel";
inline constexpr const char* kMenuProgress = "MenuFlowCanvas/LoadingPanel/Progress";
inline constexpr const char* kMenuDialog = "MenuDialogCanvas/YesNo";
inline constexpr const char* kMenuDialogYes = "MenuDialogCanvas/YesNo/Yes";
inline constexpr const char* kMenuDialogNo = "MenuDialogCanvas/YesNo/No";
inline constexpr const char* kMenuSceneLoaderObject = "SceneLoader";
inline constexpr const char* kMenuSkyObject = "MenuSky";
inline constexpr const char* kMenuClickClip = "Audio/menu_click";

void BuildMenuScene(engine::Scene& scene);
// Once the sound and graphics settings are built: the sound panel goes to
// the top right, both show only with the main panel, and the main panel
// waits, hidden, for the panel switcher to open it.
void PlaceMenuSettings();

}  // namespace content
