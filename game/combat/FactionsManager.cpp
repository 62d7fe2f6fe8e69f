#include "game/combat/FactionsManager.h"

#include <cstdint>

#include "engine/core/Instance.h"
#include "game/foundation/BaseProfile.h"

using Game::GlobalComponent::BaseProfile;

FactionsManager& FactionsManager::Instance() { return engine::Instance<FactionsManager>::Get(); }

void FactionsManager::Awake() { engine::Instance<FactionsManager>::Set(this); }

void FactionsManager::OnDestroy() { engine::Instance<FactionsManager>::Clear(this); }

void FactionsManager::ClearPlayerRelations() {
    BaseProfile::ClearArray<int32_t>(PlayerRelationsFactionsArrayName);
    BaseProfile::ClearArray<float>(PlayerRelationsValuesArrayName);
}
