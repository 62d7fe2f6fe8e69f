// What stands behind the menu's panels: a camera over a small lit yard, the
// menu hero on its turning plinth, raising its arm with a power sound every
// few seconds (its animator's clip event; the main menu's animations, shown with
// the main panel) and the robot garage's turntable with its lamps (the
// garage animations, shown with the robot shop). The hero stands from the
// start (the main panel opens first), the garage is built hidden; the panel
// switcher shows each with its panel.
#pragma once

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kMenuCameraObject = "MenuCamera";
inline constexpr const char* kMenuHeroAnimations = "MainMenuAnimations";
inline constexpr const char* kMenuGarageAnimations = "GarageAnimations";

struct MenuBackdrop {
    engine::GameObject* sun = nullptr;
    engine::GameObject* mainMenuAnimations = nullptr;
    engine::GameObject* garageAnimations = nullptr;
};

MenuBackdrop BuildMenuBackdrop();

}  // namespace content
