// A box that carves a hole in the navigation mesh while it is enabled
// (cars near the player, crates, barriers). Changes take effect at the next
// navigation phase: enabling carves, disabling or destroying restores, and a
// carved box that moved more than carvingMoveThreshold (or turned more than
// carvingTurnThreshold) is carved again at its new place, also while it keeps
// moving. Agents whose path crosses a changed tile re-plan in that phase.
#pragma once

#include "engine/core/objects/Component.h"
#include "engine/math/Vector.h"

namespace engine {

class NavModule;

class NavMeshObstacle final : public Behaviour {
public:
    Vec3 size = Vec3::one();           // m, local, scaled by the object
    Vec3 center;                       // m, local
    bool carving = true;               // off: agents only steer round it (no hole)
    float carvingMoveThreshold = 0.1f;  // m
    float carvingTurnThreshold = 5.f;   // degrees of yaw

    NavMeshObstacle() = default;
    NavMeshObstacle(const NavMeshObstacle& o);
    ~NavMeshObstacle() override;

    bool carved() const;  // a hole is in the mesh now

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavModule;
    int slot_ = -1;
};

}  // namespace engine
