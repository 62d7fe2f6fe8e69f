/*
 * Turns trigger contacts into a countdown: each foreign contact refills it, Update drains it, and
 * a value slightly below zero still counts as clear.
 */
#include "game/combat/enemy/DummyNPCSensor.h"

#include "engine/core/objects/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/time/Time.h"

namespace Game::Enemy {

void DummyNPCSensor::Update() {
    if (counter > 0.f) counter -= engine::Time::deltaTime();
}

void DummyNPCSensor::OnTriggerStay(engine::Collider& other) {
    if (&other.transform().root() == &transform().root()) return;  // the NPC's own body
    counter = 1.f;
}

}  // namespace Game::Enemy
