// The panels' fades: a closed panel is transparent, an opening one fades in
// over a quarter second and stays. The HUD's opening clip.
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
    // The HUD's opening once the intro is over: the tutorial (shown on a
    // first run only) and the instant snap (for the odd spawn points).
    AnimationClips::Register("Hud.Start", [] {
        AnimationClip c("Hud.Start", 0.5f, false);
        c.Event(0.05f, "ShowTutorial");
        c.Event(0.1f, "Snap");
        return c;
    });
}

}  // namespace content
