/*
 * Uses a throwaway binding and pose buffer for one clip at full weight, so nothing carries over
 * between calls.
 */
#include "engine/anim/clips/ClipSampler.h"

#include "engine/anim/clips/ClipPose.h"
#include "engine/math/Mathf.h"

namespace engine {

void ClipSampler::Sample(const AnimationClip& clip, Transform& root, float time) {
    ClipBindings bind;
    // Records the bones' current pose as rest, before anything is written.
    bind.Add(clip, root);
    const ClipBinding* b = bind.Find(clip);
    if (!b) return;
    float t = clip.loop ? Mathf::Repeat(time, clip.length) : Mathf::Clamp(time, 0.f, clip.length);
    PoseBuffer pose(bind.bones.size(), bind.properties.size());
    pose.Add(clip, *b, t, 1.f, bind.bones);
    pose.FillRest(bind.bones);
    pose.Write(bind.bones, bind.properties);
}

}  // namespace engine
