// The visual of an effect area: particle systems scaled to the area's
// radius. It follows a sample sphere collider when given, else grows like a
// growing area (GrowPerSecond within [MinRadius, MaxRadius]).
//
// Applying a radius r sets each collected system's local scale to
// ScaleMultiplier x r per axis, 1 on an axis whose multiplier is 0. Its first
// run collects the systems of EffectObjects, applies the start radius and
// marks itself active with no stop time. Starting the effect resets the
// radius and plays the systems; stopping it stops them (the area switches
// its visual with StartEffect and StopEffect).
#pragma once

#include <vector>

#include "engine/core/objects/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "game/combat/effects/BaseFX.h"

namespace Game::Combat {

class AreaVFX : public BaseFX {
public:
    bool DebugLog_AreaVFX = false;
    std::vector<engine::Ref<engine::GameObject>> EffectObjects;  // each carrying a particle system
    engine::Vec3 ScaleMultiplier = engine::Vec3::one();
    engine::Ref<engine::SphereCollider> SampleCollider;
    float MinRadius = 1.f;
    float MaxRadius = 1.f;
    float GrowPerSecond = 0.f;  // m/s
    bool StartFromMin = true;
    engine::Ref<engine::ParticleSystem> ps;  // not read
    std::vector<engine::Ref<engine::ParticleSystem>> particleSystems;
    float defaultRadius = 1.f;
    float currRadius = 1.f;

    AreaVFX() { EffectDuration = 5.f; }

    void StartEffect() override;
    void StopEffect() override;
    void ActivateFX() override;
    void DeactivateFX() override;

    void SetAreaRadius(float radius);
    void AutoChangeSize();
    void StopParticleSystems();
    void StopAndClearParticleSystems();

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    float SampleRadius() const;
    bool started_ = false;
};

}  // namespace Game::Combat
