// The camera effects (shakes, the fall dip, the recoil kick). So far the
// hook the player camera runs after every update: the effects come later.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Instance.h"

class EffectManager : public engine::Behaviour {
public:
    // The scene's manager, or null when there is none.
    static EffectManager* Instance() { return engine::Instance<EffectManager>::TryGet(); }
    // Runs the effects on the camera after the rig is placed (nothing yet).
    void PostUpdate() {}

    // Seam for the guns (combat): the fire kick of a player's shot. The
    // camera effects bring Create(FireKick); so far each kick's angle
    // (degrees) is recorded.
    void PlayFireKick(float kickAngle) { fireKicks.push_back(kickAngle); }
    std::vector<float> fireKicks;

    // What the hero's step plays and stops, counted until the effects land.
    void StopSprintShake() { ++sprintShakeStops; }
    void PlayCameraShakeMild() { ++mildShakePlays; }
    void PlayFall(float impactVelocity) {
        lastFallImpactVelocity = impactVelocity;
        ++fallPlays;
    }
    int sprintShakeStops = 0, mildShakePlays = 0, fallPlays = 0;
    float lastFallImpactVelocity = 0.f;

protected:
    void Awake() override { engine::Instance<EffectManager>::Set(this); }
    void OnDestroy() override { engine::Instance<EffectManager>::Clear(this); }
};
