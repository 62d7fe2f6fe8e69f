// The simple level list: one button per level from a template, its stars
// from the stored level progress (LevelsProfile.h), which the HUD's win
// raises. A level not yet available has a button that cannot be pressed.
// Picking a level makes it the current level, opens the loading panel and
// loads "Game" half a second later. A manager without a template builds no
// buttons; level 1 is made available when it wakes in every case.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/ui/widgets/Button.h"
#include "engine/ui/widgets/Text.h"
#include "game/ui/menus/LevelsProfile.h"

class MenuPanelManager;

class LevelButtonController : public engine::Behaviour {
public:
    using Callback = std::function<void(int32_t)>;

    std::vector<engine::Ref<engine::GameObject>> Stars;
    engine::Ref<engine::Text> LevelText;
    engine::Ref<engine::Button> Button;
    int32_t level = 0;
    Game::UI::LevelInfo levelInfo;

    // Available: the first StarsCount stars shown (the others hidden);
    // otherwise the button is not interactable. The text shows the level.
    void Init(Callback callback, const Game::UI::LevelInfo& info, int32_t levelNumber);
    void SelectLevel();

    static void DeclareReceivers(engine::ReceiverTable& t);

private:
    Callback levelSelected_;
};

class LevelSelectManager : public engine::Behaviour {
public:
    static constexpr float kLoadDelay = 0.5f;  // s
    static constexpr const char* kGameScene = "Game";

    engine::Ref<MenuPanelManager> menuPanelManager;
    engine::Ref<engine::Animator> LoadingPanel;
    engine::Ref<engine::GameObject> LevelButtonPrefab;  // holds a LevelButtonController
    int32_t LevelsCount = 0;

    void SelectLevel(int32_t level);
    void LoadLevel();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void Awake() override;
};
