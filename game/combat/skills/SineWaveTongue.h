// A tongue drawn as a wavy line from its start point to a tip that runs out
// toward the end point while pulling and back to the start otherwise, at
// `tongueSpeed` m/s, stopping exactly on its target; coming within 0.1 m of
// the end point ends the pull. The wave lies across the line and horizontal
// (the line's direction crossed with world up), with an amplitude of
// `amplitudeFactor` of the line's length.
//
// Rules: fewer than 2 points draws nothing; a zero-length line puts every
// point on the start. Development builds mark the start (red) and end (blue)
// with small debug spheres.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Vector.h"
#include "engine/render/drawables/LineRenderer.h"

namespace Game::Combat {

class SineWaveTongue : public engine::Behaviour {
public:
    static constexpr float kPullReach = 0.1f;  // m from the end that ends a pull

    engine::Ref<engine::Transform> startPoint;
    engine::Ref<engine::Transform> endPoint;
    int numberOfPoints = 50;
    float amplitudeFactor = 0.1f;
    float frequencyFactor = 1.f;
    float tongueSpeed = 5.f;  // m/s
    engine::Ref<engine::LineRenderer> lineRenderer;
    engine::Vec3 currentEndPoint;  // the drawn tip
    bool isPulling = false;

    // Animation event.
    void PullEnemy(bool pull) { isPulling = pull; }
    // The line's points for the current tip.
    void DrawLine();

protected:
    void Awake() override;
    void Update() override;
};

}  // namespace Game::Combat
