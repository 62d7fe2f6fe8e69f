// The rope the hero shoots at a point: a thin spiral that is revealed along
// its length, straightens into a taut two-point line and, after a miss or a
// pull, fades back into the hand. The line is drawn in the rope object's own
// space, with the rope placed at the hand and turned toward the aim point
// every frame; the reveal and the fade are the "_Progress" value of the
// line's shared material.
//
// Decisions:
// - The curve's step count is the whole number of 0.1 m steps in its length,
//   counted with a small tolerance, so that 20 m gives 200 steps (202 points
//   with the two ends) and not 199 from a float quotient just under 200.
// - The clocks use game time, so a held pause holds the rope where it is.
// - A miss turns to the fade at the end of the straightening with the shot's
//   clock still running, so it disappears the frame after; Decrease() starts
//   the fade's clock afresh (a pulled object sees the rope shrink).
#pragma once

#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Vector.h"
#include "engine/render/drawables/LineRenderer.h"
#include "engine/render/drawables/Material.h"

namespace RopeNamespace {

enum class State { disabled = 0, increasing = 1, straightening = 2, decreasing = 3, dragDecreasing = 4, fail = 5 };

// A point in cylindrical coordinates about the rope's forward axis.
struct CPoint {
    float r = 0.f;
    float phi = 0.f;
    float z = 0.f;
    engine::Vec3 ToVector() const;
};

// Builds the spiral: a list of CPoints and their 3-vectors in rope space.
class RopePointsMaker {
public:
    RopePointsMaker() = default;
    RopePointsMaker(float phiSpeed, float maxR, float maxL, float dz);

    // The spiral toward a target `distance` away (at most maxL long).
    void CreateCurve(float distance);
    // The points with every radius multiplied by `factor`.
    std::vector<engine::Vec3> Scaled(float factor) const;

    float distance = 0.f;
    float phiSpeed = 0.f;  // rad per step
    float maxR = 0.f;      // m
    float maxL = 0.f;      // m
    float dz = 0.f;        // m per step
    float curR = 0.f, curPhi = 0.f, curZ = 0.f;
    std::vector<CPoint> cpoints;
    std::vector<engine::Vec3> points;
};

class Rope : public engine::Behaviour {
public:
    static constexpr float kPhiSpeed = 0.628319f;  // rad per step (pi / 5)
    static constexpr float kMaxR = 0.1f;           // m
    static constexpr float kMaxL = 20.f;           // m
    static constexpr float kDz = 0.1f;             // m
    static constexpr float kMinTargetDistance = 1.f;  // m: nearer static targets show nothing
    static constexpr const char* kProgress = "_Progress";

    engine::Ref<engine::Transform> HookPlaceholder;
    engine::Ref<engine::Transform> HookPlaceholder1;
    bool changedHook = false;
    State state = State::disabled;
    float StartDelay = 0.f;  // no step reads it
    float increasingTime = 0.5f;      // s
    float straighteningTime = 0.5f;   // s
    float dragDecreasingTime = 0.1f;  // s
    float startTime = 0.f;
    bool failShoot = false;
    engine::Vec3 staticTarget;
    engine::Ref<engine::Transform> movingTarget;
    engine::Vec3 offset;
    std::shared_ptr<engine::Material> mat;
    engine::Ref<engine::LineRenderer> lr;
    RopePointsMaker maker;
    float t = 0.f;

    // `useDelay` has no effect.
    void ShootTarget(engine::Vec3 target, float incTime, float strTime, bool HookPlaceChange, bool useDelay);
    void ShootMovingTarget(engine::Transform* target, engine::Vec3 offset, float incTime, float strTime,
                           bool HookPlaceChange, bool useDelay);
    void ShootFail(engine::Vec3 direction, float maxDistance, float incTime, float strTime, bool HookPlaceChange,
                   bool useDelay);
    void Decrease();
    void Disable();
    // Whether the line is shown.
    bool RopeEnabled() const;
    // Where the rope points now (world space).
    engine::Vec3 AimPoint() const;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    engine::Transform* Hand() const;
    // Places the rope at its hand, turned toward the aim point.
    void Place();
    void Begin(float distance, float incTime, float strTime);
    void SetProgress(float value);
    void Show(bool shown);

    engine::Vec3 failDirection_;
    float failDistance_ = 0.f;
};

}  // namespace RopeNamespace
