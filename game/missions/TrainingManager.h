// The hint system: points at on-screen controls with a dark overlay and a text,
// one hint at a time, and remembers which hints were completed.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/objects/Component.h"

namespace Game::GlobalComponent::Training {

class TrainingManager : public engine::Behaviour {
public:
    // Profile array of the names of the completed hints.
    static constexpr const char* kCompletedTrainingsArrayName = "CompletedTrainingsArray";

    // Forgets every completed hint in the profile; the new-game resets call it.
    static void ClearCompletedTrainingsInfo();

    // Raised with the count of completed hints when the player skips the
    // hints (the analytics listen). Nothing raises it yet.
    static engine::Event<int>& SkipTrainingEvent();
};

}  // namespace Game::GlobalComponent::Training
