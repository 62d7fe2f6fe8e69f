// Runs every enabled wheel collider once per fixed step, after FixedUpdate
// and before the physics step: first each wheel looks at the ground, then the
// wheels of each body share its mass and push it. Made on first use by a
// wheel; the wheels register in OnEnable and leave in OnDisable.
#pragma once

#include <vector>

#include "engine/core/loop/EngineModule.h"
#include "engine/core/Layers.h"
#include "engine/core/objects/Object.h"
#include "engine/math/Quat.h"

struct btBroadphaseProxy;

namespace engine {

class Rigidbody;
class WheelCollider;

// One body during a pass: read once when its first wheel is seen, pushed
// once at the end with the sum of its wheels' forces. What lies round a
// body's ground rays is gathered from the broadphase once per pass (one walk
// of the trees for the box round all its rays) and each of its wheels tests
// its ray against that list: the same hits as a ray of its own through the
// whole world.
//
// The wheels of a body push together: a wheel's share of the body at its
// contact along `dir` is 1 / (n / m + (r x dir) . I^-1 (R x dir)), with r its
// contact from the centre of mass and R the sum over the n grounded wheels.
// That is the body's mass as one contact sees it when all of them push alike
// (m / n on flat ground), never more than m / n.
struct WheelBodyState {
    Vec3 centre;  // world centre of mass
    Vec3 velocity, angularVelocity;
    Vec3 up, forward;
    float invMass = 0;
    Vec3 gravity;  // what gravity does to it (zero without)
    Vec3 invInertia[3];  // rows of the inverse inertia tensor in world axes
    Vec3 contactSum;    // sum of the grounded wheels' contact points
    float grounded = 0;
    Vec3 force, torque;  // about the centre of mass, gathered from the wheels

    void SetInertia(const Quat& axesRotation, Vec3 inverseMoments);
    Vec3 PointVelocity(Vec3 p) const { return velocity + Vec3::Cross(angularVelocity, p - centre); }
    // `extraInvMass`: 1 / mass of a dynamic body under the contact, else 0.
    float EffectiveMass(Vec3 contact, Vec3 dir, float extraInvMass) const;
    void AddForceAtPosition(Vec3 f, Vec3 p) {
        force = force + f;
        torque = torque + Vec3::Cross(p - centre, f);
    }
};

class WheelModule final : public EngineModule {
public:
    // The current engine's module, created when missing (null without an engine).
    static WheelModule* Require();
    // The current engine's module if it exists.
    static WheelModule* Find();

    void Add(WheelCollider& wheel);
    void Remove(WheelCollider& wheel);
    int wheelCount() const { return static_cast<int>(wheels_.size()); }

    void OnFixedUpdateDone() override;

private:
    // One body's wheels during a pass (the pointer lives for the pass only).
    struct Group {
        Rigidbody* body = nullptr;
        int wheels = 0;
        bool sleeping = false;  // asleep when the pass began
        bool wake = false;      // the ground under a wheel changed, or a wheel drives
        WheelBodyState state;
        Vec3 rayMin, rayMax;           // the box round its wheels' ground rays
        size_t nearBegin = 0, nearEnd = 0;  // its entries in near_
    };
    int GroupOf(Rigidbody& body);
    uint32_t MaskOf(int layer);

    std::vector<Ref<WheelCollider>> wheels_;
    std::vector<int> groupOf_;  // per wheel during a pass, -1 when skipped
    std::vector<Group> groups_;
    std::vector<const btBroadphaseProxy*> near_;  // what lies round each body's rays, by group
    uint32_t masks_[kLayerCount] = {};
    uint32_t masksKnown_ = 0;  // bit per layer: masks_ filled this pass
};

}  // namespace engine
