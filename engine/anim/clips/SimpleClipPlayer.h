// Plays one clip on its object without a controller (props: a spinning sign,
// a blinking light): bone and property curves, no events or root motion.
// Evaluated in the animator phase on the scaled clock; a looping clip wraps,
// another holds its last pose and stops.
#pragma once

#include <memory>
#include <string>

#include "engine/anim/clips/AnimationClip.h"
#include "engine/anim/clips/ClipPose.h"
#include "engine/core/objects/Component.h"

namespace engine {

class SimpleClipPlayer : public Behaviour {
public:
    SimpleClipPlayer() = default;
    SimpleClipPlayer(const SimpleClipPlayer& o);

    // A registered clip by name (unknown: logged, nothing plays).
    void SetClip(const std::string& name);
    void SetClip(std::shared_ptr<const AnimationClip> clip);
    const std::shared_ptr<const AnimationClip>& clip() const { return clip_; }

    bool playOnAwake = true;
    float speed = 1.f;

    void Play();  // from the start
    void Stop();  // holds the current pose
    bool isPlaying() const { return playing_; }
    float time() const { return time_; }  // clip seconds

protected:
    void Awake() override;
    void OnEnable() override;

private:
    friend class AnimatorModule;
    void Advance(float dt);
    void Pose();
    std::shared_ptr<const AnimationClip> clip_;
    std::shared_ptr<ClipBindings> bind_;  // shared: a pose write may run callbacks that swap the clip
    bool playing_ = false;
    bool listed_ = false;
    float time_ = 0.f;
};

}  // namespace engine
