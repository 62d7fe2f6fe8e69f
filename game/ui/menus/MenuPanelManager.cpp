#include "game/ui/menus/MenuPanelManager.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Receivers.h"

void MenuPanelManager::DeclareReceivers(engine::ReceiverTable& t) {
    engine::Behaviour::DeclareReceivers(t);
    t.Add("OpenPanel", &MenuPanelManager::OpenPanel);
    t.Add("SwitchPanel", &MenuPanelManager::SwitchPanel);
}

void MenuPanelManager::SetOpen(engine::Animator& panel, bool open) {
    if (panel.isInitialized()) panel.SetBool(AnimKey, open);
}

void MenuPanelManager::CloseCurrent() {
    engine::Animator* current = currentPanelAnimator.get();
    if (!current) return;
    SetOpen(*current, false);
    current->gameObject().SetActive(false);
}

void MenuPanelManager::OpenPanel(engine::Animator* panel) {
    if (!panel || panel == currentPanelAnimator.get()) return;
    CloseCurrent();
    panel->gameObject().SetActive(true);
    SetOpen(*panel, true);
    currentPanelAnimator = engine::Ref<engine::Animator>(panel);
}

void MenuPanelManager::SwitchPanel(engine::Animator* panel) {
    if (!panel) return;
    if (panel == currentPanelAnimator.get()) {
        CloseCurrent();
        currentPanelAnimator.reset();
        if (engine::Animator* first = FirstOpen.get()) {
            first->gameObject().SetActive(true);
            SetOpen(*first, false);
            currentPanelAnimator = FirstOpen;
        }
        return;
    }
    CloseCurrent();
    SetOpen(*panel, false);
    panel->gameObject().SetActive(true);
    currentPanelAnimator = engine::Ref<engine::Animator>(panel);
}

void MenuPanelManager::Start() {
    if (FirstOpen.get() && !currentPanelAnimator.get()) {
        OpenPanel(FirstOpen.get());
        return;
    }
    // Opening the open panel is a no-op, so "again" means showing it.
    if (engine::Animator* current = currentPanelAnimator.get()) {
        current->gameObject().SetActive(true);
        SetOpen(*current, true);
    }
}
