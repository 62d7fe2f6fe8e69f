/*
 * Maps a limb code to one of four transforms and hangs the weapon trail on it.
 */
#include "game/combat/melee/AttackTrailController.h"

#include "engine/core/objects/GameObject.h"

namespace Game::Combat {

engine::Transform* AttackTrailController::GetParticlePosition(int type) const {
    switch (type) {
        case 1: return leftHand.get();
        case 2: return rightFoot.get();
        case 3: return leftFoot.get();
        default: return rightHand.get();
    }
}

void AttackTrailController::SetTrailParent(int type) {
    engine::TrailRenderer* t = trail.get();
    engine::Transform* limb = GetParticlePosition(type);
    if (!t || !limb) return;
    t->transform().SetParent(limb, false);
    // The trail moves with its new parent from here on; zeroing the local position drops the
    // offset it had before.
    t->transform().SetLocalPosition(engine::Vec3::zero());
}

}  // namespace Game::Combat
