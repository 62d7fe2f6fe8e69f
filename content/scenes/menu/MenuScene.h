// The menu scene: the Play button loads "Game" in the background behind a
// progress bar; the Modes button opens the way through mode and sky to the
// city, the level list or the robot shop (MenuFlowPanels.h). The sky is day
// or night at random. In a window the demo world is the backdrop.
#pragma once

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kMenuPlayButton = "MenuCanvas/Play";
inline constexpr const char* kMenuLoadingPanel = "MenuCanvas/Loading";
inline constexpr const char* kMenuProgress = "MenuCanvas/Loading/Progress";
inline constexpr const char* kMenuSceneLoaderObject = "SceneLoader";
inline constexpr const char* kMenuSkyObject = "MenuSky";

struct MenuSceneOptions {
    bool demo = false;  // the demo world behind the menu (windowed runs)
};

void BuildMenuScene(engine::Scene& scene, const MenuSceneOptions& options = {});

}  // namespace content
