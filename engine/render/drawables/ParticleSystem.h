// Particle systems, simulated on the main thread in the particles phase
// (headless too) and drawn as camera-facing quads.
//
// States: stopped, playing, paused. Play() starts a new cycle from a stopped
// system (its live particles carry on) or resumes a paused one. Stop() ends
// emission at once (isPlaying reads false); live particles finish their
// lives unless the stop clears them. Emit(n) adds n particles now, whatever
// the state, without restarting anything. Simulate(t) fast-forwards by t
// seconds (emitting as if playing) and leaves the system paused, as a
// preview would; with restart = false it continues from where it is.
// "withChildren" means every particle system below this one's object.
//
// Deactivating the object stops and clears its particles; reactivating plays
// again when playOnAwake is set. Randomness comes from a small per-system
// generator seeded from `randomSeed` (or the instance id when 0), so a run
// repeats exactly.
//
// Collisions: with `collision.enabled`, each moving particle casts a ray
// along its step. Planes listed in the module (transforms, their up axis is
// the normal) are tested here; the world is tested through the render
// module's particle ray hook, which the physics module (or a test) installs
// (RenderModule::SetParticleRaycast). Without a hook world collisions are
// skipped. With `sendCollisionMessages`, OnParticleCollision(other) goes to
// the behaviours of the system's object (other = the hit object) and of the
// hit object (other = the system's object), once per pair per frame.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/objects/Component.h"
#include "engine/core/Layers.h"
#include "engine/math/Quat.h"
#include "engine/math/Geometry.h"
#include "engine/render/backend/RenderLink.h"
#include "engine/render/Renderer.h"

namespace engine {

class GameObject;

// A constant or a value picked between two constants.
struct MinMaxCurve {
    float constantMin = 0.f, constantMax = 0.f;
    MinMaxCurve() = default;
    MinMaxCurve(float c) : constantMin(c), constantMax(c) {}
    MinMaxCurve(float a, float b) : constantMin(a), constantMax(b) {}
    float constant() const { return constantMax; }
};

struct MinMaxGradient {
    Color colorMin = Color::white(), colorMax = Color::white();
    MinMaxGradient() = default;
    MinMaxGradient(Color c) : colorMin(c), colorMax(c) {}
    MinMaxGradient(Color a, Color b) : colorMin(a), colorMax(b) {}
    Color color() const { return colorMax; }
};

enum class ParticleSystemSimulationSpace { Local, World };
// Hierarchy: the whole transform scales the system; Local: only its own
// scale; Shape: scale changes the emitter shape only, not particle sizes.
enum class ParticleSystemScalingMode { Hierarchy, Local, Shape };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };
enum class ParticleSystemShapeType { Sphere, Hemisphere, Cone, Box, Circle };
enum class ParticleSystemCollisionType { Planes, World };

struct ParticleBurst {
    float time = 0.f;  // s into the cycle
    int count = 10;
};

struct ParticleSystemMainModule {
    float duration = 5.f;
    bool loop = true;
    bool prewarm = false;
    MinMaxCurve startDelay = 0.f;
    MinMaxCurve startLifetime = 5.f;
    MinMaxCurve startSpeed = 5.f;
    MinMaxCurve startSize = 1.f;
    MinMaxCurve startRotation = 0.f;  // degrees
    MinMaxGradient startColor;
    float gravityModifier = 0.f;
    ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
    ParticleSystemScalingMode scalingMode = ParticleSystemScalingMode::Hierarchy;
    float simulationSpeed = 1.f;
    bool useUnscaledTime = false;
    bool playOnAwake = true;
    int maxParticles = 1000;
};

struct ParticleSystemEmissionModule {
    bool enabled = true;
    MinMaxCurve rateOverTime = 10.f;  // particles per second
    std::vector<ParticleBurst> bursts;
};

struct ParticleSystemShapeModule {
    bool enabled = true;
    ParticleSystemShapeType shapeType = ParticleSystemShapeType::Cone;
    float radius = 1.f;
    float angle = 25.f;  // cone, degrees
    Vec3 scale = Vec3::one();  // box size
};

struct ParticleSystemCollisionModule {
    bool enabled = false;
    ParticleSystemCollisionType type = ParticleSystemCollisionType::Planes;
    std::vector<Ref<Transform>> planes;
    float bounce = 0.5f;        // kept share of the speed along the normal
    float dampen = 0.f;         // speed lost on each hit, 0..1
    float lifetimeLoss = 0.f;   // share of the start lifetime lost on each hit
    float radiusScale = 1.f;
    uint32_t collidesWith = kAllLayers;
    bool sendCollisionMessages = false;
};

struct ParticleSystemColorOverLifetimeModule {
    bool enabled = false;
    Color start = Color::white();
    Color end{1.f, 1.f, 1.f, 0.f};
};

struct ParticleSystemSizeOverLifetimeModule {
    bool enabled = false;
    float start = 1.f, end = 1.f;  // multipliers
};

struct Particle {
    Vec3 position;  // in the simulation space
    Vec3 velocity;
    Color startColor = Color::white();
    float startSize = 1.f;
    float rotation = 0.f;  // degrees about the view axis
    float startLifetime = 1.f;
    float remainingLifetime = 1.f;
    float age() const { return startLifetime - remainingLifetime; }
};

// Overrides for one Emit call; unset values come from the modules.
struct EmitParams {
    std::optional<Vec3> position;  // simulation space
    std::optional<Vec3> velocity;
    std::optional<float> startSize;
    std::optional<float> startLifetime;
    std::optional<Color> startColor;
};

// What the particle ray hook reports.
struct ParticleRayHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0.f;
    GameObject* object = nullptr;  // for the length of the call
};
using ParticleRaycast = std::function<bool(const Ray& ray, float maxDistance, uint32_t layerMask, ParticleRayHit& hit)>;

class ParticleSystem final : public Component {
public:
    ParticleSystem() = default;
    ParticleSystem(const ParticleSystem& o);

    ParticleSystemMainModule main;
    ParticleSystemEmissionModule emission;
    ParticleSystemShapeModule shape;
    ParticleSystemCollisionModule collision;
    ParticleSystemColorOverLifetimeModule colorOverLifetime;
    ParticleSystemSizeOverLifetimeModule sizeOverLifetime;
    uint32_t randomSeed = 0;

    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    void Emit(int count);
    void Emit(const EmitParams& params, int count);
    void Simulate(float t, bool withChildren = true, bool restart = false);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isEmitting() const;
    bool IsAlive(bool withChildren = true) const;
    int particleCount() const { return int(particles_.size()); }
    // Seconds into the current cycle.
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    void SetParticles(std::vector<Particle> list);

    // Where a particle is in the world, and how large it is drawn.
    Vec3 WorldPosition(const Particle& p) const;
    float DrawnSize(const Particle& p) const;
    Color DrawnColor(const Particle& p) const;

    // --- engine use ---
    RenderLink renderLink_;
    // One frame of the particles phase: `dt` scaled, `unscaledDt` real.
    void FrameStep(float dt, float unscaledDt);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    enum class State { Stopped, Playing, Paused };
    std::vector<ParticleSystem*> Family(bool withChildren);
    void BeginCycle();
    void Advance(float dt, bool emit);
    void EmitOne(const EmitParams* params);
    void MoveParticles(float dt);
    void Collide(Particle& p, Vec3 from, float dt);
    void ReportCollision(GameObject& hit);
    float Random01();
    float Pick(const MinMaxCurve& c) { return c.constantMin + (c.constantMax - c.constantMin) * Random01(); }
    uint32_t rng_ = 0;
    uint32_t seedUsed_ = 0;
    bool seeded_ = false;

    State state_ = State::Stopped;
    std::vector<Particle> particles_;
    float time_ = 0.f;
    float delay_ = 0.f;
    float emitCarry_ = 0.f;
    size_t nextBurst_ = 0;
    bool cycleDone_ = false;
    std::vector<Ref<GameObject>> reportedThisFrame_;
    int64_t reportFrame_ = -1;
};

// Its particle system's look: the material (a texture and colour) and
// whether it draws at all. Systems without one draw soft white discs.
class ParticleSystemRenderer final : public Renderer {
public:
    ParticleSystemRenderer() = default;
    ParticleSystemRenderer(const ParticleSystemRenderer&) = default;
    float maxParticleSize = 0.5f;  // share of the view height
    Bounds bounds() const override;
};

}  // namespace engine
