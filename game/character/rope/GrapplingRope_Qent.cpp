/*
 * Steps and draws a rope that wobbles while its far end runs out to an anchor. DrawWavyRope
 * advances the spring, moves the drawn end and replaces the line's points; ClearWavyRope undoes
 * all three. Both write the spring through references, so its motion stays with the caller between
 * frames. An empty line marks the next drawn frame as the first, which is why clearing must drop
 * the points.
 */
#include "game/character/rope/GrapplingRope_Qent.h"

#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/time/Time.h"

namespace Game::Character {

namespace {
constexpr float kEndSpeed = 8.f;  // per second: the fraction of the way the drawn end runs out
}

void Spring_Qent::Advance(float strength, float damper, float target, float& velocity, float& value, float dt) {
    // Velocity changes first and the value then moves by the new velocity. With strength 800,
    // damper 14, target 0, velocity 15, value 0 and dt 0.02, velocity falls to 10.8 and value
    // becomes 0.216.
    velocity += dt * (strength * (target - value) - damper * velocity);
    value += dt * velocity;
}

void DrawWavyRope(engine::LineRenderer& line, const WavyRopeStyle& style, const engine::AnimationCurve& affectCurve,
                  WavySpringState spring, engine::Vec3 start, engine::Vec3 anchor, engine::Vec3& currentEnd,
                  float deltaTime) {
    const int quality = std::max(style.quality, 1);
    if (line.positionCount() == 0) {
        spring.velocity = style.velocity;
        line.SetPositionCount(quality + 1);
    }
    Spring_Qent::Advance(style.strength, style.damper, spring.target, spring.velocity, spring.value, deltaTime);
    const engine::Vec3 toAnchor = anchor - start;
    engine::Vec3 up = engine::Vec3::up();
    // Turns up square to the rope so that the waves stand off it at any slope; world up serves
    // when start and anchor coincide and give no direction.
    if (toAnchor.sqrMagnitude() > 1e-10f) up = engine::Quat::LookRotation(toAnchor) * engine::Vec3::up();
    currentEnd = engine::Vec3::Lerp(currentEnd, anchor, deltaTime * kEndSpeed);
    std::vector<engine::Vec3> points(size_t(quality) + 1);
    for (int i = 0; i <= quality; ++i) {
        const float s = float(i) / float(quality);
        // The sine is zero at the hand, and also at the far end when waveCount is whole, so the
        // waves leave the ends in place.
        const engine::Vec3 offset = up * style.waveHeight * std::sin(s * style.waveCount * engine::Mathf::PI) *
                                    spring.value * affectCurve.Evaluate(s);
        points[size_t(i)] = engine::Vec3::Lerp(start, currentEnd, s) + offset;
    }
    line.SetPositions(std::move(points));
}

void ClearWavyRope(engine::LineRenderer* line, WavySpringState spring, engine::Vec3 hand, engine::Vec3& currentEnd) {
    currentEnd = hand;
    spring.velocity = 0.f;
    spring.value = 0.f;
    if (line && line->positionCount() > 0) line->SetPositionCount(0);
}

void GrapplingRope_Qent::Start() {
    spring = Spring_Qent{};
    spring.SetTarget(0.f);
    if (!lr.get()) lr = engine::Ref<engine::LineRenderer>(GetComponent<engine::LineRenderer>());
}

void GrapplingRope_Qent::DrawRope() {
    engine::LineRenderer* line = lr.get();
    engine::Transform* from = startPoint.get();
    WavySpringState state{spring.velocity, spring.value, spring.target};
    if (!from || !line) {
        // Without a start point the drawn end is passed as its own reset value, so it stays where
        // it was.
        ClearWavyRope(line, state, from ? from->position() : currentGrapplePosition, currentGrapplePosition);
        return;
    }
    const WavyRopeStyle style{quality, damper, strength, velocity, waveCount, waveHeight};
    DrawWavyRope(*line, style, affectCurve, state, from->position(), targetPoint, currentGrapplePosition,
                 engine::Time::deltaTime());
}

}  // namespace Game::Character
