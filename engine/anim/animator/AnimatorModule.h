// Runs animators and clip players. Normal and unscaled animators evaluate in
// the animator phase (10) by the frame's scaled or unscaled delta; physics
// ones after FixedUpdate in each fixed step (OnFixedUpdateDone), by the
// fixed step, so a body controller that feeds its animator in FixedUpdate
// gets that step's root motion before the physics step moves the body.
// Members join when enabled and leave when disabled, deactivated or gone.
#pragma once

#include <vector>

#include "engine/core/loop/EngineModule.h"
#include "engine/core/objects/Object.h"

namespace engine {

class Animator;
class SimpleClipPlayer;

class AnimatorModule final : public EngineModule {
public:
    void Add(Animator& animator);
    void Add(SimpleClipPlayer& player);
    void OnAnimators() override;
    void OnFixedUpdateDone() override;

private:
    template <class T, class F>
    static void Walk(std::vector<Ref<T>>& list, F&& f);
    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<SimpleClipPlayer>> players_;
};

}  // namespace engine
