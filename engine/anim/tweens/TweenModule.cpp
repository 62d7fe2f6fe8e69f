/*
 * Creates, steps and ends tweens. A new state goes into a list that owns it and into a map from
 * handle to raw pointer. Each pass adds the frame's time, takes the start values once the delay is
 * over, eases the progress, writes the result and completes the tween after its last run. Ending a
 * tween just marks it finished; the state is freed by the compaction that closes a pass, so
 * callbacks may end or add tweens while the list is being walked.
 */
#include "engine/anim/tweens/TweenModule.h"

#include <cmath>

#include "engine/core/loop/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"

namespace engine {

namespace {

// An object marked for destruction counts as gone even while the reference still resolves to it.
bool Alive(const Ref<Object>& r) {
    const Object* o = r.get();
    return o && !o->IsPendingDestroy();
}

// The component to name in an exception log line (none for a bare value).
const Component* Caller(const TweenState& s) { return dynamic_cast<const Component*>(s.target.get()); }

// A custom curve takes precedence over the named ease.
float Eased(const TweenState& s, float p) { return s.curve ? s.curve->Evaluate(p) : EaseValue(s.ease, p); }

// Progress of the last run: a yoyo with an even number of runs ends where it began.
float FinalProgress(const TweenState& s) {
    // Yoyo with 2 runs goes there and back, so (2 - 1) % 2 = 1 and it ends at 0; with 3 runs it
    // ends at 1. An endless tween has no last run and uses 1 when it is killed with completion.
    const bool backwards = s.loopType == LoopType::Yoyo && s.loops > 0 && (s.loops - 1) % 2 == 1;
    return backwards ? 0.f : 1.f;
}

// The generator is seeded from the handle and the step number, so the direction stays the same in
// all frames of one step without being stored in the state.
Vec3 ShakeDirection(uint64_t handle, int64_t step) {
    Rng rng(static_cast<int32_t>((handle * 2654435761u) ^ (static_cast<uint64_t>(step) * 40503u)));
    return rng.insideUnitSphere();
}

}  // namespace

TweenModule* TweenModule::Current() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->RequireModule<TweenModule>() : nullptr;
}

TweenState& TweenModule::Add(TweenKind kind, Object* target, float duration) {
    auto s = std::make_unique<TweenState>();
    s->handle = nextHandle_++;
    s->kind = kind;
    s->target = Ref<Object>(target);
    // Tells a tween made without an owner from one whose owner has since gone; in both cases the
    // reference is null.
    s->hasTarget = target != nullptr;
    s->duration = duration;
    TweenState& ref = *s;
    byHandle_[ref.handle] = &ref;
    tweens_.push_back(std::move(s));
    return ref;
}

TweenState* TweenModule::Find(uint64_t handle) {
    // A finished tween stays in the map until the next compaction, so it has to be filtered out
    // here for its handle to read as ended.
    auto it = byHandle_.find(handle);
    return it == byHandle_.end() || it->second->finished ? nullptr : it->second;
}

int TweenModule::activeCount() const {
    int n = 0;
    for (const auto& s : tweens_) n += s->finished ? 0 : 1;
    return n;
}

void TweenModule::OnTweens() {
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    // Tweens started by a completion in this pass wait for the next one.
    const size_t count = tweens_.size();
    // Walks by index because a callback may add a tween, and the reallocation would invalidate
    // iterators.
    for (size_t i = 0; i < count; ++i) {
        TweenState& s = *tweens_[i];  // owned by a unique_ptr: stays put while the list grows
        if (!s.finished) Step(s, s.unscaled ? unscaled : scaled);
    }
    // Compacts after the loop and not inside it: removing entries earlier would shift the indexes
    // and could free a state whose callback is still running.
    Compact();
}

void TweenModule::Step(TweenState& s, float dt) {
    if (s.hasTarget && !Alive(s.target)) {
        s.finished = true;  // dropped without a call back
        return;
    }
    s.elapsed += dt;
    if (s.elapsed < s.delay) return;
    if (!s.started) Start(s);
    // Time beyond the delay counts towards the tween: with a delay of 0.1 and 0.13 elapsed, it is
    // already 0.03 s in.
    const float active = s.elapsed - s.delay;
    float p = 1.f;
    bool done = true;
    if (s.duration > 0.f) {
        // With duration 0.5 and 1.2 s active, runs is 2.4: two runs are over and the third is at
        // 0.4. With loops = 2 the tween would be done instead.
        const float runs = active / s.duration;
        const float run = std::floor(runs);
        if (s.loops < 0 || run < static_cast<float>(s.loops)) {
            done = false;
            p = runs - run;
            const bool odd = std::fmod(run, 2.f) == 1.f;
            if (s.loopType == LoopType::Yoyo && odd) p = 1.f - p;
            // A tween looping forever drops whole pairs of runs, so its clock keeps its precision.
            if (s.loops < 0 && run >= 2.f) s.elapsed -= (odd ? run - 1.f : run) * s.duration;
        } else {
            p = FinalProgress(s);
        }
    }
    if (!Apply(s, Eased(s, p), active)) {
        s.finished = true;
        return;
    }
    if (done) Complete(s);
}

void TweenModule::Start(TweenState& s) {
    s.started = true;
    // Handled before the cast below, because the target of a value tween is just its owner and
    // need not be a Transform.
    if (s.kind == TweenKind::Value) {
        if (s.startValue) s.valueFrom = s.startValue();
        return;
    }
    auto* t = static_cast<Transform*>(s.target.get());
    switch (s.kind) {
        case TweenKind::Move: s.from = t->position(); break;
        case TweenKind::LocalMove: s.from = t->localPosition(); break;
        case TweenKind::Rotate:
        case TweenKind::LocalRotate: {
            s.from = s.kind == TweenKind::Rotate ? t->eulerAngles() : t->localEulerAngles();
            const Vec3 goal = s.to;  // from here on `to` holds the turn on each axis
            // Apply adds this turn times the progress to the start angles, so an overshooting ease
            // also turns past the goal.
            s.to = {Mathf::DeltaAngle(s.from.x, goal.x), Mathf::DeltaAngle(s.from.y, goal.y),
                    Mathf::DeltaAngle(s.from.z, goal.z)};
            break;
        }
        case TweenKind::LookAt: {
            s.rotFrom = t->rotation();
            Vec3 dir = s.to - t->position();
            if (s.yawOnly) dir.y = 0.f;
            // A point almost at the target's own position gives no direction to face, so the
            // rotation is kept. With yawOnly this also covers a point straight above or below.
            s.rotTo = dir.sqrMagnitude() > 1e-10f ? Quat::LookRotation(dir) : s.rotFrom;
            break;
        }
        case TweenKind::Scale: s.from = t->localScale(); break;
        case TweenKind::Shake: s.from = t->localPosition(); break;
        case TweenKind::Value: break;
    }
}

bool TweenModule::Apply(TweenState& s, float e, float activeTime) {
    if (s.kind == TweenKind::Value) {
        const float v = Mathf::LerpUnclamped(s.valueFrom, s.valueTo, e);
        Engine* engine = Engine::TryCurrent();
        // Without a setter or an engine there is nothing to call, and that counts as success, so
        // the tween runs on and can complete.
        return !s.setter || !engine || engine->SafeCall(Caller(s), "Tween.Value", [&] { s.setter(v); });
    }
    auto* t = static_cast<Transform*>(s.target.get());
    if (!t) return false;
    switch (s.kind) {
        case TweenKind::Move: t->SetPosition(Vec3::LerpUnclamped(s.from, s.to, e)); break;
        case TweenKind::LocalMove: t->SetLocalPosition(Vec3::LerpUnclamped(s.from, s.to, e)); break;
        case TweenKind::Rotate: t->SetRotation(Quat::Euler(s.from + s.to * e)); break;
        case TweenKind::LocalRotate: t->SetLocalRotation(Quat::Euler(s.from + s.to * e)); break;
        case TweenKind::LookAt: t->SetRotation(Quat::SlerpUnclamped(s.rotFrom, s.rotTo, e)); break;
        case TweenKind::Scale: t->SetLocalScale(Vec3::LerpUnclamped(s.from, s.to, e)); break;
        case TweenKind::Shake: {
            // The shake shrinks as the eased progress grows; once it reaches 1 no direction is
            // drawn.
            const float amplitude = 1.f - e;
            Vec3 offset;
            if (amplitude > 0.f) {
                // With vibrato 10, 0.25 s of active time falls in step 2, which lasts from 0.2 to
                // 0.3 s.
                const auto step = static_cast<int64_t>(std::floor(activeTime * s.vibrato));
                offset = Vec3::Scale(ShakeDirection(s.handle, step), s.shakeStrength) * amplitude;
            }
            t->SetLocalPosition(s.from + offset);
            break;
        }
        case TweenKind::Value: break;
    }
    return true;
}

void TweenModule::Complete(TweenState& s) {
    // Marked before the callback runs, so game code that looks up or kills this tween from inside
    // it finds it already ended.
    s.finished = true;
    if (!s.onComplete) return;
    auto call = std::move(s.onComplete);  // runs once, even if it kills this tween again
    if (Engine* engine = Engine::TryCurrent()) engine->SafeCall(Caller(s), "Tween.OnComplete", call);
}

void TweenModule::Kill(TweenState& s, bool complete) {
    if (s.finished) return;
    if (!complete || (s.hasTarget && !Alive(s.target))) {
        s.finished = true;
        return;
    }
    // A tween killed during its delay has no start values yet, and for a rotation `to` still holds
    // the goal angles instead of the turn, so it must start before the final write.
    if (!s.started) Start(s);
    if (!Apply(s, Eased(s, FinalProgress(s)), s.duration)) {
        s.finished = true;
        return;
    }
    Complete(s);
}

int TweenModule::KillWhere(const std::function<bool(const TweenState&)>& match, bool complete) {
    int killed = 0;
    // The count is fixed up front so that a tween started by a completion is not matched in the
    // same call. Killed states stay in the list, which keeps the indexes valid.
    const size_t count = tweens_.size();
    for (size_t i = 0; i < count; ++i) {
        TweenState& s = *tweens_[i];
        if (s.finished || !match(s)) continue;
        Kill(s, complete);
        ++killed;
    }
    return killed;
}

bool TweenModule::AnyWhere(const std::function<bool(const TweenState&)>& match) const {
    for (const auto& s : tweens_) {
        if (!s->finished && match(*s)) return true;
    }
    return false;
}

// Moves the survivors forward in their old order: with the second of three finished, the third
// moves into its place and the size becomes 2. Only the owning pointers move, so the raw pointers
// in the map stay valid.
void TweenModule::Compact() {
    size_t keep = 0;
    for (size_t i = 0; i < tweens_.size(); ++i) {
        if (tweens_[i]->finished) {
            byHandle_.erase(tweens_[i]->handle);
        } else {
            if (keep != i) tweens_[keep] = std::move(tweens_[i]);
            ++keep;
        }
    }
    tweens_.resize(keep);
}

}  // namespace engine
