/*
 * Plays a single clip through Advance, which moves the clock and writes a pose. OnEnable and Play
 * register the player with AnimatorModule, and SetClip halts playback until Play or Awake starts
 * it. Bindings are made at the first pose and kept until the clip is set again.
 */
#include "engine/anim/clips/SimpleClipPlayer.h"

#include "engine/anim/animator/AnimatorModule.h"
#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"

namespace engine {

// Bindings refer to the source's transforms, so the copy leaves them out and begins stopped at
// time zero.
SimpleClipPlayer::SimpleClipPlayer(const SimpleClipPlayer& o)
    : Behaviour(o), playOnAwake(o.playOnAwake), speed(o.speed), clip_(o.clip_) {}

void SimpleClipPlayer::SetClip(const std::string& name) {
    auto c = AnimationClips::Find(name);
    if (!c) Log::Warning("SimpleClipPlayer on '{}': no clip '{}'", gameObject().name, name);
    SetClip(std::move(c));
}

void SimpleClipPlayer::SetClip(std::shared_ptr<const AnimationClip> clip) {
    clip_ = std::move(clip);
    bind_.reset();
    playing_ = false;
    time_ = 0.f;
}

void SimpleClipPlayer::Awake() {
    if (playOnAwake && clip_) playing_ = true;
}

void SimpleClipPlayer::OnEnable() {
    if (Engine* e = Engine::TryCurrent()) e->RequireModule<AnimatorModule>().Add(*this);
}

void SimpleClipPlayer::Play() {
    time_ = 0.f;
    playing_ = clip_ != nullptr;
    if (Engine* e = Engine::TryCurrent(); e && isActiveAndEnabled()) e->RequireModule<AnimatorModule>().Add(*this);
}

void SimpleClipPlayer::Stop() { playing_ = false; }

void SimpleClipPlayer::Advance(float dt) {
    if (!playing_ || !clip_) return;
    time_ += dt * speed;
    // The end is posed exactly: 1.9 + 0.2 becomes 2 in a 2 second clip. The flag is cleared before
    // Pose so that a Play made from a write callback stands.
    if (!clip_->loop && time_ >= clip_->length) {
        time_ = clip_->length;
        playing_ = false;
    }
    Pose();
}

void SimpleClipPlayer::Pose() {
    if (!bind_) {
        bind_ = std::make_shared<ClipBindings>();
        bind_->Add(*clip_, transform());
    }
    auto bind = bind_;
    auto clip = clip_;
    const ClipBinding* b = bind->Find(*clip);
    if (!b) return;
    PoseBuffer pose(bind->bones.size(), bind->properties.size());
    // On a looping clip time_ itself keeps running past the length; it is wrapped just for
    // sampling.
    float t = clip->loop ? Mathf::Repeat(time_, clip->length) : time_;
    pose.Add(*clip, *b, t, 1.f, bind->bones);
    pose.FillRest(bind->bones);
    pose.Write(bind->bones, bind->properties);
}

}  // namespace engine
