// Animator-state behaviours that play a point sound when their state is
// entered, at the animator's position: a given clip at the point sounds'
// volume on the default sound object, or a random clip of a sound type.
// Nothing plays when the scene has no point-sound manager.
//
// The sound itself is played by PlayAt, which the state entry calls and
// tests call directly.
#pragma once

#include "engine/anim/animator/Animator.h"
#include "engine/anim/animator/StateMachineBehaviour.h"
#include "engine/audio/AudioClip.h"
#include "engine/math/Vector.h"
#include "game/foundation/sound/PointSoundManager.h"

namespace Game::GlobalComponent {

class PlaySoundOnAnimation : public engine::StateMachineBehaviour {
public:
    static constexpr const char* kName = "PlaySoundOnAnimation";

    engine::AudioClipPtr sound;

    void PlayAt(engine::Vec3 position) const;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override {
        PlayAt(animator.transform().position());
    }
};

class PlaySoundTypeOnAnimation : public engine::StateMachineBehaviour {
public:
    static constexpr const char* kName = "PlaySoundTypeOnAnimation";

    TypeOfSound soundType = TypeOfSound::None;

    void PlayAt(engine::Vec3 position) const;

    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) override {
        PlayAt(animator.transform().position());
    }
};

}  // namespace Game::GlobalComponent
