// An NPC's exchangeable driving logic: a pooled object that BaseNPC's
// ChangeController parents under the NPC and initialises. So far the switch
// itself; the quiet walking and the fighting come with the NPC work.
#pragma once

#include "engine/core/objects/Component.h"
#include "game/combat/enemy/BaseNPC.h"

namespace Game::Enemy {

class BaseControllerNPC : public engine::Behaviour {
public:
    engine::Ref<BaseNPC> CurrentControlledNpc;
    bool IsInited() const { return isInited_; }

    virtual void Init(BaseNPC* controlledNPC) {
        CurrentControlledNpc = engine::Ref<BaseNPC>(controlledNPC);
        isInited_ = true;
    }
    virtual void DeInit() {
        CurrentControlledNpc.reset();
        isInited_ = false;
    }

private:
    bool isInited_ = false;
};

}  // namespace Game::Enemy
