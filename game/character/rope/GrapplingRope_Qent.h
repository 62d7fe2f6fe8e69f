// The wavy rope line: a damped spring rings down while the line's far end
// runs out from the hand to the anchor, and the spring's value lifts the
// line into `waveCount` half-waves shaped by `affectCurve`. `Spring_Qent` is
// the spring; `DrawWavyRope` the drawing that the swing and
// `GrapplingRope_Qent` share. Nothing in the game calls
// `GrapplingRope_Qent::DrawRope`; it is kept for scenes that bind it.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector.h"
#include "engine/render/drawables/LineRenderer.h"

namespace Game::Character {

class Spring_Qent {
public:
    // One semi-implicit Euler step of the spring toward `target`.
    static void Advance(float strength, float damper, float target, float& velocity, float& value, float dt);

    float Value() const { return value; }
    void SetValue(float v) { value = v; }
    void SetTarget(float v) { target = v; }
    void SetDamper(float v) { damper = v; }
    void SetStrength(float v) { strength = v; }
    void SetVelocity(float v) { velocity = v; }
    void Reset() { velocity = value = 0.f; }
    void Update(float deltaTime) { Advance(strength, damper, target, velocity, value, deltaTime); }

    float strength = 0.f;
    float damper = 0.f;
    float target = 0.f;
    float velocity = 0.f;
    float value = 0.f;
};

// How a wavy rope looks (the same defaults on the swing and the drawer).
struct WavyRopeStyle {
    int quality = 200;  // segments
    float damper = 14.f;
    float strength = 800.f;
    float velocity = 15.f;  // the spring's kick on the first drawn frame
    float waveCount = 3.f;
    float waveHeight = 1.f;  // m
};

// The spring state a rope carries between frames.
struct WavySpringState {
    float& velocity;
    float& value;
    float target;
};

// Draws one frame of the rope from `start` toward `anchor`. `currentEnd` is
// the drawn end, moved toward the anchor by clamp01(8 dt); an empty line
// gets quality + 1 points and the spring its kick first.
void DrawWavyRope(engine::LineRenderer& line, const WavyRopeStyle& style, const engine::AnimationCurve& affectCurve,
                  WavySpringState spring, engine::Vec3 start, engine::Vec3 anchor, engine::Vec3& currentEnd,
                  float deltaTime);
// Ends a drawn rope: the drawn end back at the hand, the spring at rest, no points.
void ClearWavyRope(engine::LineRenderer* line, WavySpringState spring, engine::Vec3 hand, engine::Vec3& currentEnd);

class GrapplingRope_Qent : public engine::Behaviour {
public:
    int quality = 200;
    float damper = 14.f;
    float strength = 800.f;
    float velocity = 15.f;
    float waveCount = 3.f;
    float waveHeight = 1.f;
    engine::AnimationCurve affectCurve;
    Spring_Qent spring;
    engine::Ref<engine::LineRenderer> lr;
    engine::Vec3 currentGrapplePosition;
    engine::Ref<engine::Transform> startPoint;
    engine::Vec3 targetPoint;

    // One frame of the wavy rope from `startPoint` to `targetPoint`; without
    // a start point the line is emptied.
    void DrawRope();

protected:
    void Start() override;
};

}  // namespace Game::Character
