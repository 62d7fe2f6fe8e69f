// An NPC's exchangeable driving logic: a pooled object that BaseNPC's
// ChangeController parents under the NPC and initialises. Init hands the
// NPC's animator the controller of AnimatorWithController when one is set;
// a rider shows behvObject, and dummyPropObject is what it leaves behind.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "game/combat/enemy/BaseNPC.h"

namespace engine {
class Animator;
}

namespace Game::Enemy {

class BaseControllerNPC : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> AnimatorWithController;
    HumanoidBehaiviour behaiviour = HumanoidBehaiviour::Walk;
    engine::Ref<engine::GameObject> behvObject;
    engine::Ref<engine::GameObject> dummyPropObject;  // template
    engine::Ref<BaseNPC> CurrentControlledNpc;
    bool IsInited() const { return isInited_; }

    virtual void Init(BaseNPC* controlledNPC);
    virtual void DeInit();

private:
    bool isInited_ = false;
};

}  // namespace Game::Enemy
