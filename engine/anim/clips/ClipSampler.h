// Poses a clip at a time on a hierarchy without an animator (previews,
// tests, a wake-up pose read before blending back). Channels the clip lacks
// keep the bones' current values; property curves are applied too.
#pragma once

#include "engine/anim/clips/AnimationClip.h"

namespace engine {

class Transform;

class ClipSampler {
public:
    // `time` in clip seconds; a looping clip wraps, another clamps to its ends.
    static void Sample(const AnimationClip& clip, Transform& root, float time);
};

}  // namespace engine
