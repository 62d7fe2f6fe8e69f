/*
 * Redraws a line between two transforms on a timer. OnEnable sizes the line and starts the Redraw
 * routine, which calls Draw and then waits; OnDisable stops the routine and collapses the line.
 * Draw reads the shape flag each time, and both shapes match the point count to `resolution`, so
 * these can change while it runs. Either shape needs both points.
 */
#include "game/combat/skills/ParabolicLineRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/objects/GameObject.h"
#include "game/combat/enemy/arena/EnemyScript.h"

namespace Game::Combat {

void ParabolicLineRenderer::OnEnable() {
    lineRenderer = engine::Ref<engine::LineRenderer>(GetComponent<engine::LineRenderer>());
    if (engine::LineRenderer* line = lineRenderer.get()) line->SetPositionCount(std::max(resolution, 0));
    routine_ = StartRoutine(Redraw());
}

void ParabolicLineRenderer::OnDisable() {
    StopRoutine(routine_);
    routine_ = {};
    if (engine::LineRenderer* line = lineRenderer.get()) line->SetPositions({engine::Vec3::zero(), engine::Vec3::zero()});
}

engine::Routine ParabolicLineRenderer::Redraw() {
    while (true) {
        Draw();
        co_await engine::Seconds(updateInterval);
    }
}

void ParabolicLineRenderer::Draw() {
    if (useParabolicEffect)
        DrawParabola();
    else
        DrawWave();
}

void ParabolicLineRenderer::DrawParabola() {
    // Only the arc looks at the enemy's health; the wave goes on regardless.
    if (Enemy::EnemyScript* enemy = enemyScript.get(); enemy && enemy->currentHealth <= 0.f) {
        gameObject().SetActive(false);
        return;
    }
    engine::LineRenderer* line = lineRenderer.get();
    if (!line || !startPoint || !endPoint || resolution < 2) return;
    const engine::Vec3 start = startPoint->position();
    const engine::Vec3 end = endPoint->position();
    if (line->positionCount() != resolution) line->SetPositionCount(resolution);
    for (int i = 0; i < resolution; ++i) {
        // t runs from 0 to 1 inclusive; the check for fewer than 2 points above keeps the divisor
        // from being 0.
        const float t = float(i) / float(resolution - 1);
        engine::Vec3 p = engine::Vec3::LerpUnclamped(start, end, t);
        // The factor 4t(1 - t) is 0 at both ends and 1 in the middle: with 5 points the rise is 0,
        // 0.75, 1, 0.75 and 0 times `height`.
        p.y += height * 4.f * t * (1.f - t);
        line->SetPosition(i, p);
    }
}

void ParabolicLineRenderer::DrawWave() {
    engine::LineRenderer* line = lineRenderer.get();
    if (!line || !startPoint || !endPoint || resolution < 2) return;
    const engine::Vec3 start = startPoint->position();
    const engine::Vec3 end = endPoint->position();
    if (line->positionCount() != resolution) line->SetPositionCount(resolution);
    for (int i = 0; i < resolution; ++i) {
        const float t = float(i) / float(resolution - 1);
        engine::Vec3 p = engine::Vec3::Lerp(start, end, t);
        // With frequency 1 the offset is +amplitude at t = 0.25, 0 at 0.5 and -amplitude at 0.75.
        p.x += std::sin(frequency * t * 2.f * std::numbers::pi_v<float>) * amplitude;
        line->SetPosition(i, p);
    }
}

}  // namespace Game::Combat
