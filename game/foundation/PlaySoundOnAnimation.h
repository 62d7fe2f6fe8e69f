// Animator-state behaviours that play a point sound when their state is
// entered, at the animator's position: a given clip at the point sounds'
// volume on the default sound object, or a random clip of a sound type.
// Nothing plays when the scene has no point-sound manager.
//
// They derive from the animator's state behaviour base where the animation
// module is part of the build; the sound itself is played by PlayAt, which
// the state entry calls and tests call directly.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/math/Vector.h"
#include "game/foundation/PointSoundManager.h"

#if __has_include("engine/anim/StateMachineBehaviour.h")
#include "engine/anim/Animator.h"
#include "engine/anim/StateMachineBehaviour.h"
#define HEROCITY_HAS_STATE_BEHAVIOURS 1
#else
#define HEROCITY_HAS_STATE_BEHAVIOURS 0
#endif

namespace Game::GlobalComponent {

#if HEROCITY_HAS_STATE_BEHAVIOURS
using PointSoundStateBase = engine::StateMachineBehaviour;
#else
class PointSoundStateBase {
public:
    virtual ~PointSoundStateBase() = default;
};
#endif

class PlaySoundOnAnimation : public PointSoundStateBase {
public:
    static constexpr const char* kName = "PlaySoundOnAnimation";

    engine::AudioClipPtr sound;

    void PlayAt(engine::Vec3 position) const;

#if HEROCITY_HAS_STATE_BEHAVIOURS
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override {
        PlayAt(animator.transform().position());
    }
#endif
};

class PlaySoundTypeOnAnimation : public PointSoundStateBase {
public:
    static constexpr const char* kName = "PlaySoundTypeOnAnimation";

    TypeOfSound soundType = TypeOfSound::None;

    void PlayAt(engine::Vec3 position) const;

#if HEROCITY_HAS_STATE_BEHAVIOURS
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override {
        PlayAt(animator.transform().position());
    }
#endif
};

}  // namespace Game::GlobalComponent
