/*
 * Looks the rigid body up on first request and keeps it; a failed lookup is tried again next time.
 */
#include "game/character/Human.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace Game::Character {

engine::Rigidbody* Human::MainRigidbody() {
    if (!mainRigidbody) mainRigidbody = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    return mainRigidbody.get();
}

}  // namespace Game::Character
