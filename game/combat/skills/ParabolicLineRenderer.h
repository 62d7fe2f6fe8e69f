// A line drawn between two points for as long as its arena enemy lives: an
// arc raised by `height` in the middle, or (without the parabola) a line
// waving sideways along world x. While enabled a routine redraws it, then
// waits `updateInterval` seconds; an interval of 0 still waits one frame.
// Disabled, the line is two points at the origin.
//
// Rules:
// - The arc hides the component's object once its enemy's health is 0 or
//   less; with no enemy set it is always drawn.
// - Fewer than 2 points, or a missing start point, draws nothing new (the
//   line keeps what it showed); the waving line also needs its end point.
#pragma once

#include "engine/core/loop/Routine.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/drawables/LineRenderer.h"

namespace Game::Enemy {
class EnemyScript;
}

namespace Game::Combat {

class ParabolicLineRenderer : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> startPoint;
    engine::Ref<engine::Transform> endPoint;
    int resolution = 30;
    float height = 1.f;
    float updateInterval = 0.5f;  // s
    float amplitude = 1.f;
    float frequency = 1.f;
    bool useParabolicEffect = true;
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Ref<Enemy::EnemyScript> enemyScript;  // optional

    // One drawing now (parabola or waving line, as set).
    void Draw();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Redraw();
    void DrawParabola();
    void DrawWave();
    engine::RoutineHandle routine_;
};

}  // namespace Game::Combat
