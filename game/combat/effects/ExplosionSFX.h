// The scene's one explosion visual and sound: an explosion emits at its
// point, with the sound of the point-sound type Explosion (or a custom clip)
// and either the template's pooled visual, back in its pool
// PrefabDestructTime later, or without a template its own child particle
// systems moved there. The last created is the instance.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/render/drawables/ParticleSystem.h"

namespace Game::Weapons {

class ExplosionSFX : public engine::Behaviour {
public:
    float PrefabDestructTime = 3.f;  // s
    std::vector<engine::Ref<engine::ParticleSystem>> emmiters;
    engine::Ref<engine::GameObject> ExplosionPrefab;  // the current explosion's visual template

    static ExplosionSFX* Instance();

    void Emit(engine::Vec3 pos, engine::GameObject* prefab);
    void Emit(engine::Vec3 pos, engine::GameObject* prefab, const engine::AudioClipPtr& customSound,
              float customVolume);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace Game::Weapons
