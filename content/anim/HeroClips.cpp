#include "content/anim/HeroClips.h"

#include <string>

#include "content/anim/AnimationContent.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/HumanoidBones.h"
#include "engine/core/Log.h"

namespace content {

using namespace engine;

namespace {

struct HeroClip {
    const char* humanoid;  // the clip it copies
    const char* hero;
    float footsteps[2];    // normalised times of the footstep events (negative: none)
};

constexpr HeroClip kClips[] = {
    {"Humanoid.Idle", "Hero.Idle", {-1.f, -1.f}}, {"Humanoid.Walk", "Hero.Walk", {0.f, 0.5f}},
    {"Humanoid.Run", "Hero.Run", {0.f, 0.5f}},    {"Humanoid.Jump", "Hero.Jump", {-1.f, -1.f}},
    {"Humanoid.Fall", "Hero.Fall", {-1.f, -1.f}}, {"Humanoid.Land", "Hero.Land", {0.f, -1.f}},
};

AnimationClip HeroCopy(const HeroClip& c) {
    std::shared_ptr<const AnimationClip> source = AnimationClips::Find(c.humanoid);
    if (!source) {
        Log::Warning("Hero clips: no clip '{}' to copy", c.humanoid);
        return AnimationClip(c.hero, 1.f, true);
    }
    AnimationClip clip = *source;
    clip.name = c.hero;
    const AnimationCurve rest = AnimationCurve::Constant(0.f, clip.length, 0.f);
    clip.Rotation(std::string(kRigRootName), rest, rest, rest);
    for (float t : c.footsteps)
        if (t >= 0.f) clip.Event(t * clip.length, "PlayFootStep");
    return clip;
}

}  // namespace

void RegisterHeroClips() {
    RegisterAnimationContent();
    for (const HeroClip& c : kClips) {
        if (AnimationClips::Has(c.hero)) continue;
        AnimationClips::Register(c.hero, [c] { return HeroCopy(c); });
    }
}

}  // namespace content
