/*
 * Runs a shot rope as a small state machine over a precomputed spiral. The three Shoot methods
 * pick the aim and the hand, then Begin builds the curve, starts the clock and shows the line.
 * From there LateUpdate places the rope each frame and moves it through reveal, straightening and
 * either a held taut line or a fade. Points are in the rope's own space, so placing the rope must
 * come before any aim point is converted into that space.
 */
#include "game/character/rope/Rope.h"

#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/time/Time.h"

namespace RopeNamespace {

namespace {
constexpr float kStepTolerance = 1e-3f;  // of a step, when counting the curve's steps

// Clamped progress through a stage; a stage of no length is over at once.
float StageProgress(float elapsed, float duration) {
    return duration > 0.f ? engine::Mathf::Clamp01(elapsed / duration) : 1.f;
}
}  // namespace

engine::Vec3 CPoint::ToVector() const { return {r * std::cos(phi), r * std::sin(phi), z}; }

RopePointsMaker::RopePointsMaker(float phiSpeed_, float maxR_, float maxL_, float dz_)
    : phiSpeed(phiSpeed_), maxR(maxR_), maxL(maxL_), dz(dz_) {}

void RopePointsMaker::CreateCurve(float distance_) {
    distance = distance_;
    cpoints.clear();
    const float length = std::min(std::max(distance_, 0.f), maxL);
    const int steps = dz > 0.f ? int(std::floor(length / dz + kStepTolerance)) : 0;
    // The slope comes from the longest rope, so shorter shots have thinner spirals. With maxR 0.1
    // and maxL 20, k is about 0.005: the first step's radius is about 0.0995 at 20 m but only
    // 0.0245 at 5 m.
    const float k = std::tan(maxR / maxL);  // the radius narrows linearly to the target
    curR = curPhi = curZ = 0.f;
    cpoints.push_back({0.f, 0.f, 0.f});
    for (int i = 0; i < steps; ++i) {
        curZ += dz;
        curPhi += phiSpeed;
        curR = k * (length - curZ);
        cpoints.push_back({curR, curPhi, curZ});
    }
    cpoints.push_back({0.f, 0.f, length});
    points = Scaled(1.f);
}

// Angle and z stay as they are, so a factor going from 1 to 0 draws the spiral in onto its axis
// without changing its length. The stored cpoints are not altered, and each call starts from the
// full radius.
std::vector<engine::Vec3> RopePointsMaker::Scaled(float factor) const {
    std::vector<engine::Vec3> out;
    out.reserve(cpoints.size());
    for (const CPoint& p : cpoints) out.push_back(CPoint{p.r * factor, p.phi, p.z}.ToVector());
    return out;
}

void Rope::Awake() {
    state = State::disabled;
    maker = RopePointsMaker(kPhiSpeed, kMaxR, kMaxL, kDz);
    if (!lr.get()) lr = engine::Ref<engine::LineRenderer>(GetComponent<engine::LineRenderer>());
    if (auto* line = lr.get()) {
        line->useWorldSpace = false;
        mat = line->sharedMaterial();
    } else {
        engine::Log::Warning("Rope on '{}' has no line to draw", gameObject().name);
    }
    Show(false);
}

// The rope's own transform stands in for an unset placeholder, so callers get a non-null pointer.
engine::Transform* Rope::Hand() const {
    engine::Transform* hand = changedHook ? HookPlaceholder1.get() : HookPlaceholder.get();
    return hand ? hand : &transform();
}

// A miss takes precedence over both kinds of target, and a moving target over the static one. If
// the moving target is gone, the aim falls back to staticTarget.
engine::Vec3 Rope::AimPoint() const {
    if (failShoot) return transform().position() + failDirection_ * failDistance_;
    if (auto* moving = movingTarget.get()) return moving->position() + offset;
    return staticTarget;
}

void Rope::Place() {
    const engine::Vec3 hand = Hand()->position();
    transform().SetPosition(hand);
    const engine::Vec3 aim = failShoot ? hand + failDirection_ * failDistance_ : AimPoint();
    // Looking at a point on top of the hand has no direction, so the rope keeps its last rotation.
    if ((aim - hand).sqrMagnitude() > 1e-8f) transform().LookAt(aim);
}

// Progress goes to zero before the line is shown, so that the new curve does not appear with the
// reveal left by an earlier shot.
void Rope::Begin(float distance, float incTime, float strTime) {
    increasingTime = incTime;
    straighteningTime = strTime;
    maker.CreateCurve(distance);
    if (auto* line = lr.get()) line->SetPositions(maker.points);
    startTime = engine::Time::time();
    state = State::increasing;
    SetProgress(0.f);
    Show(true);
}

void Rope::ShootTarget(engine::Vec3 target, float incTime, float strTime, bool HookPlaceChange, bool /*useDelay*/) {
    changedHook = HookPlaceChange;
    movingTarget = {};
    const engine::Vec3 hand = Hand()->position();
    transform().SetPosition(hand);
    if ((target - hand).sqrMagnitude() > 1e-8f) transform().LookAt(target);
    const float distance = engine::Vec3::Distance(hand, target);
    // Begin is not reached for a target this near, so the state and the line's points stay as they
    // were.
    if (distance <= kMinTargetDistance) return;
    failShoot = false;
    staticTarget = target;
    Begin(distance, incTime, strTime);
}

// A null target returns before any field is changed. Unlike ShootTarget there is no least distance
// here.
void Rope::ShootMovingTarget(engine::Transform* target, engine::Vec3 offset_, float incTime, float strTime,
                             bool HookPlaceChange, bool /*useDelay*/) {
    if (!target) {
        engine::Log::Warning("Rope on '{}': no moving target to shoot at", gameObject().name);
        return;
    }
    changedHook = HookPlaceChange;
    failShoot = false;
    movingTarget = engine::Ref<engine::Transform>(target);
    offset = offset_;
    // Place reads failShoot, movingTarget and offset through AimPoint, so they have to be set
    // before it.
    Place();
    Begin(engine::Vec3::Distance(Hand()->position(), AimPoint()), incTime, strTime);
}

void Rope::ShootFail(engine::Vec3 direction, float maxDistance, float incTime, float strTime, bool HookPlaceChange,
                     bool /*useDelay*/) {
    changedHook = HookPlaceChange;
    failShoot = true;
    movingTarget = {};
    failDirection_ = direction.normalized();
    failDistance_ = maxDistance;
    Place();
    Begin(maxDistance, incTime, strTime);
}

// Only the clock and the state change here; LateUpdate does the fading and hides the line after
// dragDecreasingTime.
void Rope::Decrease() {
    startTime = engine::Time::time();
    state = State::dragDecreasing;
}

void Rope::Disable() {
    state = State::disabled;
    Show(false);
}

bool Rope::RopeEnabled() const {
    const auto* line = lr.get();
    return line && line->enabled();
}

void Rope::SetProgress(float value) {
    if (mat) mat->SetFloat(kProgress, value);
}

void Rope::Show(bool shown) {
    if (auto* line = lr.get()) line->SetEnabled(shown);
}

// At most one stage ends per frame, so even stages of zero length take a frame each.
void Rope::LateUpdate() {
    if (state == State::disabled) return;
    Place();
    engine::LineRenderer* line = lr.get();
    const float now = engine::Time::time();
    switch (state) {
        case State::increasing:
            t = StageProgress(now - startTime, increasingTime);
            SetProgress(t);
            if (t >= 1.f) state = State::straightening;
            break;
        case State::straightening:
            // The clock still counts from the shot, so the reveal's time is taken off. With both
            // stages at 0.5 s, 0.75 s after the shot gives t = 0.5 and half the spiral's radius.
            t = StageProgress(now - startTime - increasingTime, straighteningTime);
            if (line) line->SetPositions(maker.Scaled(1.f - t));
            if (t >= 1.f) {
                if (line) line->SetPositions({engine::Vec3::zero(), transform().InverseTransformPoint(AimPoint())});
                state = failShoot ? State::dragDecreasing : State::decreasing;
            }
            break;
        case State::decreasing:
            // Point 0 is the rope's own origin, which Place keeps at the hand, so only the far end
            // needs to follow the target. This state has no clock: it lasts until Decrease,
            // Disable or a new shot.
            if (line && line->positionCount() >= 2)
                line->SetPosition(1, transform().InverseTransformPoint(AimPoint()));
            break;
        case State::dragDecreasing:
            t = StageProgress(now - startTime, dragDecreasingTime);
            SetProgress(1.f - t);
            if (t >= 1.f) Disable();
            break;
        case State::disabled:
        case State::fail:
            break;
    }
}

}  // namespace RopeNamespace
