// A usage sample of the game-data events (no scene carries it): when it
// starts it sends the level, device and event samples.
#pragma once

#include "engine/core/objects/Component.h"

class AppmetricaUsage : public engine::Behaviour {
protected:
    void Start() override;
};
