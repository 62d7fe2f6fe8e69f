// Easing functions for tweens: progress 0..1 in, eased progress out (0 at 0
// and 1 at 1; OutBack overshoots on the way).
#pragma once

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    OutBack,
    OutBounce,
};

float EaseValue(Ease ease, float t);

}  // namespace engine
