// An agent that walks the navigation mesh, or only plans on it.
//
// All agents share one crowd, stepped in the navigation phase by the scaled
// frame delta (at time scale 0 nothing moves). Enabling places the agent at
// its object without walking, also after the object moved while it was off;
// an object off the mesh leaves it with isOnNavMesh() false.
//
// SetDestination plans during the call with our own path search (any length)
// and feeds the crowd targets a bounded number of polygons ahead along it,
// moved on as the agent advances, so long paths never overflow the crowd's
// own corridor. path() holds every corner from the agent to the end.
//
// With updatePosition off the agent is a planner: the crowd still simulates
// nextPosition, the object is never moved, and the game writes
// SetNextPosition (or Warp) to keep the plan where its object is.
//
// Tuning fields are read at every navigation phase. avoidancePriority 0..99:
// lower is more important; a less important agent keeps more distance and
// gives way.
#pragma once

#include <cstdint>

#include "engine/core/objects/Component.h"
#include "engine/nav/NavMesh.h"

namespace engine {

class NavModule;

class NavMeshAgent final : public Behaviour {
public:
    float speed = 3.5f;            // m/s
    float acceleration = 8.f;      // m/s²
    float angularSpeed = 120.f;    // degrees/s, turning toward the velocity
    float stoppingDistance = 0.f;  // m
    float radius = 0.5f;           // m
    float height = 2.f;            // m
    float baseOffset = 0.f;        // m, the object's height above the mesh
    uint32_t areaMask = kAllAreas;
    int avoidancePriority = 50;
    int obstacleAvoidanceQuality = 3;  // 0 none .. 3 best
    bool updatePosition = true;
    bool updateRotation = true;
    bool autoBraking = true;

    NavMeshAgent() = default;
    NavMeshAgent(const NavMeshAgent& o);
    ~NavMeshAgent() override;

    bool SetDestination(Vec3 target);
    Vec3 destination() const;
    bool CalculatePath(Vec3 target, NavMeshPath& path) const;
    // Follows a path calculated before (its last corner is the destination).
    bool SetPath(const NavMeshPath& path);
    const NavMeshPath& path() const;
    void ResetPath();
    bool hasPath() const;
    bool pathPending() const { return false; }
    NavMeshPathStatus pathStatus() const;

    Vec3 steeringTarget() const;
    Vec3 desiredVelocity() const;
    Vec3 velocity() const;
    Vec3 nextPosition() const;
    void SetNextPosition(Vec3 position);
    float remainingDistance() const;
    bool isStopped() const { return isStopped_; }
    void SetIsStopped(bool stopped);
    bool isOnNavMesh() const;
    bool Warp(Vec3 position);
    // Walks the path up to maxDistance; stops early at the end or where the
    // area leaves `areaMask` (true), else false. hit: where it stopped and
    // the area bit there.
    bool SamplePathPosition(uint32_t areaMask, float maxDistance, NavMeshHit& hit) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavModule;
    int slot_ = -1;
    bool isStopped_ = false;
};

}  // namespace engine
