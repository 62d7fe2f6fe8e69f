/*
 * Hands out the one shared SoundManager through the engine's lazy holder.
 */
#include "game/foundation/SoundManager.h"

#include "engine/core/Instance.h"

namespace Game::Managers {

SoundManager& SoundManager::instance() { return engine::Lazy<SoundManager>::Get(); }

}  // namespace Game::Managers
