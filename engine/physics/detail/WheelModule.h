// Runs every enabled wheel collider once per fixed step, after FixedUpdate
// and before the physics step: first each wheel looks at the ground, then the
// wheels of each body share its mass and push it. Made on first use by a
// wheel; the wheels register in OnEnable and leave in OnDisable.
#pragma once

#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Layers.h"
#include "engine/core/Object.h"
#include "engine/math/Quat.h"

namespace engine {

class Rigidbody;
class WheelCollider;

// How a body answers a push at its wheels' contacts during one pass. The
// wheels of a body push together: a wheel's share of the body at its contact
// along `dir` is 1 / (n / m + (r x dir) . I^-1 (R x dir)), with r its contact
// from the centre of mass and R the sum over the n grounded wheels, which
// is the body's mass at a contact when all of them push alike (m / n on
// flat ground), and never more than m / n.
struct WheelBodyShare {
    Vec3 centre;          // world centre of mass
    Vec3 armSum;          // sum of the grounded wheels' contacts from the centre
    float grounded = 0;   // grounded wheels
    float invMass = 0;
    Quat inertiaFrame;    // world rotation of the principal axes
    Vec3 invInertia;      // 1 / principal moments

    // `extraInvMass`: 1 / mass of a dynamic body under the contact, else 0.
    float EffectiveMass(Vec3 contact, Vec3 dir, float extraInvMass) const;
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
        WheelBodyShare share;
    };
    int GroupOf(Rigidbody& body);
    uint32_t MaskOf(int layer);

    std::vector<Ref<WheelCollider>> wheels_;
    std::vector<int> groupOf_;  // per wheel during a pass, -1 when skipped
    std::vector<Group> groups_;
    uint32_t masks_[kLayerCount] = {};
    uint32_t masksKnown_ = 0;  // bit per layer: masks_ filled this pass
};

}  // namespace engine
