/*
 * Turns emission settings into live particles and carries them through motion, collision and
 * expiry. FrameStep and Simulate both drive Advance, which spends a step on the start delay, the
 * rate and the bursts, creates particles through EmitOne, then ages and moves them through
 * MoveParticles and Collide. BeginCycle has to come before a fresh cycle, because Advance relies
 * on its sorted bursts and reset clock. Particles are stored in simulation space, and
 * WorldPosition, DrawnSize and DrawnColor derive what is seen without changing them. Random
 * choices share one generator per system, so the order of draws decides whether a run repeats.
 */
#include "engine/render/drawables/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/RenderModule.h"
#include "engine/core/loop/Engine.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.f;
constexpr float kGravity = 9.81f;          // m/s^2
constexpr float kSimulateStep = 1.f / 60.f;  // s, the step Simulate() advances by
constexpr int kMaxParticlesCap = 100000;     // whatever maxParticles says
}  // namespace

// Copies the settings only. The copy starts stopped, with no particles and an unseeded generator,
// so with a non-zero randomSeed it plays the sequence from its beginning.
ParticleSystem::ParticleSystem(const ParticleSystem& o)
    : Component(o), main(o.main), emission(o.emission), shape(o.shape), collision(o.collision),
      colorOverLifetime(o.colorOverLifetime), sizeOverLifetime(o.sizeOverLifetime), randomSeed(o.randomSeed) {}

// Returns a value from 0 up to but not including 1. Seeding waits for the first draw and happens
// again when randomSeed has changed; BeginCycle does not reseed, so a second Play continues the
// sequence.
float ParticleSystem::Random01() {
    if (!seeded_ || seedUsed_ != randomSeed) {
        // A set seed repeats the same particles on every run; 0 takes the
        // instance id (still the same for the same run of frames).
        rng_ = randomSeed != 0 ? randomSeed : uint32_t(instanceId()) * 2654435761u + 1u;
        seedUsed_ = randomSeed;
        seeded_ = true;
    }
    // A 32-bit LCG (Numerical Recipes constants), top 24 bits.
    rng_ = rng_ * 1664525u + 1013904223u;
    // 24 bits fit a float exactly, so the largest result is (2^24 - 1) / 2^24 and cannot round up
    // to 1.
    return float(rng_ >> 8) / float(1u << 24);
}

void ParticleSystem::OnEnable() {
    RenderModule::Current().particleSystems().Add(*this);
    // Starts this system alone, so a child system with playOnAwake off is not started by its
    // parent.
    if (main.playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    RenderList<ParticleSystem>::Remove(*this);
    particles_.clear();
    state_ = State::Stopped;
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
    if (!withChildren) return {this};
    // Self first, then the systems below, inactive ones included (as a stop
    // and clear of an effect must reach its hidden parts too).
    return gameObject().GetComponentsInChildren<ParticleSystem>(true);
}

// Resets the clock for a new cycle but leaves live particles alone. A looping system wraps inside
// Advance without coming here, so the start delay is served once and not on each loop.
void ParticleSystem::BeginCycle() {
    time_ = 0.f;
    delay_ = std::max(0.f, Pick(main.startDelay));
    emitCarry_ = 0.f;
    nextBurst_ = 0;
    cycleDone_ = false;
    // Advance walks the bursts with a single index and stops at the first one not yet due, so they
    // must be in time order. The sort is stable, so bursts with equal times keep their listed
    // order.
    std::stable_sort(emission.bursts.begin(), emission.bursts.end(),
                     [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
}

void ParticleSystem::Play(bool withChildren) {
    for (ParticleSystem* s : Family(withChildren)) {
        // A system already playing is left as it is, so calling Play again does not restart its
        // cycle.
        if (s->state_ == State::Playing) continue;
        if (s->state_ == State::Stopped) {
            s->BeginCycle();
            s->state_ = State::Playing;
            if (s->main.prewarm && s->main.loop) s->Advance(std::max(s->main.duration, 0.f), true);
        } else {
            s->state_ = State::Playing;
        }
    }
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    for (ParticleSystem* s : Family(withChildren)) {
        // Live particles still move after this, because FrameStep keeps advancing a stopped system
        // with emission off.
        s->state_ = State::Stopped;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) s->particles_.clear();
    }
}

void ParticleSystem::Pause(bool withChildren) {
    for (ParticleSystem* s : Family(withChildren)) s->state_ = State::Paused;
}

void ParticleSystem::Clear(bool withChildren) {
    for (ParticleSystem* s : Family(withChildren)) s->particles_.clear();
}

void ParticleSystem::Emit(int count) { Emit(EmitParams{}, count); }

void ParticleSystem::Emit(const EmitParams& params, int count) {
    if (count <= 0) return;
    for (int i = 0; i < count; ++i) EmitOne(&params);
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
    // Written as a negated test so that NaN is refused along with negative times.
    if (!(t >= 0.f)) {
        Log::Warning("ParticleSystem on '{}': Simulate({}) ignored", gameObject().name, t);
        return;
    }
    for (ParticleSystem* s : Family(withChildren)) {
        if (restart) {
            s->particles_.clear();
            s->BeginCycle();
        } else if (s->state_ == State::Stopped) {
            s->BeginCycle();  // a new cycle; the particles it has carry on
        }
        // Cut into short steps because gravity and collisions are worked out once per step. At
        // speed 1, t = 0.04 gives two steps of 1/60 s and a last one of about 0.0067 s.
        float left = t * std::max(0.f, s->main.simulationSpeed);
        while (left > 0.f) {
            float step = std::min(left, kSimulateStep);
            s->Advance(step, true);
            left -= step;
        }
        // Paused makes FrameStep return early, which holds the simulated moment until Play resumes
        // it.
        s->state_ = State::Paused;
    }
}

// Stays true during the start delay and at a rate of zero; it turns false once a non-looping cycle
// has run its duration.
bool ParticleSystem::isEmitting() const {
    return state_ == State::Playing && emission.enabled && !cycleDone_;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    auto alive = [](const ParticleSystem& s) { return !s.particles_.empty() || s.isEmitting(); };
    if (!withChildren) return alive(*this);
    for (ParticleSystem* s : gameObject().GetComponentsInChildren<ParticleSystem>(true)) {
        if (alive(*s)) return true;
    }
    return false;
}

void ParticleSystem::SetParticles(std::vector<Particle> list) {
    int cap = std::clamp(main.maxParticles, 0, kMaxParticlesCap);
    // Extra particles are dropped from the end of the list.
    if (int(list.size()) > cap) list.resize(size_t(cap));
    particles_ = std::move(list);
}

void ParticleSystem::FrameStep(float dt, float unscaledDt) {
    if (state_ == State::Paused) return;
    // A negative speed counts as zero, so the simulation can freeze but not run backwards.
    float step = (main.useUnscaledTime ? unscaledDt : dt) * std::max(0.f, main.simulationSpeed);
    if (step <= 0.f) return;
    Advance(step, state_ == State::Playing);
}

// Emission comes first, so particles born in this step are also aged and moved by the full dt.
void ParticleSystem::Advance(float dt, bool emit) {
    if (emit && !cycleDone_) {
        float run = dt;
        // The delay uses up only its own share of the step: with 0.04 s left and a step of 0.1 s,
        // 0.06 s goes to emission.
        if (delay_ > 0.f) {
            float used = std::min(delay_, run);
            delay_ -= used;
            run -= used;
        }
        // A step that crosses the end of a cycle is split there. With duration 1, time_ 0.9 and
        // 0.3 s to run, the first slice is 0.1 s and the next cycle gets 0.2 s.
        while (run > 0.f && !cycleDone_) {
            // The floor guarantees progress: with a looping duration of 0 every slice would be 0
            // and the loop would not end.
            float duration = std::max(main.duration, 0.05f);
            float slice = std::min(run, duration - time_);
            time_ += slice;
            run -= slice;
            if (emission.enabled) {
                // The fraction of a particle is carried between steps. At 10 per second and 60
                // frames per second each step adds about 0.167, so one particle appears on every
                // sixth step. Particles refused by the cap are still subtracted and are not made
                // up later.
                emitCarry_ += std::max(0.f, Pick(emission.rateOverTime)) * slice;
                int n = int(emitCarry_ + 1e-4f);  // sums of frame steps fall a hair short
                emitCarry_ -= float(n);
                for (int i = 0; i < n; ++i) EmitOne(nullptr);
                // Bursts fire once per cycle, in time order.
                while (nextBurst_ < emission.bursts.size() && emission.bursts[nextBurst_].time <= time_) {
                    for (int i = 0; i < emission.bursts[nextBurst_].count; ++i) EmitOne(nullptr);
                    ++nextBurst_;
                }
            }
            // The small tolerance absorbs float rounding when the slices add up to the duration.
            if (time_ >= duration - 1e-6f) {
                if (main.loop) {
                    time_ = 0.f;
                    nextBurst_ = 0;
                } else {
                    // Holding the clock at the end makes time() report the full duration while the
                    // last particles live on.
                    time_ = duration;
                    cycleDone_ = true;
                }
            }
        }
    }
    MoveParticles(dt);
    // Checked after the move so that particles expiring in this step count. A non-looping system
    // therefore reads as playing until its last particle is gone.
    if (state_ == State::Playing && cycleDone_ && particles_.empty()) state_ = State::Stopped;
}

void ParticleSystem::EmitOne(const EmitParams* params) {
    int cap = std::clamp(main.maxParticles, 0, kMaxParticlesCap);
    // At the cap the request is dropped silently and no random numbers are drawn; a negative
    // maxParticles acts as 0.
    if (int(particles_.size()) >= cap) return;
    Particle p;
    // Emitter shape, in the system's own space; direction along +z.
    Vec3 pos = Vec3::zero(), dir = Vec3::forward();
    if (shape.enabled) {
        // All three numbers are drawn whichever shape is set, so switching between shapes does not
        // shift the later draws.
        float u = Random01(), v = Random01(), w = Random01();
        switch (shape.shapeType) {
            case ParticleSystemShapeType::Sphere:
            case ParticleSystemShapeType::Hemisphere: {
                // An even z and an even angle spread directions evenly over the sphere. The cube
                // root below fills the volume evenly: w = 0.125 gives half the radius, and that
                // inner ball holds one eighth of the volume.
                float z = 2.f * u - 1.f, a = 2.f * 3.14159265f * v, r = std::sqrt(std::max(0.f, 1.f - z * z));
                dir = Vec3(r * std::cos(a), r * std::sin(a), z);
                if (shape.shapeType == ParticleSystemShapeType::Hemisphere) dir.z = std::abs(dir.z);
                pos = dir * (shape.radius * std::cbrt(w));
                break;
            }
            case ParticleSystemShapeType::Cone: {
                // The square root spreads points evenly over the disc: v = 0.25 lands at half the
                // radius, which encloses a quarter of the area.
                float a = 2.f * 3.14159265f * u, r = std::sqrt(v);
                Vec3 ring(std::cos(a) * r, std::sin(a) * r, 0.f);
                pos = ring * shape.radius;
                // The tilt grows from the axis to the rim. At 25 degrees a rim particle leans the
                // full 25, one at half the radius about 13, and the centre goes straight ahead.
                // The clamp keeps the tangent finite.
                float spread = std::tan(std::clamp(shape.angle, 0.f, 89.f) * kDegToRad);
                dir = Vec3(ring.x * spread, ring.y * spread, 1.f).normalized();
                break;
            }
            case ParticleSystemShapeType::Box:
                pos = Vec3::Scale(Vec3(u - 0.5f, v - 0.5f, w - 0.5f), shape.scale);
                break;
            case ParticleSystemShapeType::Circle: {
                float a = 2.f * 3.14159265f * u;
                dir = Vec3(std::cos(a), std::sin(a), 0.f);
                pos = dir * (shape.radius * std::sqrt(v));
                break;
            }
        }
    }
    float speed = Pick(main.startSpeed);
    // World particles are placed once, at birth, so later movement of the object does not drag
    // them along. The direction is only rotated, so scale does not alter the speed. Positions and
    // velocities given in params skip this conversion and must already be in simulation space.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        Mat4 m = main.scalingMode == ParticleSystemScalingMode::Local
                     ? TRS(transform().position(), transform().rotation(), transform().localScale())
                     : transform().localToWorldMatrix();
        pos = TransformPoint(m, pos);
        dir = transform().rotation() * dir;
    }
    p.position = params && params->position ? *params->position : pos;
    p.velocity = params && params->velocity ? *params->velocity : dir * speed;
    p.startSize = params && params->startSize ? *params->startSize : Pick(main.startSize);
    // The minimum keeps the lifetime above zero, since DrawnSize and DrawnColor divide by it.
    p.startLifetime = std::max(1e-3f, params && params->startLifetime ? *params->startLifetime : Pick(main.startLifetime));
    p.remainingLifetime = p.startLifetime;
    p.rotation = Pick(main.startRotation);
    // One draw blends all channels together, so the colour lies on the line between the two ends.
    p.startColor = params && params->startColor ? *params->startColor
                                                : Color::Lerp(main.startColor.colorMin, main.startColor.colorMax, Random01());
    particles_.push_back(p);
}

void ParticleSystem::MoveParticles(float dt) {
    if (particles_.empty()) return;
    Vec3 gravity = Vec3::down() * (kGravity * main.gravityModifier);
    // Turns world down into the object's own axes, so particles fall towards the world's ground
    // even when the system is tilted.
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local) gravity = transform().rotation().inverse() * gravity;
    bool collide = collision.enabled;
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        // Expired particles are only skipped here and removed after the loop, which also catches
        // those that a collision has just used up.
        if (p.remainingLifetime <= 0.f) continue;
        p.velocity += gravity * dt;
        Vec3 from = p.position;
        p.position += p.velocity * dt;
        if (collide) Collide(p, from, dt);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.f; });
}

// Works in world space in both modes, converting a local particle there and back. A hit ends the
// step at the surface, and the distance left over is dropped.
void ParticleSystem::Collide(Particle& p, Vec3 fromSim, float /*dt*/) {
    bool local = main.simulationSpace == ParticleSystemSimulationSpace::Local;
    Mat4 toWorld = local ? transform().localToWorldMatrix() : Mat4(1.f);
    Vec3 from = local ? TransformPoint(toWorld, fromSim) : fromSim;
    Vec3 to = local ? TransformPoint(toWorld, p.position) : p.position;
    Vec3 move = to - from;
    float length = move.magnitude();
    if (length < 1e-6f) return;
    // Uses the size at birth; growth or shrinking over the lifetime does not change the collision
    // radius.
    float radius = 0.5f * p.startSize * collision.radiusScale;
    Ray ray(from, move);

    bool hit = false;
    ParticleRayHit best;
    // The reach includes the radius, so the particle's leading edge counts: a move of 0.1 with
    // radius 0.05 finds surfaces up to 0.15 away.
    best.distance = length + radius;
    if (collision.type == ParticleSystemCollisionType::Planes) {
        for (const Ref<Transform>& ref : collision.planes) {
            Transform* t = ref.get();
            if (!t) continue;
            Plane plane(t->up(), t->position());
            float enter = 0.f;
            // Only a particle starting on the front side can hit a plane. Lowering best.distance
            // with each hit leaves the nearest plane as the result.
            if (plane.GetDistanceToPoint(from) >= 0.f && plane.Raycast(ray, enter) && enter <= best.distance) {
                best = ParticleRayHit{ray.GetPoint(enter), plane.normal, enter, &t->gameObject()};
                hit = true;
            }
        }
    } else if (RenderModule* m = RenderModule::TryCurrent(); m && m->particleRaycast()) {
        ParticleRayHit h;
        // The distance is tested again here, so an answer beyond the reach is ignored.
        if (m->particleRaycast()(ray, length + radius, collision.collidesWith, h) && h.distance <= best.distance) {
            best = h;
            hit = true;
        }
    }
    if (!hit) return;

    Vec3 n = best.normal.normalized();
    Vec3 worldVel = local ? TransformDirection(toWorld, p.velocity) : p.velocity;
    // Splits the velocity so that bounce acts on the part along the normal and dampen on the
    // whole. With (3, -4, 0) on a floor, bounce 0.5 and dampen 0.1, the result is (3, 2, 0) * 0.9
    // = (2.7, 1.8, 0).
    Vec3 normalPart = n * Vec3::Dot(worldVel, n);
    Vec3 tangent = worldVel - normalPart;
    worldVel = (tangent - normalPart * std::clamp(collision.bounce, 0.f, 2.f)) * (1.f - std::clamp(collision.dampen, 0.f, 1.f));
    // Lifted off the surface by up to 0.01 so that the next ray starts on the front side, where
    // the plane test can see it.
    Vec3 rest = best.point + n * std::min(radius, 0.01f);
    if (local) {
        Mat4 toLocal = glm::inverse(toWorld);
        p.position = TransformPoint(toLocal, rest);
        p.velocity = TransformDirection(toLocal, worldVel);
    } else {
        p.position = rest;
        p.velocity = worldVel;
    }
    // The loss is a share of the starting lifetime, not of what remains: with 5 s and 0.25, each
    // hit costs 1.25 s.
    p.remainingLifetime -= p.startLifetime * std::clamp(collision.lifetimeLoss, 0.f, 1.f);
    if (collision.sendCollisionMessages && best.object) ReportCollision(*best.object);
}

void ParticleSystem::ReportCollision(GameObject& hit) {
    // The list covers one frame number, so several particles, or several Simulate steps within a
    // frame, report the same object once.
    int64_t frame = Time::frameCount();
    if (frame != reportFrame_) {
        reportFrame_ = frame;
        reportedThisFrame_.clear();
    }
    Ref<GameObject> key(&hit);
    if (std::find(reportedThisFrame_.begin(), reportedThisFrame_.end(), key) != reportedThisFrame_.end()) return;
    reportedThisFrame_.push_back(key);

    Engine* engine = Engine::TryCurrent();
    if (!engine) return;
    Ref<GameObject> self(&gameObject());
    auto deliver = [&](GameObject& target, const Ref<GameObject>& other) {
        if (!target.activeInHierarchy()) return;
        // References are collected first and resolved again before each call, because a callback
        // may destroy a behaviour or either object.
        std::vector<Ref<Behaviour>> receivers;
        for (Behaviour* b : target.GetComponents<Behaviour>()) receivers.emplace_back(b);
        for (const Ref<Behaviour>& r : receivers) {
            Behaviour* b = r.get();
            GameObject* o = other.get();
            if (!b || !o) continue;
            engine->SafeCall(b, "OnParticleCollision", [&] { PhysicsCallbacks::ParticleCollision(*b, *o); });
        }
    };
    deliver(gameObject(), key);
    // The hit object is looked up again after the first delivery, and skipped when it is the
    // system's own object, which has already been told.
    if (GameObject* h = key.get(); h && h != self.get()) deliver(*h, self);
}

// With Local scaling the matrix leaves out the parents' scale. Shape falls through to the full
// transform, so its positions follow the scale although DrawnSize does not.
Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) return p.position;
    if (main.scalingMode == ParticleSystemScalingMode::Local) {
        return TransformPoint(TRS(transform().position(), transform().rotation(), transform().localScale()), p.position);
    }
    return transform().TransformPoint(p.position);
}

float ParticleSystem::DrawnSize(const Particle& p) const {
    float size = p.startSize;
    if (sizeOverLifetime.enabled) {
        float t = std::clamp(p.age() / p.startLifetime, 0.f, 1.f);
        size *= sizeOverLifetime.start + (sizeOverLifetime.end - sizeOverLifetime.start) * t;
    }
    Vec3 s = main.scalingMode == ParticleSystemScalingMode::Hierarchy ? transform().lossyScale()
             : main.scalingMode == ParticleSystemScalingMode::Local   ? transform().localScale()
                                                                      : Vec3::one();
    // Particles have a single size, so the largest axis decides and mirroring is ignored. Size 2
    // shrinking from 1 to 0.5, a quarter through its life, is 1.75, and a scale of (1, -3, 2)
    // makes it 5.25.
    return size * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}

// Tints the birth colour by age at draw time, so changing the module affects particles already
// alive.
Color ParticleSystem::DrawnColor(const Particle& p) const {
    if (!colorOverLifetime.enabled) return p.startColor;
    float t = std::clamp(p.age() / p.startLifetime, 0.f, 1.f);
    return p.startColor * Color::Lerp(colorOverLifetime.start, colorOverLifetime.end, t);
}

Bounds ParticleSystemRenderer::bounds() const {
    auto* ps = GetComponent<ParticleSystem>();
    // The box starts as a point at the object, which is also the result when there is no system or
    // no particle.
    Bounds b(transform().position(), Vec3::zero());
    if (!ps) return b;
    for (const Particle& p : ps->particles()) b.Encapsulate(ps->WorldPosition(p));
    return b;
}

}  // namespace engine
