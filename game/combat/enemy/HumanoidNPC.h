// The humanoid NPC: BaseNPC with the smash animation event and the limb goals
// of a rider. Smash hands the blow to the smart controller's animation side
// (the status as owner, the NPC's own object ignored). In the animator's IK
// pass, a pedestrian controller among the children that holds a prop puts
// the hands and feet on the prop's goals; without IK the feet go free. Under
// the smart controller the pass is its motor's look-at.
#pragma once

#include "game/combat/enemy/BaseNPC.h"

namespace Game::Enemy {

class HumanoidNPC : public BaseNPC {
public:
    void Smash();

    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void OnAnimatorIK(int layer) override;
};

}  // namespace Game::Enemy
