/*
 * Changes materials, particles and an animator's controller from the engine's callbacks.
 * Components look up their renderer, animator or particle system on their own object, mostly once
 * in Awake, Start or OnEnable, and the later callbacks do nothing when that lookup found none.
 * Scrolling is either a direct function of game time or a sum kept in the component, which decides
 * how it reacts to a speed change. The fades and particle stops are re-armed on each enabling.
 */
#include "game/foundation/scene/LookBehaviours.h"

#include <algorithm>

#include "engine/core/objects/Receivers.h"
#include "engine/render/RenderSettings.h"
#include "engine/time/Time.h"

namespace Game::GlobalComponent {

using engine::Time;
using engine::Vec2;

namespace {
constexpr const char* kMainTex = "_MainTex";
}

// --- AnimationOverrideController ------------------------------------------

void AnimationOverrideController::OnEnable() {
    // Without an override the animator keeps the controller it has, and AnimalAnimator is not
    // looked up.
    if (!ovverrideController) return;
    AnimalAnimator = GetComponent<engine::Animator>();
    if (engine::Animator* animator = AnimalAnimator.get()) animator->SetController(ovverrideController);
}

// --- AnimateMaterialOffset ------------------------------------------------

void AnimateMaterialOffset::Start() {
    rend = GetComponent<engine::Renderer>();
    if (engine::Renderer* r = rend.get()) savedOffset = r->material()->GetTextureOffset(kMainTex);
}

void AnimateMaterialOffset::Update() {
    // x is computed afresh from total game time, so no rounding error builds up: at speed 0.5, 10
    // s gives 5. Changing scrollSpeed while running makes the texture jump. y stays at its saved
    // value.
    if (engine::Renderer* r = rend.get()) r->material()->SetTextureOffset(kMainTex, {Time::time() * scrollSpeed, savedOffset.y});
}

void AnimateMaterialOffset::OnDisable() {
    if (engine::Renderer* r = rend.get()) r->material()->SetTextureOffset(kMainTex, savedOffset);
}

// --- MaterialAlphaControl -------------------------------------------------

void MaterialAlphaControl::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    // The name must match the string OnEnable passes to Invoke, which finds the method through
    // this table.
    t.Add("SetFade", &MaterialAlphaControl::SetFade);
}

void MaterialAlphaControl::OnEnable() {
    const engine::Renderer* r = GetComponent<engine::Renderer>();
    material = r ? r->sharedMaterial() : nullptr;
    if (!material) return;
    color = material->color();
    color.a = 0.f;
    // Alpha 0 is written at once, so the material starts out transparent without waiting for the
    // first Update.
    material->SetColor(color);
    isFade = false;
    Invoke("SetFade", kFadeTime);
}

// Ends the fade: once isFade is true, Update no longer touches the material, and alpha stays where
// it got to.
void MaterialAlphaControl::SetFade() { isFade = true; }

void MaterialAlphaControl::Update() {
    if (isFade || !material) return;
    // Closes a share of the remaining gap, so the fade starts fast and slows down: frames of 0.02
    // s close 0.2 each, giving alpha 0.2, then 0.36. The clamp keeps a long frame from
    // overshooting: 0.2 s would give a share of 2 and is cut to 1, which lands exactly on opaque.
    color.a += (1.f - color.a) * std::clamp(kFadeRate * Time::deltaTime(), 0.f, 1.f);
    material->SetColor(color);
}

// --- MaterialInfo, MaterialModifier ---------------------------------------

void MaterialInfo::Toggle(bool state) {
    // The state is recorded even when there is no material to change.
    active = state;
    if (!mat) return;
    if (state) {
        mat->SetColor("_EmissionColor", col);
        mat->SetTexture("_EmissionMap", tex);
    } else {
        mat->SetColor("_EmissionColor", engine::Color::black());
        mat->SetTexture("_EmissionMap", nullptr);
    }
}

void MaterialModifier::Toggle(bool state) {
    for (MaterialInfo& info : Mats) info.Toggle(state);
}

// --- Texture scrollers and the sky ----------------------------------------

void New_UVScroller::FixedUpdate() {
    auto* r = GetComponent<engine::Renderer>();
    if (!r) return;
    const float step = Time::deltaTime();  // the fixed step here
    r->material()->SetTextureOffset(kMainTex, {step * speedx, step * speedy});
}

void SkyboxRotate::FixedUpdate() {
    // The angle follows game time, so the sky stands still while time is stopped; after 100 s it
    // is at 35 degrees.
    if (auto sky = engine::RenderSettings::skybox()) sky->SetFloat("_Rotation", Time::time() * kDegreesPerSecond);
}

void Vumo_UVScroller::Start() { myrender = GetComponent<engine::Renderer>(); }

void Vumo_UVScroller::Update() {
    engine::Renderer* r = myrender.get();
    if (!r) return;
    // Summing per frame lets the speeds change while running without a jump, since only the offset
    // still to come is affected.
    timeWentX += Time::deltaTime() * speedX;
    timeWentY += Time::deltaTime() * speedY;
    r->material()->SetTextureOffset(kMainTex, {timeWentX, timeWentY});
}

void WaterAnimator::Start() {
    // The material is fetched once and kept, so a material given to the renderer later is not
    // scrolled.
    if (auto* r = GetComponent<engine::MeshRenderer>()) mat = r->material();
}

void WaterAnimator::Update() {
    if (mat) mat->SetTextureOffset(kMainTex, {0.f, Time::time() * scrollSpeed});
}

// --- Particle helpers -----------------------------------------------------

void EmitOnEnable::Awake() { emitter = GetComponent<engine::ParticleSystem>(); }

void EmitOnEnable::OnEnable() {
    if (auto* ps = emitter.get()) ps->Play();
}

void EmitOnEnable::OnDisable() {
    if (auto* ps = emitter.get()) ps->Stop();
}

void FadeOutParticles::Awake() { emitter = GetComponent<engine::ParticleSystem>(); }

void FadeOutParticles::OnEnable() {
    // Both countdowns are refilled here, so enabling the object again plays the effect for its
    // full time.
    delayTimer = DelayBeforeFade;
    fadeOutProgress = StartedFadeProgress;
    if (auto* ps = emitter.get()) ps->Play();
}

void FadeOutParticles::Update() {
    engine::ParticleSystem* ps = emitter.get();
    if (!ps || !ps->isPlaying()) return;
    // One countdown runs per frame, the delay first and then the progress. With a delay of 2 and a
    // progress of 1, Stop comes about 3 s of game time after enabling.
    if (delayTimer > 0.f) {
        delayTimer -= Time::deltaTime();
    } else if (fadeOutProgress > 0.f) {
        fadeOutProgress -= Time::deltaTime();
    } else {
        ps->Stop();
    }
}

void ParticleAnimation::DeclareReceivers(engine::ReceiverTable& t) {
    Behaviour::DeclareReceivers(t);
    // These names are what callers by name must use, so renaming a method does not require
    // changing its string.
    t.Add("Activation", &ParticleAnimation::Activation);
    t.Add("Disable", &ParticleAnimation::Disable);
}

void ParticleAnimation::Activation() {
    if (auto* g = particle.get()) g->SetActive(true);
}

void ParticleAnimation::Disable() {
    if (auto* g = particle.get()) g->SetActive(false);
}

void UnscaledTimeParticle::OnEnable() { m_ParticleSystem = GetComponent<engine::ParticleSystem>(); }

void UnscaledTimeParticle::Update() {
    engine::ParticleSystem* ps = m_ParticleSystem.get();
    // At normal speed the system advances by itself; stepping it here as well would move it twice
    // per frame.
    if (!ps || Time::timeScale() >= kStillScale) return;
    // Read before Simulate, so the state restored below is the one from before the advance, and a
    // stopped system is not started.
    const bool playing = ps->isPlaying();
    ps->Simulate(Time::unscaledDeltaTime(), true, false);
    if (playing) ps->Play();
}

}  // namespace Game::GlobalComponent
