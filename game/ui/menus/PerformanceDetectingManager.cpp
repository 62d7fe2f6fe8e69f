/*
 * Checks a profile flag at start and, when it is unset, takes the first panel away from the menu
 * and has the scene loader on the same object load its scene.
 */
#include "game/ui/menus/PerformanceDetectingManager.h"

#include "engine/core/Log.h"
#include "game/foundation/benchmark/PerformanceDetecting.h"
#include "game/foundation/flow/LoadSceneController.h"
#include "game/foundation/profile/BaseProfile.h"

namespace Game::GlobalComponent {

void PerformanceDetectingManager::Start() {
    if (BaseProfile::ResolveValue<bool>(PerformanceDetecting::kDetectedKey, false)) return;
    if (MenuPanelManager* panels = menuPanelManager.get()) {
        if (engine::Animator* first = panels->FirstOpen.get()) first->gameObject().SetActive(false);
        // Hiding alone is not enough: while this reference stands, the panel manager can still
        // open that panel or go back to it.
        panels->FirstOpen.reset();
    }
    auto* loader = GetComponent<LoadSceneController>();
    if (!loader) {
        engine::Log::Warning("PerformanceDetectingManager on '{}': no scene loader beside it", gameObject().name);
        return;
    }
    loader->Load();
}

}  // namespace Game::GlobalComponent
