/*
 * Builds the level buttons and carries a press through to the loading of the game scene. A press
 * reaches the button's SelectLevel, which calls the callback given to Init; that leads to the
 * manager's SelectLevel, which stores the level and schedules LoadLevel. The buttons hold no
 * pointer to the manager beyond that callback.
 */
#include "game/ui/menus/LevelSelectManager.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Scene.h"
#include "engine/core/objects/Templates.h"
#include "game/foundation/flow/MApplication.h"
#include "game/ui/menus/MenuPanelManager.h"

using Game::UI::LevelInfo;
using Game::UI::LevelsProfile;

void LevelButtonController::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("SelectLevel", &LevelButtonController::SelectLevel);
}

void LevelButtonController::Init(Callback callback, const LevelInfo& info, int32_t levelNumber) {
    levelSelected_ = std::move(callback);
    levelInfo = info;
    level = levelNumber;
    // With a StarsCount of 2 and three stars, indices 0 and 1 are shown and 2 is hidden. A level
    // not available leaves its stars as the template has them.
    if (info.IsAvailable) {
        for (size_t i = 0; i < Stars.size(); ++i)
            if (engine::GameObject* star = Stars[i].get()) star->SetActive(static_cast<int32_t>(i) < info.StarsCount);
    } else if (engine::Button* b = Button.get()) {
        b->SetInteractable(false);
    }
    if (engine::Text* text = LevelText.get()) text->text = std::to_string(levelNumber);
}

void LevelButtonController::SelectLevel() {
    if (levelSelected_) levelSelected_(level);
}

void LevelSelectManager::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    t.Add("SelectLevel", &LevelSelectManager::SelectLevel);
    // SelectLevel passes this same name to Invoke as a string, so the two must be changed
    // together.
    t.Add("LoadLevel", &LevelSelectManager::LoadLevel);
}

void LevelSelectManager::Awake() {
    // Done before the loop, which reads the stored info for each button. Only the availability
    // flag is changed, so the rest of the record is written back as it was.
    LevelInfo first = LevelsProfile::GetLevelInfo(1);
    if (!first.IsAvailable) {
        first.IsAvailable = true;
        LevelsProfile::SetLevelInfo(1, first);
    }
    engine::GameObject* prefab = LevelButtonPrefab.get();
    if (!prefab) return;
    for (int32_t n = 1; n <= LevelsCount; ++n) {
        engine::Placement at;
        at.parent = &transform();
        at.worldPositionStays = false;
        engine::GameObject* button = engine::Instantiate(*prefab, at);
        if (!button) continue;
        button->transform().SetLocalScale({1.f, 1.f, 1.f});
        button->SetActive(true);
        LevelButtonController* controller = button->GetComponent<LevelButtonController>();
        // All buttons come from the same template, so the others would lack the controller too and
        // building stops.
        if (!controller) {
            engine::Log::Warning("LevelSelectManager: the level button template has no controller");
            return;
        }
        // The callback holds a Ref rather than a bare `this`, so a press after the manager is
        // destroyed does nothing.
        engine::Ref<LevelSelectManager> self(this);
        controller->Init(
            [self](int32_t level) {
                if (LevelSelectManager* m = self.get()) m->SelectLevel(level);
            },
            LevelsProfile::GetLevelInfo(n), n);
    }
}

// The level is stored before the delayed load, as LoadLevel takes no argument and loads the same
// scene for any level. Without a menu only the panel is left out.
void LevelSelectManager::SelectLevel(int32_t level) {
    MApplication::CurrentLevel = level;
    if (MenuPanelManager* menu = menuPanelManager.get()) menu->OpenPanel(LoadingPanel.get());
    Invoke("LoadLevel", kLoadDelay);
}

void LevelSelectManager::LoadLevel() { engine::SceneManager::LoadScene(kGameScene); }
