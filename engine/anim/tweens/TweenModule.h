// The tween phase: owns every running tween and steps them once per frame in
// EngineModule::OnTweens. Game code uses the `Tween` facade (Tween.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/anim/tweens/Tween.h"
#include "engine/core/loop/EngineModule.h"
#include "engine/math/Quat.h"

namespace engine {

enum class TweenKind { Move, LocalMove, Rotate, LocalRotate, LookAt, Scale, Shake, Value };

struct TweenState {
    uint64_t handle = 0;
    TweenKind kind = TweenKind::Value;
    Ref<Object> target;  // the tweened component or the value's owner
    bool hasTarget = false;
    std::string id;

    float duration = 0.f, delay = 0.f, elapsed = 0.f;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    engine::Ease ease = engine::Ease::Linear;
    std::optional<AnimationCurve> curve;
    bool unscaled = false;
    bool started = false;   // the delay is over and the start value taken
    bool finished = false;  // completed or killed: never steps again

    Vec3 from, to;       // positions, scales, Euler start and per-axis turn
    Quat rotFrom, rotTo;  // LookAt
    float valueFrom = 0.f, valueTo = 0.f;
    std::function<void(float)> setter;
    std::function<float()> startValue;  // when set, read for `valueFrom` as the tween starts
    Vec3 shakeStrength;
    float vibrato = 10.f;
    bool yawOnly = false;
    std::function<void()> onComplete;
};

class TweenModule final : public EngineModule {
public:
    // The running engine's module, made on first use; null without an engine.
    static TweenModule* Current();

    TweenState& Add(TweenKind kind, Object* target, float duration);
    TweenState* Find(uint64_t handle);
    // Ends every unfinished tween `match` accepts, in creation order; only
    // those existing when the call starts.
    int KillWhere(const std::function<bool(const TweenState&)>& match, bool complete);
    void Kill(TweenState& s, bool complete);
    bool AnyWhere(const std::function<bool(const TweenState&)>& match) const;
    int activeCount() const;
    static Tween HandleOf(const TweenState& s) { return Tween(s.handle); }

    void OnTweens() override;

private:
    void Step(TweenState& s, float dt);
    void Start(TweenState& s);
    // Writes the value at eased progress `e`; false when the target is gone
    // or a setter threw (the tween then ends silently).
    bool Apply(TweenState& s, float e, float activeTime);
    void Complete(TweenState& s);
    void Compact();

    std::vector<std::unique_ptr<TweenState>> tweens_;  // creation order
    std::unordered_map<uint64_t, TweenState*> byHandle_;
    uint64_t nextHandle_ = 1;
};

}  // namespace engine
