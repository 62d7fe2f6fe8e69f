// The hero's limbs for the melee hits (the bursts play at them) and the
// weapon trail that animation events move from limb to limb. Limb codes:
// 1 left hand, 2 right foot, 3 left foot, 0 and any other value right hand.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Receivers.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/drawables/LineRenderer.h"

namespace Game::Combat {

class AttackTrailController : public engine::Behaviour {
public:
    engine::Ref<engine::TrailRenderer> trail;
    engine::Ref<engine::Transform> rightHand, leftHand, rightFoot, leftFoot;

    // Re-parents the trail to the limb of that code (kept at the limb's origin).
    void SetTrailParent(int type);
    // The limb of that code; null when scene data left it empty.
    engine::Transform* GetParticlePosition(int type) const;

    static void DeclareReceivers(engine::ReceiverTable& t) {
        engine::Behaviour::DeclareReceivers(t);
        t.Add("SetTrailParent", &AttackTrailController::SetTrailParent);
    }
};

}  // namespace Game::Combat
