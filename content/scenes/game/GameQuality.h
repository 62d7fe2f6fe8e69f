// The quality levels in "Game": the engine presets behind levels 0..3 and the
// scene's QualityManager with its references.
//
// Presets (QualityPresets, applied at the scene's start and on every change
// of the engine's level, visible from the next frame):
//   level 0  fog at 60 % of the scene's distances, particles at 25 % of each
//            system's budget, the city's window rows hidden
//   level 1  fog at 75 %, particles at 50 %
//   level 2  fog at 90 %, particles at 75 %
//   level 3  the scene as authored
// Below level 3, particle systems made later (pooled effects) are picked up
// within a few seconds (a walk over the scene, so not every frame).
#pragma once

#include <unordered_map>

#include "engine/core/Event.h"
#include "engine/core/objects/Component.h"
#include "engine/render/drawables/ParticleSystem.h"

namespace engine {
class Scene;
}

namespace content {

inline constexpr const char* kQualityManagerObject = "QualityManager";

class QualityPresets : public engine::Behaviour {
public:
    struct Preset {
        float fogScale;       // of the scene's fog start and end
        float particleShare;  // of each system's own budget
        bool windowRows;
    };
    static constexpr Preset kPresets[] = {
        {0.6f, 0.25f, false}, {0.75f, 0.5f, true}, {0.9f, 0.75f, true}, {1.f, 1.f, true}};
    static constexpr float kRescanPeriod = 5.f;  // s between looks for new particle systems

    // Out of 0..3: nothing changes.
    void Apply(int level);

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    void ApplyParticles(const Preset& p, bool newOnly);

    bool captured_ = false;
    float fogStart_ = 0.f, fogEnd_ = 0.f;  // m, as the scene set them
    int level_ = -1;
    float rescan_ = 0.f;
    std::unordered_map<engine::Ref<engine::ParticleSystem>, int> budgets_;  // as authored
    engine::Subscription changed_;
};

// After the camera and the services: the presets and the QualityManager.
void AddGameQuality(engine::Scene& scene);

}  // namespace content
