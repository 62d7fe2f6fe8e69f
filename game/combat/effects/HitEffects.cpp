/*
 * Plays hit visuals at a point through scene-wide instances: each effect registers itself in
 * Awake, is reached through Instance and is released in OnDestroy. Blood effects prefer pooled
 * template copies and use their own particle systems when no templates are set, while sparks and
 * water spray move a single object and play it there. The collision-driven effect at the end has
 * no instance; it spawns short-lived copies and limits how many exist at once.
 */
#include "game/combat/effects/HitEffects.h"

#include <algorithm>

#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Instance.h"
#include "engine/core/Log.h"
#include "engine/core/objects/Templates.h"
#include "engine/core/objects/Transform.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "game/foundation/pools/PoolManager.h"

namespace Game::Combat {

namespace {

// The particle systems of the object and its children.
ParticleList CollectSystems(engine::GameObject& go) {
    // Holds handles, not plain pointers, so a system destroyed later is skipped when the list is
    // played.
    ParticleList systems;
    for (engine::ParticleSystem* ps : go.GetComponentsInChildren<engine::ParticleSystem>(true)) {
        systems.emplace_back(ps);
    }
    return systems;
}

void PlayAll(const ParticleList& systems) {
    for (const auto& ref : systems) {
        if (engine::ParticleSystem* ps = ref.get()) ps->Play();
    }
}

void MoveAndPlay(engine::Transform& t, engine::Vec3 pos, const ParticleList& systems) {
    t.SetPosition(pos);
    PlayAll(systems);
}

// Blood: a random pooled template copy at `pos`, back to the pool after
// `lifetime`; without templates (or when the pool fails) the own systems play.
void EmitBlood(engine::Transform& t, engine::Vec3 pos, const std::vector<std::string>& templates,
               const ParticleList& systems, float lifetime) {
    // Moving the effect's own object matters for the branch without templates; a pooled copy gets
    // the position directly.
    t.SetPosition(pos);
    if (templates.empty()) {
        PlayAll(systems);
        return;
    }
    // The list size is the upper bound, so the index relies on the integer Range leaving that end
    // out: three templates give 0, 1 or 2.
    const std::string& name =
        templates[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(templates.size())))];
    auto* pool = engine::Instance<GlobalComponent::PoolManager>::Find();
    engine::GameObject* copy = pool ? pool->GetFromPool(name, pos, engine::Quat::identity()) : nullptr;
    if (!copy) {
        engine::Log::Once("blood-pool", "Blood effect: no pooled copy of \"{}\"", name);
        return;
    }
    pool->ReturnToPoolWithDelay(copy, lifetime);
}

// T is deduced from the pointer, so callers must pass their concrete type to register in the slot
// that their Instance reads.
template <class T>
void Claim(T* self) {
    engine::Instance<T>::Set(self);
}

template <class T>
void Release(T* self) {
    engine::Instance<T>::Clear(self);
}

}  // namespace

BloodHitEffect* BloodHitEffect::Instance() { return engine::Instance<BloodHitEffect>::TryGet(); }
void BloodHitEffect::Awake() {
    emmiters = CollectSystems(gameObject());
    Claim(this);
}
void BloodHitEffect::OnDestroy() { Release(this); }
void BloodHitEffect::Emit(engine::Vec3 pos) {
    EmitBlood(transform(), pos, BloodSFXPrefabs, emmiters, DestructPrefabTime);
}

SparksHitEffect* SparksHitEffect::Instance() { return engine::Instance<SparksHitEffect>::TryGet(); }
void SparksHitEffect::Awake() { Claim(this); }
void SparksHitEffect::OnDestroy() { Release(this); }
void SparksHitEffect::Emit(engine::Vec3 pos) {
    transform().SetPosition(pos);
    // Emits a burst of countEmit particles from each listed system instead of starting playback as
    // the other effects do.
    for (const auto& ref : m_Particles) {
        if (engine::ParticleSystem* ps = ref.get()) ps->Emit(countEmit);
    }
}

BloodSFX* BloodSFX::Instance() { return engine::Instance<BloodSFX>::TryGet(); }
void BloodSFX::Awake() {
    emmiters = CollectSystems(gameObject());
    Claim(this);
}
void BloodSFX::OnDestroy() { Release(this); }
void BloodSFX::Emit(engine::Vec3 pos) { EmitBlood(transform(), pos, BloodSFXPrefabs, emmiters, DestructPrefabTime); }

// Self is the class deriving from this template, which gives each such effect its own instance
// slot and makes the static_cast in Awake and OnDestroy valid.
template <class Self>
Self* BurstAtPoint<Self>::Instance() {
    return engine::Instance<Self>::TryGet();
}
template <class Self>
void BurstAtPoint<Self>::Awake() {
    emmiters = CollectSystems(gameObject());
    Claim(static_cast<Self*>(this));
}
template <class Self>
void BurstAtPoint<Self>::OnDestroy() {
    Release(static_cast<Self*>(this));
}
template <class Self>
void BurstAtPoint<Self>::Emit(engine::Vec3 pos) {
    MoveAndPlay(transform(), pos, emmiters);
}
// The template's member bodies live in this source file, so a further effect built on BurstAtPoint
// needs its own instantiation line here to link.
template class BurstAtPoint<SparksSFX>;
template class BurstAtPoint<WaterSpraySFX>;

BloodScreenSplash* BloodScreenSplash::Instance() { return engine::Instance<BloodScreenSplash>::TryGet(); }
void BloodScreenSplash::Awake() { Claim(this); }
void BloodScreenSplash::OnDestroy() { Release(this); }
// Counts down without a floor, so the value goes below zero once the time has run out.
void BloodScreenSplash::Update() { timeout -= engine::Time::deltaTime(); }

// Prunes while counting: handles to copies gone or about to be destroyed are dropped first, so
// finished copies free their places under the limit.
size_t hitfx::LiveCopies() {
    std::erase_if(copies_, [](const engine::Ref<engine::GameObject>& c) {
        const engine::GameObject* go = c.get();
        return !go || go->IsPendingDestroy();
    });
    return copies_.size();
}

void hitfx::OnCollisionEnter(const engine::Collision& /*collision*/) {
    if (explosion.empty()) return;
    // At the limit a collision spawns nothing and existing copies are left to run out, which
    // bounds the cost of an object that keeps bouncing.
    if (LiveCopies() >= kMaxLiveCopies) return;
    engine::GameObject* copy = engine::Instantiate(explosion, transform().position(), engine::Quat::identity());
    if (!copy) return;
    copies_.emplace_back(copy);
    engine::Object::Destroy(copy, kCopyLifetime);
}

}  // namespace Game::Combat
