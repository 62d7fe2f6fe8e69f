// Scene components that change how things look: scrolling textures, fading
// and glowing materials, the sky's turn, particle helpers and an animator's
// override controller.
//
// Which material each one touches matters, since a shared material reaches
// every object using it:
// - the per-renderer instance (`material`): AnimateMaterialOffset,
//   New_UVScroller, Vumo_UVScroller, WaterAnimator;
// - the shared asset: MaterialAlphaControl (every user fades together),
//   MaterialInfo (the window rows glow together at night), SkyboxRotate (the
//   scene's sky).
// New_UVScroller writes the step times speed, not an accumulated offset;
// Vumo_UVScroller has a material slot it does not use, and FadeOutParticles
// emission bounds it does not use, as the scenes were set up with them.
//
// UnscaledTimeParticle keeps its effect moving at time scale 0 by advancing
// it with the real frame time; a system that was playing is set playing
// again after each advance, so it goes on by itself when the game resumes.
#pragma once

#include <memory>
#include <vector>

#include "engine/anim/animator/Animator.h"
#include "engine/core/objects/Component.h"
#include "engine/core/objects/GameObject.h"
#include "engine/math/Vector.h"
#include "engine/render/Renderer.h"
#include "engine/render/drawables/Material.h"
#include "engine/render/drawables/ParticleSystem.h"
#include "engine/render/drawables/Texture.h"

namespace engine {
class ReceiverTable;
}

namespace Game::GlobalComponent {

// Takes its object's animator over to the override controller when enabled.
class AnimationOverrideController : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> AnimalAnimator;
    std::shared_ptr<const engine::AnimatorController> ovverrideController;

protected:
    void OnEnable() override;
};

// Scrolls "_MainTex" along x by game time x scrollSpeed; disabling puts the
// offset it started with back.
class AnimateMaterialOffset : public engine::Behaviour {
public:
    float scrollSpeed = 0.5f;
    engine::Ref<engine::Renderer> rend;
    engine::Vec2 savedOffset;

protected:
    void Start() override;
    void Update() override;
    void OnDisable() override;
};

// Fades its renderer's shared material in from transparent when enabled,
// for 3 s.
class MaterialAlphaControl : public engine::Behaviour {
public:
    static constexpr float kFadeTime = 3.f;     // s
    static constexpr float kFadeRate = 10.f;    // share of the gap closed per second

    std::shared_ptr<engine::Material> material;
    engine::Color color;
    bool isFade = false;

    void SetFade();
    static void DeclareReceivers(engine::ReceiverTable& t);

protected:
    void OnEnable() override;
    void Update() override;
};

// A material that glows on and goes dark off (the city's lit windows).
struct MaterialInfo {
    std::shared_ptr<engine::Material> mat;
    engine::Color col = engine::Color::white();
    std::shared_ptr<engine::Texture> tex;
    bool active = false;  // the last state set

    // On: "_EmissionColor" = col, "_EmissionMap" = tex. Off: opaque black and
    // no map.
    void Toggle(bool state);
};

class MaterialModifier : public engine::Behaviour {
public:
    std::vector<MaterialInfo> Mats;

    void Toggle(bool state);
};

class New_UVScroller : public engine::Behaviour {
public:
    float speedy = 0.5f;
    float speedx = 0.f;

protected:
    void FixedUpdate() override;
};

// Turns the scene's sky about the up axis: "_Rotation" = game time x 0.35.
class SkyboxRotate : public engine::Behaviour {
public:
    static constexpr float kDegreesPerSecond = 0.35f;

protected:
    void FixedUpdate() override;
};

class Vumo_UVScroller : public engine::Behaviour {
public:
    int targetMaterialSlot = 0;
    engine::Ref<engine::Renderer> myrender;
    float speedY = 0.f, speedX = 0.f;
    float timeWentX = 0.f, timeWentY = 0.f;

protected:
    void Start() override;
    void Update() override;
};

// The sea's surface: "_MainTex" offset (0, game time x scrollSpeed).
class WaterAnimator : public engine::Behaviour {
public:
    std::shared_ptr<engine::Material> mat;
    float scrollSpeed = 0.5f;

protected:
    void Start() override;
    void Update() override;
};

// Plays its particles while enabled.
class EmitOnEnable : public engine::Behaviour {
public:
    engine::Ref<engine::ParticleSystem> emitter;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

// Plays when enabled, then stops after DelayBeforeFade and the fade's
// progress have run down.
class FadeOutParticles : public engine::Behaviour {
public:
    float DelayBeforeFade = 0.f;      // s
    float StartedFadeProgress = 1.f;  // s of fade
    engine::Ref<engine::ParticleSystem> emitter;
    float minEmission = 0.f, maxEmission = 0.f;
    float delayTimer = 0.f;
    float fadeOutProgress = 0.f;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
};

// Shows and hides an effect object from animation events.
class ParticleAnimation : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> particle;

    void Activation();
    void Disable();
    static void DeclareReceivers(engine::ReceiverTable& t);
};

class UnscaledTimeParticle : public engine::Behaviour {
public:
    static constexpr float kStillScale = 0.01f;  // below this the game counts as paused

    engine::Ref<engine::ParticleSystem> m_ParticleSystem;

protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace Game::GlobalComponent
