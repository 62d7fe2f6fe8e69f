#include "game/ui/UIGame.h"

#include "engine/core/Instance.h"

namespace Game::UI {

UIGame* UIGame::Instance() { return engine::Instance<UIGame>::TryGet(); }

void UIGame::Awake() { engine::Instance<UIGame>::Set(this); }

void UIGame::OnDestroy() { engine::Instance<UIGame>::Clear(this); }

}  // namespace Game::UI
