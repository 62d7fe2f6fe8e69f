// Tweens: a transform or a value moved to a goal over time, run by the
// engine's tween phase (after delayed calls, before animators).
//
//   Tween::Move(hero.transform(), point, 0.3f).Delay(0.1f).Ease(Ease::OutSine)
//       .OnComplete([this] { tweening = false; });
//
// Rules:
// - Time is scaled by default; `.Unscaled()` counts real frame time (a tween
//   made while the time scale is 0). A scaled tween stands still at scale 0.
// - The start value is taken when the delay has run out (a move after a delay
//   starts from wherever the object is then). The Euler goal of `Rotate` is
//   reached the shortest way on each axis (yaw 170 to -170 turns +20).
// - Duration 0 completes at the next tween phase: the same frame when it is
//   made before that phase (in Update, a routine, a delayed call), the next
//   frame when made during it (a completion starting another tween). Such a
//   tween completes whatever its loop count.
// - Targets are held weakly. A destroyed target (from the moment it is marked)
//   drops its tweens without `OnComplete`; an inactive one keeps tweening.
// - A completion that kills or starts tweens skips none and runs none twice:
//   a tween killed in the pass does not step again, one started in the pass
//   first steps in the next.
// - Writes go through `Transform`, so physics pushes a tweened body's pose
//   into the world before its next step.
// - `OnComplete` and `Value` setters are calls into game code: an exception
//   is logged; a throwing setter ends its tween without `OnComplete`.
// - Without a running engine a tween does nothing (logged) and its handle is
//   empty.
// - Ease defaults to Linear; a curve eases by its value at the progress 0..1.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/anim/tweens/TweenEase.h"
#include "engine/core/objects/Object.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"

namespace engine {

class Transform;

enum class LoopType { Restart, Yoyo };

// A handle to one tween; the builder calls act on it while it runs and do
// nothing once it has ended (or when the handle is empty).
class Tween {
public:
    Tween() = default;

    static Tween Move(Transform& target, Vec3 to, float duration);
    static Tween LocalMove(Transform& target, Vec3 to, float duration);
    static Tween Rotate(Transform& target, Vec3 eulerTo, float duration);
    static Tween LocalRotate(Transform& target, Vec3 eulerTo, float duration);
    // Turns to face `point` with world up; `yawOnly` keeps pitch and roll 0.
    static Tween LookAt(Transform& target, Vec3 point, float duration, bool yawOnly = false);
    static Tween Scale(Transform& target, Vec3 to, float duration);
    // Shakes the local position by up to `strength` per axis, changing
    // direction `vibrato` times a second and fading to the start position.
    static Tween ShakePosition(Transform& target, float duration, Vec3 strength, float vibrato = 10.f);
    // Calls `setter` with from..to. With an `owner`, the tween ends silently
    // when the owner is destroyed (and Kill(owner) reaches it).
    static Tween Value(float from, float to, float duration, std::function<void(float)> setter,
                       Object* owner = nullptr);

    Tween& Ease(engine::Ease ease);
    Tween& Ease(AnimationCurve curve);
    Tween& Delay(float seconds);
    // `count` runs in all (1 = once); -1 repeats forever and never completes.
    Tween& Loops(int count, LoopType type = LoopType::Restart);
    Tween& OnComplete(std::function<void()> onComplete);
    Tween& Unscaled();
    Tween& Id(std::string id);

    // Still running (or waiting out its delay).
    bool IsActive() const;
    // Ends this tween; with `complete` it jumps to its goal and calls back.
    void Kill(bool complete = false);
    uint64_t handle() const { return handle_; }

    // Ends the tweens of `target`: those on it and, for a game object, those
    // on its components. Returns how many ended.
    static int Kill(const Object& target, bool complete = false);
    static int Kill(const std::string& id, bool complete = false);
    static int Kill(const char* id, bool complete = false) { return Kill(std::string(id), complete); }
    static int KillAll(bool complete = false);
    static bool IsTweening(const Object& target);
    static int ActiveCount();

private:
    friend class TweenModule;
    explicit Tween(uint64_t handle) : handle_(handle) {}
    uint64_t handle_ = 0;
};

}  // namespace engine
