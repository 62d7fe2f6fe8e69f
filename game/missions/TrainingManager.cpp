/*
 * Backs the hint system's static calls, which need no live manager.
 */
#include "game/missions/TrainingManager.h"

#include <string>

#include "game/foundation/profile/BaseProfile.h"

namespace Game::GlobalComponent::Training {

void TrainingManager::ClearCompletedTrainingsInfo() {
    BaseProfile::ClearArray<std::string>(kCompletedTrainingsArrayName);
}

engine::Event<int>& TrainingManager::SkipTrainingEvent() {
    // Created on the first call and shared by all callers.
    static engine::Event<int> event;
    return event;
}

}  // namespace Game::GlobalComponent::Training
