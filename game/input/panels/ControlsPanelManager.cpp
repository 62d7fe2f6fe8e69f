/*
 * Keeps a map from panel type to panel and hands the open state from one panel to the next. Awake
 * registers the instance, fills the map and settles the first panel. A later switch finds its
 * target in that map, closes the old panel, changes what is shown through the menu switcher or by
 * plain activation, then opens the new panel and records it in activePanel.
 */
#include "game/input/panels/ControlsPanelManager.h"

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "game/input/panels/SubPanelsController.h"
#include "game/ui/menus/MenuPanelManager.h"

namespace {

constexpr int kMaxSwitcherChain = 16;  // first-open switchers followed before giving up (a loop)

}  // namespace

ControlsPanelManager* ControlsPanelManager::TryInstance() {
    if (ControlsPanelManager* m = engine::Instance<ControlsPanelManager>::TryGet()) return m;
    // Covers calls made before Awake has registered the manager. A find is stored, so later calls
    // skip the search by path.
    if (engine::GameObject* g = engine::GameObject::Find(kObjectPath)) {
        if (auto* m = g->GetComponent<ControlsPanelManager>()) {
            engine::Instance<ControlsPanelManager>::Set(m);
            return m;
        }
    }
    return nullptr;
}

ControlsPanelManager& ControlsPanelManager::Instance() {
    if (ControlsPanelManager* m = TryInstance()) return *m;
    throw engine::GameError(engine::Instance<ControlsPanelManager>::MissingMessage());
}

void ControlsPanelManager::Awake() {
    engine::Instance<ControlsPanelManager>::Set(this);
    CollectPanels(true);
    // FirstOpenPanel may return null, which leaves no panel open until the first SwitchPanel.
    if (activePanel.get()) activePanel = engine::Ref<ControlPanel>(FirstOpenPanel());
    if (ControlPanel* p = activePanel.get()) p->OnOpen();
}

void ControlsPanelManager::OnDestroy() { engine::Instance<ControlsPanelManager>::Clear(this); }

MenuPanelManager* ControlsPanelManager::panelManager() {
    if (!panelManager_.get()) panelManager_ = engine::Ref<MenuPanelManager>(GetComponent<MenuPanelManager>());
    return panelManager_.get();
}

void ControlsPanelManager::CollectPanels(bool report) {
    panels.clear();
    for (ControlPanel* p : gameObject().GetComponentsInChildren<ControlPanel>(true)) {
        if (dynamic_cast<SubPanel*>(p)) continue;
        // emplace does not overwrite, so with two Car panels the first one found stays in the map
        // and the second is only reported.
        auto [it, added] = panels.emplace(p->ControlsType, engine::Ref<ControlPanel>(p));
        if (!added && report) {
            engine::Log::Error("Control panels \"{}\" and \"{}\" are both of type {}; \"{}\" is left out",
                               it->second.get()->gameObject().name, p->gameObject().name,
                               ControlsTypeName(p->ControlsType), p->gameObject().name);
        }
    }
}

// Follows FirstOpen from switcher to switcher until an object carries a ControlPanel. If two
// switchers name each other, the walk alternates between them for 16 steps and then gives up with
// an error and null.
ControlPanel* ControlsPanelManager::FirstOpenPanel() {
    MenuPanelManager* switcher = panelManager();
    for (int i = 0; switcher && i < kMaxSwitcherChain; ++i) {
        engine::Animator* first = switcher->FirstOpen.get();
        if (!first) return nullptr;
        if (auto* panel = first->GetComponent<ControlPanel>()) return panel;
        auto* next = first->GetComponent<MenuPanelManager>();
        if (!next) throw engine::GameError(kNoFirstPanel);
        switcher = next;
    }
    // Still set only when the step limit ended the walk; it is null when this object has no
    // switcher, which is not reported.
    if (switcher) engine::Log::Error("The first-open panels of \"{}\" go round in a loop", gameObject().name);
    return nullptr;
}

void ControlsPanelManager::SwitchPanel(ControlsType type) {
    // Reads the map as last collected: a panel added under this object since then is not found
    // until GetControlPanel lists them again.
    auto it = panels.find(type);
    if (it == panels.end()) {
        engine::Log::Error("No control panel of type {} under \"{}\"; the open panel stays", ControlsTypeName(type),
                           gameObject().name);
        return;
    }
    ControlPanel* next = it->second.get();
    // Leaving before OnClose matters: closing the panel that is already open would turn its
    // controls off.
    if (!next || next == activePanel.get()) return;
    if (ControlPanel* open = activePanel.get()) open->OnClose();
    // The animated switch needs both a switcher here and an animator on the new panel; if either
    // is absent, the objects are activated and deactivated directly.
    if (MenuPanelManager* switcher = panelManager(); switcher && next->panelAnimator()) {
        switcher->OpenPanel(next->panelAnimator());
    } else {
        engine::Log::Once("ControlsPanelManager.NoSwitcher", "Control panels under \"{}\" switch without an animated "
                          "panel switcher", gameObject().name);
        if (ControlPanel* open = activePanel.get()) open->gameObject().SetActive(false);
        next->gameObject().SetActive(true);
    }
    next->OnOpen();
    // Set last, because the steps above still need activePanel to mean the old panel when closing
    // and hiding it.
    activePanel = engine::Ref<ControlPanel>(next);
}

void ControlsPanelManager::SwitchSubPanel(ControlsType type, int index) {
    // When that panel is already open this returns early, and only the sub-panel changes.
    SwitchPanel(type);
    if (auto* sub = dynamic_cast<SubPanelsController*>(activePanel.get())) sub->OnOpen(index);
}

engine::Transform* ControlsPanelManager::GetControlPanel(ControlsType type) {
    // Rebuilds the whole map, so iterators into `panels` do not survive this call; activePanel is
    // not touched.
    CollectPanels(false);
    auto it = panels.find(type);
    ControlPanel* p = it == panels.end() ? nullptr : it->second.get();
    return p ? &p->transform() : nullptr;
}
