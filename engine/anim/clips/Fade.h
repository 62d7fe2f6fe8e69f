// Fades a UI graphic's alpha to a goal over time: a value tween owned by the
// graphic, so it ends silently when the graphic is destroyed and
// Tween::Kill(graphic or its object) reaches it. The start alpha is read when
// the tween starts (after any delay). Builder calls (Delay, Ease, Unscaled,
// OnComplete...) work as on any tween.
#pragma once

#include "engine/anim/tweens/Tween.h"

namespace engine {

class Graphic;

Tween Fade(Graphic& graphic, float alpha, float duration);

}  // namespace engine
