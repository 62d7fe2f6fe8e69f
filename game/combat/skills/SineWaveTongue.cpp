/*
 * Moves a tongue tip a little each frame and draws a wave from the start point to it. PullEnemy
 * sets the flag, Update moves the tip and clears the flag on arrival, and DrawLine then uses the
 * new tip. The tip is kept between frames, so a change of direction carries on from where it is.
 */
#include "game/combat/skills/SineWaveTongue.h"

#include <cmath>
#include <numbers>

#include "engine/render/drawables/DebugDraw.h"
#include "engine/time/Time.h"

namespace Game::Combat {

void SineWaveTongue::Awake() {
    if (!lineRenderer) lineRenderer = engine::Ref<engine::LineRenderer>(GetComponent<engine::LineRenderer>());
    if (startPoint) currentEndPoint = startPoint->position();
}

void SineWaveTongue::Update() {
    if (!startPoint) return;
    const engine::Vec3 target = isPulling && endPoint ? endPoint->position() : startPoint->position();
    currentEndPoint = engine::Vec3::MoveTowards(currentEndPoint, target, tongueSpeed * engine::Time::deltaTime());
    // Cleared after the move, so this frame still draws the tongue stretched out; the next one
    // starts it back.
    if (isPulling && endPoint && engine::Vec3::Distance(currentEndPoint, endPoint->position()) <= kPullReach)
        isPulling = false;
    DrawLine();
#if HEROCITY_DEVELOPMENT_BUILD
    engine::DebugDraw::WireSphere(startPoint->position(), 0.1f, engine::Color(1.f, 0.f, 0.f));
    if (endPoint) engine::DebugDraw::WireSphere(endPoint->position(), 0.1f, engine::Color(0.f, 0.f, 1.f));
#endif
}

void SineWaveTongue::DrawLine() {
    engine::LineRenderer* line = lineRenderer.get();
    if (!line || !startPoint || numberOfPoints < 2) return;
    const engine::Vec3 start = startPoint->position();
    const engine::Vec3 d = currentEndPoint - start;
    const float length = d.magnitude();
    // The guard avoids dividing by a zero length. A vertical line also gives a zero side, and so
    // is drawn straight.
    const engine::Vec3 side = length > 0.f ? engine::Vec3::Cross(d / length, engine::Vec3::up()) : engine::Vec3::zero();
    if (line->positionCount() != numberOfPoints) line->SetPositionCount(numberOfPoints);
    for (int i = 0; i < numberOfPoints; ++i) {
        const float t = float(i) / float(numberOfPoints - 1);
        // Longer tongues carry more waves: at 2 m and factor 1 the angle runs to 2 pi, one full
        // wave, swinging 0.2 m to each side on a level line with amplitudeFactor 0.1.
        const float wave = std::sin(length * frequencyFactor * t * std::numbers::pi_v<float>);
        line->SetPosition(i, start + d * t + side * (length * amplitudeFactor * wave));
    }
}

}  // namespace Game::Combat
