/*
 * Registers, finds and clears the scene's GameManager, and turns vertical sync off at start.
 */
#include "game/foundation/flow/GameManager.h"

#include "engine/core/objects/Instance.h"
#include "engine/render/RenderSettings.h"

namespace Game::Managers {

namespace {
using TheInstance = engine::Instance<GameManager>;
}

GameManager* GameManager::Instance() { return TheInstance::Find(); }

void GameManager::Awake() {
    // The first manager to wake stays registered; a later one does not replace it.
    if (!TheInstance::exists()) TheInstance::Set(this);
}

void GameManager::Start() { engine::QualitySettings::SetVSyncCount(0); }

void GameManager::OnDestroy() { TheInstance::Clear(this); }

}  // namespace Game::Managers
