// The particle bursts that mark a hit point: blood on flesh, sparks on metal.
// Each kind is one scene-wide object that moves to the hit point and emits
// there; a damageable entity picks the kind by its HitEffectType. Beside them
// sit a few placeable siblings (blood, sparks and water-spray bursts, a
// screen blood splash) and hitfx, which spawns an explosion template where
// its object collides.
//
// Instance: the last one created wins; destroying it lets it go (the next
// scene's effect takes over, and nothing reaches a destroyed one).
// Templates are named (engine Templates); blood templates come from the pool.
#pragma once

#include <string>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/math/Vector.h"
#include "engine/render/drawables/ParticleSystem.h"

namespace Game::Combat {

using ParticleList = std::vector<engine::Ref<engine::ParticleSystem>>;

class BaseHitEffect : public engine::Behaviour {
public:
    ParticleList emmiters;
    virtual void Emit(engine::Vec3 pos) = 0;

protected:
    void Awake() override = 0;
};

class BloodHitEffect : public BaseHitEffect {
public:
    static constexpr float DestructPrefabTime = 5.f;  // s until a pooled copy goes back
    std::vector<std::string> BloodSFXPrefabs;         // template names

    static BloodHitEffect* Instance();
    // With templates, a random pooled copy at `pos`; else every own system plays there.
    void Emit(engine::Vec3 pos) override;

protected:
    void Awake() override;
    void OnDestroy() override;
};

class SparksHitEffect : public BaseHitEffect {
public:
    ParticleList m_Particles;
    int countEmit = 1;  // particles per system per hit

    static SparksHitEffect* Instance();
    // Moves to `pos` and bursts countEmit particles from each system.
    void Emit(engine::Vec3 pos) override;

protected:
    void Awake() override;
    void OnDestroy() override;
};

class BloodSFX : public engine::Behaviour {
public:
    static constexpr float DestructPrefabTime = 5.f;  // s
    std::vector<std::string> BloodSFXPrefabs;
    ParticleList emmiters;

    static BloodSFX* Instance();
    void Emit(engine::Vec3 pos);

protected:
    void Awake() override;
    void OnDestroy() override;
};

// A placeable burst: moves to the point and plays every system of its
// object and children. SparksSFX and WaterSpraySFX differ only in their systems.
template <class Self>
class BurstAtPoint : public engine::Behaviour {
public:
    ParticleList emmiters;
    static Self* Instance();
    void Emit(engine::Vec3 pos);

protected:
    void Awake() override;
    void OnDestroy() override;
};

class SparksSFX final : public BurstAtPoint<SparksSFX> {};
class WaterSpraySFX final : public BurstAtPoint<WaterSpraySFX> {};

// Only its countdown: nothing draws it yet.
class BloodScreenSplash : public engine::Behaviour {
public:
    float FadeoutTimer = 1.f;  // s
    float MaxAlpha = 0.5f;
    float timeout = 0.f;

    static BloodScreenSplash* Instance();
    void Hit() { timeout = FadeoutTimer; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
};

// On each collision, a copy of `explosion` at the object's position, gone
// after 3 s; at most kMaxLiveCopies of this spawner's copies at once.
class hitfx : public engine::Behaviour {
public:
    static constexpr float kCopyLifetime = 3.f;  // s
    static constexpr size_t kMaxLiveCopies = 8;
    std::string explosion;  // template name

    size_t LiveCopies();

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    std::vector<engine::Ref<engine::GameObject>> copies_;
};

}  // namespace Game::Combat
