#include "game/foundation/sound/BackgroundMusic.h"

#include "engine/core/objects/Instance.h"

namespace Game::GlobalComponent {

BackgroundMusic* BackgroundMusic::instance() { return engine::Instance<BackgroundMusic>::TryGet(); }

void BackgroundMusic::Awake() { engine::Instance<BackgroundMusic>::Set(this); }

void BackgroundMusic::OnDestroy() { engine::Instance<BackgroundMusic>::Clear(this); }

}  // namespace Game::GlobalComponent
