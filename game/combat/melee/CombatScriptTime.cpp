// The melee fight's hold on time: the final blow, the slow motions that
// animation events start and the time-scale ramp. Every write sets the
// engine's plain time scale, so pause requests stay on top of it.
#include <algorithm>

#include "engine/anim/tweens/Tween.h"
#include "engine/time/Time.h"
#include "game/camera/PlayerCamera.h"
#include "game/combat/enemy/arena/EnemyManager.h"
#include "game/combat/enemy/arena/EnemyScript.h"
#include "game/combat/melee/CombatScript.h"
#include "game/foundation/NiceVibrationnManager.h"
#include "game/missions/QwestCompletePanel.h"

namespace Game::Combat {

namespace {

constexpr float kSlowHold = 0.2f;     // s of real time
constexpr float kNewSlowHold = 1.f;   // s of real time
constexpr float kRampLength = 1.f;    // s of real time
constexpr float kCameraHome = 0.5f;   // s

// What the slow motions running at once restore: the time scale and fixed
// step in force before the first of them began. A slow motion holds a share
// for as long as its routine lives; the last share to go restores the pair,
// also when its routine is cut short (its host destroyed or deactivated).
struct SlowMotionShare {
    int running = 0;
    float timeScale = 1.f;
    float fixedStep = 0.01f;
};
SlowMotionShare& Share() {
    static SlowMotionShare share;
    return share;
}

class SlowMotionHold {
public:
    SlowMotionHold() {
        SlowMotionShare& s = Share();
        if (s.running++ == 0) {
            s.timeScale = engine::Time::baseTimeScale();
            s.fixedStep = engine::Time::fixedDeltaTime();
        }
    }
    ~SlowMotionHold() {
        SlowMotionShare& s = Share();
        if (--s.running > 0) return;
        s.running = 0;
        if (restoreScale) engine::Time::SetTimeScale(s.timeScale);
        engine::Time::SetFixedDeltaTime(s.fixedStep);
    }
    SlowMotionHold(const SlowMotionHold&) = delete;
    SlowMotionHold& operator=(const SlowMotionHold&) = delete;
    float savedScale() const { return Share().timeScale; }
    bool restoreScale = true;  // false while a final blow holds the scale
};

bool InArenaLevel() {
    auto* panel = Game::GlobalComponent::Qwest::QwestCompletePanel::Instance();
    const ModesAndLevelsManager* level = panel ? panel->CurrentActiveMissionModesAndLevelsManager.get() : nullptr;
    return level && level->Type == LevelType::Arena;
}

}  // namespace

engine::Routine CombatScript::FinalBlowRoutine() {
    ShakeCamera();
    if (auto* haptics = Game::GlobalComponent::NiceVibrationnManager::instance()) haptics->TriggerLightImpact();
    engine::Time::SetTimeScale(kFinalBlowTimeScale);
    finalBlowUntil_ = engine::Time::realtimeSinceStartup() + kFinalBlowHold;
    engine::GameObject* camera = lastHitCamera.get();
    if (camera && !InArenaLevel()) camera->SetActive(true);
    if (engine::Transform* focus = lastHitFocusObject.get())
        if (EnemyScript* target = lockedTarget.get()) focus->SetPosition(target->transform().position());
    co_await engine::RealSeconds(kFinalBlowHold);

    if (engine::GameObject* shown = lastHitCamera.get()) shown->SetActive(false);
    PlayerCamera* player = PlayerCamera::Instance();
    if (engine::Camera* view = player ? player->camera.get() : nullptr) {
        engine::Transform& t = view->transform();
        engine::Ref<engine::Transform> home(&t);
        engine::Tween::LocalMove(t, engine::Vec3::zero(), kCameraHome);
        engine::Tween::LocalRotate(t, engine::Vec3::zero(), kCameraHome).OnComplete([home] {
            if (engine::Transform* back = home.get()) back->SetLocalEulerAngles(engine::Vec3::zero());
        });
    }
    finalBlowUntil_ = -1.f;
    engine::Time::SetTimeScale(1.f);
}

bool CombatScript::FinalBlowHolds() const { return engine::Time::realtimeSinceStartup() < finalBlowUntil_; }

void CombatScript::SlowMotionAnimationEvent(float timeToStay) {
    if (LivingCount() > 0) StartRoutine(SlowMotionRoutine(timeToStay, kSlowHold));
}

void CombatScript::NewSlowMotionAnimationEvent(float timeToStay) {
    if (LivingCount() > 0) StartRoutine(SlowMotionRoutine(timeToStay, kNewSlowHold));
}

engine::Routine CombatScript::SlowMotionRoutine(float timeToStay, float hold) {
    SlowMotionHold share;
    engine::Time::SetTimeScale(kSlowMotionScale);
    engine::Time::SetFixedDeltaTime(kSlowMotionFixedStep);
    co_await engine::RealSeconds(hold);
    float t = 0.f;
    while (t < timeToStay) {
        const float s0 = share.savedScale();
        if (!FinalBlowHolds())
            engine::Time::SetTimeScale(kSlowMotionScale + (s0 - kSlowMotionScale) * std::clamp(t / timeToStay, 0.f, 1.f));
        co_await engine::NextFrame();
        t += engine::Time::unscaledDeltaTime();
    }
    share.restoreScale = !FinalBlowHolds();
    // Leaving the scope hands the share back; the last one restores the pair.
}

void CombatScript::SetTimeScale(float timeScale) {
    StopRoutine(TimerReset);
    TimerReset = StartRoutine(TimeScaleRamp(timeScale));
}

engine::Routine CombatScript::TimeScaleRamp(float timeScale) {
    const float s1 = engine::Time::baseTimeScale();
    float t = 0.f;
    while (t < kRampLength) {
        if (!FinalBlowHolds()) engine::Time::SetTimeScale(s1 + (timeScale - s1) * std::clamp(t / kRampLength, 0.f, 1.f));
        co_await engine::NextFrame();
        t += engine::Time::unscaledDeltaTime();
    }
    if (!FinalBlowHolds()) engine::Time::SetTimeScale(timeScale);
}

void CombatScript::SetTimeScaleInstant(float timeScale) { engine::Time::SetTimeScale(timeScale); }

}  // namespace Game::Combat
