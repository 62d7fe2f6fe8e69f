/*
 * Builds a tween that writes a graphic's alpha, then replaces its start value with one read later.
 */
#include "engine/anim/clips/Fade.h"

#include "engine/anim/tweens/TweenModule.h"
#include "engine/ui/widgets/Graphic.h"

namespace engine {

Tween Fade(Graphic& graphic, float alpha, float duration) {
    Ref<Graphic> target(&graphic);
    Tween tween = Tween::Value(
        graphic.color.a, alpha, duration,
        [target](float a) {
            if (Graphic* g = target.get()) g->color.a = a;
        },
        &graphic);
    if (TweenModule* module = TweenModule::Current()) {
        if (TweenState* s = module->Find(tween.handle())) {
            // If the graphic is dimmed from 1 to 0.4 during a delay, the fade starts from 0.4; a
            // destroyed graphic reads as 0.
            s->startValue = [target] {
                Graphic* g = target.get();
                return g ? g->color.a : 0.f;
            };
        }
    }
    return tween;
}

}  // namespace engine
