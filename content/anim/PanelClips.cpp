// The panels' fades: a closed panel is transparent, an opening one fades in
// over a quarter second and stays.
#include "content/anim/AnimationContent.h"
#include "engine/anim/clips/AnimationClip.h"

namespace content {

using namespace engine;

void RegisterPanelClips() {
    AnimationClips::Register("Panel.Closed", [] {
        AnimationClip c("Panel.Closed", 0.1f, true);
        c.Property("", "CanvasGroup.alpha", {AnimationCurve::Constant(0.f, 0.1f, 0.f)});
        return c;
    });
    AnimationClips::Register("Panel.Open", [] {
        AnimationClip c("Panel.Open", 0.25f, false);
        c.Property("", "CanvasGroup.alpha", {AnimationCurve::EaseInOut(0.f, 0.f, 0.25f, 1.f)});
        return c;
    });
}

}  // namespace content
