/*
 * Switches sub-panels by closing the current one before opening the next, and moves the index
 * last.
 */
#include "game/input/panels/SubPanelsController.h"

namespace {

ControlPanel* PanelOf(const engine::Ref<engine::GameObject>& object) {
    engine::GameObject* g = object.get();
    return g ? g->GetComponent<ControlPanel>() : nullptr;
}

}  // namespace

void SubPanelsController::OnOpen(int index) {
    // With two sub-panels and 0 current, the indices 0, -1 and 2 stop here and only 1 goes on.
    if (index == currentPanelIndex || index < 0 || index >= static_cast<int>(ControlPanels.size())) return;
    // A current index outside the list hides nothing, and the new sub-panel is still shown.
    if (currentPanelIndex >= 0 && currentPanelIndex < static_cast<int>(ControlPanels.size())) {
        const engine::Ref<engine::GameObject>& current = ControlPanels[currentPanelIndex];
        if (engine::GameObject* g = current.get()) g->SetActive(false);
        if (ControlPanel* p = PanelOf(current)) p->OnClose();
    }
    const engine::Ref<engine::GameObject>& next = ControlPanels[index];
    if (engine::GameObject* g = next.get()) g->SetActive(true);
    if (ControlPanel* p = PanelOf(next)) p->OnOpen();
    currentPanelIndex = index;
}
