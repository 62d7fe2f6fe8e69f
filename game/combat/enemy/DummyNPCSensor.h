// The trigger in front of a quiet NPC: while anything but the NPC's own body
// stays in it, `counter` is held at 1; once clear it counts down by the
// frame time, so the NPC walks on one second after the way is clear.
#pragma once

#include "engine/core/objects/Component.h"

namespace Game::Enemy {

class DummyNPCSensor : public engine::Behaviour {
public:
    float counter = 0.f;
    bool CanMove() const { return counter <= 0.f; }

protected:
    void Update() override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnDisable() override { counter = 0.f; }
};

}  // namespace Game::Enemy
