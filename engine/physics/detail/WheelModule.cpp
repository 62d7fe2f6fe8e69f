/*
 * Simulates wheels as a group effort per rigid body rather than one by one. OnFixedUpdateDone
 * sorts the registered wheels into groups by body, gathers nearby broadphase entries once for each
 * group and lets the wheels sense the ground; then it has them push. WheelBodyState carries what
 * the wheels of a body share: motion read at the start, contact sums from the first pass, and the
 * force and torque that build up in the second. The sums must be complete before the first Push,
 * which is why the two passes cannot be merged.
 */
#include "engine/physics/detail/WheelModule.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/loop/Engine.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/detail/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
constexpr float kSpinToWake = 0.1f;  // rad/s: a wheel spinning faster keeps its body awake
}  // namespace

WheelModule* WheelModule::Require() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->RequireModule<WheelModule>() : nullptr;
}

WheelModule* WheelModule::Find() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetModule<WheelModule>() : nullptr;
}

// slot_ is the wheel's index in wheels_, and a negative value means not registered, so adding a
// wheel twice changes nothing.
void WheelModule::Add(WheelCollider& wheel) {
    if (wheel.slot_ >= 0) return;
    wheel.slot_ = static_cast<int>(wheels_.size());
    wheels_.emplace_back(&wheel);
}

// Removal fills the gap with the last wheel, so its cost does not grow with the list: taking slot
// 1 out of 4 wheels moves the one in slot 3 to slot 1 and updates its slot_. The order of wheels_
// is therefore not stable.
void WheelModule::Remove(WheelCollider& wheel) {
    int slot = wheel.slot_;
    if (slot < 0 || slot >= static_cast<int>(wheels_.size())) return;
    if (wheels_[static_cast<size_t>(slot)].identity() != wheel.identity()) return;  // another engine's wheel
    wheel.slot_ = -1;
    if (slot != static_cast<int>(wheels_.size()) - 1) {
        wheels_[static_cast<size_t>(slot)] = wheels_.back();
        if (WheelCollider* moved = wheels_[static_cast<size_t>(slot)].get()) moved->slot_ = slot;
    }
    wheels_.pop_back();
}

int WheelModule::GroupOf(Rigidbody& body) {
    // The wheels of one body are usually next to each other in the list.
    if (!groups_.empty() && groups_.back().body == &body) return static_cast<int>(groups_.size()) - 1;
    // Falls back to a search through the groups, so wheels of different bodies may be mixed in the
    // list and still land in one group per body.
    for (size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].body == &body) return static_cast<int>(i);
    }
    Group g;
    g.body = &body;
    g.sleeping = body.IsSleeping();
    WheelBodyState& s = g.state;
    const Quat rotation = body.rotation();
    s.centre = body.worldCenterOfMass();
    s.velocity = body.velocity();
    s.angularVelocity = body.angularVelocity();
    s.up = rotation * Vec3::up();
    s.forward = rotation * Vec3::forward();
    s.invMass = 1.f / body.mass();
    s.gravity = body.useGravity() ? Physics::gravity() : Vec3::zero();
    // As the body turns: about its principal axes, or with a rotation freeze
    // about its own axes with the frozen ones held.
    const Vec3 moments = body.inertiaTensor();
    // A moment of zero becomes an inverse of zero, which means no turning about that axis, instead
    // of a division by zero.
    Vec3 inv{moments.x > 0 ? 1.f / moments.x : 0.f, moments.y > 0 ? 1.f / moments.y : 0.f,
             moments.z > 0 ? 1.f / moments.z : 0.f};
    const RigidbodyConstraints frozen = body.constraints();
    if (HasFlag(frozen, RigidbodyConstraints::FreezeRotation)) {
        if (HasFlag(frozen, RigidbodyConstraints::FreezeRotationX)) inv.x = 0.f;
        if (HasFlag(frozen, RigidbodyConstraints::FreezeRotationY)) inv.y = 0.f;
        if (HasFlag(frozen, RigidbodyConstraints::FreezeRotationZ)) inv.z = 0.f;
        s.SetInertia(rotation, inv);
    } else {
        s.SetInertia(rotation * body.inertiaTensorRotation(), inv);
    }
    groups_.push_back(g);
    return static_cast<int>(groups_.size()) - 1;
}

// The cross products give the turning arm of this contact and of all grounded contacts together.
// Four contacts placed evenly round the centre of a 1200 kg body cancel out for an upward dir,
// leaving 1 / (4 / 1200) = 300 kg. A 100 kg body underneath adds 0.01 and brings that to 75 kg. At
// least one wheel must be counted in grounded, or the divisor can be zero.
float WheelBodyState::EffectiveMass(Vec3 contact, Vec3 dir, float extraInvMass) const {
    const Vec3 own = Vec3::Cross(contact - centre, dir);
    const Vec3 all = Vec3::Cross(contactSum - centre * grounded, dir);
    const Vec3 turned{Vec3::Dot(invInertia[0], all), Vec3::Dot(invInertia[1], all), Vec3::Dot(invInertia[2], all)};
    const float linear = grounded * invMass;
    // The turning term is negative when this contact's arm opposes the summed one; max drops it
    // then, so the divisor never falls below the linear part.
    return 1.f / (std::max(linear + Vec3::Dot(own, turned), linear) + extraInvMass);
}

void WheelBodyState::SetInertia(const Quat& axesRotation, Vec3 inverseMoments) {
    // I^-1 = A diag(inverseMoments) A^T, A's columns the axes.
    const Vec3 axes[3] = {axesRotation * Vec3::right(), axesRotation * Vec3::up(), axesRotation * Vec3::forward()};
    const float inv[3] = {inverseMoments.x, inverseMoments.y, inverseMoments.z};
    auto at = [](Vec3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; };
    // With unturned axes and inverses (0.5, 0.25, 0.5) the rows become (0.5, 0, 0), (0, 0.25, 0)
    // and (0, 0, 0.5). Storing rows lets EffectiveMass multiply by the tensor with three dot
    // products.
    for (int r = 0; r < 3; ++r) {
        float row[3] = {0.f, 0.f, 0.f};
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < 3; ++k) row[c] += at(axes[k], r) * inv[k] * at(axes[k], c);
        }
        invInertia[r] = {row[0], row[1], row[2]};
    }
}

// Bit n is set when the layer collides with layer n. The answer is kept for one pass only, so a
// change to the layer matrix takes effect at the next fixed step.
uint32_t WheelModule::MaskOf(int layer) {
    if (layer < 0 || layer >= kLayerCount) return 0;
    if (!(masksKnown_ >> layer & 1u)) {
        uint32_t mask = 0;
        for (int other = 0; other < kLayerCount; ++other) {
            if (!Physics::GetIgnoreLayerCollision(layer, other)) mask |= 1u << other;
        }
        masks_[layer] = mask;
        masksKnown_ |= 1u << layer;
    }
    return masks_[layer];
}

void WheelModule::OnFixedUpdateDone() {
    if (wheels_.empty()) return;
    const float dt = Time::fixedDeltaTime();
    if (!(dt > 0.f)) return;
    PhysicsModule* physics = PhysicsModule::Require();
    if (!physics) return;
    detail::PhysicsWorld& world = physics->world();
    groups_.clear();
    groupOf_.assign(wheels_.size(), -1);
    masksKnown_ = 0;

    // Pass 1: the wheels find their bodies; what lies round each body's
    // ground rays is gathered once; then every wheel looks at the ground.
    for (size_t i = 0; i < wheels_.size(); ++i) {
        WheelCollider* w = wheels_[i].get();
        // A skipped wheel keeps -1 in groupOf_, and the later loops go by that.
        if (!w || !w->isActiveAndEnabled()) continue;
        Rigidbody* body = w->attachedRigidbody();
        if (!body) {
            Log::Once("wheel-without-body:" + std::to_string(w->instanceId()),
                      "WheelCollider on '{}' has no Rigidbody on its object or above it", w->gameObject().name);
            w->ForgetContact();
            continue;
        }
        int g = GroupOf(*body);
        groupOf_[i] = g;
        // Looked up anew for each wheel, because GroupOf may grow groups_ and move its elements.
        Group& group = groups_[static_cast<size_t>(g)];
        const Vec3 from = w->Origin(), to = from - group.state.up * w->RayLength();
        const Vec3 low = Vec3::Min(from, to), high = Vec3::Max(from, to);
        // The first wheel sets the box outright; growing it from the default corners could stretch
        // it to a place no ray touches.
        const bool first = group.wheels == 0;
        group.rayMin = first ? low : Vec3::Min(group.rayMin, low);
        group.rayMax = first ? high : Vec3::Max(group.rayMax, high);
        ++group.wheels;
    }
    near_.clear();
    for (Group& g : groups_) {
        // Kept as indices since near_ may reallocate while later groups are gathered. Spans are
        // made from them once it has stopped growing.
        g.nearBegin = near_.size();
        world.Gather(g.rayMin, g.rayMax, near_);
        g.nearEnd = near_.size();
    }
    for (size_t i = 0; i < wheels_.size(); ++i) {
        if (groupOf_[i] < 0) continue;
        WheelCollider* w = wheels_[i].get();
        Group& group = groups_[static_cast<size_t>(groupOf_[i])];
        Rigidbody* body = group.body;
        const std::span<const btBroadphaseProxy* const> near(near_.data() + group.nearBegin,
                                                              group.nearEnd - group.nearBegin);
        // A driven or spinning wheel keeps its body awake.
        if (w->Sense(world, *body, group.state.up, MaskOf(w->gameObject().layer), group.sleeping, near) ||
            w->motorTorque_ != 0.f || std::fabs(w->omega_) > kSpinToWake) {
            group.wake = true;
        }
        if (w->grounded_) {
            group.state.contactSum = group.state.contactSum + w->hit_.point;
            group.state.grounded += 1.f;
        }
    }
    for (Group& g : groups_) {
        if (g.sleeping && g.wake) g.body->WakeUp();
    }

    // Pass 2: the wheels of awake bodies share the mass and push.
    for (size_t i = 0; i < wheels_.size(); ++i) {
        if (groupOf_[i] < 0) continue;
        WheelCollider* w = wheels_[i].get();
        Group& g = groups_[static_cast<size_t>(groupOf_[i])];
        // Every enabled wheel counts here, grounded or not: 1200 kg on four wheels is 300 kg each.
        w->sprungMass_ = g.body->mass() / static_cast<float>(g.wheels);
        if (g.sleeping && !g.wake) {
            w->omega_ = 0.f;  // a sleeping body's wheels stand still
            continue;
        }
        w->Push(groups_[static_cast<size_t>(groupOf_[i])].state, dt);
    }
    for (Group& g : groups_) {
        if (g.sleeping && !g.wake) continue;
        // The torque was gathered about the centre of mass, so one force and one torque stand for
        // all the separate pushes at the contacts.
        if (!(g.state.force == Vec3::zero())) g.body->AddForce(g.state.force);
        if (!(g.state.torque == Vec3::zero())) g.body->AddTorque(g.state.torque);
    }
}

}  // namespace engine
