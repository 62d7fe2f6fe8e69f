// The player's way into and out of vehicles. So far the offered vehicle a
// watched ad gives (reward id 10), counted until the interactions land.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Instance.h"

namespace Game::Character {

class PlayerInteractionsManager : public engine::Behaviour {
public:
    static PlayerInteractionsManager* Instance() { return engine::Instance<PlayerInteractionsManager>::Find(); }

    // Reward id 10: the player takes the offered vehicle.
    void VehicleWatchDisable() { ++vehicleWatchCalls; }
    int32_t vehicleWatchCalls = 0;

protected:
    void Awake() override { engine::Instance<PlayerInteractionsManager>::Set(this); }
    void OnDestroy() override { engine::Instance<PlayerInteractionsManager>::Clear(this); }
};

}  // namespace Game::Character
