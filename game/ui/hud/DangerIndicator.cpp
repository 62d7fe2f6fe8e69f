#include "game/ui/hud/DangerIndicator.h"

#include "engine/core/objects/Instance.h"

namespace Game::UI {

DangerIndicator* DangerIndicator::Instance() { return engine::Instance<DangerIndicator>::Find(); }

void DangerIndicator::Awake() { engine::Instance<DangerIndicator>::Set(this); }

void DangerIndicator::OnDestroy() { engine::Instance<DangerIndicator>::Clear(this); }

void DangerIndicator::Activate(const std::string& message) {
    if (IsActive) return;
    if (engine::Text* t = Text.get()) t->text = message;
    if (engine::GameObject* p = Panel.get()) p->SetActive(true);
    IsActive = true;
}

void DangerIndicator::Deactivate() {
    if (!IsActive) return;
    if (engine::GameObject* p = Panel.get()) p->SetActive(false);
    IsActive = false;
}

}  // namespace Game::UI
