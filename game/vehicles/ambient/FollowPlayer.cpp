/*
 * Copies the manager's player position onto its own object each frame and leaves the rotation
 * alone.
 */
#include "game/vehicles/ambient/FollowPlayer.h"

#include "engine/core/objects/Transform.h"
#include "game/vehicles/ambient/AIContoller.h"

void FollowPlayer::Follow() {
    AIContoller* manager = AIContoller::manager.get();
    engine::Transform* player = manager ? manager->player.get() : nullptr;
    if (player) transform().SetPosition(player->position());
}
