#include "engine/physics/detail/WheelModule.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/time/Time.h"

namespace engine {

WheelModule* WheelModule::Require() {
    Engine* e = Engine::TryCurrent();
    return e ? &e->RequireModule<WheelModule>() : nullptr;
}

WheelModule* WheelModule::Find() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetModule<WheelModule>() : nullptr;
}

void WheelModule::Add(WheelCollider& wheel) {
    if (wheel.slot_ >= 0) return;
    wheel.slot_ = static_cast<int>(wheels_.size());
    wheels_.emplace_back(&wheel);
}

void WheelModule::Remove(WheelCollider& wheel) {
    int slot = wheel.slot_;
    if (slot < 0 || slot >= static_cast<int>(wheels_.size())) return;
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
    for (size_t i = 0; i < groups_.size(); ++i) {
        if (groups_[i].body == &body) return static_cast<int>(i);
    }
    Group g;
    g.body = &body;
    g.sleeping = body.IsSleeping();
    groups_.push_back(g);
    return static_cast<int>(groups_.size()) - 1;
}

float WheelBodyShare::EffectiveMass(Vec3 contact, Vec3 dir, float extraInvMass) const {
    const Vec3 own = Vec3::Cross(contact - centre, dir);
    const Vec3 all = Vec3::Cross(armSum - centre * grounded, dir);
    const Vec3 turned = inertiaFrame * Vec3::Scale(inertiaFrame.inverse() * all, invInertia);
    const float linear = grounded * invMass;
    return 1.f / (std::max(linear + Vec3::Dot(own, turned), linear) + extraInvMass);
}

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
    groups_.clear();
    groupOf_.assign(wheels_.size(), -1);
    masksKnown_ = 0;

    // Pass 1: every wheel looks at the ground.
    for (size_t i = 0; i < wheels_.size(); ++i) {
        WheelCollider* w = wheels_[i].get();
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
        ++groups_[static_cast<size_t>(g)].wheels;
        Group& group = groups_[static_cast<size_t>(g)];
        // A driven or spinning wheel keeps its body awake.
        if (w->Sense(*body, MaskOf(w->gameObject().layer), group.sleeping) || w->motorTorque_ != 0.f ||
            w->omega_ != 0.f) {
            group.wake = true;
        }
        if (w->grounded_) {
            group.share.armSum = group.share.armSum + w->hit_.point;
            group.share.grounded += 1.f;
        }
    }
    for (Group& g : groups_) {
        if (g.sleeping && g.wake) g.body->WakeUp();
        Rigidbody& rb = *g.body;
        g.share.centre = rb.worldCenterOfMass();
        g.share.invMass = 1.f / rb.mass();
        g.share.inertiaFrame = rb.rotation() * rb.inertiaTensorRotation();
        Vec3 moments = rb.inertiaTensor();
        g.share.invInertia = {moments.x > 0 ? 1.f / moments.x : 0.f, moments.y > 0 ? 1.f / moments.y : 0.f,
                              moments.z > 0 ? 1.f / moments.z : 0.f};
    }

    // Pass 2: the wheels of awake bodies share the mass and push.
    for (size_t i = 0; i < wheels_.size(); ++i) {
        if (groupOf_[i] < 0) continue;
        WheelCollider* w = wheels_[i].get();
        const Group& g = groups_[static_cast<size_t>(groupOf_[i])];
        w->sprungMass_ = g.body->mass() / static_cast<float>(g.wheels);
        if (g.sleeping && !g.wake) {
            w->omega_ = 0.f;  // a sleeping body's wheels stand still
            continue;
        }
        w->Push(*g.body, g.share, dt);
    }
}

}  // namespace engine
