// Saves the stored settings when the app is paused and when it quits, as a
// phone would give the game its last chance to.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/loop/EngineModule.h"

namespace engine {

class StorageModule final : public EngineModule {
public:
    StorageModule();

private:
    Subscription paused_;
    Subscription quitting_;
};

}  // namespace engine
