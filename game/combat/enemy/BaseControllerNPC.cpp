/*
 * Binds a controller to one NPC and releases it again, swapping the NPC's animator controller only
 * when both animators exist and the two controllers differ.
 */
#include "game/combat/enemy/BaseControllerNPC.h"

#include "engine/anim/animator/Animator.h"

namespace Game::Enemy {

void BaseControllerNPC::Init(BaseNPC* controlledNPC) {
    CurrentControlledNpc = engine::Ref<BaseNPC>(controlledNPC);
    isInited_ = true;
    const engine::Animator* source = AnimatorWithController.get();
    engine::Animator* target = controlledNPC ? controlledNPC->NPCAnimator.get() : nullptr;
    if (source && target && source->controller() && target->controller() != source->controller())
        target->SetController(source->controller());
}

// The NPC's animator keeps the controller that Init gave it.
void BaseControllerNPC::DeInit() {
    CurrentControlledNpc.reset();
    isInited_ = false;
}

}  // namespace Game::Enemy
