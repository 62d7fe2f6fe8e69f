// The melee impact burst: moved to the limb that landed a hit and played.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/render/drawables/ParticleSystem.h"

namespace Game::Combat {

class ParticleSystemScript : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleSystem> particle;

    void PlayParticleAtPosition(engine::Vec3 pos) {
        transform().SetPosition(pos);
        if (engine::ParticleSystem* p = particle.get()) p->Play();
    }

protected:
    void Awake() override {
        if (!particle.get()) particle = engine::Ref<engine::ParticleSystem>(GetComponent<engine::ParticleSystem>());
    }
};

}  // namespace Game::Combat
