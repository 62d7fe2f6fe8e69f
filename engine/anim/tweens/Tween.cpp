/*
 * Creates tweens and changes them through a handle, while their state lives in TweenModule. The
 * factories go through Make, which needs a running engine and a usable duration, then fill in the
 * new state and return its handle. The chained setters and Kill look the state up again through
 * Live and do nothing once it is gone, so a handle may be kept longer than its tween. The static
 * kills and queries instead scan the module's tweens with a test.
 */
#include "engine/anim/tweens/Tween.h"

#include <cmath>

#include "engine/anim/tweens/TweenModule.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"

namespace engine {

namespace {

// A new tween on the running engine, or null (logged) without one.
TweenState* Make(TweenKind kind, Object* target, float duration) {
    TweenModule* module = TweenModule::Current();
    if (!module) {
        Log::Once("tween.no-engine", "A tween was made with no engine running: ignored");
        return nullptr;
    }
    // Written as a negated >= so that NaN fails too. A duration of -1, NaN or infinity becomes 0
    // and the tween is still made.
    if (!(duration >= 0.f) || !std::isfinite(duration)) {
        Log::Warning("Tween duration {} is not a time: using 0", duration);
        duration = 0.f;
    }
    return &module->Add(kind, target, duration);
}

Tween TransformTween(TweenKind kind, Transform& target, Vec3 to, float duration) {
    TweenState* s = Make(kind, &target, duration);
    if (!s) return {};
    s->to = to;
    return TweenModule::HandleOf(*s);
}

// Matches one way up: a tween on a Transform is found by that Transform and by its game object,
// but a tween on the game object is not found by its Transform. A tween without a target matches
// nothing.
bool Targets(const TweenState& s, const Object& target) {
    const Object* o = s.target.get();
    if (o == &target) return true;
    const auto* c = dynamic_cast<const Component*>(o);
    return c && &c->gameObject() == &target;
}

// Handle 0 stands for no tween and is answered without asking for the module.
TweenState* Live(uint64_t handle) {
    TweenModule* module = handle ? TweenModule::Current() : nullptr;
    return module ? module->Find(handle) : nullptr;
}

}  // namespace

Tween Tween::Move(Transform& target, Vec3 to, float duration) {
    return TransformTween(TweenKind::Move, target, to, duration);
}
Tween Tween::LocalMove(Transform& target, Vec3 to, float duration) {
    return TransformTween(TweenKind::LocalMove, target, to, duration);
}
Tween Tween::Rotate(Transform& target, Vec3 eulerTo, float duration) {
    return TransformTween(TweenKind::Rotate, target, eulerTo, duration);
}
Tween Tween::LocalRotate(Transform& target, Vec3 eulerTo, float duration) {
    return TransformTween(TweenKind::LocalRotate, target, eulerTo, duration);
}
Tween Tween::Scale(Transform& target, Vec3 to, float duration) {
    return TransformTween(TweenKind::Scale, target, to, duration);
}

Tween Tween::LookAt(Transform& target, Vec3 point, float duration, bool yawOnly) {
    Tween t = TransformTween(TweenKind::LookAt, target, point, duration);
    // TransformTween gives back only a handle, so the state is looked up again; it is null when no
    // engine was running.
    if (TweenState* s = Live(t.handle_)) s->yawOnly = yawOnly;
    return t;
}

Tween Tween::ShakePosition(Transform& target, float duration, Vec3 strength, float vibrato) {
    TweenState* s = Make(TweenKind::Shake, &target, duration);
    if (!s) return {};
    s->shakeStrength = strength;
    // A vibrato of 0, below 0 or not finite is replaced by 10.
    s->vibrato = std::isfinite(vibrato) && vibrato > 0.f ? vibrato : 10.f;
    return TweenModule::HandleOf(*s);
}

// `owner` may be null, but then Kill and IsTweening by object cannot find the tween; only its
// handle, an id or KillAll reaches it.
Tween Tween::Value(float from, float to, float duration, std::function<void(float)> setter, Object* owner) {
    TweenState* s = Make(TweenKind::Value, owner, duration);
    if (!s) return {};
    s->valueFrom = from;
    s->valueTo = to;
    s->setter = std::move(setter);
    return TweenModule::HandleOf(*s);
}

Tween& Tween::Ease(engine::Ease ease) {
    if (TweenState* s = Live(handle_)) {
        s->ease = ease;
        // Drops a curve set earlier, so that this later choice replaces it. The overload taking a
        // curve leaves s->ease as it was.
        s->curve.reset();
    }
    return *this;
}

Tween& Tween::Ease(AnimationCurve curve) {
    if (TweenState* s = Live(handle_)) s->curve = std::move(curve);
    return *this;
}

Tween& Tween::Delay(float seconds) {
    // Negative, NaN and infinite delays all become 0, without a warning.
    if (TweenState* s = Live(handle_)) s->delay = std::isfinite(seconds) && seconds > 0.f ? seconds : 0.f;
    return *this;
}

Tween& Tween::Loops(int count, LoopType type) {
    if (TweenState* s = Live(handle_)) {
        // -1 and counts from 1 up are stored as given; 0 and -2, for example, become 1.
        if (count == 0 || count < -1) {
            Log::Warning("Tween loop count {} is not valid: running once", count);
            count = 1;
        }
        s->loops = count;
        s->loopType = type;
    }
    return *this;
}

// There is one slot, so a second call replaces the first callback.
Tween& Tween::OnComplete(std::function<void()> onComplete) {
    if (TweenState* s = Live(handle_)) s->onComplete = std::move(onComplete);
    return *this;
}

Tween& Tween::Unscaled() {
    if (TweenState* s = Live(handle_)) s->unscaled = true;
    return *this;
}

Tween& Tween::Id(std::string id) {
    if (TweenState* s = Live(handle_)) s->id = std::move(id);
    return *this;
}

bool Tween::IsActive() const { return Live(handle_) != nullptr; }

void Tween::Kill(bool complete) {
    // Current() needs no null test here, because Live has just found the state through it.
    if (TweenState* s = Live(handle_)) TweenModule::Current()->Kill(*s, complete);
}

int Tween::Kill(const Object& target, bool complete) {
    TweenModule* module = TweenModule::Current();
    return module ? module->KillWhere([&](const TweenState& s) { return Targets(s, target); }, complete) : 0;
}

int Tween::Kill(const std::string& id, bool complete) {
    // An empty id is turned away first, since the comparison below would otherwise match every
    // tween whose id is empty.
    TweenModule* module = id.empty() ? nullptr : TweenModule::Current();
    return module ? module->KillWhere([&](const TweenState& s) { return s.id == id; }, complete) : 0;
}

// Like the other static calls, this returns 0 when no engine is running.
int Tween::KillAll(bool complete) {
    TweenModule* module = TweenModule::Current();
    return module ? module->KillWhere([](const TweenState&) { return true; }, complete) : 0;
}

bool Tween::IsTweening(const Object& target) {
    TweenModule* module = TweenModule::Current();
    return module && module->AnyWhere([&](const TweenState& s) { return Targets(s, target); });
}

int Tween::ActiveCount() {
    TweenModule* module = TweenModule::Current();
    return module ? module->activeCount() : 0;
}

}  // namespace engine
