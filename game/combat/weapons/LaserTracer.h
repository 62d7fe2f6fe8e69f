// The visible beam of a laser gun: on every shot a pooled line runs from the
// muzzle to where the shot ended, broken into segments that jitter across
// the beam, and is emptied LifeTime seconds later. FireEyesTracer draws a
// second beam from the eye-beam weapon's second muzzle.
//
// Rules beyond the plain operations:
// - A SegmentLength of 0 or less is refused when the tracer starts (logged)
//   and no line is ever drawn.
// - A shot that hit nothing draws 100 m; a hit draws to the hit point, also
//   at the world origin (the shot carries its own hit flag).
// - The line template (LaserPrefab) is a pooled template carrying a LineRenderer.
#pragma once

#include <string>

#include "engine/core/Event.h"
#include "engine/core/objects/Component.h"
#include "engine/render/drawables/LineRenderer.h"

namespace engine {
class Transform;
}

namespace Game::Weapons {

class RangedWeapon;

class LaserTracer : public engine::Behaviour {
public:
    static constexpr float kMissLength = 100.f;  // m

    std::string LaserPrefab;      // the line's template
    float SegmentLength = 5.f;    // m
    float LaserScatter = 0.2f;    // m across the beam
    float LifeTime = 0.5f;        // s
    engine::Ref<RangedWeapon> currentRangedWeapon;
    engine::Ref<engine::LineRenderer> currentLaser;
    float lastLaserTime = 0.f;

    virtual void ShootLaser();
    bool Refused() const { return refused_; }

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;
    void Update() override;

    // The weapon's last shot as a line from `muzzle`, taken from the pool when `line` is empty.
    void LineFromMuzzle(engine::Transform* muzzle, engine::Ref<engine::LineRenderer>& line);
    // Empties the line; with `release` it goes back to its pool and is forgotten.
    static void Clear(engine::Ref<engine::LineRenderer>& line, bool release);

private:
    void Bind();
    engine::Subscription shots_;
    bool refused_ = false;
};

class FireEyesTracer : public LaserTracer {
public:
    engine::Ref<engine::LineRenderer> secondLaser;

    void ShootLaser() override;

protected:
    void OnDisable() override;
    void Update() override;
};

}  // namespace Game::Weapons
