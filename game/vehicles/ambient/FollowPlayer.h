// Keeps its object at the second layer manager's player, so the spawner on
// it searches round the player wherever the player goes. Without a manager
// or player it stays where it is.
#pragma once

#include "engine/core/objects/Component.h"

class FollowPlayer : public engine::Behaviour {
public:
    // Moves the object to the player now.
    void Follow();

protected:
    void Update() override { Follow(); }
};
