// The scene names and the menu pages handed from scene to scene. A scene is
// loaded by its name, which is the member's name ("Menu", "Game", "Splash").
#pragma once

#include <cstdint>
#include <string>

struct Constants {
    enum class Scenes : int32_t { Menu = 0, Game = 1, Splash = 2 };
    // The page the menu opens on.
    enum class MenuState : int32_t { None = 0, Levels = 1 };

    static std::string SceneName(Scenes scene) {
        switch (scene) {
            case Scenes::Menu: return "Menu";
            case Scenes::Game: return "Game";
            case Scenes::Splash: return "Splash";
        }
        return "Menu";
    }
};
