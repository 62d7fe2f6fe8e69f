// The scene's manager of the player getting into and out of vehicles. So far
// only the single instance the player keeps; the vehicle hand-over lands with
// the vehicles. Set when created, and looked up in the scene on first use.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Instance.h"

namespace Game::Character {

class PlayerInteractionsManager : public engine::Behaviour {
public:
    static PlayerInteractionsManager* Instance() { return engine::Instance<PlayerInteractionsManager>::Find(); }

protected:
    void Awake() override { engine::Instance<PlayerInteractionsManager>::Set(this); }
    void OnDestroy() override { engine::Instance<PlayerInteractionsManager>::Clear(this); }
};

}  // namespace Game::Character
